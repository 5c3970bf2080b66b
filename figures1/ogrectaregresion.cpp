/*
 * Draws a straight line fitted to one price of the source over the bars between two end points.
 * The points supply the bar range; the heights of the ends come from the fit. Painting, the hit
 * region and the tracker go through CalcularAjuste, which turns the points into ordered bars with
 * CalculoBarras and runs the regression object on them. When the mouse is released after a
 * creation or a drag, the stored ends themselves are moved onto the fit, before the region is
 * rebuilt and the chart repainted.
 */
#include "figures1/ogrectaregresion.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/trackerbasico.h"
#include "chartbase/ventanagraficoabstract.h"
#include "indicators4/osclin.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/variable.h"

#include <cmath>
#include <utility>

namespace {

// The field of the price the line fits (0 close, 1 high, 2 low, 3 open).
constexpr int kCampoOrigen = 139;
// The line of a source the chart objects read (its line 0, or its columns or blocks while the
// source shows them).
constexpr int kLineaObjetos = 1000;
// A one-bar creation becomes this many bars wide.
constexpr double kBarrasCreacion = 10.0;

}  // namespace

IMPLEMENT_DYNAMIC(COGRectaRegresion, COGLinea)

COGRectaRegresion::COGRectaRegresion(CRect* pRect, CVentanaGraficoAbstract* pVentana,
                                     CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                                     CControlEscalaAbstract* pEscala, int nReservado)
    : COGLinea(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado),
      m_pRegresion(new COscLIN(pFuente, kLineaObjetos, 0)),
      m_pFuenteRegresion(pFuente) {
  m_nCampoPrecio = 0;
  m_bOrigenPropio = 1;
}

COGRectaRegresion::~COGRectaRegresion() {
  delete m_pRegresion;
  m_pRegresion = nullptr;
}

// The regression object is built on one source, so it is rebuilt when m_pFuente no longer matches
// the source it was made for. This object owns the result: a pointer kept across a change of
// source would dangle after the next call.
COscLIN* COGRectaRegresion::Regresion() {
  if (m_pRegresion == nullptr || m_pFuenteRegresion != m_pFuente) {
    delete m_pRegresion;
    m_pRegresion = new COscLIN(m_pFuente, kLineaObjetos, 0);
    m_pFuenteRegresion = m_pFuente;
  }
  return m_pRegresion;
}

// ---- command string ----------------------------------------------------------------------------------

CString COGRectaRegresion::GetCommand() { return COGLinea::GetCommand() + CrearCommandOrigen(); }

void COGRectaRegresion::SetCommand(CString strCommand) {
  COGLinea::SetCommand(strCommand);
  LeerCommandOrigen(strCommand);
}

CString COGRectaRegresion::CrearCommandOrigen() {
  CCmdGenerator cmd;
  cmd.Add(kCampoOrigen, m_nCampoPrecio);
  return cmd.GetCommand();
}

// The field is looked for in the whole string and the last occurrence wins. Without the field, or
// with a value not accepted as 0 to 3, the price goes back to 0, so nothing remains from an
// earlier command.
void COGRectaRegresion::LeerCommandOrigen(const CString& strCommand) {
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int campo = 0;
  int pos = 0;
  CString id, valor;
  long long n = 0;
  while (cmd.GetNextCampo(pos, id, valor)) {
    if (!orv::campos::LeerEntero(id, kCampoOrigen, kCampoOrigen, n)) continue;
    campo = orv::campos::LeerEntero(valor, 0, 3, n) ? static_cast<int>(n) : 0;
  }
  m_nCampoPrecio = campo;
}

// ---- the fit -------------------------------------------------------------------------------------------

void COGRectaRegresion::CalculoBarras(CPoint* p1, CPoint* p2, int* pPrimera, int* pUltima) {
  *pPrimera = *pUltima = -1;
  if (m_pFuente == nullptr) return;
  const long total = m_pFuente->GetTotalDatos(kLineaObjetos);
  // An empty source leaves both bars at -1, which CalcularAjuste takes as no fit.
  if (total <= 0) return;
  auto barra = [&](CPoint p) {
    const st_punto punto = TransformPoint(p);
    // The first bar at or after the point's date: none when the point lies after the last bar,
    // which it then takes; a point before the first bar finds the first.
    const long b = m_pFuente->SeekFecha(punto.Fecha, punto.Hora, 1, kLineaObjetos);
    return static_cast<int>(b < 0 || b >= total ? total - 1 : b);
  };
  *pPrimera = barra(*p1);
  *pUltima = barra(*p2);
  // Ends placed right to left are put in bar order: bars 40 and 25 become 25 and 40, and the x
  // values change places with them. The y values stay, since the fit replaces both.
  if (*pUltima < *pPrimera) {
    std::swap(*pPrimera, *pUltima);
    std::swap(p1->x, p2->x);
  }
}

// Works on copies of the points, so a FALSE answer leaves the caller's points and outputs as they
// were. On success p1 is the end at the earlier bar, whatever order came in. The four outputs may
// be null.
BOOL COGRectaRegresion::CalcularAjuste(CPoint* p1, CPoint* p2, int* pPrimera, int* pUltima, double* pA, double* pB) {
  CPoint a = *p1, b = *p2;
  int primera = -1, ultima = -1;
  CalculoBarras(&a, &b, &primera, &ultima);
  CControlEscalaAbstract* escala = GetControlEscala();
  // A single bar gives no slope; two ends beyond the last bar also end up here, as both take that
  // bar.
  if (primera < 0 || primera == ultima || escala == nullptr) return FALSE;
  COscLIN* regresion = Regresion();
  // The price is handed over before each calculation because a command may have changed it since
  // the last one.
  st_variable parametros[1] = {st_variable(static_cast<long>(m_nCampoPrecio))};
  regresion->ModificarParametros(parametros);
  regresion->Calcular(primera, ultima, YRB_MODO_NORMAL);
  const double valor = regresion->GetM_pA(0), pendiente = regresion->GetM_pBX(0);
  if (valor == YRB_SIN_VALOR || !std::isfinite(valor) || !std::isfinite(pendiente)) return FALSE;
  a.y = escala->GetYDePrecio(valor);
  // The slope is per bar, counted from the first bar: value 100 and slope 0.5 over bars 20 to 30
  // give 105 at the second end.
  b.y = escala->GetYDePrecio(valor + pendiente * static_cast<double>(ultima - primera));
  *p1 = a;
  *p2 = b;
  if (pPrimera != nullptr) *pPrimera = primera;
  if (pUltima != nullptr) *pUltima = ultima;
  if (pA != nullptr) *pA = valor;
  if (pB != nullptr) *pB = pendiente;
  return TRUE;
}

// ---- drawing -----------------------------------------------------------------------------------------

void COGRectaRegresion::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  if (pDC == nullptr || !CalcularAjuste(&p1, &p2, nullptr, nullptr, nullptr, nullptr)) return;
  // The tracker takes the fitted ends before Prolongar can move them, and is left alone while the
  // user is creating or dragging the line.
  if (!m_bDibujando && !m_bArrastrando) CambiarTracker(p1, p2);
  Prolongar(&p1, &p2);
  pDC->MoveTo(p1);
  pDC->LineTo(p2);
}

void COGRectaRegresion::CrearRegion(CPoint p1, CPoint p2) {
  if (!CalcularAjuste(&p1, &p2, nullptr, nullptr, nullptr, nullptr)) return;
  Prolongar(&p1, &p2);
  CRect panel;
  GetCoordenadasVentana(&panel);
  // The old region must go before a new one is created in the same object. A failed fit returned
  // earlier and keeps the previous region.
  m_Region.DeleteObject();
  if (panel.IsRectEmpty() || COGBasico::RecortarSegmento(&p1, &p2, panel)) {
    // A parallelogram 4 pixels high reaching 5 pixels beyond each end.
    m_ptRegion[0] = CPoint(p1.x - 5, p1.y - 2);
    m_ptRegion[1] = CPoint(p1.x + 5, p1.y + 2);
    m_ptRegion[2] = CPoint(p2.x + 5, p2.y + 2);
    m_ptRegion[3] = CPoint(p2.x - 5, p2.y - 2);
    m_Region.CreatePolygonRgn(m_ptRegion, 4, WINDING);
  } else {
    // A line wholly outside the pane gets an empty region, so the tracker does not keep the old
    // one.
    m_Region.CreateEmptyRgn();
  }
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

// ---- tracker -----------------------------------------------------------------------------------------

void COGRectaRegresion::CambiarTracker(CPoint p1, CPoint p2) {
  // Holds the two ends, not a normalised box: ends (100,80) and (200,50) give a top of 80 and a
  // bottom of 50.
  m_rcAjuste = CRect(p1.x, p1.y, p2.x, p2.y);
  m_bRectAjuste = TRUE;
  if (m_pTracker != nullptr) m_pTracker->SetRectTracker(&m_rcAjuste);
}

void COGRectaRegresion::CalcularTracker(int nLinea) {
  COGLinea::CalcularTracker(nLinea);
  // Puts the fitted rectangle back after the base calculation, once a fit exists, but not during a
  // move or resize.
  if (m_bRectAjuste && m_pTracker != nullptr && !m_pTracker->CambiandoTamano() && !m_pTracker->Moviendo())
    m_pTracker->SetRectTracker(&m_rcAjuste);
}

void COGRectaRegresion::CambiarTracker2(CPoint p1, CPoint p2) {
  if (!CalcularAjuste(&p1, &p2, nullptr, nullptr, nullptr, nullptr)) return;
  SetPuntosPixel(p1, p2);
  CambiarTracker(p1, p2);
}

// ---- mouse ---------------------------------------------------------------------------------------------

int COGRectaRegresion::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    if (m_nPuntosColocados != 1) return 0;
    // Drawing the band a second time in XOR mode erases it, so it needs the same two points as
    // before.
    if (m_bBanda) DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
    m_bBanda = FALSE;
    if (m_pVentana != nullptr) m_pVentana->AjustarPunto(&point);
    // The second end on its bar and price.
    st_punto segundo = TransformPoint(point);
    CPoint p2 = TransformPoint(segundo);
    const st_punto primero = TransformPoint(m_PuntoCart[0]);
    if (segundo.Fecha == primero.Fecha && segundo.Hora == primero.Hora && segundo.nBarrasExtra == primero.nBarrasExtra) {
      // Both ends on one bar: the range becomes ten bars wide.
      CControlEscalaAbstract* escala = GetControlEscala();
      const double ancho = escala != nullptr ? escala->GetAnchoBarra() : 0.0;
      // With bars 6.5 pixels wide, a click at x 300 puts the second end at 365.
      const CPoint otro(static_cast<int>(std::trunc(point.x + kBarrasCreacion * ancho)), point.y);
      segundo = TransformPoint(otro);
      p2 = TransformPoint(segundo);
    }
    m_nPuntosColocados = 2;
    SetPuntosPixel(m_PuntoCart[0], p2);
    // Cleared before the repaint below, since Dibujar does not update the tracker while this flag
    // is set.
    m_bDibujando = FALSE;
    m_bRatonPulsado = FALSE;
    m_bSeleccionado = TRUE;
    SetFocus(1);
    CambiarTracker2(m_PuntoCart[0], m_PuntoCart[1]);
    RecalcRegion();
    if (m_pTracker != nullptr) {
      m_pTracker->SetSeleccionar(1, 1, pDC);
      m_pTracker->AsignarCursoresDefecto();
    }
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->Refrescar(pDC);
    return 1;
  }
  if (!m_bSeleccionado) return 0;
  // Read before the base handler runs, as handling the release may change the flag.
  const BOOL arrastrando = m_bArrastrando;
  const int resultado = COGBasico::OnLButtonUp(nFlags, point, pDC, lParam);
  if (arrastrando && resultado != 0) {
    // The moved or resized ends go onto the fit of their new bars, and the alerts follow.
    CambiarTracker2(m_PuntoCart[0], m_PuntoCart[1]);
    RecalcRegion();
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->SetModificado(1);
    ModificarAlertas();
    if (m_pTracker != nullptr) m_pTracker->SetSeleccionar(m_bSeleccionado, 1, pDC);
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->Refrescar(pDC);
  }
  return resultado;
}
