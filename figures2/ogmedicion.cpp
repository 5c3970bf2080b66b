/*
 * Implements four measuring figures for a chart: a horizontal ruler that counts bars, a vertical
 * ruler that shows prices and percentages, a line that shows its angle and a horizontal line at
 * one price. They share one course: Dibujar paints the lines and, through the label mixin's
 * Preparar and Restaurar, the texts, while CrearRegion builds the band that the mouse can hit and
 * hands it to the tracker. SetCommand reads back the fields that CrearCommand appends to the
 * base's command string. OnMostrarPropiedades turns the members into editor rows and remembers
 * their indices, which OnAceptarEP needs to copy the edited values back, so the rows must stay in
 * m_aAtributos between the two calls.
 */
#include "figures2/ogmedicion.h"

#include "base/fontbounds.h"
#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "figures2/registroclase.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "figures2/recursosfigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/timetext.h"
#include "yrbcore/fuentedatos.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

using namespace orv::figures2;

namespace {

constexpr int kBanda = 3;  // hit band, pixels on each side of a line
// A full turn in radians, the factor between the degrees the user sees and the radians kept in
// m_dAngulo: 45 degrees is 45 / 360 of it, about 0.785.
constexpr double kVuelta = 2.0 * std::numbers::pi;

// Field numbers inside stored command strings. Renumbering one leaves figures already saved with a
// field that nobody reads.
enum : int {
  CAMPO_COLOR_ETIQUETA = 65,
  CAMPO_PUNTOS_FUENTE = 75,
  CAMPO_ETIQUETA_VISIBLE = 2504,
  CAMPO_ANGULO_GRADOS = 2506,
};

// Each call makes a new tracker, so two figures never share handles or a hit region.
CTrackerBasico* TrackerDosPuntos() {
  CArray<AFX_SELECCIONINFO> h;
  h.Add(AFX_SELECCIONINFO{0, 0, 1, 5, 1, 1});
  h.Add(AFX_SELECCIONINFO{2, 2, 2, 10, 1, 1});
  return new CTrackerBasico(&h, 2, 2);
}

// The band of kBanda pixels along a segment: across it vertically for a flat segment (|slope| < 5),
// horizontally for a steep or vertical one.
void Banda(CPoint p1, CPoint p2, CPoint poligono[4]) {
  double m = 0, b = 0;
  const BOOL recta = CObjetoGrafico::HacerRecta(p1, p2, &m, &b);
  // The shift goes across the line's main direction. On a slope of 10, moving 3 pixels vertically
  // would leave a band only about 0.3 pixels to each side measured across the line, and on a
  // vertical line none at all; moved sideways it keeps nearly the full 3. The corners run p1, p1,
  // p2, p2 around the outline, so that the polygon does not cross itself.
  if (recta && std::fabs(m) < 5) {
    poligono[0] = CPoint(p1.x, p1.y + kBanda);
    poligono[1] = CPoint(p1.x, p1.y - kBanda);
    poligono[2] = CPoint(p2.x, p2.y - kBanda);
    poligono[3] = CPoint(p2.x, p2.y + kBanda);
  } else {
    poligono[0] = CPoint(p1.x - kBanda, p1.y);
    poligono[1] = CPoint(p1.x + kBanda, p1.y);
    poligono[2] = CPoint(p2.x + kBanda, p2.y);
    poligono[3] = CPoint(p2.x - kBanda, p2.y);
  }
}

// A band region; a segment of one point gives the square around it.
void RegionBanda(CRgn& region, CPoint p1, CPoint p2) {
  // The same region object is filled again on each rebuild, so the old shape has to go first.
  region.DeleteObject();
  if (p1 == p2) {
    // With equal ends the polygon's corners coincide in pairs and enclose no area, so the point
    // could not be hit. A rectangle region leaves out its right and bottom edges, hence the + 1:
    // for x = 10 it runs from 7 to 14 and covers pixels 7 to 13, centred on the point.
    region.CreateRectRgn(p1.x - kBanda, p1.y - kBanda, p1.x + kBanda + 1, p1.y + kBanda + 1);
    return;
  }
  CPoint poligono[4];
  Banda(p1, p2, poligono);
  region.CreatePolygonRgn(poligono, 4, WINDING);
}

// Printing can be known to the device context or to the object; either one is enough to choose
// printer fonts and lengths.
bool ImprimiendoDC(CDC* pDC, const CObjectGDI& o) { return pDC->IsPrinting() || o.IsPrinting(); }

// A length of the screen on the printed page (horizontal or vertical ratio).
int Escalar(CAdmGraficoAbstract* adm, CDC* pDC, const CObjectGDI& o, int n, bool bHorizontal) {
  // On the screen, or without a print converter, the length stays as it is, so callers can pass
  // plain pixels in both cases.
  if (!ImprimiendoDC(pDC, o) || adm == nullptr || adm->GetPrintGDI() == nullptr) return n;
  // The converter works on rectangles, so the length travels in one coordinate, left or top, and
  // is read back from the same one. The two axes are converted apart because the page's ratios may
  // differ.
  CRect r = bHorizontal ? CRect(n, 0, 0, 0) : CRect(0, n, 0, 0);
  adm->GetPrintGDI()->RealToVirtual(&r, false);
  return bHorizontal ? r.left : r.top;
}

// A price, a difference or a percentage as the program shows numbers.
CString Numero(int nDecimales, double v) { return PonPuntos(v, nDecimales); }

// A bar number or a count of bars: whole counts are written as they are (no thousands points);
// the two decimals of a chart without a symbol take the decimal comma.
CString NumeroBarras(int nDecimales, double v) {
  if (nDecimales > 0) return PonPuntos(v, nDecimales);
  CString t;
  t.Format("%.0f", v);
  // A small negative value such as -0.3 is printed as "-0" by this format; it is shown as a plain
  // zero.
  return t == "-0" ? CString("0") : t;
}

// Walks the own fields of a command string: fn(id, value) for each field.
template <class F>
void Campos(const CString& strCommand, F&& fn) {
  // The walk covers the whole string, the base's fields included, so fn must ignore numbers it
  // does not know. An id that is not a whole number from 0 to INT_MAX is passed over and the walk
  // goes on with the next field.
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0;
    if (!orv::campos::LeerEntero(id, 0, INT_MAX, campo)) continue;
    fn(static_cast<int>(campo), valor);
  }
}

// The range takes in negative ints as well as unsigned 32-bit values, because flags, sizes and
// colours all come through here; the caller narrows the result to its own type.
bool Entero(const CString& valor, long long& n) { return orv::campos::LeerEntero(valor, INT_MIN, 0xFFFFFFFFLL, n); }

// A label's point size (tenths) read from a command: one outside the bounds of a font leaves the
// size there was.
void LeerPuntos(long long n, int& puntos) {
  if (n >= 1 && n <= orv::kMaxFontTenths) puntos = static_cast<int>(n);
}

// The part common to all rows. The callers below fill in the member that matches nTipo, and
// OnAceptarEP must read that same member back.
st_Atributo Fila(const CString& etiqueta, int nPagina, int nTipo) {
  st_Atributo a;
  a.strEtiqueta = etiqueta;
  a.nPagina = nPagina;
  a.nTipo = nTipo;
  return a;
}

st_Atributo Interruptor(const CString& etiqueta, int nPagina, BOOL valor, const CString& texto) {
  st_Atributo a = Fila(etiqueta, nPagina, ATRIB_CHECK);
  a.check.nValor = valor ? 1 : 0;
  a.check.strTexto = texto;
  return a;
}

st_Atributo Color(const CString& etiqueta, int nPagina, COLORREF cr) {
  st_Atributo a = Fila(etiqueta, nPagina, ATRIB_COLOR);
  a.crColor = cr;
  return a;
}

// The three values travel together: the LOGFONT serves the screen, the size in tenths of a point
// serves the printer, and the colour has no place in either.
st_Atributo Fuente(const CString& etiqueta, int nPagina, const CEtiquetasMedicion& e) {
  st_Atributo a = Fila(etiqueta, nPagina, ATRIB_FUENTE);
  a.fuente.lf = e.m_logFont;
  a.fuente.crColor = e.m_crFuente;
  a.fuente.nPuntos = e.m_nPuntosFuente;
  return a;
}

// The editor opened on the object: emptied when asked, its caption, and the object that takes the
// rows back when the user accepts.
void AbrirEditor(CEditorPropiedades* editor, CObjectEP* objeto, const CString& nombre, int bReiniciar) {
  // Without an editor the callers still build their rows; they are just not shown.
  if (editor == nullptr) return;
  if (bReiniciar) editor->RemoveAll();
  CString titulo;
  // The resource text is itself the format and gets one argument, the object's name, so a
  // translation has to keep exactly one string placeholder.
  titulo.Format(Texto(IDS_TXT_TITULO).GetString(), nombre.GetString());
  editor->SetCaption(titulo);
  editor->SetObjectParent(objeto);
}

// The rows handed to the editor on their pages: the base's three, the object's own one, the alerts;
// the row the base keeps hidden; the editor shown.
void MostrarEditor(CEditorPropiedades* editor, CArrayAtributos* filas, const CString& propia, int filaOculta) {
  if (editor == nullptr) return;
  editor->SetArrayAtributos(filas);
  // The order of these titles has to agree with the page numbers stored in the rows: the base's
  // three pages come first, then the figure's own page, then the alerts one page further, as the
  // OnMostrarPropiedades methods count them.
  for (const CString& titulo : {Texto(IDS_GENERALES), Texto(IDS_COLOR), Texto(IDS_ESTILO), propia, Texto(IDS_ALERTAS)})
    editor->NewPage(titulo, 0);
  // A negative index means that the base has no row to hide.
  if (filaOculta >= 0) editor->OcultarPropiedad(filaOculta);
  editor->SetPaginaActiva(0);
  if (editor->GetSafeHwnd() != nullptr) editor->ShowWindow(SW_SHOW);
}

}  // namespace

// ---- labels ---------------------------------------------------------------------------------------------

CEtiquetasMedicion::CEtiquetasMedicion() {
  // A negative lfHeight asks for the height of the characters without the internal leading; a
  // positive one would mean the whole cell and give smaller letters.
  m_logFont.lfHeight = -11;
  m_logFont.lfWeight = 400;
  std::strncpy(m_logFont.lfFaceName, "Arial", sizeof(m_logFont.lfFaceName) - 1);
}

// Sets font, text colour and transparent background, and keeps the former values in members for
// Restaurar. Calls therefore cannot be nested, and both must get the same device context. When
// printing, the caller's font object is the one selected, so it has to live until Restaurar has
// run.
void CEtiquetasMedicion::Preparar(CDC* pDC, CFont& fuente, bool bImprimiendo) {
  CFont* elegida = &fuente;
  if (bImprimiendo) {
    // The size is given in tenths of a point and resolved against the printer's context, so 110
    // comes out as 11 points on paper whatever the resolution. The pixel height in m_logFont would
    // not.
    fuente.CreatePointFont(m_nPuntosFuente, m_logFont.lfFaceName, pDC);
  } else {
    // The screen font is kept between drawings and made again only when m_logFont has changed. The
    // comparison covers the raw bytes, also those after the end of the face name, so a difference
    // there costs one needless font and nothing else.
    if (m_pFuentePantalla == nullptr || std::memcmp(&m_lfPantalla, &m_logFont, sizeof(LOGFONT)) != 0) {
      // The former font can be destroyed here because Restaurar took it out of the device context
      // after the last drawing.
      m_pFuentePantalla = std::make_unique<CFont>();
      m_pFuentePantalla->CreateFontIndirect(&m_logFont);
      m_lfPantalla = m_logFont;
    }
    elegida = m_pFuentePantalla.get();
  }
  m_crAnterior = pDC->SetTextColor(m_crFuente);
  m_pFuenteAnterior = pDC->SelectObject(elegida);
  m_nModoAnterior = pDC->SetBkMode(TRANSPARENT);
}

// Puts the values back in the reverse order. It must run before the caller's CFont goes out of
// scope, since a font still selected in a device context cannot be deleted properly.
void CEtiquetasMedicion::Restaurar(CDC* pDC) {
  pDC->SetBkMode(m_nModoAnterior);
  pDC->SelectObject(m_pFuenteAnterior);
  pDC->SetTextColor(m_crAnterior);
}

// ---- horizontal ruler -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGMetroHorizontal, COGBasico)

COGMetroHorizontal::COGMetroHorizontal(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                       CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                       int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  // A COLORREF holds blue in its third byte, so this is pure blue, not red.
  m_crColor = 0xFF0000;
  m_anEstadoBase[0] = 1;
  m_anEstadoBase[1] = 0;
  SetTracker(TrackerDosPuntos());
}

COGMetroHorizontal::~COGMetroHorizontal() = default;

// With a symbol in the source the ruler counts whole bars; without one it shows two decimals.
// NumeroBarras picks its format by this number.
int COGMetroHorizontal::Decimales() {
  CFuenteDatos* f = GetFuente();
  return f != nullptr && f->GetSimbolo(0) != nullptr ? 0 : 2;
}

void COGMetroHorizontal::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  pDC->MoveTo(p1);
  // The second end takes the first one's y, so the ruler stays level even when the points passed
  // differ in height.
  pDC->LineTo(p2.x, p1.y);
  // While the figure is being dragged or first drawn only the bare line is painted; arrows and
  // labels come once it is at rest.
  if (m_bArrastrando || m_bDibujando) return;
  CFont fuente;
  Preparar(pDC, fuente, ImprimiendoDC(pDC, *this));
  const int decimales = Decimales();
  // The left end E1 (the first point when both share x) and the right end E2 at the y passed.
  const bool primeroIzquierda = m_PuntoCart[0].x <= m_PuntoCart[1].x;
  // The ends are sorted by x so that the arrow heads point outwards and the count of bars is not
  // negative on a scale that grows to the right. Drawn from (200, 80) to (50, 80), e1 becomes (50,
  // 80) and e2 (200, 80).
  const CPoint e1 = primeroIzquierda ? m_PuntoCart[0] : m_PuntoCart[1];
  CPoint e2 = primeroIzquierda ? m_PuntoCart[1] : m_PuntoCart[0];
  e2.y = primeroIzquierda ? p2.y : p1.y;
  // Sizes of the arrow heads, 5 long and 3 to each side, and of the end strokes, 5 up and down,
  // each converted with the ratio of its own axis. On the screen, an end at (50, 80) gets strokes
  // towards (55, 83) and (55, 77) and an upright one from y 75 to 85.
  const int ax = Escalar(m_pAdmGrafico, pDC, *this, 5, true), ay = Escalar(m_pAdmGrafico, pDC, *this, 3, false);
  const int c = Escalar(m_pAdmGrafico, pDC, *this, 5, false);
  pDC->MoveTo(e1);
  pDC->LineTo(e1.x + ax, e1.y + ay);
  pDC->MoveTo(e1);
  pDC->LineTo(e1.x + ax, e1.y - ay);
  pDC->MoveTo(e1.x, e1.y - c);
  pDC->LineTo(e1.x, e1.y + c);
  pDC->MoveTo(e2);
  pDC->LineTo(e2.x - ax, e2.y + ay);
  pDC->MoveTo(e2);
  pDC->LineTo(e2.x - ax, e2.y - ay);
  pDC->MoveTo(e2.x, e2.y - c);
  pDC->LineTo(e2.x, e2.y + c);
  if (m_pEscala != nullptr) {
    // With global numbering the chart's bar offset is added to both ends. It changes the limits
    // but cancels out in the count: bars 10 and 25 with an offset of 1000 show 1010 and 1025, and
    // still 15 bars between them.
    const double desplazamiento =
        m_bGlobales && m_pAdmGrafico != nullptr ? static_cast<double>(m_pAdmGrafico->GetDesplazamientoBarras()) : 0.0;
    const double izquierda = static_cast<double>(m_pEscala->GetBarraDeX(e1.x)) + desplazamiento;
    const double derecha = static_cast<double>(m_pEscala->GetBarraDeX(e2.x)) + desplazamiento;
    if (m_bLimites) {
      pDC->SetTextColor(m_crLimites);
      pDC->TextOut(e1.x, e2.y + 5, NumeroBarras(decimales, izquierda));
      pDC->TextOut(e2.x - 5, e2.y + 5, NumeroBarras(decimales, derecha));
    }
    if (m_bBarras) {
      pDC->SetTextColor(m_crBarras);
      pDC->TextOut(e1.x + (e2.x - e1.x) / 2, e2.y + 5, NumeroBarras(decimales, derecha - izquierda));
    }
  }
  Restaurar(pDC);
}

void COGMetroHorizontal::CrearRegion(CPoint p1, CPoint p2) {
  // The region is rebuilt only when its key no longer fits the points, which spares GDI work when
  // nothing has moved.
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {p1, p2})) return;
  RegionBanda(m_Region, p1, p2);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

int COGMetroHorizontal::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // While a handle is dragged the mouse's height is replaced by the first point's, before the base
  // sees it, so resizing changes the length and cannot tilt the ruler.
  if (m_pTracker != nullptr && m_pTracker->CambiandoTamano()) point.y = m_PuntoCart[0].y;
  return COGBasico::OnMouseMove(nFlags, point, pDC, lParam);
}

int COGMetroHorizontal::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // After a move the tracker's rectangle gives the new height; in the other cases the first
  // point's height holds. The point has to be corrected before the base stores it.
  if (m_bArrastrando && m_pTracker != nullptr) {
    CRect r;
    m_pTracker->GetRectTracker(&r);
    point.y = r.top;
  } else {
    point.y = m_PuntoCart[0].y;
  }
  const int r = COGBasico::OnLButtonUp(nFlags, point, pDC, lParam);
  // Only a release that the base answered with nonzero goes on to the adjustment to lines, which
  // therefore works on the final points.
  if (r != 0) AjustarALineas();
  return r;
}

// The numbers from 300 on belong to this class alone: 302 is a switch here and a colour in the
// vertical ruler, so a string makes sense only to the class that wrote it.
CString COGMetroHorizontal::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(300, static_cast<unsigned long>(m_crLimites));
  cmd.Add(301, static_cast<unsigned long>(m_crBarras));
  cmd.Add(302, m_bLimites ? 1 : 0);
  cmd.Add(303, m_bBarras ? 1 : 0);
  cmd.Add(304, m_bGlobales ? 1 : 0);
  AddLogFont(cmd, m_logFont);
  cmd.Add(CAMPO_PUNTOS_FUENTE, m_nPuntosFuente);
  return cmd.GetCommand();
}

CString COGMetroHorizontal::GetCommand() { return COGBasico::GetCommand() + CrearCommand(); }

void COGMetroHorizontal::SetCommand(CString strCommand) {
  COGBasico::SetCommand(strCommand);
  // A text written before global numbering was stored has it on.
  m_bGlobales = TRUE;
  Campos(strCommand, [this](int campo, const CString& valor) {
    long long n = 0;
    // Values that are not whole numbers, such as the texts among the base's fields, are dropped
    // here. A field that is missing or unreadable leaves its member as it was.
    if (!Entero(valor, n)) return;
    switch (campo) {
      case 300: m_crLimites = static_cast<COLORREF>(n); break;
      case 301: m_crBarras = static_cast<COLORREF>(n); break;
      case 302: m_bLimites = n != 0; break;
      case 303: m_bBarras = n != 0; break;
      case 304: m_bGlobales = n != 0; break;
      case CAMPO_PUNTOS_FUENTE: LeerPuntos(n, m_nPuntosFuente); break;
      default: break;
    }
  });
  // The font is read into a copy, so that a string without a complete font leaves the present one
  // untouched.
  LOGFONT lf = m_logFont;
  if (GetLogFont(strCommand, lf)) m_logFont = lf;
}

int COGMetroHorizontal::OnMostrarPropiedades(int bMostrar, int bReiniciar) {
  // A request not to show anything is answered as done, without touching the rows of an open
  // editor.
  if (!bMostrar) return 1;
  AbrirEditor(m_pEditor, this, m_strNombre, bReiniciar);
  // The indices kept in m_anFilas are valid only for the rows built in this call.
  m_aAtributos.RemoveAll();
  int pagina = 0;
  InsertaPropiedadesBasicas(&pagina);
  pagina += 3;  // the base's three pages; the colours go on its "Color" page
  const CString visible = Texto(IDS_METRO_H_VISIBLE);
  // The slot in m_anFilas tells OnAceptarEP what a row means; the order of the Add calls only
  // decides where the row appears. That is why slots 4 and 5 are filled before 2 and 3.
  m_anFilas[0] = m_aAtributos.Add(Interruptor(Texto(IDS_METRO_H_LIMITES), pagina, m_bLimites, visible));
  m_anFilas[1] = m_aAtributos.Add(Interruptor("Inf.Barras", pagina, m_bBarras, visible));
  m_anFilas[4] = m_aAtributos.Add(Color("Color Límites", pagina - 2, m_crLimites));
  m_anFilas[5] = m_aAtributos.Add(Color("Color Barras", pagina - 2, m_crBarras));
  m_anFilas[2] = m_aAtributos.Add(Interruptor("Inf.Barras Globales", pagina, m_bGlobales, visible));
  m_anFilas[3] = m_aAtributos.Add(Fuente(Texto(IDS_METRO_H_FUENTE), pagina, *this));
  int alertas = pagina + 1;
  InsertaPropiedadesAlertas(&alertas);
  MostrarEditor(m_pEditor, &m_aAtributos, CString("Extras"), m_nFilaOculta);
  return 1;
}

void COGMetroHorizontal::OnAceptarEP(UINT, LPARAM) {
  // Guards against a row that was never added, so that accepting without rows on hand changes no
  // member.
  auto fila = [this](int n) { return n >= 0 && n < m_aAtributos.GetSize(); };
  if (m_aAtributos.GetSize() > 0) {
    if (fila(m_anFilas[0])) m_bLimites = m_aAtributos[m_anFilas[0]].check.nValor != 0;
    if (fila(m_anFilas[1])) m_bBarras = m_aAtributos[m_anFilas[1]].check.nValor != 0;
    if (fila(m_anFilas[2])) m_bGlobales = m_aAtributos[m_anFilas[2]].check.nValor != 0;
    if (fila(m_anFilas[3])) {
      m_logFont = m_aAtributos[m_anFilas[3]].fuente.lf;
      m_crFuente = m_aAtributos[m_anFilas[3]].fuente.crColor;
      m_nPuntosFuente = m_aAtributos[m_anFilas[3]].fuente.nPuntos;
    }
    if (fila(m_anFilas[4])) m_crLimites = m_aAtributos[m_anFilas[4]].crColor;
    if (fila(m_anFilas[5])) m_crBarras = m_aAtributos[m_anFilas[5]].crColor;
  }
  // The base comes last, when the figure's own members already hold the accepted values.
  CObjetoGrafico::OnAceptarEP(0, 0);
}

// ---- vertical ruler -------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGMetroVertical, COGBasico)

COGMetroVertical::COGMetroVertical(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                   CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                   int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColor = 0xFF0000;
  m_anEstadoBase[0] = 1;
  m_anEstadoBase[1] = 0;
  SetTracker(TrackerDosPuntos());
}

COGMetroVertical::~COGMetroVertical() = default;

CString COGMetroVertical::TextoDiferencia(int nDecimales, double dSuperior, double dInferior) {
  // Signed, upper end minus lower end: 110 over 100 gives 10, and a scale that grows downwards
  // would give a negative number.
  return Numero(nDecimales, dSuperior - dInferior);
}

CString COGMetroVertical::TextoSubida(int nDecimales, double dSuperior, double dInferior) {
  // The rise is measured from the smaller price whichever end it is on: from 100 to 110 it is 110
  // / 100 * 100 - 100 = 10%. With a smaller price of zero there is no percentage, and a dash
  // stands in its place.
  const double mayor = std::max(dSuperior, dInferior), menor = std::min(dSuperior, dInferior);
  if (menor == 0) return "—%";
  return Numero(nDecimales, mayor / menor * 100 - 100) + "%";
}

CString COGMetroVertical::TextoBajada(int nDecimales, double dSuperior, double dInferior) {
  // The fall is measured from the larger price, so the same stretch gives another figure than the
  // rise: from 110 down to 100 it is 100 / 110 * 100 - 100, about -9.09%.
  const double mayor = std::max(dSuperior, dInferior), menor = std::min(dSuperior, dInferior);
  if (mayor == 0) return "—%";
  return Numero(nDecimales, menor / mayor * 100 - 100) + "%";
}

void COGMetroVertical::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  pDC->MoveTo(p1);
  // The x of the first point serves for both ends, which keeps the ruler upright.
  pDC->LineTo(p1.x, p2.y);
  if (m_bArrastrando || m_bDibujando) return;
  CFont fuente;
  Preparar(pDC, fuente, ImprimiendoDC(pDC, *this));
  const int decimales = GetDecimales();
  // The upper end U (the first point when both share y) and the lower end L at the y passed.
  const bool primeroArriba = m_PuntoCart[0].y <= m_PuntoCart[1].y;
  // Sorted by y, which grows downwards on the screen, so u is the end with the smaller y. Prices
  // are read later from these two heights, not from the stored data points.
  const CPoint u = primeroArriba ? m_PuntoCart[0] : m_PuntoCart[1];
  CPoint l = primeroArriba ? m_PuntoCart[1] : m_PuntoCart[0];
  l.y = primeroArriba ? p2.y : p1.y;
  const int ax = Escalar(m_pAdmGrafico, pDC, *this, 3, true), ay = Escalar(m_pAdmGrafico, pDC, *this, 5, false);
  const int c = Escalar(m_pAdmGrafico, pDC, *this, 5, true);
  pDC->MoveTo(u);
  pDC->LineTo(u.x - ax, u.y + ay);
  pDC->MoveTo(u);
  pDC->LineTo(u.x + ax, u.y + ay);
  pDC->MoveTo(u.x - c, u.y);
  pDC->LineTo(u.x + c, u.y);
  pDC->MoveTo(l);
  pDC->LineTo(l.x - ax, l.y - ay);
  pDC->MoveTo(l);
  pDC->LineTo(l.x + ax, l.y - ay);
  pDC->MoveTo(u.x - c, l.y);
  pDC->LineTo(u.x + c, l.y);
  if (m_pEscala != nullptr) {
    const double pl = m_pEscala->GetPrecioDeY(l.y), pu = m_pEscala->GetPrecioDeY(u.y);
    const CString inferior = Numero(decimales, pl);
    // The lower price is measured even when the limits are not shown, because its width also
    // decides how far to the left of the line the difference starts.
    const CSize t = pDC->GetTextExtent(inferior);
    if (m_bLimites) {
      pDC->SetTextColor(m_crLimites);
      pDC->TextOut(p1.x + 8, l.y - t.cy + 3, inferior);
      pDC->TextOut(u.x + 8, u.y - 3, Numero(decimales, pu));
    }
    if (m_bDiferencia) {
      pDC->SetTextColor(m_crDiferencia);
      // The three middle labels are spread over the height so that they do not meet. With u.y =
      // 100 and l.y = 400, the rise is at 100 + 100 - 3 = 197, the difference at 400 - 150 - 3 =
      // 247 and the fall at 400 - 100 - 3 = 297.
      pDC->TextOut(u.x - t.cx - 5, l.y - (l.y - u.y) / 2 - 3, TextoDiferencia(decimales, pu, pl));
    }
    if (m_bSubida) {
      pDC->SetTextColor(m_crSubida);
      pDC->TextOut(u.x + 5, u.y + (l.y - u.y) / 3 - 3, TextoSubida(decimales, pu, pl));
    }
    if (m_bBajada) {
      pDC->SetTextColor(m_crBajada);
      pDC->TextOut(u.x + 5, l.y - (l.y - u.y) / 3 - 3, TextoBajada(decimales, pu, pl));
    }
  }
  Restaurar(pDC);
}

void COGMetroVertical::CrearRegion(CPoint p1, CPoint p2) {
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {p1, p2})) return;
  RegionBanda(m_Region, p1, p2);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

int COGMetroVertical::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // The counterpart of the horizontal ruler's rule: resizing changes the height alone, since x is
  // pinned to the first point.
  if (m_pTracker != nullptr && m_pTracker->CambiandoTamano()) point.x = m_PuntoCart[0].x;
  return COGBasico::OnMouseMove(nFlags, point, pDC, lParam);
}

int COGMetroVertical::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // After a move the tracker's left edge gives the new x, otherwise the first point keeps it; the
  // base must receive the corrected point.
  if (m_bArrastrando && m_pTracker != nullptr) {
    CRect r;
    m_pTracker->GetRectTracker(&r);
    point.x = r.left;
  } else {
    point.x = m_PuntoCart[0].x;
  }
  const int r = COGBasico::OnLButtonUp(nFlags, point, pDC, lParam);
  if (r != 0) AjustarALineas();
  return r;
}

CString COGMetroVertical::CrearCommand() {
  CCmdGenerator cmd;
  // Colours take 300 to 303 and their switches 304 to 307. SetCommand has to keep the same
  // pairing.
  cmd.Add(300, static_cast<unsigned long>(m_crLimites));
  cmd.Add(301, static_cast<unsigned long>(m_crSubida));
  cmd.Add(302, static_cast<unsigned long>(m_crBajada));
  cmd.Add(303, static_cast<unsigned long>(m_crDiferencia));
  cmd.Add(304, m_bLimites ? 1 : 0);
  cmd.Add(305, m_bSubida ? 1 : 0);
  cmd.Add(306, m_bBajada ? 1 : 0);
  cmd.Add(307, m_bDiferencia ? 1 : 0);
  AddLogFont(cmd, m_logFont);
  cmd.Add(CAMPO_PUNTOS_FUENTE, m_nPuntosFuente);
  return cmd.GetCommand();
}

CString COGMetroVertical::GetCommand() { return COGBasico::GetCommand() + CrearCommand(); }

void COGMetroVertical::SetCommand(CString strCommand) {
  COGBasico::SetCommand(strCommand);
  // Unlike the horizontal ruler, no member is reset beforehand, so a field missing from the string
  // keeps the value the object had.
  Campos(strCommand, [this](int campo, const CString& valor) {
    long long n = 0;
    if (!Entero(valor, n)) return;
    switch (campo) {
      case 300: m_crLimites = static_cast<COLORREF>(n); break;
      case 301: m_crSubida = static_cast<COLORREF>(n); break;
      case 302: m_crBajada = static_cast<COLORREF>(n); break;
      case 303: m_crDiferencia = static_cast<COLORREF>(n); break;
      case 304: m_bLimites = n != 0; break;
      case 305: m_bSubida = n != 0; break;
      case 306: m_bBajada = n != 0; break;
      case 307: m_bDiferencia = n != 0; break;
      case CAMPO_PUNTOS_FUENTE: LeerPuntos(n, m_nPuntosFuente); break;
      default: break;
    }
  });
  LOGFONT lf = m_logFont;
  if (GetLogFont(strCommand, lf)) m_logFont = lf;
}

int COGMetroVertical::OnMostrarPropiedades(int bMostrar, int bReiniciar) {
  if (!bMostrar) return 1;
  AbrirEditor(m_pEditor, this, m_strNombre, bReiniciar);
  m_aAtributos.RemoveAll();
  int pagina = 0;
  InsertaPropiedadesBasicas(&pagina);
  pagina += 3;
  const CString visible = Texto(IDS_METRO_V_VISIBLE);
  // Slots 0 to 3 hold the switches, 4 the font and 5 to 8 the colours. OnAceptarEP walks the two
  // groups with loops, so both the slots and their order are fixed.
  m_anFilas[0] = m_aAtributos.Add(Interruptor(Texto(IDS_METRO_V_LIMITES), pagina, m_bLimites, visible));
  m_anFilas[1] = m_aAtributos.Add(Interruptor(Texto(IDS_METRO_V_PORCENTAJE1), pagina, m_bSubida, visible));
  m_anFilas[2] = m_aAtributos.Add(Interruptor(Texto(IDS_METRO_V_PORCENTAJE2), pagina, m_bBajada, visible));
  m_anFilas[3] = m_aAtributos.Add(Interruptor(Texto(IDS_METRO_V_DIFERENCIA), pagina, m_bDiferencia, visible));
  m_anFilas[4] = m_aAtributos.Add(Fuente(Texto(IDS_FUENTE), pagina, *this));
  m_anFilas[5] = m_aAtributos.Add(Color("Color Límites", pagina - 2, m_crLimites));
  m_anFilas[6] = m_aAtributos.Add(Color("Color Porcentaje1", pagina - 2, m_crSubida));
  m_anFilas[7] = m_aAtributos.Add(Color("Color Porcentaje2", pagina - 2, m_crBajada));
  m_anFilas[8] = m_aAtributos.Add(Color("Color Diferencia", pagina - 2, m_crDiferencia));
  int alertas = pagina + 1;
  InsertaPropiedadesAlertas(&alertas);
  MostrarEditor(m_pEditor, &m_aAtributos, CString("Extras"), m_nFilaOculta);
  return 1;
}

void COGMetroVertical::OnAceptarEP(UINT, LPARAM) {
  auto fila = [this](int n) { return n >= 0 && n < m_aAtributos.GetSize(); };
  if (m_aAtributos.GetSize() > 0) {
    // The order must match slots 0 to 3 as OnMostrarPropiedades filled them; a swap here would
    // hand one label's switch to another.
    BOOL* interruptores[4] = {&m_bLimites, &m_bSubida, &m_bBajada, &m_bDiferencia};
    for (int i = 0; i < 4; ++i)
      if (fila(m_anFilas[i])) *interruptores[i] = m_aAtributos[m_anFilas[i]].check.nValor != 0;
    if (fila(m_anFilas[4])) {
      m_logFont = m_aAtributos[m_anFilas[4]].fuente.lf;
      m_crFuente = m_aAtributos[m_anFilas[4]].fuente.crColor;
      m_nPuntosFuente = m_aAtributos[m_anFilas[4]].fuente.nPuntos;
    }
    // The same order as the switches, starting at slot 5.
    COLORREF* colores[4] = {&m_crLimites, &m_crSubida, &m_crBajada, &m_crDiferencia};
    for (int i = 0; i < 4; ++i)
      if (fila(m_anFilas[5 + i])) *colores[i] = m_aAtributos[m_anFilas[5 + i]].crColor;
  }
  CObjetoGrafico::OnAceptarEP(0, 0);
}

// ---- angle line -----------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGAngulo, COGBasico)

COGAngulo::COGAngulo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm, CFuenteDatos* pFuente,
                     CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  // Red and blue 100, green 155: a muted green shared by the line and its label.
  m_crColor = 0x649B64;
  m_crFuente = 0x649B64;
  m_anEstadoBase[0] = 1;
  m_anEstadoBase[1] = 1;
  SetTracker(TrackerDosPuntos());
}

COGAngulo::~COGAngulo() = default;

void COGAngulo::PutAngulo(double dGrados) { m_dAngulo = dGrados / 360.0 * kVuelta; }

double COGAngulo::GetAngulo() { return m_dAngulo * 360.0 / kVuelta; }

// Screen y grows downwards, so p1.y - p2.y is positive when the second point lies higher. The
// absolute width keeps the result between -90 and 90 degrees on both sides: from (100, 200), the
// points (200, 100) and (0, 100) both give 45. Two equal points give 0.
double COGAngulo::Medir(CPoint p1, CPoint p2) {
  return std::atan2(static_cast<double>(p1.y - p2.y), static_cast<double>(std::abs(p1.x - p2.x)));
}

// Where the line ends when drawn from p1 at the kept angle with the length from p1 to p2. For p1
// (100, 200), p2 (200, 200) and 30 degrees, the length is 100 and the end is (100 + 87, 200 - 50)
// = (187, 150).
CPoint COGAngulo::Extremo(CPoint p1, CPoint p2) const {
  const double dx = p1.x - p2.x, dy = p1.y - p2.y;
  const int largo = static_cast<int>(Redondear(std::sqrt(dx * dx + dy * dy)));
  // The angle carries no left or right, so the side comes from the points. With equal x the line
  // goes to the left.
  const int d = p1.x < p2.x ? 1 : -1;
  return CPoint(p1.x + d * static_cast<int>(Redondear(std::cos(m_dAngulo) * largo)),
                p1.y - static_cast<int>(Redondear(std::sin(m_dAngulo) * largo)));
}

void COGAngulo::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  // A new line is measured once, on its first drawing outside a drag. Afterwards the angle is kept
  // and the line is drawn from it, so its end may differ from p2, for instance after an angle has
  // been typed.
  if (m_bMedir && !m_bArrastrando) {
    m_dAngulo = Medir(p1, p2);
    m_bMedir = FALSE;
  }
  pDC->MoveTo(p1);
  pDC->LineTo(p2.x, p1.y);
  const CPoint e = Extremo(p1, p2);
  pDC->MoveTo(p1);
  pDC->LineTo(e);
  const CString texto = Numero(2, GetAngulo());
  CFont fuente;
  Preparar(pDC, fuente, ImprimiendoDC(pDC, *this));
  const int h = pDC->GetTextExtent(texto).cy;
  // The label stays out of the opening between the two lines: below the level one when the angle
  // rises, above it when the angle falls or is zero.
  if (m_bEtiqueta) pDC->TextOut(e.x, GetAngulo() > 0 ? p1.y + 1 : p1.y - 1 - h, texto);
  Restaurar(pDC);
}

void COGAngulo::DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) {
  // During a drag the line goes straight to the mouse point instead of through Extremo, since the
  // kept angle may still be the former one.
  DibujarConPluma(pDC, m_crArrastre, true, [&] {
    pDC->MoveTo(p1);
    pDC->LineTo(p2);
    pDC->MoveTo(p1);
    pDC->LineTo(p2.x, p1.y);
  });
  // Resizing measures anew, so the next normal drawing uses the angle the user pulled. Moving the
  // whole figure does not change the angle here.
  if (m_pTracker != nullptr && m_pTracker->CambiandoTamano()) m_dAngulo = Medir(p1, p2);
}

void COGAngulo::CrearRegion(CPoint p1, CPoint p2) {
  // The angle is part of the key because a typed value moves the drawn end while both points stay
  // where they are.
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, m_pTracker, {p1, p2}, CRect(), m_dAngulo)) return;
  const CPoint e = Extremo(p1, p2);
  CRgn banda;
  RegionBanda(banda, p1, e);
  m_Region.DeleteObject();
  m_Region.CreateRectRgn(std::min(p1.x - kBanda, e.x + kBanda), p1.y - kBanda, std::max(p1.x - kBanda, e.x + kBanda),
                         p1.y + kBanda);
  // The hit area joins the level line's band with the inclined one, so the figure can be grabbed
  // by either.
  m_Region.CombineRgn(&m_Region, &banda, RGN_OR);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// Measures from the stored points and so replaces an angle that was typed before.
void COGAngulo::OnAjusteLinea() { m_dAngulo = Medir(m_PuntoCart[0], m_PuntoCart[1]); }

int COGAngulo::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  const int r = COGBasico::OnLButtonUp(nFlags, point, pDC, lParam);
  // No coordinate is pinned before the base's call, as in the rulers, because this line may point
  // in any direction.
  if (r != 0) AjustarALineas();
  return r;
}

CString COGAngulo::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_COLOR_ETIQUETA, static_cast<unsigned long>(m_crFuente));
  cmd.Add(CAMPO_ETIQUETA_VISIBLE, m_bEtiqueta ? 1 : 0);
  AddLogFont(cmd, m_logFont);
  // The angle drawn, typed or measured: a reopened line keeps it.
  if (!m_bMedir) cmd.Add(CAMPO_ANGULO_GRADOS, GetAngulo(), 4);
  return cmd.GetCommand();
}

CString COGAngulo::GetCommand() { return COGBasico::GetCommand() + CrearCommand(); }

void COGAngulo::SetCommand(CString strCommand) {
  COGBasico::SetCommand(strCommand);
  Campos(strCommand, [this](int campo, const CString& valor) {
    // The angle is taken before the whole-number reading below, because it is written with four
    // decimals. One that does not read or lies outside -90 to 90 is ignored.
    if (campo == CAMPO_ANGULO_GRADOS) {
      double grados = 0;
      if (orv::campos::LeerDoble(valor, grados) && grados >= -90 && grados <= 90) {
        PutAngulo(grados);
        // Without this the next drawing would measure the points and overwrite the angle just
        // read.
        m_bMedir = FALSE;
      }
      return;
    }
    long long n = 0;
    if (!Entero(valor, n)) return;
    switch (campo) {
      case CAMPO_COLOR_ETIQUETA: m_crFuente = static_cast<COLORREF>(n); break;
      case CAMPO_PUNTOS_FUENTE: LeerPuntos(n, m_nPuntosFuente); break;
      case CAMPO_ETIQUETA_VISIBLE: m_bEtiqueta = n != 0; break;
      default: break;
    }
  });
  LOGFONT lf = m_logFont;
  if (GetLogFont(strCommand, lf)) m_logFont = lf;
}

int COGAngulo::OnMostrarPropiedades(int bMostrar, int bReiniciar) {
  if (!bMostrar) return 1;
  AbrirEditor(m_pEditor, this, m_strNombre, bReiniciar);
  m_aAtributos.RemoveAll();
  int pagina = 0;
  InsertaPropiedadesBasicas(&pagina);
  pagina += 3;
  m_nFilaEtiqueta =
      m_aAtributos.Add(Interruptor(Texto(IDS_ANGULO_ETIQUETA), pagina, m_bEtiqueta, Texto(IDS_ANGULO_VISIBLE)));
  m_nFilaFuente = m_aAtributos.Add(Fuente(Texto(IDS_ANGULO_FUENTE), pagina, *this));
  {
    st_Atributo a = Fila(Texto(IDS_ANGULO_VALOR), pagina, ATRIB_DECIMAL);
    // The row shows degrees, and its limits are the same -90 to 90 that SetCommand and OnAceptarEP
    // keep.
    a.anNumeros[0].dValor = static_cast<float>(GetAngulo());
    a.anNumeros[0].nDecimales = 2;
    a.anNumeros[0].fMinimo = -90.0f;
    a.anNumeros[0].fMaximo = 90.0f;
    m_nFilaAngulo = m_aAtributos.Add(a);
  }
  int alertas = pagina + 1;
  InsertaPropiedadesAlertas(&alertas);
  MostrarEditor(m_pEditor, &m_aAtributos, Texto(IDS_ANGULO_PAGINA), m_nFilaOculta);
  return 1;
}

void COGAngulo::OnAceptarEP(UINT, LPARAM) {
  auto fila = [this](int n) { return n >= 0 && n < m_aAtributos.GetSize(); };
  if (m_aAtributos.GetSize() > 0) {
    if (fila(m_nFilaEtiqueta)) m_bEtiqueta = m_aAtributos[m_nFilaEtiqueta].check.nValor != 0;
    if (fila(m_nFilaFuente)) {
      m_logFont = m_aAtributos[m_nFilaFuente].fuente.lf;
      m_crFuente = m_aAtributos[m_nFilaFuente].fuente.crColor;
    }
    if (fila(m_nFilaAngulo)) {
      // A value past the limits is brought to the nearest one, so 120 becomes 90, whereas
      // SetCommand drops such a value. The pending measurement is cancelled for the same reason as
      // there.
      PutAngulo(std::clamp(m_aAtributos[m_nFilaAngulo].anNumeros[0].dValor, -90.0, 90.0));
      m_bMedir = FALSE;
    }
  }
  CObjetoGrafico::OnAceptarEP(0, 0);
}

// ---- support line ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGLineaSoporte, COGBasicoNpt)

COGLineaSoporte::COGLineaSoporte(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                 CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                 int nReservado)
    : COGBasicoNpt(1, pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado) {
  m_crColor = 0xFF0000;
  m_anEstadoBase[0] = 1;
  m_anEstadoBase[1] = 1;
  CArray<AFX_SELECCIONINFO> h;
  h.Add(AFX_SELECCIONINFO{0, 0, 4, 12, 0, 1});
  h.Add(AFX_SELECCIONINFO{1, 0, 4, 12, 0, 1});
  h.Add(AFX_SELECCIONINFO{2, 0, 4, 12, 0, 1});
  SetTracker(new CTrackerBasico(&h, 2, 1));
}

COGLineaSoporte::~COGLineaSoporte() = default;

// Stretches the single anchor into the two ends of the line, at the window's left and right edges
// and at the anchor's height. Before there is an anchor the height is 0.
void COGLineaSoporte::GetPuntosCart(CArray<CPoint>& puntos, int) {
  CRect r;
  GetCoordenadasVentana(&r);
  const int y = m_aPuntosCart.GetSize() > 0 ? m_aPuntosCart[0].y : 0;
  puntos.SetSize(2);
  puntos[0] = CPoint(r.left, y);
  puntos[1] = CPoint(r.right, y);
}

// Gives the anchor twice, so that the number of data points agrees with the two ends of
// GetPuntosCart. It needs an anchor in m_aPuntos.
void COGLineaSoporte::GetPuntos(CArray<st_punto>& puntos, int) {
  puntos.SetSize(2);
  puntos[0] = m_aPuntos[0];
  puntos[1] = m_aPuntos[0];
}

void COGLineaSoporte::TransformaPuntos(CArray<st_punto>* pPuntos, int n, CPoint* pPunto1, CPoint* pPunto2, int) {
  CObjetoGrafico::TransformaPuntos(pPuntos, n, pPunto1, pPunto2, -1);
  // Moves the first point one pixel to the left after the base's conversion; a caller that does
  // not want that point passes null.
  if (pPunto1 != nullptr) pPunto1->x -= 1;
}

double COGLineaSoporte::ObtenerValorPrecio(int) { return m_aPuntos.GetSize() > 0 ? m_aPuntos[0].Precio : YRB_SIN_VALOR; }

void COGLineaSoporte::Region(int y) {
  CRect r;
  GetCoordenadasVentana(&r);
  // The key holds the height and the window's rectangle. The anchor's x is left out as 0, because
  // the band spans the full width wherever the anchor lies, while a resized window does need a new
  // band.
  if (!orv::figures2::RegionCaducada(m_ClaveRegion, m_Region, nullptr, {CPoint(0, y)}, r)) return;
  m_Region.DeleteObject();
  // The smaller edge is put first, so the band keeps its area if the coordinates run from right to
  // left.
  m_Region.CreateRectRgn(std::min(r.left, r.right), y - kBanda, std::max(r.left, r.right), y + kBanda);
}

void COGLineaSoporte::Dibujar(CDC* pDC, CPoint* pPuntos) {
  CRect r;
  GetCoordenadasVentana(&r);
  const int y = pPuntos[0].y;
  pDC->MoveTo(r.right, y);
  pDC->LineTo(r.left, y);
  // Drawing renews the band too, so it follows the line when the height changes; it is left alone
  // while the line is still being placed.
  if (!m_bDibujando) Region(y);
  if (!m_bEtiqueta || m_bArrastrando) return;
  CFont fuente;
  Preparar(pDC, fuente, ImprimiendoDC(pDC, *this));
  // The text comes from the anchor's price and not from the pixel height, so it does not change
  // with the zoom.
  const CString texto = Numero(GetDecimales(), m_aPuntos[0].Precio);
  const int h = pDC->GetTextExtent(texto).cy;
  // The text's own height and one pixel more lift it clear above the line.
  pDC->TextOut(r.left, y - h - 1, texto);
  Restaurar(pDC);
}

void COGLineaSoporte::CrearRegion(CPoint* pPuntos) {
  Region(pPuntos[0].y);
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

int COGLineaSoporte::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (!m_bDibujando && PtInObject(point)) {
    // The anchor follows where the line was grabbed.
    m_aPuntosCart[0].x = point.x;
    // The data point is worked out again from the moved pixel point before the base starts the
    // drag, so that the two agree.
    m_aPuntos[0] = TransformPoint(m_aPuntosCart[0]);
  }
  return COGBasicoNpt::OnLButtonDown(nFlags, point, pDC, lParam);
}

int COGLineaSoporte::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  return COGBasicoNpt::OnLButtonUp(nFlags, point, pDC, lParam);
}

CString COGLineaSoporte::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_COLOR_ETIQUETA, static_cast<unsigned long>(m_crFuente));
  cmd.Add(CAMPO_ETIQUETA_VISIBLE, m_bEtiqueta ? 1 : 0);
  AddLogFont(cmd, m_logFont);
  return cmd.GetCommand();
}

CString COGLineaSoporte::GetCommand() { return COGBasicoNpt::GetCommand() + CrearCommand(); }

void COGLineaSoporte::SetCommand(CString strCommand) {
  COGBasicoNpt::SetCommand(strCommand);
  // The base's fields come through here as well and end in the default case.
  Campos(strCommand, [this](int campo, const CString& valor) {
    long long n = 0;
    if (!Entero(valor, n)) return;
    switch (campo) {
      case CAMPO_COLOR_ETIQUETA: m_crFuente = static_cast<COLORREF>(n); break;
      case CAMPO_PUNTOS_FUENTE: LeerPuntos(n, m_nPuntosFuente); break;
      case CAMPO_ETIQUETA_VISIBLE: m_bEtiqueta = n != 0; break;
      default: break;
    }
  });
  LOGFONT lf = m_logFont;
  if (GetLogFont(strCommand, lf)) m_logFont = lf;
}

int COGLineaSoporte::OnMostrarPropiedades(int bMostrar, int bReiniciar) {
  if (!bMostrar) return 1;
  AbrirEditor(m_pEditor, this, m_strNombre, bReiniciar);
  m_aAtributos.RemoveAll();
  int pagina = 0;
  InsertaPropiedadesBasicas(&pagina);
  pagina += 3;
  m_nFilaEtiqueta =
      m_aAtributos.Add(Interruptor(Texto(IDS_SOPORTE_ETIQUETA), pagina, m_bEtiqueta, Texto(IDS_SOPORTE_VISIBLE)));
  // The two indices stored here are the ones OnAceptarEP uses, so they hold only until the rows
  // are built again.
  m_nFilaFuente = m_aAtributos.Add(Fuente(Texto(IDS_FUENTE), pagina, *this));
  int alertas = pagina + 1;
  InsertaPropiedadesAlertas(&alertas);
  MostrarEditor(m_pEditor, &m_aAtributos, Texto(IDS_SOPORTE_PAGINA), m_nFilaOculta);
  return 1;
}

void COGLineaSoporte::OnAceptarEP(UINT, LPARAM) {
  auto fila = [this](int n) { return n >= 0 && n < m_aAtributos.GetSize(); };
  if (m_aAtributos.GetSize() > 0) {
    if (fila(m_nFilaEtiqueta)) m_bEtiqueta = m_aAtributos[m_nFilaEtiqueta].check.nValor != 0;
    if (fila(m_nFilaFuente)) {
      m_logFont = m_aAtributos[m_nFilaFuente].fuente.lf;
      m_crFuente = m_aAtributos[m_nFilaFuente].fuente.crColor;
    }
  }
  CObjetoGrafico::OnAceptarEP(0, 0);
}

// ---- registration ---------------------------------------------------------------------------------------

namespace orv {

// Ties each class to its own type code. A further figure in this group needs its line here as well
// as a code in the list of object types.
void RegistrarClasesMedicion() {
  figures2::RegistrarClaseHerramienta<COGMetroHorizontal>(OG_METRO_HORIZONTAL, 35);
  figures2::RegistrarClaseHerramienta<COGMetroVertical>(OG_METRO_VERTICAL, 36);
  figures2::RegistrarClaseHerramienta<COGAngulo>(OG_ANGULO, 32);
  figures2::RegistrarClaseHerramienta<COGLineaSoporte>(OG_LINEA_SOPORTE, 24);
}

}  // namespace orv
