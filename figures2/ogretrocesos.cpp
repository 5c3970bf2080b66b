/*
 * Draws, hit-tests, labels, edits and stores a set of horizontal price levels spanned by two
 * anchors. Dibujar, DibujarXOR and CrearRegion all end in CalculaPuntos, which draws the lines,
 * rebuilds the selection region and fills the alert points in one pass, so all three rest on the
 * same pixel rows. The shared state is the list m_aNiveles: whoever replaces it must then bring
 * the alert tables into line, through ReiniciarLineas for a new list or AjustarTablas after
 * reading a command. OnMostrarPropiedades records the index of each row it adds, and OnAceptarEP
 * reads the edited values back through those indexes.
 */
#include "figures2/ogretrocesos.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "figures2/recursosfigures2.h"
#include "figures2/registroclase.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"
#include "utilkit/timetext.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

using namespace orv::figures2;

namespace {

// Own command fields.
enum : int {
  // These numbers are written into the command text, so text stored earlier is read back correctly
  // only while they keep their values.
  CAMPO_RET_TIPO = 300,
  CAMPO_RET_PRECIOS = 301,
  CAMPO_RET_LINEA_VERTICAL = 302,
  CAMPO_RET_COLOR_TEXTO = 65
};

constexpr double kFibonacci[] = {100.0, 61.8, 50.0, 38.2};
constexpr double kGann[] = {100.0, 50.0, 25.0, 12.5};
constexpr double kVelocidad[] = {100.0, 66.6, 33.3};

constexpr int kBanda = 3;  // hit band, pixels on each side of a line

// The eight handles: the corners and the edge middles of the anchors' rectangle.
CTrackerBasico* TrackerRetrocesos() {
  // The first two numbers of each entry run over a grid of 0 to 2 by 0 to 2; the centre (1, 1) is
  // left out, which gives eight.
  CArray<AFX_SELECCIONINFO> h;
  h.Add(AFX_SELECCIONINFO{0, 0, 1, 5, 1, 1});
  h.Add(AFX_SELECCIONINFO{1, 0, 2, 4, 1, 1});
  h.Add(AFX_SELECCIONINFO{2, 0, 2, 6, 1, 1});
  h.Add(AFX_SELECCIONINFO{0, 2, 1, 9, 1, 1});
  h.Add(AFX_SELECCIONINFO{1, 2, 2, 8, 1, 1});
  h.Add(AFX_SELECCIONINFO{2, 2, 2, 10, 1, 1});
  h.Add(AFX_SELECCIONINFO{0, 1, 2, 1, 1, 1});
  h.Add(AFX_SELECCIONINFO{2, 1, 2, 2, 1, 1});
  return new CTrackerBasico(&h, 2, 2);
}

// Adds a rectangle to a region being built (the region starts empty).
// Adds a rectangle to the region, through a scratch rectangle region the caller keeps for all of
// them (one region object, not one per rectangle).
void Unir(CRgn& region, CRgn& rect, int l, int t, int r, int b) {
  // The corners are sorted because callers pass the anchors' rows in either order: t = 300 with b
  // = 100 becomes the span 100 to 300.
  if (rect.GetSafeHandle() == nullptr)
    rect.CreateRectRgn(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
  else
    rect.SetRectRgn(std::min(l, r), std::min(t, b), std::max(l, r), std::max(t, b));
  // CombineRgn needs a destination that already exists, so a region without a handle is created
  // empty first.
  if (region.GetSafeHandle() == nullptr) {
    region.CreateEmptyRgn();
  }
  region.CombineRgn(&region, &rect, RGN_OR);
}

}  // namespace

IMPLEMENT_DYNAMIC(COGRetrocesos, COGMultiLinea)

COGRetrocesos::COGRetrocesos(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                             CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                             int nReservado)
    : COGMultiLinea(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado),
      CPredeterminadosGanFibVel("Retrocesos") {
  SetNivelesFijos(kGann, 4, NIVELES_GANN);
  // CargarNiveles fills the list and the kind in place, so on success only the alert lines remain
  // to be rebuilt. On failure the kind is set by hand, because SetGann replaces the list and
  // rebuilds the lines but leaves the kind alone.
  if (CargarNiveles(m_aNiveles, m_nTipo)) {
    ReiniciarLineas();
  } else {
    m_nTipo = NIVELES_GANN;
    SetGann();
  }
  m_nGrosorNiveles = m_nGrosor;
  SetTracker(TrackerRetrocesos());
  // A COLORREF holds blue in its high byte, so 0xFF0000 is blue, not red.
  m_crColor = 0xFF0000;
  m_anEstadoBase[0] = 1;
  // A negative height asks GDI for the character height rather than the cell height.
  m_logFont.lfHeight = -11;
  m_logFont.lfWeight = 400;
  // The copy stops one byte short of the array; m_logFont starts zeroed, so the last byte remains
  // the terminator.
  std::strncpy(m_logFont.lfFaceName, "Arial", sizeof(m_logFont.lfFaceName) - 1);
}

COGRetrocesos::~COGRetrocesos() = default;

// ---- levels ---------------------------------------------------------------------------------------------

void COGRetrocesos::PonerNiveles(const double* pNiveles, int n) {
  m_aNiveles.RemoveAll();
  for (int i = 0; i < n; ++i) m_aNiveles.Add(pNiveles[i]);
  ReiniciarLineas();
}

// The count must equal the length of the table, since PonerNiveles reads exactly that many values;
// the speed lines have three, the others four.
void COGRetrocesos::SetFibonacci() { PonerNiveles(kFibonacci, 4); }
void COGRetrocesos::SetGann() { PonerNiveles(kGann, 4); }
void COGRetrocesos::SetLineasVelocidad() { PonerNiveles(kVelocidad, 3); }

// One more than the levels, for the line at the first anchor: four levels give five alerts. It
// must agree with the size CalculaPuntos gives the point arrays.
int COGRetrocesos::ObtenerNumeroAlertas() { return static_cast<int>(m_aNiveles.GetSize()) + 1; }

void COGRetrocesos::SetProlongarDerecha(BOOL b) { m_bProlongarDerecha = m_bProlongarIzquierda = b ? TRUE : FALSE; }
void COGRetrocesos::SetProlongarIzquierda(BOOL b) { SetProlongarDerecha(b); }

// ---- geometry ---------------------------------------------------------------------------------------------

int COGRetrocesos::YDeNivel(double dNivel, double a, double b, bool bSube) {
  CControlEscalaAbstract* escala = GetControlEscala();
  if (escala == nullptr) return 0;
  // The percentage is taken of the price distance, not of pixels, and bSube supplies the direction
  // because the distance is unsigned. At 38.2, anchors 100 and 200 give 138.2 when rising; from
  // 200 down to 100 they give 161.8.
  const double desplazamiento = std::fabs(b - a) * dNivel / 100.0;
  return escala->GetYDePrecio(bSube ? a + desplazamiento : a - desplazamiento);
}

void COGRetrocesos::Dibujar(CDC* pDC, CPoint p1, CPoint p2) { CalculaPuntos(p1, p2, true, pDC); }

void COGRetrocesos::DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) {
  if (pDC == nullptr) return;
  // Under this mode a second identical drawing restores the pixels, so the same call both shows
  // and erases the lines.
  const int anterior = pDC->SetROP2(R2_NOTXORPEN);
  Dibujar(pDC, p1, p2);
  pDC->SetROP2(anterior);
}

void COGRetrocesos::CrearRegion(CPoint p1, CPoint p2) { CalculaPuntos(p1, p2, false, nullptr); }

void COGRetrocesos::CalculaPuntos(CPoint p1, CPoint p2, bool bDibujar, CDC* pDC) {
  // Without a context the call falls back to computing only; every use of pDC below depends on
  // bDibujar being cleared here.
  if (bDibujar && pDC == nullptr) bDibujar = false;
  CRect panel;
  GetCoordenadasVentana(&panel);
  int x1 = p1.x, x2 = p2.x;
  const int y1 = p1.y, y2 = p2.y;
  // Only the x values are swapped. y1 stays the first anchor's row, from which the levels are
  // measured, even when that anchor lies to the right.
  if (x1 > x2) std::swap(x1, x2);
  const int h = std::abs(y2 - y1);
  // Prolongation stretches the drawn lines and their hit strips; the alert points below still end
  // at x2.
  const int xe = m_bProlongarDerecha ? panel.right : x2;

  if (h == 0) {
    // Anchors at one height: a one-pixel strip to select, nothing drawn.
    if (m_bSoloLineas) return;
    // The old region goes first, because a CRgn that still holds a handle cannot take a new one.
    m_Region.DeleteObject();
    m_Region.CreateRectRgn(x1, y1 + 1, std::max(x1, xe), y2);
    if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
    return;
  }

  if (bDibujar) {
    if (m_bLineaVertical) {
      pDC->MoveTo(x1, y1);
      pDC->LineTo(x1, y2);
    }
    pDC->MoveTo(x1, y2);
    pDC->LineTo(xe, y2);
    pDC->MoveTo(x1, y1);
    pDC->LineTo(xe, y1);
  }

  // With either flag set, m_Region and the tracker keep the region they had.
  const bool bRegion = !m_bDibujando && !m_bSoloLineas;
  CRgn region, rect;
  if (bRegion) {
    region.CreateEmptyRgn();
    // Each strip reaches kBanda pixels to both sides: a line at row 200 can be hit from 197 up to
    // 203.
    Unir(region, rect, x1 - kBanda, y1, x1 + kBanda, y2);
    Unir(region, rect, x1, y2 - kBanda, xe, y2 + kBanda);
    Unir(region, rect, x1, y1 - kBanda, xe, y1 + kBanda);
  }

  CControlEscalaAbstract* escala = GetControlEscala();
  // Without a scale both prices are 0 and YDeNivel returns row 0 for each level; the labels are
  // then left out by the test further down.
  const double a = escala != nullptr ? escala->GetPrecioDeY(y1) : 0.0;
  const double b = escala != nullptr ? escala->GetPrecioDeY(y2) : 0.0;
  const bool bSube = y1 > y2;  // the second anchor stands higher on screen
  const int n = static_cast<int>(m_aNiveles.GetSize());

  // The gaps of the dotted level lines show what lies under them, whatever background the pane's
  // painting left in the context.
  const int modoFondo = bDibujar ? pDC->SetBkMode(TRANSPARENT) : 0;
  CPen pluma;  // one pen for every level line
  CPen* plumaAnterior = nullptr;
  for (int i = 0; i < n; ++i) {
    const double nivel = m_aNiveles[i];
    // The comparison is exact, so 99.9 still gets its own dotted line. No hit strip is lost by
    // skipping, as the anchor lines have added theirs.
    if (nivel == 100.0 || nivel == 0.0) continue;
    const int y = YDeNivel(nivel, a, b, bSube);
    if (bDibujar) {
      // The pen is created at the first level that is really drawn, and plumaAnterior doubles as
      // the mark that it is selected.
      if (plumaAnterior == nullptr) {
        // GDI honours a dotted style from CreatePen only at a width of 1 or less; a wider pen
        // draws solid.
        pluma.CreatePen(m_nEstiloNiveles, m_nGrosorNiveles, m_crColor);
        plumaAnterior = pDC->SelectObject(&pluma);
      }
      pDC->MoveTo(x1, y);
      pDC->LineTo(xe, y);
    }
    if (bRegion) Unir(region, rect, x1, y - kBanda, xe, y + kBanda);
  }
  // The former pen must be back in the context before pluma is destroyed, since GDI does not
  // delete a selected pen.
  if (plumaAnterior != nullptr) pDC->SelectObject(plumaAnterior);
  if (bDibujar) pDC->SetBkMode(modoFondo);

  if (bRegion) {
    m_Region.DeleteObject();
    // CopyRgn copies into an existing region, hence the empty one created first.
    m_Region.CreateEmptyRgn();
    m_Region.CopyRgn(&region);
    if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
  }

  // The alert lines: the first anchor's price, then the levels in reverse list order.
  m_aPuntoIni.SetSize(n + 1);
  m_aPuntoFin.SetSize(n + 1);
  m_aPuntoIni[0] = CPoint(x1, y1);
  m_aPuntoFin[0] = CPoint(x2, y1);
  // This loop also takes the levels 0 and 100 skipped above, so an index in the arrays is the
  // alert line's number. It runs without drawing too, which keeps the points current after
  // CrearRegion.
  for (int k = 1; k <= n; ++k) {
    const int y = YDeNivel(m_aNiveles[n - k], a, b, bSube);
    m_aPuntoIni[k] = CPoint(0, y);
    m_aPuntoFin[k] = CPoint(x2, y);
  }

  // Text ignores the ROP2 mode, so labels painted during an XOR drag would not be erased by the
  // second pass. The alert points are already stored at this exit.
  if (!bDibujar || !m_bPrecios || m_bArrastrando || m_bDibujando || escala == nullptr) return;

  // Price labels just above each line.
  const COLORREF colorAnterior = pDC->SetTextColor(m_colorTexto);
  CFont fuente;
  // lfHeight is in the context's units and would come out tiny on a printer; CreatePointFont takes
  // tenths of a point, so 90 is 9 points on any device.
  if (pDC->IsPrinting()) {
    fuente.CreatePointFont(m_nPuntosFuente, m_logFont.lfFaceName, pDC);
  } else {
    fuente.CreateFontIndirect(&m_logFont);
  }
  CFont* fuenteAnterior = pDC->SelectObject(&fuente);
  const int modoAnterior = pDC->SetBkMode(TRANSPARENT);
  // The symbol's decimals, two without a symbol.
  const int decimales = GetDecimales();
  // Every label is one line of the same font: its height is measured once.
  int alto = -1;
  for (int j = 0; j <= n; ++j) {
    const int y = m_aPuntoIni[j].y;
    // The price is read back from the whole pixel row, so the label gives the price where the line
    // stands and may differ slightly from the exact level.
    const CString texto = PonPuntos(escala->GetPrecioDeY(y), decimales);
    if (alto < 0) alto = pDC->GetTextExtent(texto).cy;
    pDC->TextOut(x1 + 5, y - alto - 1, texto);
  }
  pDC->SetBkMode(modoAnterior);
  // The former font returns to the context before fuente goes out of scope and deletes its handle.
  pDC->SelectObject(fuenteAnterior);
  pDC->SetTextColor(colorAnterior);
}

// ---- property pages ---------------------------------------------------------------------------------------

int COGRetrocesos::OnMostrarPropiedades(int bMostrar, int bReconstruir) {
  if (!bMostrar) return 1;
  if (m_pEditor != nullptr) {
    if (bReconstruir) m_pEditor->RemoveAll();
    CString titulo;
    titulo.Format("Propiedades del Objeto %s", m_strNombre.GetString());
    m_pEditor->SetCaption(titulo);
    m_pEditor->SetObjectParent(this);
  }
  m_aAtributos.RemoveAll();

  int pagina = 0;
  InsertaPropiedadesBasicas(&pagina);
  pagina += 2;  // the basic rows fill the pages "Generales", "Color" and "Estilo"
  ++pagina;
  {
    st_Atributo a;
    a.strEtiqueta = Texto(IDS_RETROCESOS);
    a.nPagina = pagina;
    a.nTipo = ATRIB_NIVELES;
    RellenarBloqueNiveles(a.niveles, m_aNiveles, m_nTipo);
    m_nFilaNiveles = m_aAtributos.Add(a);
  }
  // pagina is captured by value: rows added through check land on the page current here, even if
  // pagina is advanced before the call.
  auto check = [this, pagina](UINT etiqueta, BOOL valor, UINT texto) {
    st_Atributo a;
    a.strEtiqueta = Texto(etiqueta);
    a.nPagina = pagina;
    a.nTipo = ATRIB_CHECK;
    a.check.nValor = valor ? 1 : 0;
    a.check.strTexto = Texto(texto);
    return m_aAtributos.Add(a);
  };
  m_nFilaPrecios = check(IDS_PRECIOS_LINEAS, m_bPrecios, IDS_VISIBLES);
  m_nFilaLineaVertical = check(IDS_LINEA_VERTICAL, m_bLineaVertical, IDS_VISIBLE_VERTICAL);
  {
    st_Atributo a;
    a.strEtiqueta = Texto(IDS_FUENTE);
    a.nPagina = pagina;
    a.nTipo = ATRIB_FUENTE;
    a.fuente.lf = m_logFont;
    a.fuente.crColor = m_colorTexto;
    a.fuente.nPuntos = m_nPuntosFuente;
    m_nFilaFuente = m_aAtributos.Add(a);
  }
  ++pagina;
  {
    st_Atributo a;
    a.strEtiqueta = Texto(IDS_PROLONGAR);
    a.nPagina = pagina;
    a.nTipo = ATRIB_CHECK;
    a.check.nValor = m_bProlongarDerecha ? 1 : 0;
    a.check.strTexto = Texto(IDS_ACTIVAR_PROLONGAR);
    m_nFilaProlongar = m_aAtributos.Add(a);
  }
  InsertaAlertas(&pagina);

  if (m_pEditor != nullptr) {
    m_pEditor->SetArrayAtributos(&m_aAtributos);
    // The names must follow the order in which the rows above were given their page numbers, or
    // rows appear under the wrong title.
    for (UINT id : {IDS_GENERALES, IDS_COLOR, IDS_ESTILO, IDS_RETROCESOS, IDS_PROLONGACIONES, IDS_ALERTAS})
      m_pEditor->NewPage(Texto(id), 0);
    if (m_nFilaOculta >= 0) m_pEditor->OcultarPropiedad(m_nFilaOculta);
    if (m_pEditor->GetSafeHwnd() != nullptr) m_pEditor->ShowWindow(SW_SHOW);
  }
  return 1;
}

void COGRetrocesos::OnAceptarEP(UINT, LPARAM) {
  if (m_aAtributos.GetSize() > 0) {
    // Row indexes start at -1 and are set when the pages are built, so each is checked against the
    // list before use.
    auto fila = [this](int n) { return n >= 0 && n < m_aAtributos.GetSize(); };
    RecogePropiedadesBasicas(&m_aAtributos);
    AjustarALineas();
    if (fila(m_nFilaProlongar)) SetProlongarDerecha(m_aAtributos[m_nFilaProlongar].check.nValor ? TRUE : FALSE);

    bool bCambiada = false;
    if (fila(m_nFilaNiveles)) {
      // A changed list renumbers the lines: their alerts go and the choices start afresh.
      bCambiada = RecogerBloqueNiveles(m_aAtributos[m_nFilaNiveles].niveles, m_aNiveles, m_nTipo) != FALSE;
      if (bCambiada) ReiniciarLineas();
    }

    // Every other row applies whether or not the list changed; only the alert choices of the old
    // lines mean nothing once the lines are renumbered.
    if (fila(m_nFilaPrecios)) m_bPrecios = m_aAtributos[m_nFilaPrecios].check.nValor ? TRUE : FALSE;
    if (fila(m_nFilaLineaVertical)) m_bLineaVertical = m_aAtributos[m_nFilaLineaVertical].check.nValor ? TRUE : FALSE;
    if (fila(m_nFilaFuente)) {
      m_logFont = m_aAtributos[m_nFilaFuente].fuente.lf;
      m_colorTexto = m_aAtributos[m_nFilaFuente].fuente.crColor;
    }
    if (!bCambiada) {
      RecogeAlertas();
      OnSetAlertas();
    }
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->OnObjetoCambiado(this);
  }
  RepintaEditorPropiedades();
  if (m_pAdmGrafico != nullptr) m_pAdmGrafico->SetModificado(1);
}

// ---- command string -------------------------------------------------------------------------------------

CString COGRetrocesos::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(CAMPO_RET_TIPO, m_nTipo);
  cmd.Add(CAMPO_RET_PRECIOS, m_bPrecios ? 1 : 0);
  cmd.Add(CAMPO_RET_LINEA_VERTICAL, m_bLineaVertical ? 1 : 0);
  // Written unsigned, to match the range 0 to 0xFFFFFFFF that SetCommand accepts for this field.
  cmd.Add(CAMPO_RET_COLOR_TEXTO, static_cast<unsigned long>(m_colorTexto));
  AddLogFont(cmd, m_logFont);
  return cmd.GetCommand();
}

CString COGRetrocesos::GetCommand() { return COGMultiLinea::GetCommand() + CrearCommand(); }

void COGRetrocesos::SetCommand(CString strCommand) {
  // The base and this class parse the same full text, each for its own fields; the base goes first
  // because the final table adjustment needs its restored level list.
  COGMultiLinea::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0, n = 0;
    if (!orv::campos::LeerEntero(id, 0, INT_MAX, campo)) continue;
    if (campo != CAMPO_RET_TIPO && campo != CAMPO_RET_PRECIOS && campo != CAMPO_RET_LINEA_VERTICAL &&
        campo != CAMPO_RET_COLOR_TEXTO)
      continue;
    // The colour is handled apart because its upper limit does not fit the int range applied to
    // the other fields.
    if (campo == CAMPO_RET_COLOR_TEXTO) {
      if (orv::campos::LeerEntero(valor, 0, 0xFFFFFFFFLL, n)) m_colorTexto = static_cast<COLORREF>(n);
      continue;
    }
    // A value that is not a number in range is skipped, and the member keeps its present setting.
    if (!orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) continue;
    if (campo == CAMPO_RET_TIPO) m_nTipo = static_cast<int>(n);
    else if (campo == CAMPO_RET_PRECIOS) m_bPrecios = n != 0 ? TRUE : FALSE;
    else m_bLineaVertical = n != 0 ? TRUE : FALSE;
  }
  // The font is read into a copy, so a failed read leaves m_logFont untouched.
  LOGFONT lf = m_logFont;
  if (GetLogFont(strCommand, lf)) m_logFont = lf;
  // The base has restored the level list: the lines follow it, keeping the choices just read.
  AjustarTablas();
}

// ---- registration ---------------------------------------------------------------------------------------

namespace orv {

void RegistrarClasesRetrocesos() {
  figures2::RegistrarClaseHerramienta<COGRetrocesos>(OG_RETROCESOS, 21);
}

}  // namespace orv
