/*
 * Drawing objects made of two points, or of 1 to 64 joined points, placed and dragged with the
 * mouse on a chart. The chart points are what lasts; their pixel copies are worked out again at
 * each paint or axis change. After the pixels change, the hit region is rebuilt from them, and the
 * tracker takes its rectangle and that region, in this order. While an object is placed or
 * dragged, a rubber band drawn in XOR stands for it: each step draws the old band again to erase
 * it, then draws the new one. The release turns the final pixels back into chart points.
 */
#include "chartbase/ogbasico.h"

#include "chartbase/admgraficoabstract.h"
#include "chartbase/camposcomando.h"
#include "chartbase/trackerbasico.h"
#include "chartbase/ventanagraficoabstract.h"
#include "mathlib/matematicas.h"
#include "ui/gdi/dc.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/fuentedatos.h"
#include "yrbcore/variable.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The width of the hit band on each side of a segment.
constexpr int kBanda = 3;

// Rounds to LONG within plus or minus 1e9, so the cast cannot overflow. The comparisons are
// negated so that NaN, which fails every comparison, takes the first exit and gives -1e9.
LONG AEntero(double v) {
  if (!(v > -1.0e9)) return -1000000000;
  if (!(v < 1.0e9)) return 1000000000;
  return static_cast<LONG>(CObjetoGrafico::Redondear(v));
}

// The part of segment a-b inside `rect` grown by the hit band (false, a and b unchanged, when it
// has none). A point far outside the pane (a price far from the scale's range) then costs no more
// hit region than the pane holds; a segment within it is left as it is.
bool RecortarAlPanel(CPoint& a, CPoint& b, CRect rect) {
  // The margin is 4 pixels, one more than the band, so a segment just outside the pane whose band
  // reaches into it is still kept. With a pane 0..100 wide, (-1000,50)-(1000,50) gives t0 =
  // 996/2000 = 0.498 and t1 = 1104/2000 = 0.552, and is cut to x = -4 and x = 104.
  rect.InflateRect(kBanda + 1, kBanda + 1);
  const double x0 = a.x, y0 = a.y, dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
  double t0 = 0.0, t1 = 1.0;
  // Liang-Barsky: each edge as p * t <= q.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - rect.left, rect.right - x0, y0 - rect.top, rect.bottom - y0};
  for (int i = 0; i < 4; ++i) {
    // The segment runs parallel to this edge, so there is no crossing to divide for: it lies
    // wholly inside (q >= 0) or outside. A segment of a single point takes this way for all four
    // edges.
    if (p[i] == 0.0) {
      if (q[i] < 0.0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    // A negative p means the line enters through this edge, which raises the start; a positive one
    // means it leaves, which lowers the end. Once the start passes the end, nothing of the segment
    // is inside.
    if (p[i] < 0.0) t0 = std::max(t0, t);
    else t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  // Both ends are computed from the copies x0, y0, dx and dy, so changing b first does not disturb
  // a. An end that was not cut keeps its exact pixel.
  if (t1 < 1.0) b = CPoint(AEntero(x0 + t1 * dx), AEntero(y0 + t1 * dy));
  if (t0 > 0.0) a = CPoint(AEntero(x0 + t0 * dx), AEntero(y0 + t0 * dy));
  return true;
}

// The default handles of a two-point object: the first point and the second point.
CTrackerBasico* TrackerDosPuntos() {
  // The first handle moves the left and top borders, the second the right and bottom ones.
  // COGBasico sets the tracker's rectangle with its first point as top left and its second as
  // bottom right, so there each handle drags one point. The caller passes the result to
  // SetTracker, which owns it from then on.
  CArray<AFX_SELECCIONINFO> h;
  h.Add(AFX_SELECCIONINFO{0, 0, 1, BORDE_IZQUIERDO | BORDE_SUPERIOR, 1, 1});
  h.Add(AFX_SELECCIONINFO{2, 2, 2, BORDE_DERECHO | BORDE_INFERIOR, 1, 1});
  return new CTrackerBasico(&h, 2, 2);
}

}  // namespace

// ---- COGBasico ------------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGBasico, CObjetoGrafico)

COGBasico::COGBasico(CRect* pRect, CVentanaGraficoAbstract* pVentana, CAdmGraficoAbstract* pAdmGrafico,
                     CFuenteDatos* pFuente, CObjetoGrafico* pPadre, CControlEscalaAbstract* pEscala, int nReservado)
    : CObjetoGrafico(pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado) {
  // A new object starts in placement, with no chart points set; the rectangle only gives starting
  // pixels. Placement ends in OnLButtonUp, or in SetCommand when both points were read whole.
  m_bDibujando = TRUE;
  if (pRect != nullptr) {
    m_rect = *pRect;
    m_PuntoCart[0] = pRect->TopLeft();
    m_PuntoCart[1] = pRect->BottomRight();
  }
}

COGBasico::~COGBasico() = default;

// The width is converted to the printer's virtual units only when printing with a print GDI at
// hand; otherwise it is used as it is.
void COGBasico::CrearPluma(CPen& pluma, COLORREF crColor) {
  int grosor = m_nGrosor;
  if (IsPrinting() && m_pAdmGrafico != nullptr && m_pAdmGrafico->GetPrintGDI() != nullptr)
    grosor = m_pAdmGrafico->GetPrintGDI()->RealToVirtual(grosor);
  pluma.CreatePen(m_nEstilo, grosor, crColor);
}

// Moves the ends along y = m x + b to the left and right edges of the rectangle. (10,10)-(20,20)
// in a rectangle from x 0 to 100, prolonged both ways, becomes (0,0)-(100,100). The outputs are
// filled with p1 and p2 first, so they are valid on FALSE too. Only x is checked against the
// rectangle, so y may end far above or below it.
BOOL COGBasico::ProlongarSegmento(CPoint p1, CPoint p2, const CRect& rect, BOOL bIzquierda, BOOL bDerecha, CPoint* pA,
                                  CPoint* pB) {
  if (pA != nullptr) *pA = p1;
  if (pB != nullptr) *pB = p2;
  double m = 0, b = 0;
  if (!HacerRecta(p1, p2, &m, &b)) return FALSE;  // vertical or one point: nothing to prolong
  // The ends are sorted by x for the work and put back at the close, so *pA still belongs to p1
  // and *pB to p2 when the segment was drawn from right to left.
  const bool p1Izquierda = p1.x < p2.x;
  auto en = [m, b](LONG x) { return CPoint(x, AEntero(m * x + b)); };
  CPoint izq = p1Izquierda ? p1 : p2;
  CPoint der = p1Izquierda ? p2 : p1;
  // An end already at or beyond the edge stays where it is; prolonging never shortens the segment.
  if (bIzquierda && izq.x > rect.left) izq = en(rect.left);
  if (bDerecha && der.x < rect.right) der = en(rect.right);
  if (pA != nullptr) *pA = p1Izquierda ? izq : der;
  if (pB != nullptr) *pB = p1Izquierda ? der : izq;
  return TRUE;
}

// Gives the four corners of the hit band. The extra 1 on the right and bottom sides is there
// because a polygon region leaves out those edges: with a width of 3, the point (50,50) gives
// corners 47 and 54, which cover pixels 47 to 53, three on each side.
void COGBasico::PoligonoBanda(CPoint a, CPoint b, int nAncho, CPoint poligono[4]) {
  const int w = nAncho;
  if (a == b) {
    poligono[0] = CPoint(a.x - w, a.y - w);
    poligono[1] = CPoint(a.x + w + 1, a.y - w);
    poligono[2] = CPoint(a.x + w + 1, a.y + w + 1);
    poligono[3] = CPoint(a.x - w, a.y + w + 1);
    return;
  }
  double m = 0;
  // The band is widened across the direction in which the segment mostly runs; a horizontal
  // segment widened sideways would enclose no area. From (10,20) to (90,20) the slope is 0, so the
  // band takes the other branch and spans y 17 to 24.
  if (!HacerRecta(a, b, &m, nullptr) || std::fabs(m) >= 1.0) {
    // Steep or vertical: the band lies to the left and right of the segment.
    poligono[0] = CPoint(a.x - w, a.y);
    poligono[1] = CPoint(a.x + w + 1, a.y);
    poligono[2] = CPoint(b.x + w + 1, b.y);
    poligono[3] = CPoint(b.x - w, b.y);
  } else {
    poligono[0] = CPoint(a.x, a.y - w);
    poligono[1] = CPoint(b.x, b.y - w);
    poligono[2] = CPoint(b.x, b.y + w + 1);
    poligono[3] = CPoint(a.x, a.y + w + 1);
  }
}

// The one place that decides which segment is visible. Dibujar, CrearRegion and HitTest all go
// through it, so that the prolonged part can be hit wherever it is drawn. Without prolongation,
// without a pane or for a vertical segment the answer is p1-p2 itself.
void COGBasico::GetSegmentoDibujado(CPoint p1, CPoint p2, CPoint* pA, CPoint* pB) {
  *pA = p1;
  *pB = p2;
  if (!m_bProlongarIzquierda && !m_bProlongarDerecha) return;
  CRect rect;
  GetCoordenadasVentana(&rect);
  if (rect.IsRectEmpty()) return;
  ProlongarSegmento(p1, p2, rect, m_bProlongarIzquierda, m_bProlongarDerecha, pA, pB);
}

void COGBasico::Dibujar(CDC* pDC, CPoint p1, CPoint p2) {
  CPoint a, b;
  GetSegmentoDibujado(p1, p2, &a, &b);
  pDC->MoveTo(a);
  pDC->LineTo(b);
  // LineTo leaves out its end pixel, so a segment with equal ends would draw nothing.
  if (a == b) pDC->SetPixel(a, m_crColor);  // a single point still shows
}

// Drawing the same line a second time in this mode takes it off the screen. To erase a band,
// callers must therefore pass exactly the points it was drawn with: m_ptBanda keeps them, and
// m_bBanda tells whether a band is showing.
void COGBasico::DibujarXOR(CDC* pDC, CPoint p1, CPoint p2) {
  DibujarConPluma(pDC, m_crArrastre, true, [&] { Dibujar(pDC, p1, p2); });
}

// The paint has already wiped the band while m_bBanda stayed set, so a single drawing brings the
// screen back in step with the flag. Neither the flag nor the points change here.
void COGBasico::RedibujarBanda(CDC* pDC) {
  if (pDC != nullptr && m_bBanda) DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
}

void COGBasico::CrearRegion(CPoint p1, CPoint p2) {
  CPoint a, b;
  GetSegmentoDibujado(p1, p2, &a, &b);
  CPoint poligono[4];
  RegionDeBanda(a, b, poligono);
}

// Gives the clipping above to code outside this file. FALSE for a null pointer or a segment wholly
// outside, and the points then stay as they were.
BOOL COGBasico::RecortarSegmento(CPoint* pA, CPoint* pB, const CRect& panel) {
  if (pA == nullptr || pB == nullptr) return FALSE;
  return RecortarAlPanel(*pA, *pB, panel) ? TRUE : FALSE;
}

// Rebuilds the hit region from the part of the segment inside the pane. TRUE means that poligono
// holds the corners used; on FALSE the region is empty and poligono was not written, so callers
// must check before reading it. Without a pane rectangle the segment is used uncut.
BOOL COGBasico::RegionDeBanda(CPoint a, CPoint b, CPoint poligono[4]) {
  CRect panel;
  GetCoordenadasVentana(&panel);
  // The old region is released first, since m_Region is about to receive a new one in either
  // branch.
  m_Region.DeleteObject();
  BOOL hecha = FALSE;
  if (panel.IsRectEmpty() || RecortarAlPanel(a, b, panel)) {
    PoligonoBanda(a, b, kBanda, poligono);
    m_Region.CreatePolygonRgn(poligono, 4, WINDING);
    hecha = TRUE;
  } else {
    m_Region.CreateEmptyRgn();
  }
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
  return hecha;
}

// Leaves a valid but empty region and takes it away from the tracker. The next CalcularTracker
// hands it over again, because its handle is not null.
void COGBasico::BorrarRegion() {
  m_Region.DeleteObject();
  m_Region.CreateEmptyRgn();
  if (m_pTracker != nullptr) m_pTracker->SetRegion(nullptr);
}

// Works on the pixels as they stand, so m_PuntoCart must be brought up to date before this call.
void COGBasico::RecalcRegion() { CrearRegion(m_PuntoCart[0], m_PuntoCart[1]); }

// Makes the tracker on first use and brings it in line with the object. Call it after
// RecalcRegion, so that the tracker gets the region of the current pixels.
void COGBasico::CalcularTracker(int) {
  if (m_pTracker == nullptr) SetTracker(TrackerDosPuntos());
  CRect r(m_PuntoCart[0].x, m_PuntoCart[0].y, m_PuntoCart[1].x, m_PuntoCart[1].y);
  m_pTracker->SetBandaPropia(FALSE);
  // During a move or resize the tracker holds the rectangle the user is dragging. A paint in the
  // middle of the drag also comes through here and must not put the old one back.
  if (!m_pTracker->CambiandoTamano() && !m_pTracker->Moviendo()) m_pTracker->SetRectTracker(&r);
  m_pTracker->SetSeleccionar(m_bSeleccionado, 0, nullptr);
  m_pTracker->SetRegion(m_Region.GetSafeHandle() != nullptr ? &m_Region : nullptr);
}

// Takes pixels as the new truth and derives the chart points from them. It touches neither region
// nor tracker: callers rebuild those afterwards.
void COGBasico::SetPuntosPixel(CPoint p1, CPoint p2) {
  m_PuntoCart[0] = p1;
  m_PuntoCart[1] = p2;
  m_Punto[0] = TransformPoint(p1);
  m_Punto[1] = TransformPoint(p2);
}

void COGBasico::Pintar(CDC* pDC, int, int) {
  if (pDC == nullptr || !m_bVisible) return;
  if (m_bDibujando && m_nPuntosColocados < 2) return;  // the rubber band shows it meanwhile
  // Zoom, scroll or scale may have changed since the last paint, so the pixels are renewed before
  // the drawing, the region and the tracker use them. During a drag m_Punto still holds the old
  // place, so the object is painted there while the band shows the new one.
  m_PuntoCart[0] = TransformPoint(m_Punto[0]);
  m_PuntoCart[1] = TransformPoint(m_Punto[1]);
  DibujarConPluma(pDC, m_crColor, false, [&] { Dibujar(pDC, m_PuntoCart[0], m_PuntoCart[1]); });
  RecalcRegion();
  CalcularTracker(0);
}

void COGBasico::OnHighLight(CDC* pDC, int bSuprimir, int, int) { ResaltarTracker(pDC, bSuprimir); }

int COGBasico::PtInObject(CPoint point) { return PtEnRegionOTracker(point); }

// Checks the box around the visible segment before the distance, so a point beyond its ends is no
// hit however near the line's direction it lies. PtInRect leaves out the right and bottom edges,
// hence the extra 1: for (10,10)-(50,10) the box is 7..54 and x = 53 is the last column that can
// hit.
int COGBasico::HitTest(CPoint point) {
  CPoint a, b;
  GetSegmentoDibujado(m_PuntoCart[0], m_PuntoCart[1], &a, &b);
  const CRect caja(std::min(a.x, b.x) - kBanda, std::min(a.y, b.y) - kBanda, std::max(a.x, b.x) + kBanda + 1,
                   std::max(a.y, b.y) + kBanda + 1);
  if (!caja.PtInRect(point)) return 0;
  return CMatematicas::DistanciaPuntoRecta(a, b, point) <= kBanda ? 1 : 0;
}

int COGBasico::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    // Only the first press places a point; the second point comes with the release. Any further
    // press during placement is taken without effect.
    if (m_nPuntosColocados == 0) {
      m_PuntoCart[0] = m_PuntoCart[1] = point;
      m_nPuntosColocados = 1;
      m_bRatonPulsado = TRUE;
      m_ptBanda[0] = m_ptBanda[1] = point;
      m_bBanda = TRUE;
      DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
    }
    return 1;
  }
  // A finished object only reacts when the tracker takes the press. The band then starts on the
  // object's present pixels, which gives the first OnMouseMove something to erase.
  if (!PulsarTracker(nFlags, point, pDC, lParam)) return 0;
  m_bTrackerEnUso = TRUE;
  m_ptBanda[0] = m_PuntoCart[0];
  m_ptBanda[1] = m_PuntoCart[1];
  m_bBanda = TRUE;
  DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
  return 1;
}

int COGBasico::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    if (m_nPuntosColocados != 1) return 0;
    // The old band must be erased before m_ptBanda changes, otherwise its ends would be lost and
    // it would stay on the screen.
    if (m_bBanda) DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
    m_ptBanda[1] = point;
    m_PuntoCart[1] = point;
    m_bBanda = TRUE;
    DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
    return 1;
  }
  if (!m_bArrastrando || m_pTracker == nullptr) return 0;
  // The tracker gets no DC: it only works out the new rectangle, and the object draws the band
  // from it. m_PuntoCart keeps the starting place until the release.
  m_pTracker->OnMouseMove(nFlags, point, nullptr, lParam);
  const CRect r = m_pTracker->GetRectBanda();
  if (m_bBanda) DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
  m_ptBanda[0] = r.TopLeft();
  m_ptBanda[1] = r.BottomRight();
  m_bBanda = TRUE;
  DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
  return 1;
}

int COGBasico::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    if (m_nPuntosColocados != 1) return 0;
    if (m_bBanda) DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
    m_bBanda = FALSE;
    m_nPuntosColocados = 2;
    // The second point is where the button was released, not the last mouse move. From here on the
    // chart points exist, and clearing m_bDibujando lets Pintar draw the object.
    SetPuntosPixel(m_PuntoCart[0], point);
    m_bDibujando = FALSE;
    m_bRatonPulsado = FALSE;
    RecalcRegion();
    CalcularTracker(0);
    return 1;
  }
  if (!m_bArrastrando || m_pTracker == nullptr) return 0;
  // The tracker closes the drag first, so that the rectangle read below is the final one.
  m_pTracker->OnLButtonUp(nFlags, point, nullptr, lParam);
  if (m_bBanda) DibujarXOR(pDC, m_ptBanda[0], m_ptBanda[1]);
  m_bBanda = FALSE;
  m_bTrackerEnUso = FALSE;
  CRect r;
  m_pTracker->GetRectTracker(&r);
  // A click that moved nothing skips the conversion: passing the points through pixels would
  // otherwise shift their prices by rounding. The return value tells the caller whether the object
  // changed.
  const bool cambio = r.TopLeft() != m_PuntoCart[0] || r.BottomRight() != m_PuntoCart[1];
  if (cambio) SetPuntosPixel(r.TopLeft(), r.BottomRight());
  RecalcRegion();
  SoltarTracker(pDC);
  return cambio ? 1 : 0;
}

int COGBasico::OnSetCursor(CWnd*, UINT, UINT, CPoint point, LPARAM) { return CursorTracker(point); }

CString COGBasico::GetCommand() {
  CCmdGenerator cmd;
  cmd.SetCommand(CObjetoGrafico::GetCommand());
  // The order of this table matters: SetCommand finds point and field by arithmetic on the id,
  // counting from CAMPO_OGB_FECHA1, so the eight ids must stay consecutive in this order.
  const int campos[2][4] = {{CAMPO_OGB_FECHA1, CAMPO_OGB_HORA1, CAMPO_OGB_PRECIO1, CAMPO_OGB_EXTRA1},
                            {CAMPO_OGB_FECHA2, CAMPO_OGB_HORA2, CAMPO_OGB_PRECIO2, CAMPO_OGB_EXTRA2}};
  for (int i = 0; i < 2; ++i) {
    cmd.Add(campos[i][0], m_Punto[i].Fecha);
    cmd.Add(campos[i][1], m_Punto[i].Hora);
    cmd.Add(campos[i][2], m_Punto[i].Precio, 10);
    cmd.Add(campos[i][3], m_Punto[i].nBarrasExtra);
  }
  cmd.Add(CAMPO_OGB_ESTADO, m_bDibujando ? m_nPuntosColocados : 2);
  return cmd.GetCommand();
}

void COGBasico::SetCommand(CString strCommand) {
  CObjetoGrafico::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  // Works on copies, so a damaged command cannot leave a point half changed. A field that is
  // absent keeps the object's present value.
  st_punto puntos[2] = {m_Punto[0], m_Punto[1]};
  int leidos[2] = {0, 0};  // bits: 1 date, 2 time, 4 price
  int pos = 0;
  CString id, valor;
  long long n = 0;
  double d = 0;
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0;
    if (!orv::campos::LeerEntero(id, CAMPO_OGB_FECHA1, CAMPO_OGB_ESTADO, campo)) continue;
    // k / 4 is the point and k % 4 the field: k = 6 gives point 1, field 2, the price of the
    // second point.
    const int k = static_cast<int>(campo) - CAMPO_OGB_FECHA1;
    if (k >= 8) continue;  // the state follows from the points
    const int i = k / 4;
    switch (k % 4) {
      case 0:
        // The comma ties both assignments to the if: the bit is set only when the value was
        // readable and in range.
        if (orv::campos::LeerEntero(valor, 0, 99991231, n)) puntos[i].Fecha = static_cast<long>(n), leidos[i] |= 1;
        break;
      case 1:
        if (orv::campos::LeerEntero(valor, 0, 235959, n)) puntos[i].Hora = static_cast<long>(n), leidos[i] |= 2;
        break;
      case 2:
        if (orv::campos::LeerDoble(valor, d)) puntos[i].Precio = d, leidos[i] |= 4;
        break;
      case 3:
        if (orv::campos::LeerEntero(valor, -100000000, 100000000, n)) puntos[i].nBarrasExtra = static_cast<long>(n);
        break;
    }
  }
  // A point is taken only whole (date, time and price).
  for (int i = 0; i < 2; ++i)
    if (leidos[i] == 7) m_Punto[i] = puntos[i];
  // Placement ends only with both points whole. The pixels are not renewed here; the next Pintar
  // or OnChangeEV does it.
  if (leidos[0] == 7 && leidos[1] == 7) {
    m_nPuntosColocados = 2;
    m_bDibujando = FALSE;
  }
}

void COGBasico::OnChangeEV(int) {
  // During placement m_Punto is not set yet, and converting it would overwrite the pixels the user
  // is placing.
  if (m_bDibujando) return;
  m_PuntoCart[0] = TransformPoint(m_Punto[0]);
  m_PuntoCart[1] = TransformPoint(m_Punto[1]);
  RecalcRegion();
  CalcularTracker(0);
}

// The argument is an offset in pixels, not a position. The chart points are derived again from the
// shifted pixels.
void COGBasico::Move(CPoint point) {
  SetPuntosPixel(m_PuntoCart[0] + point, m_PuntoCart[1] + point);
  RecalcRegion();
  CalcularTracker(0);
}

void COGBasico::SaveStatus() {
  for (int i = 0; i < 2; ++i) {
    m_PuntoGuardado[i] = m_Punto[i];
    m_PuntoCartGuardado[i] = m_PuntoCart[i];
  }
  m_bPuntosGuardados = TRUE;
}

void COGBasico::RestoreStatus() {
  // Does nothing before a first SaveStatus. The flag stays set, so the same saved state can be
  // restored more than once.
  if (!m_bPuntosGuardados) return;
  for (int i = 0; i < 2; ++i) {
    m_Punto[i] = m_PuntoGuardado[i];
    m_PuntoCart[i] = m_PuntoCartGuardado[i];
  }
  RecalcRegion();
  CalcularTracker(0);
}

void COGBasico::GetPuntosCart(CArray<CPoint>& puntos, int) {
  puntos.SetSize(2);
  puntos[0] = m_PuntoCart[0];
  puntos[1] = m_PuntoCart[1];
}

// Fewer than two points are ignored and further ones are not read. Only the region is rebuilt
// here; the tracker's rectangle follows with the next paint.
void COGBasico::SetPuntosCart(CArray<CPoint>& puntos, int) {
  if (puntos.GetSize() < 2) return;
  SetPuntosPixel(puntos[0], puntos[1]);
  RecalcRegion();
}

void COGBasico::GetPuntos(CArray<st_punto>& puntos, int) {
  puntos.SetSize(2);
  puntos[0] = m_Punto[0];
  puntos[1] = m_Punto[1];
}

void COGBasico::SetPuntos(CArray<st_punto>& puntos, int) {
  if (puntos.GetSize() < 2) return;
  m_Punto[0] = puntos[0];
  m_Punto[1] = puntos[1];
  m_PuntoCart[0] = TransformPoint(m_Punto[0]);
  m_PuntoCart[1] = TransformPoint(m_Punto[1]);
  RecalcRegion();
}

// Interpolates the price linearly over bar positions, not over dates. With 100 at position 10 and
// 110 at position 20, a current bar at 25 gives 100 + 10 * 15 / 10 = 115. There is no value when a
// point has no position or when both share one, which would divide by zero.
double COGBasico::ObtenerValorPrecio(int) {
  const double p1 = PosicionDePunto(m_Punto[0]);
  const double p2 = PosicionDePunto(m_Punto[1]);
  if (std::isnan(p1) || std::isnan(p2) || p1 == p2) return YRB_SIN_VALOR;
  // The current bar: the price source's last bar, at its position in the chart.
  double actual = -1;
  if (m_pFuente != nullptr && m_pFuente->GetTotalDatos(0) > 0) {
    const int ultima = m_pFuente->GetTotalDatos(0) - 1;
    const long fecha = m_pFuente->GetDatos(ultima, CAMPO_FECHA, 0).i;
    const long hora = m_pFuente->GetDatos(ultima, CAMPO_HORA, 0).i;
    // The chart manager needs no check at this point: without one PosicionDePunto answers NaN and
    // the method has already returned.
    actual = static_cast<double>(m_pAdmGrafico->GetPosicionEV(fecha, hora, 0));
  } else if (CYrbEV* ev = m_pAdmGrafico->GetEspacioVirtual(); ev != nullptr) {
    // Without source data the last bar of the virtual space counts as current. An empty space
    // gives -1, which ends as no value below.
    actual = static_cast<double>(ev->GetTotalBarrasEV() - 1);
  }
  if (actual < 0) return YRB_SIN_VALOR;
  const double v1 = m_Punto[0].Precio, v2 = m_Punto[1].Precio;
  return v1 + (v2 - v1) * (actual - p1) / (p2 - p1);
}

// ---- COGBasicoNpt ---------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COGBasicoNpt, CObjetoGrafico)

COGBasicoNpt::COGBasicoNpt(int nPuntos, CRect* pRect, CVentanaGraficoAbstract* pVentana,
                           CAdmGraficoAbstract* pAdmGrafico, CFuenteDatos* pFuente, CObjetoGrafico* pPadre,
                           CControlEscalaAbstract* pEscala, int nReservado)
    : CObjetoGrafico(pVentana, pAdmGrafico, pFuente, pPadre, pEscala, nReservado),
      m_nPuntos(std::clamp(nPuntos, 1, 64)) {
  // The number of points is held to 1..64, the same range SetCommand accepts for its count, and
  // both arrays get that size here, so loops up to m_nPuntos stay inside them.
  m_bDibujando = TRUE;
  m_aPuntos.SetSize(m_nPuntos);
  m_aPuntosCart.SetSize(m_nPuntos);
  if (pRect != nullptr) {
    m_rect = *pRect;
    for (int i = 0; i < m_nPuntos; ++i) m_aPuntosCart[i] = pRect->TopLeft();
  }
}

COGBasicoNpt::~COGBasicoNpt() = default;

// Top left corner of the box around the points; MaxCoorXY gives the opposite one. Starting from
// INT_MAX lets the first point set both values, and an empty array gives (0, 0) instead of that
// start value.
CPoint COGBasicoNpt::MinCoorXY() const {
  CPoint p(INT_MAX, INT_MAX);
  for (int i = 0; i < m_aPuntosCart.GetSize(); ++i) {
    p.x = std::min(p.x, m_aPuntosCart[i].x);
    p.y = std::min(p.y, m_aPuntosCart[i].y);
  }
  return m_aPuntosCart.GetSize() > 0 ? p : CPoint(0, 0);
}

CPoint COGBasicoNpt::MaxCoorXY() const {
  CPoint p(INT_MIN, INT_MIN);
  for (int i = 0; i < m_aPuntosCart.GetSize(); ++i) {
    p.x = std::max(p.x, m_aPuntosCart[i].x);
    p.y = std::max(p.y, m_aPuntosCart[i].y);
  }
  return m_aPuntosCart.GetSize() > 0 ? p : CPoint(0, 0);
}

// Extra pixels are ignored, and missing ones leave the remaining points alone. pPuntos may be the
// object's own pixel array, as in Move: each element is then copied onto itself.
void COGBasicoNpt::SetPuntosPixel(const CPoint* pPuntos, int n) {
  for (int i = 0; i < n && i < m_nPuntos; ++i) {
    m_aPuntosCart[i] = pPuntos[i];
    m_aPuntos[i] = TransformPoint(pPuntos[i]);
  }
}

void COGBasicoNpt::Dibujar(CDC* pDC, CPoint* pPuntos) {
  // During placement the line runs through the placed points plus the one following the mouse:
  // with 2 of 5 placed, n is 3. The result depends on m_nPuntosColocados, so a band must be erased
  // before that count changes.
  const int n = m_bDibujando ? std::min(m_nPuntosColocados + 1, m_nPuntos) : m_nPuntos;
  if (n == 1) {
    pDC->SetPixel(pPuntos[0], m_crColor);
    return;
  }
  pDC->Polyline(pPuntos, n);
}

void COGBasicoNpt::RedibujarBanda(CDC* pDC) {
  if (pDC == nullptr || !m_bBanda) return;
  // There are two kinds of band: during placement it is drawn from the pixel array itself, during
  // a drag from the separate copy m_aBanda.
  DibujarXOR(pDC, m_bDibujando ? m_aPuntosCart.GetData() : m_aBanda.GetData());
}

void COGBasicoNpt::DibujarXOR(CDC* pDC, CPoint* pPuntos) {
  DibujarConPluma(pDC, m_crArrastre, true, [&] { Dibujar(pDC, pPuntos); });
}

void COGBasicoNpt::CrearRegion(CPoint* pPuntos) {
  m_Region.DeleteObject();
  m_Region.CreateEmptyRgn();
  const int n = GetNumPuntos();
  CRect panel;
  GetCoordenadasVentana(&panel);
  // Joins the bands of all segments into one region. The loop runs at least once, so a single
  // point is paired with itself and gets a square around it. A segment wholly outside the pane
  // adds nothing.
  for (int i = 0; i < std::max(1, n - 1); ++i) {
    CPoint a = pPuntos[i], b = pPuntos[std::min(i + 1, n - 1)];
    if (!panel.IsRectEmpty() && !RecortarAlPanel(a, b, panel)) continue;
    CPoint poligono[4];
    COGBasico::PoligonoBanda(a, b, kBanda, poligono);
    CRgn tramo;
    tramo.CreatePolygonRgn(poligono, 4, WINDING);
    m_Region.CombineRgn(&m_Region, &tramo, RGN_OR);
  }
  if (m_pTracker != nullptr) m_pTracker->SetRegion(&m_Region);
}

void COGBasicoNpt::BorrarRegion() {
  m_Region.DeleteObject();
  m_Region.CreateEmptyRgn();
  if (m_pTracker != nullptr) m_pTracker->SetRegion(nullptr);
}

void COGBasicoNpt::RecalcRegion() { CrearRegion(m_aPuntosCart.GetData()); }

void COGBasicoNpt::CalcularTracker(int) {
  if (m_pTracker == nullptr) SetTracker(TrackerDosPuntos());
  // The tracker holds the box around all points, so dragging a handle scales the whole figure
  // instead of moving one point.
  const CPoint a = MinCoorXY(), b = MaxCoorXY();
  CRect r(a.x, a.y, b.x, b.y);
  m_pTracker->SetBandaPropia(FALSE);
  if (!m_pTracker->CambiandoTamano() && !m_pTracker->Moviendo()) m_pTracker->SetRectTracker(&r);
  m_pTracker->SetSeleccionar(m_bSeleccionado, 0, nullptr);
  m_pTracker->SetRegion(m_Region.GetSafeHandle() != nullptr ? &m_Region : nullptr);
}

void COGBasicoNpt::Pintar(CDC* pDC, int, int) {
  if (pDC == nullptr || !m_bVisible) return;
  // Until the last point is placed the chart points are not set, and converting them would destroy
  // the pixels being placed.
  if (m_bDibujando && m_nPuntosColocados < m_nPuntos) return;
  for (int i = 0; i < m_nPuntos; ++i) m_aPuntosCart[i] = TransformPoint(m_aPuntos[i]);
  DibujarConPluma(pDC, m_crColor, false, [&] { Dibujar(pDC, m_aPuntosCart.GetData()); });
  RecalcRegion();
  CalcularTracker(0);
}

void COGBasicoNpt::OnHighLight(CDC* pDC, int bSuprimir, int, int) { ResaltarTracker(pDC, bSuprimir); }

int COGBasicoNpt::PtInObject(CPoint point) { return PtEnRegionOTracker(point); }

int COGBasicoNpt::OnLButtonDown(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    if (m_nPuntosColocados == 0) {
      // All points start on the press, so those not yet placed have a defined pixel.
      for (int i = 0; i < m_nPuntos; ++i) m_aPuntosCart[i] = point;
      m_nPuntosColocados = 1;
      m_bRatonPulsado = TRUE;
      // A one-point object is complete with its first press and needs neither band nor release.
      if (m_nPuntosColocados == m_nPuntos) {
        SetPuntosPixel(m_aPuntosCart.GetData(), m_nPuntos);
        m_bDibujando = FALSE;
        m_bRatonPulsado = FALSE;
        RecalcRegion();
        CalcularTracker(0);
        return 1;
      }
      m_bBanda = TRUE;
      DibujarXOR(pDC, m_aPuntosCart.GetData());
    }
    return 1;
  }
  if (!PulsarTracker(nFlags, point, pDC, lParam)) return 0;
  m_bTrackerEnUso = TRUE;
  // The band gets its own copy, because m_aPuntosCart must keep the starting place for
  // MapearPuntos during the drag.
  m_aBanda.Copy(m_aPuntosCart);
  m_bBanda = TRUE;
  DibujarXOR(pDC, m_aBanda.GetData());
  return 1;
}

namespace {

// The points of a rectangle mapped onto another (a move offsets them, a resize scales them).
void MapearPuntos(const CArray<CPoint>& origen, const CRect& antes, const CRect& ahora, CArray<CPoint>& destino) {
  destino.SetSize(origen.GetSize());
  auto mapear = [](LONG v, LONG a0, LONG a1, LONG b0, LONG b1) {
    // A box without width or height cannot be scaled, since that would divide by zero, so the
    // value is only shifted.
    if (a1 == a0) return v + (b0 - a0);
    // Keeps the relative place within the box: 25 in 0..100 becomes 50 in 0..200, and 55 in
    // 30..130.
    return static_cast<LONG>(b0 + CObjetoGrafico::Redondear(static_cast<double>(v - a0) * (b1 - b0) / (a1 - a0)));
  };
  for (INT_PTR i = 0; i < origen.GetSize(); ++i) {
    destino[i].x = mapear(origen[i].x, antes.left, antes.right, ahora.left, ahora.right);
    destino[i].y = mapear(origen[i].y, antes.top, antes.bottom, ahora.top, ahora.bottom);
  }
}

}  // namespace

int COGBasicoNpt::OnMouseMove(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    if (m_nPuntosColocados < 1 || m_nPuntosColocados >= m_nPuntos) return 0;
    if (m_bBanda) DibujarXOR(pDC, m_aPuntosCart.GetData());
    // Every point not yet placed follows the mouse; the band shows the first of them.
    for (int i = m_nPuntosColocados; i < m_nPuntos; ++i) m_aPuntosCart[i] = point;
    m_bBanda = TRUE;
    DibujarXOR(pDC, m_aPuntosCart.GetData());
    return 1;
  }
  if (!m_bArrastrando || m_pTracker == nullptr) return 0;
  CRect antes;
  // Read before the tracker handles the move, as the reference box for the mapping. The points are
  // mapped from m_aPuntosCart and not from the last band, so rounding does not add up from one
  // move to the next.
  m_pTracker->GetRectTracker(&antes);
  m_pTracker->OnMouseMove(nFlags, point, nullptr, lParam);
  if (m_bBanda) DibujarXOR(pDC, m_aBanda.GetData());
  MapearPuntos(m_aPuntosCart, antes, m_pTracker->GetRectBanda(), m_aBanda);
  m_bBanda = TRUE;
  DibujarXOR(pDC, m_aBanda.GetData());
  return 1;
}

int COGBasicoNpt::OnLButtonUp(UINT nFlags, CPoint point, CDC* pDC, LPARAM lParam) {
  if (m_bDibujando) {
    if (m_nPuntosColocados == 0) {
      // A release before any press (a tool fed its creation point) places the first point.
      for (int i = 0; i < m_nPuntos; ++i) m_aPuntosCart[i] = point;
      m_nPuntosColocados = 1;
    } else if (m_nPuntosColocados < m_nPuntos && point != m_aPuntosCart[m_nPuntosColocados - 1]) {
      // Erased before the points and the count change, because Dibujar derives the length of the
      // line from the count.
      if (m_bBanda) DibujarXOR(pDC, m_aPuntosCart.GetData());
      m_bBanda = FALSE;
      for (int i = m_nPuntosColocados; i < m_nPuntos; ++i) m_aPuntosCart[i] = point;
      ++m_nPuntosColocados;
      if (m_nPuntosColocados < m_nPuntos) {
        m_bBanda = TRUE;
        DibujarXOR(pDC, m_aPuntosCart.GetData());
      }
    }
    // Also reached by a one-point object whose first event is a release.
    if (m_nPuntosColocados >= m_nPuntos) {
      SetPuntosPixel(m_aPuntosCart.GetData(), m_nPuntos);
      m_bDibujando = FALSE;
      m_bRatonPulsado = FALSE;
      RecalcRegion();
      CalcularTracker(0);
    }
    return 1;
  }
  if (!m_bArrastrando || m_pTracker == nullptr) return 0;
  CRect antes;
  // The box must be read before OnLButtonUp, which lets the tracker take its final rectangle; the
  // points are mapped from this one to that one.
  m_pTracker->GetRectTracker(&antes);
  m_pTracker->OnLButtonUp(nFlags, point, nullptr, lParam);
  if (m_bBanda) DibujarXOR(pDC, m_aBanda.GetData());
  m_bBanda = FALSE;
  m_bTrackerEnUso = FALSE;
  CRect ahora;
  m_pTracker->GetRectTracker(&ahora);
  const bool cambio = ahora != antes;
  if (cambio) {
    CArray<CPoint> nuevos;
    MapearPuntos(m_aPuntosCart, antes, ahora, nuevos);
    SetPuntosPixel(nuevos.GetData(), static_cast<int>(nuevos.GetSize()));
  }
  RecalcRegion();
  SoltarTracker(pDC);
  return cambio ? 1 : 0;
}

int COGBasicoNpt::OnSetCursor(CWnd*, UINT, UINT, CPoint point, LPARAM) { return CursorTracker(point); }

CString COGBasicoNpt::GetCommand() {
  CCmdGenerator cmd;
  cmd.SetCommand(CObjetoGrafico::GetCommand());
  // The count goes first because SetCommand skips point fields until it has read one. The same ids
  // repeat for every point, and the date has to lead, as it is what opens a new point on reading.
  cmd.Add(CAMPO_OGN_NUM_PUNTOS, m_nPuntos);
  for (int i = 0; i < m_nPuntos; ++i) {
    cmd.Add(CAMPO_OGN_FECHA, m_aPuntos[i].Fecha);
    cmd.Add(CAMPO_OGN_HORA, m_aPuntos[i].Hora);
    cmd.Add(CAMPO_OGN_PRECIO, m_aPuntos[i].Precio, 10);
    cmd.Add(CAMPO_OGN_EXTRA, m_aPuntos[i].nBarrasExtra);
  }
  return cmd.GetCommand();
}

void COGBasicoNpt::SetCommand(CString strCommand) {
  CObjetoGrafico::SetCommand(strCommand);
  CCmdGenerator cmd;
  cmd.SetCommand(strCommand);
  int pos = 0;
  CString id, valor;
  long long n = 0;
  double d = 0;
  int esperados = -1;
  CArray<st_punto> puntos;
  int completos = 0;  // points with date, time and price
  int parte = 0;      // bits of the point being read
  while (cmd.GetNextCampo(pos, id, valor)) {
    long long campo = 0;
    if (!orv::campos::LeerEntero(id, CAMPO_OGN_NUM_PUNTOS, CAMPO_OGN_EXTRA, campo)) continue;
    // A count starts the list afresh, so if a command holds several valid ones, the last decides.
    if (campo == CAMPO_OGN_NUM_PUNTOS) {
      if (orv::campos::LeerEntero(valor, 1, 64, n)) {
        esperados = static_cast<int>(n);
        puntos.RemoveAll();
        completos = 0;
        parte = 0;
      }
      continue;
    }
    if (esperados < 0) continue;
    if (campo == CAMPO_OGN_FECHA) {
      // Dates beyond the announced number of points are skipped, so the list cannot outgrow the
      // count.
      if (completos >= esperados || !orv::campos::LeerEntero(valor, 0, 99991231, n)) continue;
      puntos.Add(st_punto{static_cast<long>(n), 0, 0.0, 0});
      parte = 1;
    } else if (puntos.GetSize() > completos) {
      st_punto& p = puntos[puntos.GetSize() - 1];
      if (campo == CAMPO_OGN_HORA && orv::campos::LeerEntero(valor, 0, 235959, n)) {
        p.Hora = static_cast<long>(n);
        parte |= 2;
      } else if (campo == CAMPO_OGN_PRECIO && orv::campos::LeerDoble(valor, d)) {
        p.Precio = d;
        parte |= 4;
      } else if (campo == CAMPO_OGN_EXTRA && orv::campos::LeerEntero(valor, -100000000, 100000000, n)) {
        p.nBarrasExtra = static_cast<long>(n);
      }
      // 1 (date) + 2 (time) + 4 (price) = 7 closes the point. One that lacks its time or price is
      // not counted.
      if (parte == 7) {
        ++completos;
        parte = 0;
      }
    }
  }
  // The points are taken only when every one of them came whole.
  if (esperados == m_nPuntos && completos == m_nPuntos) {
    for (int i = 0; i < m_nPuntos; ++i) m_aPuntos[i] = puntos[i];
    m_nPuntosColocados = m_nPuntos;
    m_bDibujando = FALSE;
  }
}

void COGBasicoNpt::OnChangeEV(int) {
  if (m_bDibujando) return;
  for (int i = 0; i < m_nPuntos; ++i) m_aPuntosCart[i] = TransformPoint(m_aPuntos[i]);
  RecalcRegion();
  CalcularTracker(0);
}

void COGBasicoNpt::Move(CPoint point) {
  for (int i = 0; i < m_nPuntos; ++i) m_aPuntosCart[i] += point;
  // The shifted pixels are converted back, so the chart points follow the move and the next paint
  // keeps it.
  SetPuntosPixel(m_aPuntosCart.GetData(), m_nPuntos);
  RecalcRegion();
  CalcularTracker(0);
}

void COGBasicoNpt::SaveStatus() {
  // Only the chart points are saved. RestoreStatus works the pixels out again from them, so they
  // fit the scale and scroll at that time.
  m_aPuntosGuardados.Copy(m_aPuntos);
  m_bPuntosGuardados = TRUE;
}

void COGBasicoNpt::RestoreStatus() {
  if (!m_bPuntosGuardados || m_aPuntosGuardados.GetSize() != m_nPuntos) return;
  m_aPuntos.Copy(m_aPuntosGuardados);
  for (int i = 0; i < m_nPuntos; ++i) m_aPuntosCart[i] = TransformPoint(m_aPuntos[i]);
  RecalcRegion();
  CalcularTracker(0);
}

void COGBasicoNpt::GetPuntosCart(CArray<CPoint>& puntos, int) { puntos.Copy(m_aPuntosCart); }

void COGBasicoNpt::SetPuntosCart(CArray<CPoint>& puntos, int) {
  SetPuntosPixel(puntos.GetData(), static_cast<int>(puntos.GetSize()));
  RecalcRegion();
}

void COGBasicoNpt::GetPuntos(CArray<st_punto>& puntos, int) { puntos.Copy(m_aPuntos); }

void COGBasicoNpt::SetPuntos(CArray<st_punto>& puntos, int) {
  // A shorter list changes only the leading points, and extra entries are ignored.
  for (int i = 0; i < m_nPuntos && i < puntos.GetSize(); ++i) {
    m_aPuntos[i] = puntos[i];
    m_aPuntosCart[i] = TransformPoint(m_aPuntos[i]);
  }
  RecalcRegion();
}
