// The session page's and the markets page's strings and dialog templates.
#include "symboleditor/recursossesiones.h"

#include "symboleditor/mensajes.h"
#include "symboleditor/recursos.h"
#include "ui/core/resources.h"

namespace orv::symboleditor {
namespace {

// The customary style of a Win32 property page: a disabled child window whose caption supplies the
// tab's text.
constexpr DWORD kPagina = WS_CHILD | WS_CAPTION | WS_DISABLED | DS_SETFONT;
constexpr DWORD kBoton = kHijo | WS_TABSTOP | BS_PUSHBUTTON;
// Without WS_TABSTOP the Tab key passes over this box, unlike the read-only boxes of the symbol
// sheets.
constexpr DWORD kCampoLectura = kHijo | WS_BORDER | ES_AUTOHSCROLL | ES_READONLY;
// CBS_DROPDOWNLIST lets the user pick an entry but not type one. A combo box's rectangle includes
// its dropped list, so the display list may reach y = 180 on a page 150 high.
constexpr DWORD kLista = kHijo | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;

using Item = DialogItemTemplate;

Item Etiqueta(const char* texto, CRect r) { return {"Static", kSinId, texto, r, kHijo | SS_LEFT, 0}; }
// Both pages give their frame this same id, which works because control ids need to be unique
// within one dialog and no further.
Item Marco(CRect r) { return {"Static", IDC_SE_MARCO_GRID, "", r, kHijo | SS_BLACKFRAME, 0}; }
Item Boton(UINT id, const char* texto, CRect r) { return {"Button", id, texto, r, kBoton, 0}; }

// Positions are in dialog units, which scale with the font, so changing the face or the size also
// changes the page's size and every control on it.
DialogTemplate Pagina(const char* titulo, CRect r, std::vector<Item> items) {
  DialogTemplate t;
  t.caption = titulo;
  t.rect = r;
  t.style = kPagina;
  t.fontFace = "MS Sans Serif";
  t.pointSize = 8;
  t.items = std::move(items);
  return t;
}

// The unnamed namespace keeps this constant apart from the kRecursos of recursossimbolos.cpp. Both
// register under the same library name, so their string and dialog ids must not collide.
const ResourceRegistration kRecursos(kBibliotecaRecursos, [](ResourceTable& t) {
  t.AddStrings({
      {IDS_SE_ERROR_SESIONES, "Se ha producido un error en la configuración de sesiones."},
      {IDS_SE_MERCADO, "Mercado"},
      {IDS_SE_CODIGO, "Código"},
      {IDS_SE_RESET, "Reset"},
      {IDS_SE_DRIBBLE, "Dribble"},
      {IDS_SE_SETTLEMENT, "Settlement"},
      {IDS_SE_POS, "Pos."},
      {IDS_SE_DECIMALES, "Decimales"},
      {IDS_SE_PAIS, "País"},
      {IDS_SE_DIF_HORARIA, "Dif. Horaria"},
      {IDS_SE_HORA_GMT, "Hora de Meridiano GMT"},
      {IDS_SE_HORA_LOCAL, "Hora local"},
      {IDS_SE_HORA_MERCADO, "Hora de Mercado"},
  });
  // The grid fills the frame; the buttons stand in a column on its right, the display list below.
  t.AddDialog(IDD_SE_SESSIONS,
              Pagina("Sesiones", CRect(0, 0, 306, 150),
                     {Marco(CRect(7, 7, 225, 115)),
                      Boton(IDC_SE_BTN_ANADIR, "&Añadir Fila", CRect(232, 7, 299, 21)),
                      Boton(IDC_SE_BTN_INSERTAR, "&Insertar Fila", CRect(232, 25, 299, 39)),
                      Boton(IDC_SE_BTN_BORRAR_FILA, "&Borrar Fila", CRect(232, 43, 299, 57)),
                      Boton(IDC_SE_BTN_BORRAR_TODO, "Borrar &Todo", CRect(232, 61, 299, 75)),
                      Boton(IDC_SE_BTN_GUARDAR, "&Guardar", CRect(232, 79, 299, 93)),
                      Boton(IDC_SE_BTN_APLICAR, "Aplicar cambio símbolos", CRect(7, 129, 120, 143)),
                      Etiqueta("Mostrar sesiones horarias en:", CRect(7, 119, 120, 127)),
                      {"ComboBox", IDC_SE_LISTA_MOSTRAR, "", CRect(124, 117, 225, 180), kLista, 0}}));
  // The frame runs from 7 to 291 on a page 298 wide, leaving a margin of 7 on both sides, and the
  // buttons start 7 below it.
  t.AddDialog(IDD_SE_MERCADOS,
              Pagina("Mercados", CRect(0, 0, 298, 140),
                     {Marco(CRect(7, 7, 291, 112)),
                      Boton(IDC_SE_BTN_NUEVO, "&Nuevo", CRect(7, 119, 57, 133)),
                      Boton(IDC_SE_BTN_BORRAR_MERCADO, "Borrar", CRect(61, 119, 111, 133)),
                      Etiqueta("Total:", CRect(200, 122, 230, 130)),
                      {"Edit", IDC_SE_TOTAL, "", CRect(232, 120, 291, 132), kCampoLectura, 0}}));
});

}  // namespace
}  // namespace orv::symboleditor
