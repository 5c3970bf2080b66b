/*
 * Turns presses, moves and releases of the left button into a moved or resized rectangle, and
 * draws the handles and dotted band that show it. A press on a selected tracker chooses between
 * moving and resizing and stores the press point and starting rectangle. Each mouse move computes
 * a band from those two, corrected by minimum size and limits; only the release writes it to the
 * tracker. The bar tracker shares the selection state but places its handles by bar position and
 * value, and its mouse methods hold a handle without moving anything.
 */
#include "chartbase/trackerbasico.h"

#include "chartbase/controlescalaabstract.h"
#include "ui/core/cursors.h"
#include "ui/gdi/dc.h"

#include <algorithm>
#include <cstdlib>

namespace {

int Signo(int v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Works on a copy: without a minimum size a drag may leave left beyond right, and the stored
// rectangle keeps that orientation.
CRect Normalizado(CRect r) {
  r.NormalizeRect();
  return r;
}

}  // namespace

// ---- CTrackerBasico -----------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTrackerBasico, CObjectGDI)

CTrackerBasico::CTrackerBasico(CArray<AFX_SELECCIONINFO>* pHandles, int nColumnas, int nFilas) {
  if (pHandles != nullptr) m_handles.Copy(*pHandles);
  SetMalla(nColumnas, nFilas);
  // Has to follow the copy of the handles, since cursors are chosen from their edge masks.
  AsignarCursoresDefecto();
}

CTrackerBasico::~CTrackerBasico() = default;

void CTrackerBasico::SetMalla(int nColumnas, int nFilas) {
  // A grid of 0 or less becomes 1, because GetRectHandle divides by these numbers.
  m_nColumnas = nColumnas > 0 ? nColumnas : 1;
  m_nFilas = nFilas > 0 ? nFilas : 1;
}

void CTrackerBasico::SetHandleNumero(AFX_SELECCIONINFO handle, UINT n) {
  // Writing past the end grows the list: handle 9 in a list of 8 makes it 10 long and leaves
  // handle 8 blank.
  if (n >= static_cast<UINT>(m_handles.GetSize())) SetMaxElementos(static_cast<int>(n) + 1);
  m_handles[n] = handle;
  m_cursores[n] = nullptr;
  // This chooses the cursor of every handle again, so one set through SetCursorHandle must be set
  // after this call.
  AsignarCursoresDefecto();
}

void CTrackerBasico::SetMaxElementos(int n) {
  if (n < 0) n = 0;
  const INT_PTR antes = m_handles.GetSize();
  m_handles.SetSize(n);
  // A blank handle is neither visible nor active, so it is not drawn and cannot be hit. The cursor
  // list below is kept at the same length.
  for (INT_PTR i = antes; i < n; ++i) m_handles[i] = AFX_SELECCIONINFO{0, 0, 0, 0, 0, 0};
  m_cursores.SetSize(n);
  for (INT_PTR i = antes; i < n; ++i) m_cursores[i] = nullptr;
}

AFX_SELECCIONINFO CTrackerBasico::GetHandleInfo(int n) const {
  return n >= 0 && n < m_handles.GetSize() ? m_handles[n] : AFX_SELECCIONINFO{0, 0, 0, 0, 0, 0};
}

CRect CTrackerBasico::GetRectHandle(int n) const {
  if (n < 0 || n >= m_handles.GetSize()) return CRect();
  const AFX_SELECCIONINFO& h = m_handles[n];
  const CRect& r = m_rectTracker;
  // The product is taken in 64 bits so that a very wide rectangle cannot overflow it. The width is
  // signed, so column 0 stays on the left side even when left lies beyond right.
  int cx = r.left + static_cast<int>(static_cast<long long>(r.right - r.left) * h.nColumna / m_nColumnas);
  int cy = r.top + static_cast<int>(static_cast<long long>(r.bottom - r.top) * h.nFila / m_nFilas);
  const int s = m_nHandleSize;
  if (m_bHandlesExternos || GetTipoObject() == TRACKER_PANEL_RECTANGULAR) {
    // Outside the rectangle: beside a corner, beyond an edge.
    const int paso = s / 2 + 1;
    int dx = 0, dy = 0;
    // The sign points away from the opposite side, also in an inverted rectangle. With no width
    // there is no sign, and fixed directions keep the two sides' handles apart. Middle columns get
    // no shift.
    if (h.nColumna == 0) dx = r.left != r.right ? Signo(r.left - r.right) : -1;
    if (h.nColumna >= m_nColumnas) dx = r.left != r.right ? Signo(r.right - r.left) : 1;
    if (h.nFila == 0) dy = r.top != r.bottom ? Signo(r.top - r.bottom) : -1;
    if (h.nFila >= m_nFilas) dy = r.top != r.bottom ? Signo(r.bottom - r.top) : 1;
    cx += dx * paso;
    cy += dy * paso;
  }
  // The side is exactly s whether odd or even: size 7 runs from cx - 3 up to, but not including,
  // cx + 4.
  return CRect(cx - s / 2, cy - s / 2, cx - s / 2 + s, cy - s / 2 + s);
}

int CTrackerBasico::BuscarHandlePorPunto(CPoint point) const {
  // Goes backwards because handles are drawn in ascending order: where two overlap, the one on top
  // wins.
  for (int i = static_cast<int>(m_handles.GetSize()) - 1; i >= 0; --i) {
    // Either flag is enough for a hit, so an active handle can be grabbed even when it is not
    // drawn.
    if (!m_handles[i].nVisible && !m_handles[i].nActivo) continue;
    CRect r = GetRectHandle(i);
    r.InflateRect(1, 1);  // a pixel of tolerance around the square
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

int CTrackerBasico::EstaPuntoSobreTracker(CPoint point) const {
  // Handles come first, since they overlap the inside and may also stick out of the rectangle.
  if (BuscarHandlePorPunto(point) >= 0) return TRACKER_EN_HANDLE;
  // A region, once set, decides the inside on its own, and the rectangle no longer counts.
  if (m_bRegion) return m_region.PtInRegion(point) ? TRACKER_DENTRO : TRACKER_FUERA;
  // PtInRect finds nothing in an inverted rectangle, hence the normalised copy.
  return Normalizado(m_rectTracker).PtInRect(point) ? TRACKER_DENTRO : TRACKER_FUERA;
}

void CTrackerBasico::SetRectTracker(CRect* pRect) {
  if (pRect != nullptr) m_rectTracker = *pRect;
}

void CTrackerBasico::SetRegion(CRgn* pRegion) {
  // CopyRgn copies into a region that already exists, so an empty one is made the first time.
  if (m_region.GetSafeHandle() == nullptr) m_region.CreateEmptyRgn();
  if (pRegion == nullptr || pRegion->GetSafeHandle() == nullptr) {
    m_bRegion = FALSE;
    return;
  }
  m_region.CopyRgn(pRegion);
  m_bRegion = TRUE;
}

void CTrackerBasico::ActivaLimites(CRect* pRect) {
  m_bLimites = pRect != nullptr ? TRUE : FALSE;
  // Normalised because the clipping later needs each lower bound to be no greater than its upper
  // one.
  if (pRect != nullptr) m_rectLimites = Normalizado(*pRect);
}

void CTrackerBasico::SetSeleccionar(int bSeleccionado, int bRepintar, CDC* pDC) {
  m_bSeleccionado = bSeleccionado ? TRUE : FALSE;
  if (!m_bSeleccionado) {
    // Losing the selection abandons a drag in progress; the rectangle stays where it was, as only
    // the release changes it.
    m_bCambiandoTamano = m_bMoviendo = FALSE;
    m_nBordes = 0;
    m_nHandleActivo = -1;
  }
  if (bRepintar && pDC != nullptr && m_bSeleccionado) DrawRectTracker(pDC);
}

// Starts a resize with no press on a handle, for instance for an object being stretched as it is
// created; the usual move and release then carry it on.
void CTrackerBasico::SetCambiandoTamano(int bFlag, int nBordes) {
  if (!bFlag) {
    m_bCambiandoTamano = FALSE;
    m_nBordes = 0;
    return;
  }
  m_bCambiandoTamano = TRUE;
  m_bMoviendo = FALSE;
  m_nBordes = nBordes & (BORDE_IZQUIERDO | BORDE_DERECHO | BORDE_SUPERIOR | BORDE_INFERIOR);
  m_rectAnterior = m_rectTracker;
  m_rectBanda = m_rectTracker;
  // The press point: the corner or edge that follows, so the first move places it at the pointer.
  m_ptPulsacion.x = (m_nBordes & BORDE_IZQUIERDO) ? m_rectTracker.left : m_rectTracker.right;
  // An axis with no edge in the mask gets the right or bottom side as press point, which has no
  // effect because that displacement is not applied to any edge.
  m_ptPulsacion.y = (m_nBordes & BORDE_SUPERIOR) ? m_rectTracker.top : m_rectTracker.bottom;
}

// Adds the whole displacement since the press to the starting rectangle, not to the last band, so
// corrections never pile up and going back to the press point restores it. A move is a resize in
// which all four edges follow.
CRect CTrackerBasico::CalcularRectArrastre(CPoint pt) const {
  const int dx = pt.x - m_ptPulsacion.x;
  const int dy = pt.y - m_ptPulsacion.y;
  CRect r = m_rectAnterior;
  const int bordes = m_bMoviendo ? (BORDE_IZQUIERDO | BORDE_DERECHO | BORDE_SUPERIOR | BORDE_INFERIOR) : m_nBordes;
  if (bordes & BORDE_IZQUIERDO) r.left += dx;
  if (bordes & BORDE_DERECHO) r.right += dx;
  if (bordes & BORDE_SUPERIOR) r.top += dy;
  if (bordes & BORDE_INFERIOR) r.bottom += dy;
  return r;
}

// Corrects a dragged rectangle in place: first the minimum size, then the limits, which therefore
// have the last word.
void CTrackerBasico::NormalizarRectNoMinMax(CRect* pRect, CPoint) {
  CRect& r = *pRect;
  const bool moviendo = m_bMoviendo != FALSE;
  if (m_tamMin.cx > 0 || m_tamMin.cy > 0) {
    // A rectangle with a minimum size is a box: normalised, and the edges that follow the pointer
    // keep the size.
    r.NormalizeRect();
    if (r.Width() < m_tamMin.cx) {
      // The missing width is added on the side being dragged, so the opposite edge stays fixed:
      // left dragged to 150 against right 200 with a minimum of 120 gives left 80. In other cases
      // the right edge gives way.
      if (!moviendo && (m_nBordes & BORDE_IZQUIERDO) && !(m_nBordes & BORDE_DERECHO))
        r.left = r.right - m_tamMin.cx;
      else
        r.right = r.left + m_tamMin.cx;
    }
    if (r.Height() < m_tamMin.cy) {
      if (!moviendo && (m_nBordes & BORDE_SUPERIOR) && !(m_nBordes & BORDE_INFERIOR))
        r.top = r.bottom - m_tamMin.cy;
      else
        r.bottom = r.top + m_tamMin.cy;
    }
  }
  if (!m_bLimites) return;
  const CRect& l = m_rectLimites;
  // A mask with both sides of an axis shifts the rectangle like a move. Each axis is judged apart,
  // so one may shift while the other is clipped.
  if (moviendo || (m_nBordes & (BORDE_IZQUIERDO | BORDE_DERECHO)) == (BORDE_IZQUIERDO | BORDE_DERECHO)) {
    // A move keeps the size: the rectangle is pushed back inside.
    const CRect n = Normalizado(r);
    int dx = 0;
    if (n.right > l.right) dx = l.right - n.right;
    // Tested with the first correction included, so the left side wins when the box is wider than
    // the limits: 50-450 within 0-300 is first shifted by -150, then set to -50, and ends at
    // 0-400.
    if (n.left + dx < l.left) dx = l.left - n.left;
    r.OffsetRect(dx, 0);
  }
  if (moviendo || (m_nBordes & (BORDE_SUPERIOR | BORDE_INFERIOR)) == (BORDE_SUPERIOR | BORDE_INFERIOR)) {
    const CRect n = Normalizado(r);
    int dy = 0;
    if (n.bottom > l.bottom) dy = l.bottom - n.bottom;
    if (n.top + dy < l.top) dy = l.top - n.top;
    r.OffsetRect(0, dy);
  }
  // A resize clips the edges that follow the pointer.
  auto clip = [](LONG v, LONG lo, LONG hi) { return std::clamp(v, lo, hi); };
  // Also runs after the shift for a mask with both sides, and there cuts a rectangle that is
  // larger than the limits.
  if (!moviendo) {
    if (m_nBordes & BORDE_IZQUIERDO) r.left = clip(r.left, l.left, l.right);
    if (m_nBordes & BORDE_DERECHO) r.right = clip(r.right, l.left, l.right);
    if (m_nBordes & BORDE_SUPERIOR) r.top = clip(r.top, l.top, l.bottom);
    if (m_nBordes & BORDE_INFERIOR) r.bottom = clip(r.bottom, l.top, l.bottom);
  }
}

int CTrackerBasico::OnLButtonDown(UINT, CPoint point, CDC* pDC, LPARAM) {
  if (!m_bSeleccionado) return 0;
  const int h = BuscarHandlePorPunto(point);
  // Resizing needs an active handle with edges in its mask, and permission; a press on a handle
  // that fails one of these moves the box instead.
  if (h >= 0 && m_handles[h].nActivo && m_bPermisoTamano && m_handles[h].nBordes != 0) {
    m_bCambiandoTamano = TRUE;
    m_bMoviendo = FALSE;
    m_nBordes = m_handles[h].nBordes;
  } else if (h >= 0 || EstaPuntoSobreTracker(point) == TRACKER_DENTRO) {
    m_bMoviendo = TRUE;
    m_bCambiandoTamano = FALSE;
    m_nBordes = 0;
  } else {
    return 0;
  }
  // Is -1 when the press was inside the box and not on a handle.
  m_nHandleActivo = h;
  m_ptPulsacion = point;
  m_rectAnterior = m_rectTracker;
  m_rectBanda = m_rectTracker;
  // This first band is the one the next move erases; without it that move would leave a stray
  // outline.
  if (m_bBandaPropia && pDC != nullptr) DibujarBanda(pDC, m_rectBanda);
  return 1;
}

int CTrackerBasico::OnMouseMove(UINT, CPoint point, CDC* pDC, LPARAM) {
  if (!m_bCambiandoTamano && !m_bMoviendo) return 0;
  CRect r = CalcularRectArrastre(point);
  NormalizarRectNoMinMax(&r, point);
  if (m_bBandaPropia && pDC != nullptr) {
    DibujarBanda(pDC, m_rectBanda);  // erases the band drawn before
    DibujarBanda(pDC, r);
  }
  // Stored only after drawing, since the erasing call needs the former rectangle.
  m_rectBanda = r;
  return 1;
}

int CTrackerBasico::OnLButtonUp(UINT, CPoint point, CDC* pDC, LPARAM) {
  if (!m_bCambiandoTamano && !m_bMoviendo) return 0;
  // Computed again from the release point, so a release with no mouse move before it still counts.
  CRect r = CalcularRectArrastre(point);
  NormalizarRectNoMinMax(&r, point);
  if (m_bBandaPropia && pDC != nullptr) DibujarBanda(pDC, m_rectBanda);
  m_rectTracker = r;
  m_rectBanda = r;
  // Cleared only now: the calculation and the correction above both read these flags and the mask.
  m_bCambiandoTamano = m_bMoviendo = FALSE;
  m_nBordes = 0;
  m_nHandleActivo = -1;
  return 1;
}

void CTrackerBasico::DibujarBanda(CDC* pDC, const CRect& rect) {
  if (pDC == nullptr) return;
  CRect r = Normalizado(rect);
  // Around a child window, never under it.
  if (GetTipoObject() == TRACKER_PANEL_RECTANGULAR) r.InflateRect(1, 1);
  CPen pluma(PS_DOT, 1, 0);
  CPen* antes = pDC->SelectObject(&pluma);
  // The empty brush leaves what lies inside the band untouched.
  CGdiObject* brochaAntes = pDC->SelectStockObject(NULL_BRUSH);
  // In this mode a second drawing of the same outline brings back the pixels, which is how the
  // band is erased.
  const int rop = pDC->SetROP2(R2_NOTXORPEN);
  // Rectangle excludes its right and bottom coordinates; the added one puts the line on the stored
  // edges.
  pDC->Rectangle(r.left, r.top, r.right + 1, r.bottom + 1);
  pDC->SetROP2(rop);
  pDC->SelectObject(brochaAntes);
  // The dotted pen must leave the DC before it is destroyed at the end of the method.
  pDC->SelectObject(antes);
}

void CTrackerBasico::DrawRectTracker(CDC* pDC) {
  if (pDC == nullptr || !m_bSeleccionado) return;
  for (int i = 0; i < m_handles.GetSize(); ++i) {
    if (!m_handles[i].nVisible) continue;
    // A square in the handle colour framed by a pixel of white, so that it shows over bars and
    // lines of any colour.
    const CRect r = GetRectHandle(i);
    CRect marco = r;
    marco.InflateRect(1, 1);
    // The larger white square goes first and the handle covers its middle, leaving the frame.
    pDC->FillSolidRect(&marco, RGB(255, 255, 255));
    pDC->FillSolidRect(&r, m_crHandles);
  }
}

void CTrackerBasico::AsignarCursoresDefecto() {
  m_cursores.SetSize(m_handles.GetSize());
  for (int i = 0; i < m_handles.GetSize(); ++i) {
    const int m = m_handles[i].nBordes;
    // Stays for an empty mask and for masks with three or four edges, which have no single
    // direction.
    const char* nombre = IDC_SIZEALL;
    if (m == (BORDE_IZQUIERDO | BORDE_SUPERIOR) || m == (BORDE_DERECHO | BORDE_INFERIOR))
      nombre = IDC_SIZENWSE;
    else if (m == (BORDE_DERECHO | BORDE_SUPERIOR) || m == (BORDE_IZQUIERDO | BORDE_INFERIOR))
      nombre = IDC_SIZENESW;
    else if (m == BORDE_IZQUIERDO || m == BORDE_DERECHO || m == (BORDE_IZQUIERDO | BORDE_DERECHO))
      nombre = IDC_SIZEWE;
    else if (m == BORDE_SUPERIOR || m == BORDE_INFERIOR || m == (BORDE_SUPERIOR | BORDE_INFERIOR))
      nombre = IDC_SIZENS;
    m_cursores[i] = LoadCursor(nullptr, nombre);
  }
}

void CTrackerBasico::SetCursorHandle(int n, HCURSOR hCursor) {
  // A null cursor is accepted: SetCursor then goes on to the test of the whole tracker and shows
  // the four-way arrow.
  if (n >= 0 && n < m_cursores.GetSize()) m_cursores[n] = hCursor;
}

// Answers 1 when it has set a cursor and 0 when the point is off the tracker. Without size
// permission a handle shows the move cursor, in step with what OnLButtonDown does there.
int CTrackerBasico::SetCursor(CPoint point, long) {
  const int h = BuscarHandlePorPunto(point);
  if (h >= 0 && h < m_cursores.GetSize() && m_cursores[h] != nullptr) {
    ::SetCursor(m_bPermisoTamano ? m_cursores[h] : LoadCursor(nullptr, IDC_SIZEALL));
    return 1;
  }
  if (EstaPuntoSobreTracker(point) != TRACKER_FUERA) {
    ::SetCursor(LoadCursor(nullptr, IDC_SIZEALL));
    return 1;
  }
  return 0;
}

// ---- CTrackerBarra ------------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CTrackerBarra, CTrackerBasico)

CTrackerBarra::CTrackerBarra(CControlEscalaAbstract* pEscala, CArray<AFX_SELECCIONINFOBARRA>* pHandles)
    : CTrackerBasico(nullptr, 2, 2), m_pEscala(pEscala) {
  // The base receives no handles; this class keeps its own list, and the methods that place, find
  // and draw them are its own too.
  if (pHandles != nullptr) m_handlesBarra.Copy(*pHandles);
}

CTrackerBarra::~CTrackerBarra() = default;

void CTrackerBarra::SetInicioFinal(int nInicio, int nFinal) {
  m_nInicio = nInicio;
  m_nFinal = nFinal;
}

void CTrackerBarra::SetHandleNumero(AFX_SELECCIONINFOBARRA handle, UINT n) {
  if (n >= static_cast<UINT>(m_handlesBarra.GetSize())) SetMaxElementos(static_cast<int>(n) + 1);
  m_handlesBarra[n] = handle;
}

void CTrackerBarra::SetMaxElementos(int n) {
  if (n < 0) n = 0;
  const INT_PTR antes = m_handlesBarra.GetSize();
  m_handlesBarra.SetSize(n);
  // Blank handles are inactive and invisible until SetHandleNumero fills them.
  for (INT_PTR i = antes; i < n; ++i) m_handlesBarra[i] = AFX_SELECCIONINFOBARRA{0, 0.0, 0, 0, 0, 0};
}

AFX_SELECCIONINFOBARRA CTrackerBarra::GetHandleInfo(int n) const {
  return n >= 0 && n < m_handlesBarra.GetSize() ? m_handlesBarra[n] : AFX_SELECCIONINFOBARRA{0, 0.0, 0, 0, 0, 0};
}

CRect CTrackerBarra::GetRectHandle(int n) const {
  if (m_pEscala == nullptr || n < 0 || n >= m_handlesBarra.GetSize()) return CRect();
  const AFX_SELECCIONINFOBARRA& h = m_handlesBarra[n];
  // Both ends of the range are in view. An empty rectangle stands for a handle that is out of
  // view, and the callers test for it.
  if (h.nPosicion < m_nInicio || h.nPosicion > m_nFinal) return CRect();
  // The scale counts from the first visible bar: position 30 in a view that starts at 20 is asked
  // for as 10.
  const int x = m_pEscala->GetXDeBarra(static_cast<double>(h.nPosicion - m_nInicio));
  const int y = m_pEscala->GetYDePrecio(h.dValor);
  const int s = GetHandleSize();
  return CRect(x - s / 2, y - s / 2, x - s / 2 + s, y - s / 2 + s);
}

int CTrackerBarra::BuscarHandlePorPunto(CPoint point) const {
  for (int i = static_cast<int>(m_handlesBarra.GetSize()) - 1; i >= 0; --i) {
    // Only active handles can be hit here; unlike in the base class, being visible is not enough.
    if (!m_handlesBarra[i].nActivo) continue;
    CRect r = GetRectHandle(i);
    // Must come before the inflation, which would turn an empty rectangle into a small square that
    // could be hit.
    if (r.IsRectEmpty()) continue;
    r.InflateRect(1, 1);
    if (r.PtInRect(point)) return i;
  }
  return -1;
}

void CTrackerBarra::SetSeleccionar(int bSeleccionado, int bRepintar, CDC* pDC) {
  // The base is told not to repaint, so the handles are drawn once, by the line below.
  CTrackerBasico::SetSeleccionar(bSeleccionado, FALSE, nullptr);
  if (bRepintar && pDC != nullptr && bSeleccionado) DrawRectTracker(pDC);
}

int CTrackerBarra::OnLButtonDown(UINT, CPoint point, CDC*, LPARAM) {
  if (!GetSeleccionado()) return 0;
  const int h = BuscarHandlePorPunto(point);
  // There is no inside to grab: a press away from the handles is refused.
  if (h < 0) return 0;
  m_nHandleActivo = h;
  m_ptPulsacion = point;
  return 1;
}

int CTrackerBarra::OnLButtonUp(UINT, CPoint, CDC*, LPARAM) {
  // The held handle is the whole drag state, and a release without one is not taken.
  if (m_nHandleActivo < 0) return 0;
  m_nHandleActivo = -1;
  return 1;
}

// Claims the mouse while a handle is held, but changes no position or value.
int CTrackerBarra::OnMouseMove(UINT, CPoint, CDC*, LPARAM) { return m_nHandleActivo >= 0 ? 1 : 0; }

void CTrackerBarra::DrawRectTracker(CDC* pDC) {
  if (pDC == nullptr || !GetSeleccionado()) return;
  for (int i = 0; i < m_handlesBarra.GetSize(); ++i) {
    if (!m_handlesBarra[i].nVisible) continue;
    const CRect r = GetRectHandle(i);
    // A visible handle may still be out of the bar range, and its empty rectangle is skipped.
    if (!r.IsRectEmpty()) pDC->FillSolidRect(&r, m_crHandles);
  }
}

int CTrackerBarra::SetCursor(CPoint point, long) {
  if (BuscarHandlePorPunto(point) < 0) return 0;
  ::SetCursor(LoadCursor(nullptr, IDC_ARROW));
  return 1;
}
