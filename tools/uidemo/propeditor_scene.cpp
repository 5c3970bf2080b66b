// The property-editor scene: the pages of a chart object with a row of every kind the editor
// knows, worked through the modal driver the way a user would work them.
#include "scenes.h"

#include "propertyeditor/dialogosep.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtwindow.h"
#include "ui/core/userinput.h"

#include <QPainter>

#include <algorithm>
#include <cfloat>
#include <cstring>

namespace uidemo {
namespace {

namespace input = orv::input;

// A chart object that takes its rows back when the user accepts.
class ObjetoDemo : public CObjectEP {
public:
  // The editor is given a pointer to this array, so the object has to outlive the editor's use of
  // it.
  CArrayAtributos filas;
  bool aceptado = false;
  void OnAceptarEP(UINT, LPARAM) override { aceptado = true; }
};

// Sets only what every kind of row shares; the caller then fills the fields that its kind uses.
st_Atributo Fila(int nTipo, int nPagina, const char* etiqueta) {
  st_Atributo a;
  a.nTipo = nTipo;
  a.nPagina = nPagina;
  a.strEtiqueta = etiqueta;
  return a;
}

// A negative height asks Windows for a character height rather than a cell height. The zeroed
// structure leaves the remaining fields at their defaults.
LOGFONT Arial(LONG alto) {
  LOGFONT lf{};
  lf.lfHeight = alto;
  lf.lfWeight = 400;
  std::strcpy(lf.lfFaceName, "Arial");
  return lf;
}

// The rows, by page: 0 Generales, 1 Color, 2 Estilo, 3 Ajustes, 4 Alertas, 5 Parámetros.
struct Filas {
  // Positions returned by Add, which Trabajar later hands to GetControlFila to find a row's
  // controls. In the present order nombre is 0, borde 4, fuente 8, niveles 12, numeros 13 and
  // alerta 17. Taking them from Add keeps them right when rows are inserted.
  int nombre, borde, relleno, fuente, barras, representacion, niveles, numeros, alerta;
};

// The one local row is assigned afresh from Fila for each entry, so fields set for one kind do not
// carry over into the next.
Filas Llenar(ObjetoDemo& objeto) {
  CArrayAtributos& f = objeto.filas;
  Filas i{};
  st_Atributo a = Fila(ATRIB_TEXTO, 0, "Nombre");
  a.strTexto = "Canal de Regresión 1";
  i.nombre = f.Add(a);
  a = Fila(ATRIB_FECHA, 0, "Fecha Inicial");
  a.fecha = COleDateTime(2004, 1, 2, 9, 0, 0);
  f.Add(a);
  a = Fila(ATRIB_COMPRESION, 0, "Tipo de compresión");
  a.anCompresion[0] = 1;
  a.anCompresion[4] = 1000;
  f.Add(a);
  a = Fila(ATRIB_SONIDO, 0, "Sonido Nuevos Ticks");
  a.strTexto2 = "Archivos de sonido (*.wav)|*.wav|";
  a.strTexto3 = "Activar";
  a.sonido.activo = {1, "tick.wav"};
  f.Add(a);

  a = Fila(ATRIB_COLOR, 1, "Borde");
  a.crColor = RGB(0, 0, 255);
  i.borde = f.Add(a);
  a = Fila(ATRIB_CHECK, 1, "Relleno");
  a.check = {0, "Transparente"};
  f.Add(a);
  a = Fila(ATRIB_COLOR, 1, "Relleno");
  a.crColor = RGB(255, 255, 192);
  i.relleno = f.Add(a);
  a = Fila(ATRIB_COLORES_BARRA, 1, "Color día Pares");
  // RGB gives an unsigned value with a zero top byte, so it fits an int unchanged: RGB(0, 128, 0)
  // becomes 32768.
  a.coloresBarra[0].nValor = static_cast<int>(RGB(0, 128, 0));
  a.coloresBarra[1].nValor = static_cast<int>(RGB(0, 0, 0));
  a.coloresBarra[2].nValor = static_cast<int>(RGB(200, 0, 0));
  i.barras = f.Add(a);
  a = Fila(ATRIB_FUENTE, 1, "Fuente");
  a.fuente = {90, Arial(-12), RGB(0, 0, 160)};
  i.fuente = f.Add(a);

  a = Fila(ATRIB_REPRESENTACION, 2, "Tipo de Representación");
  a.entero.nValor = 2;
  a.anEnteros[0] = 1;
  i.representacion = f.Add(a);
  a = Fila(ATRIB_ESTILO, 2, "Estilo");
  a.entero.nValor = 2;
  f.Add(a);
  a = Fila(ATRIB_GROSOR, 2, "Grosor");
  a.entero.nValor = 2;
  f.Add(a);
  a = Fila(ATRIB_NIVELES, 2, "Retrocesos");
  const double gann[] = {100.0, 50.0, 25.0, 12.5};
  std::copy(std::begin(gann), std::end(gann), a.niveles.adNiveles);
  // The count is kept apart from the values and must follow the length of gann, here 4.
  a.niveles.nNumNiveles = 4;
  a.niveles.SetTipo(NIVELES_GANN);
  i.niveles = f.Add(a);

  a = Fila(ATRIB_TRES_NUMEROS, 3, "Slippages");
  a.strCaption = "Comisión Agencia";
  a.strTexto = "Penalización Total";
  a.anNumeros[0] = {2.0, 3};
  a.anNumeros[1] = {3.0, 3};
  a.anNumeros[2] = {5.0, 3};
  i.numeros = f.Add(a);
  a = Fila(ATRIB_OPCIONES, 3, "Método de Entrada");
  a.opciones.Add(0, "Entrada sin Acumular");
  a.opciones.Add(1, "Acumular por Etiqueta");
  a.opciones.Add(2, "Acumular siempre");
  a.opciones.Add(3, "Mezclar Etiquetas");
  f.Add(a);
  a = Fila(ATRIB_ENTERO, 3, "Núm. Max. Etiquetas");
  a.entero = {50, 50, 1, 1000};
  f.Add(a);
  a = Fila(ATRIB_DECIMAL, 3, "Valor por Punto");
  a.anNumeros[0] = {1.0, 2};
  f.Add(a);

  const char* lineas[] = {"Alerta Línea Superior", "Alerta Línea Inferior", "Alerta Línea Regresión"};
  // Only the first line starts with switches on: k = 0 gives 1, 1, 0 and the others 0, 0, 0. Its
  // position is also the only one kept, for Trabajar to click.
  for (int k = 0; k < 3; ++k) {
    a = Fila(ATRIB_INTERRUPTORES, 4, lineas[k]);
    a.strCaption = "Aviso ante un";
    a.interruptores[0] = {k == 0 ? 1 : 0, "Activar"};
    a.interruptores[1] = {k == 0 ? 1 : 0, "Cruce hacia Arriba"};
    a.interruptores[2] = {0, "Cruce hacia Abajo"};
    const int fila = f.Add(a);
    if (k == 0) i.alerta = fila;
  }

  a = Fila(ATRIB_PARAMETRO, 5, "Periodo");
  a.entero = {14, 14, 1, 500};
  f.Add(a);
  a = Fila(ATRIB_PRECIO, 5, "Precio");
  f.Add(a);
  a = Fila(ATRIB_BOOLEANO, 5, "Exponencial");
  f.Add(a);
  return i;
}

// The order of the NewPage calls must agree with the page numbers given to Fila: the loop makes
// pages 0 to 4 and the last call makes 5. RemoveAll comes first so that the numbering starts from
// an empty editor.
void Paginas(CEditorPropiedades& editor, ObjetoDemo& objeto) {
  editor.RemoveAll();
  editor.SetCaption("Propiedades del Objeto Canal de Regresión 1");
  editor.SetObjectParent(&objeto);
  editor.SetArrayAtributos(&objeto.filas);
  for (const char* titulo : {"Generales", "Color", "Estilo", "Ajustes", "Alertas"}) editor.NewPage(titulo, 0);
  editor.NewPage("Parámetros", 1);
}

// Clicks the middle of the tab instead of setting the page directly, so the change goes through
// the same input path as a user's click.
void ElegirPagina(CEditorPropiedades& editor, int pagina) {
  CRect r;
  editor.GetTabControl()->GetItemRect(pagina, &r);
  input::Click(editor.GetTabControl()->m_hWnd, r.CenterPoint());
}

// Pictures side by side, on the grey of the screenshot.
QImage Juntas(const std::vector<QImage>& fotos) {
  // The gap of 8 is added only before a second or later picture: three pictures 300 wide give 300
  // + 308 + 308 = 916, drawn at x = 0, 308 and 616.
  int ancho = 0, alto = 0;
  for (const QImage& f : fotos) {
    ancho += f.width() + (ancho ? 8 : 0);
    alto = std::max(alto, f.height());
  }
  // With no pictures the size is still 1 by 1, because a painter cannot work on a null image. The
  // fill is needed as a new QImage has undefined pixels, which would show in the gaps and under
  // shorter pictures.
  QImage todas(std::max(ancho, 1), std::max(alto, 1), QImage::Format_RGB32);
  todas.fill(QColor(255, 255, 255));
  QPainter p(&todas);
  int x = 0;
  for (const QImage& f : fotos) {
    p.drawImage(x, 0, f);
    x += f.width() + 8;
  }
  return todas;
}

// What a user does: a colour, a font, a representation with its settings, the levels, the
// numbers and an alert, looking at three pages on the way.
void Trabajar(CEditorPropiedades& editor, const Filas& i, orv::ScriptedUiDriver& driver, std::vector<QImage>& fotos) {
  // The handle is looked up at each use, and the row must have that control, since the result is
  // dereferenced at once.
  const auto control = [&editor](int fila, int parte = 0) { return editor.GetControlFila(fila, parte)->m_hWnd; };
  const auto foto = [&editor, &fotos] {
    // The pictures are the windows' surfaces: the controls draw theirs again, as they show now
    // that the level dialog has given the editor back its input.
    editor.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    orv::PumpPendingMessages();
    fotos.push_back(orv::ComposeWindowImage(editor.m_hWnd));
  };
  input::Fill(control(i.nombre), "Canal de Regresión Largo");
  ElegirPagina(editor, 1);
  // The answer has to be waiting before the click, because the click opens the modal dialog that
  // consumes it. The font and level steps below keep the same order.
  driver.AnswerColour(RGB(200, 0, 0));
  input::Click(control(i.borde));
  LOGFONT negrita = Arial(-13);
  negrita.lfWeight = 700;
  driver.AnswerFont(negrita, 100, RGB(128, 0, 0));
  input::Click(control(i.fuente));
  foto();
  ElegirPagina(editor, 2);
  // This handler works the levels dialog while the editor's own handler is still running: it types
  // 75, adds it and accepts, after which the click on the row returns.
  driver.OnDialog([](CDialog& d) {
    input::Fill(d.GetDlgItem(CDlgNiveles::IDC_NIVEL)->m_hWnd, "75");
    input::Click(d.GetDlgItem(CDlgNiveles::IDC_ANADIR)->m_hWnd);
    input::Click(d.GetDlgItem(IDOK)->m_hWnd);
  });
  input::Click(control(i.niveles));
  foto();
  ElegirPagina(editor, 4);
  input::Click(control(i.alerta, 3));
  foto();
  ElegirPagina(editor, 3);
  input::Fill(control(i.numeros, 0), "1.5");
  // Accepting ends the editor's DoModal. The numbers page is worked after the last picture, so the
  // pictures show pages 1, 2 and 4.
  input::Click(editor.GetDlgItem(IDOK)->m_hWnd);
}

}  // namespace

std::vector<QImage> RunPropertyEditorScene(CWnd* owner, bool offscreen) {
  ObjetoDemo objeto;
  const Filas filas = Llenar(objeto);
  CEditorPropiedades editor;
  Paginas(editor, objeto);
  editor.m_pParentWnd = owner;
  std::vector<QImage> fotos;
  orv::ScriptedUiDriver driver;
  // Declared after driver, so it is destroyed first and the driver is still alive while its scope
  // ends. On screen it stays empty and the user gets the real dialogs.
  std::unique_ptr<orv::ScopedModalDriver> usar;
  if (offscreen) {
    usar = std::make_unique<orv::ScopedModalDriver>(driver);
    // Registered before DoModal, which blocks until the editor closes. The captured locals all
    // live past that call.
    driver.OnDialog([&](CDialog&) { Trabajar(editor, filas, driver, fotos); });
  }
  editor.DoModal();
  if (!offscreen) return {};
  return {Juntas(fotos)};
}

}  // namespace uidemo
