// The symbol sheets' strings and the dialog templates of their pages. Each page lists its boxes
// top to bottom, every label on the left of its box.
#include "symboleditor/recursossimbolos.h"

#include "symboleditor/datossimbolo.h"
#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "ui/core/resources.h"

#include <vector>

namespace orv::symboleditor {
namespace {

constexpr DWORD kPagina = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_SETFONT;
constexpr DWORD kCampo = kHijo | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL;
// Read-only boxes keep WS_TABSTOP, so the user can still reach them from the keyboard to select
// and copy their text.
constexpr DWORD kCampoLectura = kHijo | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
constexpr DWORD kCasilla = kHijo | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD kLista = kHijo | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

using Item = DialogItemTemplate;

// A row of the pages: label from x = 7, box from `x` to `derecha`, 12 units high at `y`.
Item Etiqueta(const char* texto, int x, int y, int ancho) {
  // The label is 8 high and starts 2 below the row's top, which centres it on its box: for y = 5
  // it spans 7 to 15 while the box spans 5 to 17.
  return {"Static", kSinId, texto, CRect(x, y + 2, x + ancho, y + 10), kHijo | SS_LEFT, 0};
}
Item Campo(UINT id, int x, int y, int derecha, bool editable) {
  // The flag chooses between two styles and nothing else. A box that must be greyed as well gets
  // WS_DISABLED from the caller afterwards.
  return {"Edit", id, "", CRect(x, y, derecha, y + 12), editable ? kCampo : kCampoLectura, 0};
}
Item Casilla(UINT id, const char* texto, int x, int y, int ancho, bool habilitada = true) {
  // The | binds tighter than ?:, so WS_DISABLED is added in the second case alone.
  return {"Button", id, texto, CRect(x, y, x + ancho, y + 10), habilitada ? kCasilla : kCasilla | WS_DISABLED, 0};
}
// A drop-down list whose rectangle holds the list when it drops down.
Item Lista(UINT id, int x, int y, int derecha, std::vector<CString> entradas, DWORD estilo = 0) {
  // The 90 units cover the closed box plus its dropped list, so the rectangle may pass the bottom
  // of the page. The entries travel inside the template.
  return {"ComboBox", id, "", CRect(x, y, derecha, y + 90), kLista | estilo, 0, std::move(entradas)};
}

DialogTemplate Pagina(const char* titulo, int ancho, int alto, std::vector<Item> items) {
  DialogTemplate t;
  t.caption = titulo;
  t.rect = CRect(0, 0, ancho, alto);
  t.style = kPagina;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.items = std::move(items);
  return t;
}

// Entry i is NombreMes(i), counted from zero. The month list is created without CBS_SORT, so a
// position in it is also the month's index; sorting would put the names in alphabetical order and
// break that match.
std::vector<CString> Meses() {
  std::vector<CString> meses;
  for (int i = 0; i < kNumMeses; ++i) meses.emplace_back(NombreMes(i));
  return meses;
}

// The entries keep the order of kEscalasPrecio, so a position in the unsorted list is also an
// index into that table.
std::vector<CString> Escalas() {
  std::vector<CString> escalas;
  for (const char* escala : kEscalasPrecio) escalas.emplace_back(escala);
  return escalas;
}

// "Contrato Futuro", 300 x 151: eight text rows, the contract row, decimals and the databases.
DialogTemplate PlantillaFuture() {
  // Rows are placed by a running y: eight rows of 13 from y = 5 put the contract row at 109 and
  // the last block at 122. A new row moves everything below it, and the page height passed to
  // Pagina has to grow with it.
  constexpr int x = 70, d = 293, paso = 13;
  std::vector<Item> items;
  struct Fila {
    UINT id;
    const char* etiqueta;
    bool editable;
  };
  const Fila filas[] = {
      {IDC_FU_VENDOR, "Data Vendor:", false},     {IDC_FU_MERCADO, "Mercado:", false},
      {IDC_FU_NOMBRE, "Nombre:", true},           {IDC_FU_TRADING_NAME, "Trading Name:", true},
      {IDC_FU_ARCHIVO, "Nombre Archivo:", false}, {IDC_FU_DESCRIPCION, "Descripción:", true},
      {IDC_FU_RAIZ, "Raíz:", false},              {IDC_FU_SIMBOL_NUMBER, "Simbol Number:", true},
  };
  int y = 5;
  for (const Fila& f : filas) {
    items.push_back(Etiqueta(f.etiqueta, 7, y, 60));
    items.push_back(Campo(f.id, x, y, d, f.editable));
    y += paso;
  }
  items.push_back(Etiqueta("Mes Contrato:", 7, y, 60));
  items.push_back(Lista(IDC_FU_MES, x, y, 150, Meses()));
  items.push_back(Etiqueta("Año Contrato:", 162, y, 50));
  // The years are worked out when the template is built, not each time the page opens. CBS_SORT
  // orders the entries as text, so code should find a year by its text and not assume its position
  // in the vector.
  items.push_back(Lista(IDC_FU_ANO, 215, y, d, AnosContrato(AnoActual()), CBS_SORT));
  y += paso;
  items.push_back(Etiqueta("Decimales:", 7, y + 6, 60));
  items.push_back(Campo(IDC_FU_DECIMALES, x, y + 6, 110, true));
  // The group box spans 122 to 148 on a page 151 high. Its check boxes are separate items placed
  // by hand at y + 11, so moving the frame means moving them too.
  items.push_back({"Button", kSinId, "Bases de Datos:", CRect(120, y, d, y + 26), kHijo | BS_GROUPBOX, 0});
  items.push_back(Casilla(IDC_FU_FD, "Fin Dia.", 128, y + 11, 50));
  items.push_back(Casilla(IDC_FU_MINUTO, "Minuto.", 185, y + 11, 50));
  // Ticks is created disabled on all three first pages: the user cannot click it, though code can
  // still set its mark.
  items.push_back(Casilla(IDC_FU_TICKS, "Ticks.", 242, y + 11, 45, false));
  return Pagina("Contrato Futuro", 300, 151, std::move(items));
}

// "Acciones", 279 x 121: seven text rows, cusip and decimals side by side, the databases.
DialogTemplate PlantillaStock() {
  constexpr int x = 70, d = 272, paso = 13;
  std::vector<Item> items;
  struct Fila {
    UINT id;
    const char* etiqueta;
    bool editable;
  };
  // Some of these ids have the same numbers as controls of the futures page, such as 16194 for the
  // trading name. They are looked up within their own dialog, so code must pair each id with the
  // right page.
  const Fila filas[] = {
      {IDC_ST_VENDOR, "Data Vendor:", false},     {IDC_ST_MERCADO, "Mercado:", false},
      {IDC_ST_NOMBRE, "Nombre:", true},           {IDC_ST_TRADING_NAME, "Trading Name:", true},
      {IDC_ST_ARCHIVO, "Nombre Archivo:", false}, {IDC_ST_DESCRIPCION, "Descripción:", true},
      {IDC_ST_RAIZ, "Raíz:", false},
  };
  int y = 4;
  for (const Fila& f : filas) {
    items.push_back(Etiqueta(f.etiqueta, 7, y, 60));
    items.push_back(Campo(f.id, x, y, d, f.editable));
    y += paso;
  }
  items.push_back(Etiqueta("Cusip:", 7, y, 60));
  Item cusip = Campo(IDC_ST_CUSIP, x, y, 170, true);
  // Disabling is added to an editable style, so the box is greyed and cannot take the focus, where
  // a read-only box still could.
  cusip.style |= WS_DISABLED;
  items.push_back(cusip);
  items.push_back(Etiqueta("Decimales:", 182, y, 45));
  items.push_back(Campo(IDC_ST_DECIMALES, 230, y, d, true));
  // Seven rows of 13 from y = 4 put the cusip row at 95. The extra unit puts the check boxes at
  // 109, and they end at 119 on a page 121 high.
  y += paso + 1;
  items.push_back(Casilla(IDC_ST_FD, "Fin Dia.", x, y, 50));
  items.push_back(Casilla(IDC_ST_MINUTO, "Minuto", x + 60, y, 50));
  items.push_back(Casilla(IDC_ST_TICKS, "Ticks.", x + 120, y, 50, false));
  return Pagina("Acciones", 279, 121, std::move(items));
}

// "Indice", 295 x 82: five text rows and the databases.
DialogTemplate PlantillaIndex() {
  constexpr int x = 70, d = 288, paso = 13;
  std::vector<Item> items;
  struct Fila {
    UINT id;
    const char* etiqueta;
    bool editable;
  };
  const Fila filas[] = {
      {IDC_IN_VENDOR, "Data Vendor:", false},        {IDC_IN_CODIGO, "Símbolo:", true},
      {IDC_IN_SIMBOL_NUMBER, "Simbol Number:", true}, {IDC_IN_MERCADO, "Mercado:", false},
      {IDC_IN_DESCRIPCION, "Descripción:", true},
  };
  // Five rows of 13 from here leave y at 69, so the check boxes span 70 to 80 on a page 82 high.
  int y = 4;
  for (const Fila& f : filas) {
    items.push_back(Etiqueta(f.etiqueta, 7, y, 60));
    items.push_back(Campo(f.id, x, y, d, f.editable));
    y += paso;
  }
  items.push_back(Casilla(IDC_IN_FD, "Fin Dia.", x, y + 1, 50));
  items.push_back(Casilla(IDC_IN_MINUTO, "Minuto.", x + 60, y + 1, 50));
  items.push_back(Casilla(IDC_IN_TICKS, "Ticks.", x + 120, y + 1, 50, false));
  return Pagina("Indice", 295, 82, std::move(items));
}

// "Configuración", 207 x 79.
DialogTemplate PlantillaSettings() {
  constexpr int x = 72, d = 200, paso = 14;
  std::vector<Item> items;
  int y = 7;
  items.push_back(Etiqueta("Lista Mercados:", 7, y, 62));
  // The market box is disabled here, while the other three pages show theirs read-only.
  Item mercado = Campo(IDC_CF_MERCADO, x, y, d, true);
  mercado.style |= WS_DISABLED;
  items.push_back(mercado);
  y += paso;
  items.push_back(Etiqueta("Precio Escala:", 7, y, 62));
  items.push_back(Lista(IDC_CF_PRICE_SCALE, x, y, d, Escalas()));
  y += paso;
  items.push_back(Etiqueta("Valor Punto:", 7, y, 62));
  items.push_back(Campo(IDC_CF_POINT_VALUE, x, y, 130, true));
  y += paso;
  items.push_back(Etiqueta("Días a cargar:", 7, y, 62));
  items.push_back(Campo(IDC_CF_DAILY_LIMIT, x, y, 130, true));
  y += paso;
  items.push_back(Etiqueta("Min. Movement:", 7, y, 62));
  items.push_back(Campo(IDC_CF_MIN_MOVEMENT, x, y, 130, true));
  return Pagina("Configuración", 207, 79, std::move(items));
}

// The four templates are built when this lambda runs, with the month, year and scale entries
// already inside them. Each is registered under the id its page is looked up by, so an id and its
// template must change together.
const ResourceRegistration kRecursos(kBibliotecaRecursos, [](ResourceTable& t) {
  t.AddStrings({{IDS_SE_ERROR_DECIMALES, "Error en el rango de decimales"}});
  t.AddDialog(IDD_SE_FUTURE, PlantillaFuture());
  t.AddDialog(IDD_SE_STOCK, PlantillaStock());
  t.AddDialog(IDD_SE_INDEX, PlantillaIndex());
  t.AddDialog(IDD_SE_SETTINGS, PlantillaSettings());
});

}  // namespace
}  // namespace orv::symboleditor
