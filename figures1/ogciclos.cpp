/*
 * Draws two figures of vertical lines over the chart pane: COGCiclos, a grid with a constant
 * spacing in bars, and COGCiclosFibo, lines to the right of an origin whose gaps grow as Fibonacci
 * numbers. Both work in bar positions and convert them to x through the scale control, and the
 * same conversion feeds the drawing, the hit region and the tracker's handles, so the three must
 * stay in step. In COGCiclos the mouse handlers change origin and spacing while an erasable band
 * follows the pointer, and the release writes the result into the stored points. Outside a gesture
 * the origin is derived again from the first point. RegistrarClasesCiclos makes both creatable by
 * type number.
 */
#include "figures1/ogciclos.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/controlescalaabstract.h"
#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/ventanagraficoabstract.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentedatos.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The command field of the spacing.
constexpr int kCampoDifBarra = 310;
// Half the width of the strip around a line that hits it.
constexpr int kMediaTira = 2;

// Division rounded down, where the built-in one rounds towards zero; lines left of the origin have
// negative numbers. For -7 / 3 the quotient is -2 with a remainder, the signs differ, and the
// result is -3. The divisor must not be 0; callers pass a spacing of at least 1.
long long DivAbajo(long long a, long long b) {
  const long long q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// Rounds up by negating twice: 7 / 3 becomes -DivAbajo(-7, 3) = 3.
long long DivArriba(long long a, long long b) { return -DivAbajo(-a, b); }

// Positions are computed in 64 bits and held at the limits of int when stored, so an extreme
// origin or spacing can't wrap to the other side.
int Saturar(long long v) { return static_cast<int>(std::clamp<long long>(v, INT_MIN, INT_MAX)); }

// The pane's plot rectangle of an object, in the page's pixels while printing.
CRect RectPlot(CObjetoGrafico* pObjeto, CDC* pDC) {
  // Regions and trackers call this with a null pDC and so stay in window coordinates, even while a
  // page is printed.
  CRect rc;
  pObjeto->GetCoordenadasVentana(&rc);
  CAdmGraficoAbstract* adm = pObjeto->GetAdmGrafico();
  if (pDC != nullptr && pDC->IsPrinting() && adm != nullptr && adm->GetPrintGDI() != nullptr)
    adm->GetPrintGDI()->RealToVirtual(&rc, true);
  return rc;
}

void Linea(CDC* pDC, int x, const CRect& rc) {
  pDC->MoveTo(x, rc.top);
  pDC->LineTo(x, rc.bottom);
}

// For x = 100 the strip runs from 98 to 102; as GDI leaves out the right edge, it covers columns
// 98 to 101.
RECT Tira(int x, const CRect& rc) { return RECT{x - kMediaTira, rc.top, x + kMediaTira, rc.bottom}; }

// Vertical lines at the x given in increasing order. With a solid pen of one pixel that copies its
// colour the lines are filled columns, and the lines of adjacent columns one rectangle: a grid of
// spacing 1 over bars of one pixel fills the pane in one call instead of a line per column. Any
// other pen (a style, a width, a raster operation, a printer) draws each line.
void LineasVerticales(CDC* pDC, const std::vector<int>& xs, const CRect& rc) {
  LOGPEN l{};
  CPen* pluma = pDC->GetCurrentPen();
  const bool columnas = !pDC->IsPrinting() && pDC->GetROP2() == R2_COPYPEN && pluma != nullptr &&
                        pluma->GetLogPen(&l) != 0 && l.lopnStyle == PS_SOLID && l.lopnWidth.x <= 1;
  if (!columnas) {
    for (int x : xs) Linea(pDC, x, rc);
    return;
  }
  // Joins neighbouring and repeated columns into one run: 10, 11, 11, 12, 20 gives a rectangle at
  // 10 of width 3 and another at 20 of width 1. A list out of order would break the runs and fill
  // columns more than once.
  for (size_t i = 0; i < xs.size();) {
    size_t j = i + 1;
    while (j < xs.size() && (xs[j] == xs[j - 1] || xs[j] == xs[j - 1] + 1)) ++j;
    pDC->FillSolidRect(xs[i], rc.top, xs[j - 1] - xs[i] + 1, rc.Height(), l.lopnColor);
    i = j;
  }
}

}  // namespace

// ---- COGCiclos ------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGCiclos, COGBasico)

COGCiclos::COGCiclos(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                     CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : COGBasico(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {
  m_crColor = 0xFF0080;
  auto* tracker = new CTrackerCiclos(nullptr, 1, 1);
  tracker->SetHandlesExternos(FALSE);
  // The object draws its own band in DibujarBanda, and the tracker is called with a null DC during
  // the drag, so it has none to show.
  tracker->SetBandaPropia(FALSE);
  SetTracker(tracker);
  CalcStatus();
}

COGCiclos::~COGCiclos() = default;

int COGCiclos::GetBarraInicio() {
  return m_pAdmGrafico != nullptr ? static_cast<int>(m_pAdmGrafico->GetPrimeraBarraVisible()) : 0;
}

// Without a chart manager the visible range is 0 to -1, which is empty.
int COGCiclos::GetBarraFinal() {
  return m_pAdmGrafico != nullptr ? static_cast<int>(m_pAdmGrafico->GetUltimaBarraVisible()) : -1;
}

// Counts from the first visible bar, so callers add GetBarraInicio() to get a position in the
// series.
int COGCiclos::GetBarraDeX(int x) {
  CControlEscalaAbstract* escala = GetControlEscala();
  return escala != nullptr ? static_cast<int>(escala->GetBarraDeX(x)) : 0;
}

// The opposite shift to GetBarraDeX: with 200 as first visible bar, position 215 is bar 15 of the
// pane. Without a scale the x is 0.
int COGCiclos::XDePosicion(long long nPosicion) {
  CControlEscalaAbstract* escala = GetControlEscala();
  if (escala == nullptr) return 0;
  return escala->GetXDeBarra(static_cast<double>(nPosicion - GetBarraInicio()));
}

// Stores a position as the date and time of the nearest existing bar plus a count of bars beyond
// it, so it can lie outside the data. With 100 bars, position 105 becomes bar 99 plus 6, and -3
// becomes bar 0 minus 3. With no bars the whole position goes into the count and there is no date.
st_punto COGCiclos::PuntoDePosicion(long long nPosicion, double dPrecio) {
  st_punto p;
  p.Precio = dPrecio;
  CYrbEV* ev = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetEspacioVirtual() : nullptr;
  const long total = ev != nullptr ? ev->GetTotalBarrasEV() : 0;
  if (total <= 0) {
    p.nBarrasExtra = Saturar(nPosicion);
    return p;
  }
  const long base = static_cast<long>(std::clamp<long long>(nPosicion, 0, total - 1));
  p.Fecha = m_pAdmGrafico->GetFechaFinEV(base);
  p.Hora = m_pAdmGrafico->GetHoraFinEV(base);
  p.nBarrasExtra = Saturar(nPosicion - base);
  return p;
}

// The number changes at once, but the point only if there are bars; otherwise its date would be
// replaced by an empty one. The price of the point is kept.
void COGCiclos::SetOrigenBarra(int n) {
  m_nOrigenAnterior = m_nOrigen;
  m_nOrigen = n;
  CYrbEV* ev = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetEspacioVirtual() : nullptr;
  if (ev != nullptr && ev->GetTotalBarrasEV() > 0) m_Punto[0] = PuntoDePosicion(n, m_Punto[0].Precio);
}

// Keeps the spacing at 1 or more, as the grid divides by it. The second point is computed from
// m_nOrigen, so after a change of origin this has to be called as well, and after SetOrigenBarra.
void COGCiclos::SetDifBarra(int n) {
  m_nDifAnterior = m_nDifBarra;
  m_nDifBarra = std::max(1, n);
  CYrbEV* ev = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetEspacioVirtual() : nullptr;
  if (ev != nullptr && ev->GetTotalBarrasEV() > 0)
    m_Punto[1] = PuntoDePosicion(static_cast<long long>(m_nOrigen) + m_nDifBarra, m_Punto[1].Precio);
}

// Recovers the origin from the first point's date. If the point has no position yet (NaN) the
// present origin stays.
void COGCiclos::CalcStatus() {
  const double pos = PosicionDePunto(m_Punto[0]);
  if (std::isnan(pos)) return;
  m_nOrigen = m_nOrigenAnterior = Saturar(std::llround(pos));
}

// Returns the numbers k of the lines to draw at nOrigen + k * d, k = 0 being the origin. With
// origin 100, spacing 10 and bars 75 to 142 visible, kDesde is -2 and kHasta 4: seven lines from
// 80 to 140. The range holds at least one line in every case, so the callers' counts and reserves
// are never zero or negative.
COGCiclos::Rejilla COGCiclos::CalcularRejilla(int nOrigen, int nDif) {
  const long long o = nOrigen, d = std::max(1, nDif);
  const long long s = GetBarraInicio(), e = GetBarraFinal();
  Rejilla r;
  // The lines to the left down to the first visible position, those to the right up to the last.
  r.kDesde = o >= s ? -DivAbajo(o - s, d) : 0;
  r.kHasta = o + 2 * d <= e ? DivAbajo(e - o, d) : 1;
  // A grid whose origin lies far outside the pane keeps only the lines within one spacing of it.
  const long long desde = std::max(r.kDesde, DivArriba(s - d - o, d));
  // For origin 0, spacing 10 and bars 1000 to 1100 visible, k starts at 99 and not 0, and ends at
  // 110. Without this limit a distant origin would produce a line for each step on the way to the
  // pane.
  const long long hasta = std::min(r.kHasta, DivAbajo(e + d - o, d));
  if (desde <= hasta) {
    r.kDesde = desde;
    r.kHasta = hasta;
  } else {
    r.kDesde = 0;
    r.kHasta = 1;
  }
  return r;
}

// Records the ends and the number of lines for CambioTracker, which places the handles from these
// fields. It must therefore run before the tracker is updated, with the same origin and spacing as
// the lines.
void COGCiclos::AnotarRejilla(int nOrigen, int nDif, const Rejilla& r) {
  const long long d = std::max(1, nDif);
  m_nPrimera = Saturar(nOrigen + r.kDesde * d);
  m_nUltima = Saturar(nOrigen + r.kHasta * d);
  m_nLineas = Saturar(r.kHasta - r.kDesde + 1);
  m_xPrimera = XDePosicion(m_nPrimera);
  m_xUltima = XDePosicion(m_nUltima);
}

void COGCiclos::DibujarLineas(CDC* pDC, int nOrigen, int nDif, bool bBanda) {
  if (pDC == nullptr) return;
  const CRect rc = RectPlot(this, pDC);
  if (bBanda) {
    // The origin and the line one (signed) spacing away; the same line only once, so that a
    // rubber band drawn twice erases itself.
    const int x0 = XDePosicion(nOrigen);
    const int x1 = XDePosicion(static_cast<long long>(nOrigen) + nDif);
    Linea(pDC, x0, rc);
    if (x1 != x0) Linea(pDC, x1, rc);
    return;
  }
  const Rejilla r = CalcularRejilla(nOrigen, nDif);
  // The grid needs a positive step, while the band above takes the signed or zero spacing of a
  // figure being placed.
  const long long d = std::max(1, nDif);
  std::vector<int> xs;
  xs.reserve(static_cast<size_t>(r.kHasta - r.kDesde + 1));
  for (long long k = r.kDesde; k <= r.kHasta; ++k) xs.push_back(XDePosicion(nOrigen + k * d));
  LineasVerticales(pDC, xs, rc);
}

void COGCiclos::DibujarBanda(CDC* pDC, int nOrigen, int nDif) {
  DibujarConPluma(pDC, m_crArrastre, true, [&] { DibujarLineas(pDC, nOrigen, nDif, true); });
}

// Ignores the two points it is given and works from the bar fields. While the figure is being
// placed only its origin and second line are drawn, with the signed m_nDifCreacion.
void COGCiclos::Dibujar(CDC* pDC, CPoint, CPoint) {
  if (m_bDibujando) {
    DibujarLineas(pDC, m_nOrigen, m_nDifCreacion, true);
    return;
  }
  AnotarRejilla(m_nOrigen, m_nDifBarra, CalcularRejilla(m_nOrigen, m_nDifBarra));
  DibujarLineas(pDC, m_nOrigen, m_nDifBarra, false);
  if (!m_bArrastrando) CambioTracker();
}

void COGCiclos::DibujarXOR(CDC* pDC, CPoint, CPoint) {
  DibujarBanda(pDC, m_nOrigen, m_bDibujando ? m_nDifCreacion : m_nDifBarra);
}

// Repeats the band with the values it was last drawn with, not with the current ones, so that the
// next erase matches what is on the screen.
void COGCiclos::RedibujarBanda(CDC* pDC) {
  if (pDC == nullptr || !m_bBanda) return;
  if (m_bDibujando)
    DibujarXOR(pDC, m_PuntoCart[0], m_PuntoCart[1]);
  else
    DibujarBanda(pDC, m_nOrigenBanda, m_nDifBanda);
}

// Builds one strip per line from the same grid the drawing uses, so a click hits where a line is
// seen. During placement there are just the two strips of the band.
void COGCiclos::CrearRegion(CPoint, CPoint) {
  const CRect rc = RectPlot(this, nullptr);
  std::vector<RECT> tiras;
  if (m_bDibujando) {
    tiras.push_back(Tira(XDePosicion(m_nOrigen), rc));
    tiras.push_back(Tira(XDePosicion(static_cast<long long>(m_nOrigen) + m_nDifCreacion), rc));
  } else {
    const Rejilla r = CalcularRejilla(m_nOrigen, m_nDifBarra);
    AnotarRejilla(m_nOrigen, m_nDifBarra, r);
    tiras.reserve(static_cast<size_t>(r.kHasta - r.kDesde + 1));
    for (long long k = r.kDesde; k <= r.kHasta; ++k)
      tiras.push_back(Tira(XDePosicion(m_nOrigen + k * static_cast<long long>(m_nDifBarra)), rc));
  }
  m_Region.DeleteObject();
  m_Region.CreateRectsRgn(tiras.data(), static_cast<int>(tiras.size()));
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
  if (!m_bDibujando && !m_bArrastrando) CambioTracker();
}

void COGCiclos::RecalcRegion() {
  // During placement or a drag m_nOrigen is the live value; reading it back from the point could
  // undo a step that the point hasn't taken.
  if (!m_bDibujando && !m_bArrastrando) CalcStatus();
  COGBasico::RecalcRegion();
}

void COGCiclos::CambioTracker() {
  auto* tracker = dynamic_cast<CTrackerCiclos*>(m_pTracker);
  // The tracker's rectangle is left alone in the middle of a stretch or a move, since the gesture
  // is being measured on it.
  if (tracker == nullptr || tracker->CambiandoTamano() || tracker->Moviendo()) return;
  const CRect rc = RectPlot(this, nullptr);
  const int hs = tracker->GetHandleSize();
  // The mesh has one column per gap: seven lines give six columns. The rectangle below runs from
  // the first line to the last, one handle size inside the pane at top and bottom.
  tracker->SetMalla(m_nLineas - 1, 2);
  tracker->PonerHandlesLineas(m_nLineas);
  CRect r(m_xPrimera, rc.top + hs, m_xUltima, rc.bottom - hs);
  tracker->SetRectTracker(&r);
  tracker->SetSeleccionar(m_bSeleccionado, 0, nullptr);
  tracker->SetRegion(m_Region.GetSafeHandle() != nullptr ? &m_Region : nullptr);
}

void COGCiclos::CalcularTracker(int) {
  if (!m_bDibujando) CambioTracker();
}

void COGCiclos::Pintar(CDC* pDC, int nPrimera, int nUltima) {
  if (!m_bDibujando && !m_bArrastrando) CalcStatus();
  COGBasico::Pintar(pDC, nPrimera, nUltima);
}

// Turns pointer travel into whole bars and keeps in m_xRaton the x already accounted for. With
// bars of 8 pixels, going from 100 to 121 moves 2 bars and leaves m_xRaton at 116, so reaching 124
// gives one more. Leftward travel works alike, because quotient and remainder share the sign.
void COGCiclos::MoverPorRaton(int x) {
  CControlEscalaAbstract* escala = GetControlEscala();
  if (escala == nullptr) return;
  const int dx = x - m_xRaton;
  const double ancho = escala->GetAnchoBarra();
  int barras = 0;
  if (ancho >= 1.0 && ancho == std::floor(ancho) && ancho < INT_MAX) {
    // Whole pixels per bar: the pixels short of a bar are carried to the next move.
    const int w = static_cast<int>(ancho);
    barras = dx / w;
    m_xRaton = x - dx % w;
  } else {
    // Bars narrower than a pixel (or of a fractional width): the bars between the two x.
    barras = GetBarraDeX(x) - GetBarraDeX(m_xRaton);
    m_xRaton = x;
  }
  // A move of no bars is skipped so that m_nOrigenAnterior isn't overwritten.
  if (barras != 0) SetOrigenBarra(m_nOrigen + barras);
}

// Returns 1 when the press is used, either to place the origin or because the tracker took it, and
// 0 otherwise.
int COGCiclos::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    if (m_nPuntosColocados == 0) {
      // The press places the origin; the first cycle grows from it while the pointer drags.
      CControlEscalaAbstract* escala = GetControlEscala();
      m_Punto[0].Precio = m_Punto[1].Precio = escala != nullptr ? escala->GetPrecioDeY(point.y) : 0.0;
      SetOrigenBarra(GetBarraInicio() + GetBarraDeX(point.x));
      m_nOrigenAnterior = m_nOrigen;
      m_nDifCreacion = 0;
      m_PuntoCart[0] = m_PuntoCart[1] = point;
      m_nPuntosColocados = 1;
      m_bRatonPulsado = TRUE;
      m_bBanda = TRUE;
      DibujarXOR(pDC, point, point);
    }
    m_xRaton = point.x;
    return 1;
  }
  if (!PulsarTracker(nFlags, point, pDC, lParam)) return 0;
  m_bTrackerEnUso = TRUE;
  m_xRaton = point.x;
  // The values at the press let the release tell whether the drag changed anything.
  m_nOrigenPulsacion = m_nOrigen;
  m_nDifPulsacion = m_nDifBarra;
  // No band is on the screen yet, so the first move must not try to erase one.
  m_bBanda = FALSE;
  return 1;
}

int COGCiclos::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    if (m_nPuntosColocados != 1) return 0;
    // The old band has to be erased before m_nDifCreacion changes, as erasing means drawing the
    // very same lines again. The new difference is signed: origin 50 and pointer on bar 43 give
    // -7.
    if (m_bBanda) DibujarXOR(pDC, m_PuntoCart[0], m_PuntoCart[1]);
    m_nDifCreacion = GetBarraInicio() + GetBarraDeX(point.x) - m_nOrigen;
    m_PuntoCart[1] = point;
    m_bBanda = TRUE;
    DibujarXOR(pDC, m_PuntoCart[0], m_PuntoCart[1]);
    return 1;
  }
  if (!m_bArrastrando || m_pTracker == nullptr) return 0;
  if (!m_pTracker->OnMouseMove(nFlags, point, nullptr, lParam)) return 0;
  // A stretch has changed the origin and the spacing already (the tracker's step); a move takes
  // the pointer's travel in whole bars.
  if (m_pTracker->Moviendo()) MoverPorRaton(point.x);
  // The origin and spacing have already changed by now, so the old band is erased from its saved
  // copy.
  if (m_bBanda) DibujarBanda(pDC, m_nOrigenBanda, m_nDifBanda);
  m_nOrigenBanda = m_nOrigen;
  m_nDifBanda = m_nDifBarra;
  m_bBanda = TRUE;
  DibujarBanda(pDC, m_nOrigenBanda, m_nDifBanda);
  return 1;
}

// Ends a placement or a drag. A placement returns 1; a drag returns 1 only if the origin or the
// spacing differs from the press, so a plain click on the figure counts as no change.
int COGCiclos::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  int resultado = 0;
  if (m_bDibujando) {
    if (m_nPuntosColocados != 1) return 0;
    // Must come before m_bDibujando is cleared, because DibujarXOR uses m_nDifCreacion only while
    // that flag is set.
    if (m_bBanda) DibujarXOR(pDC, m_PuntoCart[0], m_PuntoCart[1]);
    m_bBanda = FALSE;
    // The release gives the spacing: the bars between it and the origin, 5 on the origin's bar.
    const int segunda = GetBarraInicio() + GetBarraDeX(point.x);
    // A release to the left counts the same: origin 50 and release on bar 43 give a spacing of 7,
    // and the grid extends both ways anyway.
    const int dif = std::abs(segunda - m_nOrigen);
    CControlEscalaAbstract* escala = GetControlEscala();
    if (escala != nullptr) m_Punto[1].Precio = escala->GetPrecioDeY(point.y);
    SetDifBarra(dif == 0 ? 5 : dif);
    m_nAnchoCiclo = XDePosicion(segunda) - XDePosicion(m_nOrigen);
    m_nPuntosColocados = 2;
    m_bDibujando = FALSE;
    m_bRatonPulsado = FALSE;
    m_bSeleccionado = TRUE;
    m_PuntoCart[0] = TransformPoint(m_Punto[0]);
    m_PuntoCart[1] = TransformPoint(m_Punto[1]);
    // Comes after m_bDibujando is cleared, so the region covers the full grid and not just the two
    // lines of the band.
    RecalcRegion();
    if (m_pAdmGrafico != nullptr) m_pAdmGrafico->OnFinArrastre(pDC);
    resultado = 1;
  } else if (m_bArrastrando && m_pTracker != nullptr) {
    // Read before the release is passed on, since the tracker may leave its moving state there.
    const BOOL moviendo = m_pTracker->Moviendo();
    m_pTracker->OnLButtonUp(nFlags, point, nullptr, lParam);  // a stretch takes its last step
    if (moviendo) MoverPorRaton(point.x);
    if (m_bBanda) DibujarBanda(pDC, m_nOrigenBanda, m_nDifBanda);
    m_bBanda = FALSE;
    m_bTrackerEnUso = FALSE;
    SetOrigenBarra(m_nOrigen);  // both points on the grid as it is now
    SetDifBarra(m_nDifBarra);
    SoltarTracker(pDC);
    m_PuntoCart[0] = TransformPoint(m_Punto[0]);
    m_PuntoCart[1] = TransformPoint(m_Punto[1]);
    RecalcRegion();
    resultado = m_nOrigen != m_nOrigenPulsacion || m_nDifBarra != m_nDifPulsacion ? 1 : 0;
  }
  // With no gesture pending, the previous values equal the present ones.
  m_nOrigenAnterior = m_nOrigen;
  m_nDifAnterior = m_nDifBarra;
  return resultado;
}

// Writes only the spacing; the origin is not added, as SetCommand derives it from the first point.
CString COGCiclos::CrearCommand() {
  CCmdGenerator cmd;
  cmd.Add(kCampoDifBarra, m_nDifBarra);
  return cmd.GetCommand();
}

CString COGCiclos::GetCommand() { return COGBasico::GetCommand() + CrearCommand(); }

// The base reads the text first, so that CalcStatus at the end works on the first point as it then
// stands. A spacing that isn't a whole number is ignored and the present one stays; if the field
// appears twice, the last valid value counts.
void COGCiclos::SetCommand(CString strCommand) {
  COGBasico::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  long long campo = 0, n = 0;
  while (cmd.GetNextCampo(pos, id, valor)) {
    if (!orv::campos::LeerEntero(id, kCampoDifBarra, kCampoDifBarra, campo)) continue;
    // A spacing below 1 (a damaged or hand-made text) is held at 1: the grid steps forward.
    if (orv::campos::LeerEntero(valor, INT_MIN, INT_MAX, n)) {
      m_nDifAnterior = m_nDifBarra;
      // Assigned directly and not through SetDifBarra, so the second point isn't recomputed from
      // an origin that is still to be updated.
      m_nDifBarra = std::max(1, static_cast<int>(n));
    }
  }
  CalcStatus();
}

// ---- COGCiclosFibo --------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGCiclosFibo, COGBasico)

COGCiclosFibo::COGCiclosFibo(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                             CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                             int nReservado)
    : COGBasico(pRect, pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {
  auto* tracker = new CTrackerBasico(nullptr, 1, 1);
  tracker->SetHandlesExternos(FALSE);
  // The gaps are fixed by the sequence, so the figure can be moved but not stretched.
  tracker->SetPermisoTamano(FALSE);
  tracker->SetBandaPropia(FALSE);
  SetTracker(tracker);
}

COGCiclosFibo::~COGCiclosFibo() = default;

int COGCiclosFibo::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  // The tool takes the origin alone: the object is placed where the press was.
  if (m_bDibujando && m_nPuntosColocados == 1) point = m_PuntoCart[0];
  return COGBasico::OnLButtonUp(nFlags, point, pDC, lParam);
}

// Gives the origin as an offset from the first visible bar, which may be negative. During a drag
// the stored point is passed over, through the NaN, and the bar under p1 is used.
long long COGCiclosFibo::OrigenRel(CPoint p1) {
  CControlEscalaAbstract* escala = GetControlEscala();
  const long long s = m_pAdmGrafico != nullptr ? m_pAdmGrafico->GetPrimeraBarraVisible() : 0;
  const double pos = m_bArrastrando ? std::nan("") : PosicionDePunto(m_Punto[0]);
  if (!std::isnan(pos)) return std::llround(pos) - s;
  return escala != nullptr ? escala->GetBarraDeX(p1.x) : 0;
}

// Returns the x of the lines after the origin, which the callers add themselves. The gaps are 1,
// 2, 3, 5, 8 and so on, so the offsets from the origin are 1, 3, 6, 11, 19. It stops at the pane's
// right edge; lines left of the pane stay in the list.
std::vector<int> COGCiclosFibo::XLineas(long long nRel, const CRect& rc, std::vector<int>* pDesplazamientos) {
  std::vector<int> xs;
  CControlEscalaAbstract* escala = GetControlEscala();
  if (escala == nullptr) return xs;
  // No line lies beyond this offset: the pane holds fewer bars (it keeps the scale's arithmetic
  // within its range whatever the origin).
  const double ancho = std::max(escala->GetAnchoBarra(), 1.0e-6);
  // For a pane from 0 to 800 with bars of 8 pixels the limit is 100 + 16 = 116. The lower bound on
  // the bar width avoids a division by zero, and the cap of 2^40 keeps pos and the sequence far
  // from overflow.
  const long long tope = std::min<long long>(
      static_cast<long long>((std::abs(static_cast<double>(rc.left)) + std::abs(static_cast<double>(rc.right))) / ancho) + 16,
      1LL << 40);
  long long a = 1, b = 1, pos = nRel + 1;
  while (pos <= tope) {
    const int x = escala->GetXDeBarra(static_cast<double>(pos));
    if (x >= rc.right) break;
    xs.push_back(x);
    if (pDesplazamientos != nullptr) pDesplazamientos->push_back(Saturar(pos - nRel));
    const long long c = a + b;
    a = b;
    b = c;
    pos += b;
  }
  return xs;
}

// Puts a 0 for the origin in front of the offsets, so m_desplazamientos has one entry per line,
// m_nLineas in total. With no lines after it the origin is also the last one.
void COGCiclosFibo::AnotarLineas(long long nRel, int xOrigen, const std::vector<int>& xs,
                                 const std::vector<int>& desplazamientos) {
  m_nOrigenRel = Saturar(nRel);
  m_xOrigen = xOrigen;
  m_nLineas = static_cast<int>(xs.size()) + 1;
  m_xUltima = xs.empty() ? xOrigen : xs.back();
  m_nUltimaRel = Saturar(nRel + (desplazamientos.empty() ? 0 : desplazamientos.back()));
  m_desplazamientos.assign(1, 0);
  m_desplazamientos.insert(m_desplazamientos.end(), desplazamientos.begin(), desplazamientos.end());
}

void COGCiclosFibo::Dibujar(CDC* pDC, CPoint p1, CPoint) {
  if (pDC == nullptr) return;
  const CRect rc = RectPlot(this, pDC);
  if (m_bDibujando) {
    // While the figure is being placed the origin is drawn on the first call only; the flag is set
    // again by the first full drawing.
    if (m_bTrazarOrigen) {
      Linea(pDC, p1.x, rc);
      m_bTrazarOrigen = FALSE;
    }
    return;
  }
  m_bTrazarOrigen = TRUE;
  const long long rel = OrigenRel(p1);
  std::vector<int> desplazamientos;
  const std::vector<int> xs = XLineas(rel, rc, &desplazamientos);
  AnotarLineas(rel, p1.x, xs, desplazamientos);
  // The origin goes first because LineasVerticales needs the x in increasing order.
  std::vector<int> todas(1, p1.x);
  todas.insert(todas.end(), xs.begin(), xs.end());
  LineasVerticales(pDC, todas, rc);
  CambioTracker(pDC);
}

void COGCiclosFibo::CrearRegion(CPoint p1, CPoint) {
  const CRect rc = RectPlot(this, nullptr);
  const long long rel = OrigenRel(p1);
  std::vector<int> desplazamientos;
  const std::vector<int> xs = XLineas(rel, rc, &desplazamientos);
  std::vector<RECT> tiras(1, Tira(p1.x, rc));
  for (int x : xs) tiras.push_back(Tira(x, rc));
  m_Region.DeleteObject();
  m_Region.CreateRectsRgn(tiras.data(), static_cast<int>(tiras.size()));
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
  // The fields for the handles are refreshed only at rest, so a drag keeps the layout it started
  // with.
  if (!m_bDibujando && !m_bArrastrando) {
    AnotarLineas(rel, p1.x, xs, desplazamientos);
    CambioTracker(nullptr);
  }
}

// Uses a mesh one column per bar wide and puts a handle on each line at the top row (0) and the
// bottom row (2). For offsets 0, 1, 3 and 6 the mesh has 6 columns and there are 8 handles: 0 to 3
// above, 4 to 7 below. AnotarLineas must have run before.
void COGCiclosFibo::CambioTracker(CDC*) {
  if (m_pTracker == nullptr || m_pTracker->Moviendo() || m_pTracker->CambiandoTamano()) return;
  const CRect rc = RectPlot(this, nullptr);
  const int hs = m_pTracker->GetHandleSize();
  m_pTracker->SetMalla(m_nUltimaRel - m_nOrigenRel, 2);
  const int n = static_cast<int>(m_desplazamientos.size());
  m_pTracker->SetMaxElementos(2 * n);
  for (int i = 0; i < n; ++i) {
    m_pTracker->SetHandleNumero(AFX_SELECCIONINFO{m_desplazamientos[i], 0, 0, BORDE_IZQUIERDO | BORDE_DERECHO, 0, 1},
                                static_cast<UINT>(i));
    m_pTracker->SetHandleNumero(AFX_SELECCIONINFO{m_desplazamientos[i], 2, 0, BORDE_IZQUIERDO | BORDE_DERECHO, 0, 1},
                                static_cast<UINT>(n + i));
  }
  CRect r(m_xOrigen, rc.top + hs, m_xUltima, rc.bottom - hs);
  m_pTracker->SetRectTracker(&r);
  m_pTracker->SetSeleccionar(m_bSeleccionado, 0, nullptr);
  m_pTracker->SetRegion(m_Region.GetSafeHandle() != nullptr ? &m_Region : nullptr);
}

void COGCiclosFibo::CalcularTracker(int) {
  if (!m_bDibujando) CambioTracker(nullptr);
}

// ---- registration ---------------------------------------------------------------------------------------

namespace orv {

namespace {

// The lambda captures nothing; the class to create comes from T alone. The new object passes to
// whoever asks the registry for it. A type with no row in the table, or with no tool number there,
// can still be created but gets no drawing tool.
template <class T>
void RegistrarCiclos(int nTipo) {
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  registro.RegistrarClase(nTipo, [](CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdm,
                                    CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala,
                                    int nReservado) -> CObjetoGrafico* {
    return new T(pRect, pVentana, pAdm, pFuente, pPadre, pEscala, nReservado);
  });
  // The drawing tool that makes it ("&Ciclos", "&Ciclos de Fibonacci").
  if (const st_TipoObjeto* fila = BuscarTipoObjeto(nTipo); fila != nullptr && fila->nHerramienta > 0)
    registro.RegistrarHerramienta(fila->nHerramienta, nTipo);
}

}  // namespace

// Has to run before an object of either type is requested from the registry.
void RegistrarClasesCiclos() {
  RegistrarCiclos<COGCiclos>(OG_CICLOS);
  RegistrarCiclos<COGCiclosFibo>(OG_CICLOS_FIBO);
}

}  // namespace orv
