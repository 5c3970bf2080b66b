// The flower window and its two pictures.
#include "launcher/flor.h"

#include "base/regmsg.h"
#include "imaging/image.h"
#include "profile/profile.h"
#include "ui/core/resources.h"
#include "ui/core/winapp.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/wnddc.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace orv::flor;

namespace {

// The flower: eight petals round a golden heart on a pale sky, a stem and a leaf below. Drawn to
// any size, so that the small picture is the same flower.
void DibujarFlor(QPainter& p, QSize s) {
  // Shapes are placed by fractions of the width and height, which makes one routine serve both
  // sizes.
  const qreal w = s.width();
  const qreal h = s.height();
  p.setRenderHint(QPainter::Antialiasing, true);
  p.fillRect(QRectF(0, 0, w, h), QColor(232, 242, 255));
  // Stem and leaf.
  p.setPen(QPen(QColor(40, 130, 40), std::max<qreal>(1.5, w / 16)));
  p.drawLine(QPointF(w * 0.5, h * 0.55), QPointF(w * 0.5, h));
  QPainterPath hoja;
  hoja.moveTo(w * 0.5, h * 0.86);
  hoja.quadTo(w * 0.62, h * 0.70, w * 0.86, h * 0.74);
  hoja.quadTo(w * 0.70, h * 0.90, w * 0.5, h * 0.86);
  p.setPen(QPen(QColor(20, 100, 20), 1));
  p.setBrush(QColor(70, 170, 60));
  p.drawPath(hoja);
  // Petals.
  const QPointF centro(w * 0.5, h * 0.42);
  const qreal largo = w * 0.25;
  const qreal ancho = w * 0.12;
  p.setPen(QPen(QColor(170, 30, 110), 1));
  for (int i = 0; i < 8; ++i) {
    // Without the save and restore, each turn would add to the one before; the eight steps of 45
    // degrees must all start from the upright position.
    p.save();
    p.translate(centro);
    p.rotate(i * 45.0);
    p.setBrush(i % 2 ? QColor(240, 110, 170) : QColor(225, 70, 145));
    // The petal's centre lies 0.18 w from the heart's and its half-length is 0.145 w, so it spans
    // 0.035 w to 0.325 w. The heart, 0.12 w in radius, is drawn later and covers the inner ends.
    p.drawEllipse(QPointF(0, -largo * 0.72), ancho, largo * 0.58);
    p.restore();
  }
  // Heart.
  p.setPen(QPen(QColor(190, 120, 0), 1));
  p.setBrush(QColor(255, 205, 40));
  p.drawEllipse(centro, w * 0.12, w * 0.12);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(255, 240, 150));
  p.drawEllipse(centro - QPointF(w * 0.04, w * 0.04), w * 0.04, w * 0.04);
}

const orv::ResourceRegistration kRecursosFlor(kRecursos, [](orv::ResourceTable& t) {
  t.AddBitmap(IDB_FLOR_GRANDE, 50, 50, DibujarFlor);
  t.AddBitmap(IDB_FLOR_PEQUENA, 32, 32, DibujarFlor);
});

// The caller owns the bitmap; CFlor deletes both of its own in the destructor.
CBitmap* CargarBitmap(UINT id) {
  auto* b = new CBitmap;
  b->LoadBitmap(id);  // a missing picture leaves the bitmap empty: nothing is drawn
  return b;
}

}  // namespace

CFlor::CFlor(CWnd* pParent)
    : m_pPadre(pParent), m_pGrande(CargarBitmap(IDB_FLOR_GRANDE)), m_pPeque(CargarBitmap(IDB_FLOR_PEQUENA)) {
  // Redrawn whole when its size changes, no cursor of its own, the background of system colour 0.
  m_szClase = AfxRegisterWndClass(CS_HREDRAW | CS_VREDRAW, nullptr, GetSysColor(COLOR_SCROLLBAR) + 1);
}

// The window is destroyed before the pictures, because OnPaint uses them.
CFlor::~CFlor() {
  if (GetSafeHwnd()) DestroyWindow();
  delete m_pGrande;
  delete m_pPeque;
}

BOOL CFlor::Crea() {
  if (!m_pPadre || !m_pPadre->GetSafeHwnd()) return FALSE;
  const CRect r(m_nX, m_nY, m_nX + m_nGrande, m_nY + m_nGrande);
  // Created without WS_VISIBLE; the SetWindowPos below shows it and raises it in one step.
  if (!CWnd::CreateEx(0, m_szClase, nullptr, WS_CHILD | WS_DLGFRAME, r, m_pPadre, 0)) return FALSE;
  m_nFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW;
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, m_nFlags);
  return TRUE;
}

// SWP_NOMOVE makes the two zeros ignored, so the top left corner stays where it is.
void CFlor::Redimensiona(int lado) {
  if (GetSafeHwnd()) SetWindowPos(&CWnd::wndTop, 0, 0, lado, lado, SWP_NOMOVE);
}

void CFlor::Minimiza() { Redimensiona(m_nPeque); }
void CFlor::Maximiza() { Redimensiona(m_nGrande); }

// The two flower timers take turns: OnTimer kills one before starting the other. This one has to
// be started once after Crea, as without a window the call does nothing.
void CFlor::TimerPeqOn() {
  if (GetSafeHwnd()) SetTimer(kTimerFlorPequena, kPeriodoTimer);
}

void CFlor::TimerGraOn() {
  if (GetSafeHwnd()) SetTimer(kTimerFlorGrande, kPeriodoTimer);
}

// Stores the caller's rectangle, not m_nX and m_nY.
void CFlor::SaveState(RECT rect) {
  orv::AppProfile().WriteProfileInt(kSeccion, kClaveX, rect.left);
  orv::AppProfile().WriteProfileInt(kSeccion, kClaveY, rect.top);
}

void CFlor::RestoreState() {
  const int x = static_cast<int>(orv::AppProfile().GetProfileInt(kSeccion, kClaveX, 20));
  const int y = static_cast<int>(orv::AppProfile().GetProfileInt(kSeccion, kClaveY, 20));
  const int maxX = GetSystemMetrics(SM_CXSCREEN) - 50;
  const int maxY = GetSystemMetrics(SM_CYSCREEN) - 50;
  // On a screen 1024 wide, a stored 5000 becomes 974 and -30 becomes 0. The outer max has the last
  // word, so a screen narrower than 50 still gives 0. The members are set even without a window,
  // and Crea then uses them.
  m_nX = std::max(0, std::min(x, maxX));
  m_nY = std::max(0, std::min(y, maxY));
  if (GetSafeHwnd()) SetWindowPos(&CWnd::wndTop, m_nX, m_nY - 20, m_nPeque, m_nPeque, SWP_SHOWWINDOW);
}

// Passing the client area off as a caption lets Windows drag the flower from any point. It also
// turns clicks there into non-client messages, which is why the right button and double click are
// handled by the OnNc methods.
LRESULT CFlor::OnNcHitTest(CPoint point) {
  const LRESULT hit = CWnd::OnNcHitTest(point);
  return hit == HTCLIENT ? HTCAPTION : hit;
}

void CFlor::ColocaPrincipal() {
  CBarraFlor* principal = m_pAdmin ? m_pAdmin->GetBarra(0) : nullptr;
  if (!principal || !principal->GetSafeHwnd()) return;
  CRect flor;
  GetWindowRect(&flor);
  CRect barra;
  principal->GetClientRect(&barra);
  int y = flor.top;
  // On a screen 768 high, a bar with a client height of 188 stays level at a top of 580 (768 is
  // not past the edge); at 582 it moves up to 386.
  if (y + barra.Height() > GetSystemMetrics(SM_CYSCREEN)) y = flor.top - barra.Height() - 8;
  int x = flor.left + flor.Width();
  // On a screen 1024 wide, a bar with a client width of 141 stays on the right at a left of 883;
  // at 884 the sum is 1025 and the bar goes to 739.
  if (flor.left + barra.Width() > GetSystemMetrics(SM_CXSCREEN)) x = flor.left - barra.Width() - 4;
  principal->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFlor::OnTimer(UINT_PTR nIDEvent) {
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect r;
  GetWindowRect(&r);
  if (nIDEvent == kTimerFlorPequena) {
    // The second test keeps the flower small when another window covers it under the cursor.
    if (!r.PtInRect(cursor) || ::WindowFromPoint(cursor) != m_hWnd) return;
    KillTimer(kTimerFlorPequena);
    // Grown before the bar is placed, because ColocaPrincipal reads the flower's present
    // rectangle: from a left of 20 the bar must start at 73, not at 52.
    Maximiza();
    ColocaPrincipal();
    if (m_pAdmin) m_pAdmin->PrincipalOn();
    TimerGraOn();
    m_bExpandida = TRUE;
    // Asked for after the flag changes, since OnPaint chooses the picture by it.
    Invalidate();
  } else if (nIDEvent == kTimerFlorGrande) {
    // The flower and the visible bars count as one area: while the cursor is in any of them, the
    // timer goes on and nothing closes.
    if (r.PtInRect(cursor) || (m_pAdmin && m_pAdmin->DentroBarra(cursor))) return;
    KillTimer(kTimerFlorGrande);
    Minimiza();
    if (m_pAdmin) m_pAdmin->CerrarTodas();
    TimerPeqOn();
    m_bExpandida = FALSE;
    Invalidate();
  } else {
    CWnd::OnTimer(nIDEvent);
  }
}

void CFlor::OnPaint() {
  CPaintDC dc(this);
  CRect c;
  GetClientRect(&c);
  CImage imagen(m_bExpandida ? m_pGrande : m_pPeque);
  // Stretched to the client area, which the frame makes smaller than the window, so the picture
  // need not match it in size.
  imagen.Stretch(&dc, 0, 0, c.Width(), c.Height(), 0, 0, -1, -1);
}

// Windows moves the window to whatever is left in pRect, so changing it here limits the drag
// itself.
void CFlor::OnMoving(UINT fwSide, LPRECT pRect) {
  CWnd::OnMoving(fwSide, pRect);
  if (!pRect) return;
  const int maxX = GetSystemMetrics(SM_CXSCREEN) - 50;
  const int maxY = GetSystemMetrics(SM_CYSCREEN) - 50;
  pRect->left = std::max<LONG>(0, std::min<LONG>(pRect->left, maxX));
  pRect->top = std::max<LONG>(0, std::min<LONG>(pRect->top, maxY));
  m_nX = static_cast<int>(pRect->left);
  m_nY = static_cast<int>(pRect->top);
  // Rebuilt from the limited corner; otherwise cutting left from 5000 to 974 would leave the old
  // right edge and stretch the window.
  pRect->right = pRect->left + m_nGrande;
  pRect->bottom = pRect->top + m_nGrande;
}

// Can still be null when there is neither a main window nor a parent, so callers test the result.
CWnd* CFlor::Destinatario() const {
  CWnd* principal = AfxGetMainWnd();
  return principal && principal->GetSafeHwnd() ? principal : m_pPadre;
}

// The point of a non-client message is already in screen coordinates and goes on unchanged. The
// base class is not called, so the default handling of a caption click does not run.
void CFlor::OnNcRButtonUp(UINT /*nHitTest*/, CPoint point) {
  // The system gives the same number to everyone who registers this text, so the receiver must use
  // exactly the same string; asking once is enough.
  static const UINT msg = RegisterWindowMessage("RegMsg_ShowFlor_Menu");
  if (CWnd* w = Destinatario()) w->PostMessage(msg, static_cast<WPARAM>(point.x), static_cast<LPARAM>(point.y));
}

void CFlor::OnNcLButtonDblClk(UINT /*nHitTest*/, CPoint /*point*/) {
  static const UINT msg = RegisterWindowMessage("RegMsg_Flor_OnLButtonDblClk");
  if (CWnd* w = Destinatario()) w->PostMessage(msg, 0, 0);
}

// The bars are separate pop-ups that do not follow the flower, so they close before it moves.
void CFlor::OnEnterSizeMove() {
  CWnd::OnEnterSizeMove();
  if (m_pAdmin) m_pAdmin->CerrarTodas();
}

void CFlor::OnExitSizeMove() {
  CWnd::OnExitSizeMove();
  // Placed from the flower's final position first, then shown, so that the bar does not appear at
  // its old place.
  ColocaPrincipal();
  if (m_pAdmin) m_pAdmin->PrincipalOn();
}
