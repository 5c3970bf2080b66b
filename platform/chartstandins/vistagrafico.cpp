/*
 * Hands a chart view's window events to the engine set on it, and builds a framed chart window
 * around such a view. In the mouse and keyboard handlers the engine goes first and the CView
 * handling follows whatever the engine did; OnSize runs them the other way round. CGraficoEnMarco
 * joins frame, view, engine and series, and its destructor takes them apart in a fixed order,
 * because the view holds a plain pointer to the engine and the engine is given the address of the
 * series.
 */
#include "chartstandins/vistagrafico.h"

#include "chartengine/admgrafico.h"
#include "chartstandins/barrassemilla.h"
#include "ui/docview/frame.h"
#include "ui/core/msgloop.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/winuser.h"

IMPLEMENT_DYNAMIC(CVistaGraficoSimple, CView)

CVistaGraficoSimple::CVistaGraficoSimple() = default;

CVistaGraficoSimple::~CVistaGraficoSimple() = default;

void CVistaGraficoSimple::OnDraw(CDC* pDC) {
  if (m_pMotor != nullptr) m_pMotor->RePintar(pDC);
}

// Nothing is cleared before painting, so what OnDraw leaves undrawn keeps its old pixels; with no
// engine that is the whole view.
BOOL CVistaGraficoSimple::OnEraseBkgnd(CDC*) { return FALSE; }

BOOL CVistaGraficoSimple::OnPreparePrinting(CPrintInfo* pInfo) {
  // The limit is set before DoPreparePrinting so that the print dialog already knows there is one
  // page.
  pInfo->SetMaxPage(1);
  return DoPreparePrinting(pInfo);
}

void CVistaGraficoSimple::OnPrint(CDC* pDC, CPrintInfo* pInfo) {
  if (m_pMotor != nullptr) m_pMotor->ImprimirEn(pDC, pInfo->m_rectDraw);
}

void CVistaGraficoSimple::OnSize(UINT nType, int cx, int cy) {
  CView::OnSize(nType, cx, cy);
  if (m_pMotor != nullptr) m_pMotor->OnSize(nType, cx, cy);
}

void CVistaGraficoSimple::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_pMotor != nullptr) m_pMotor->OnMouseMove(nFlags, point);
  CView::OnMouseMove(nFlags, point);
}

void CVistaGraficoSimple::OnLButtonDown(UINT nFlags, CPoint point) {
  if (m_pMotor != nullptr) m_pMotor->OnLButtonDown(nFlags, point);
  CView::OnLButtonDown(nFlags, point);
}

void CVistaGraficoSimple::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_pMotor != nullptr) m_pMotor->OnLButtonUp(nFlags, point);
  CView::OnLButtonUp(nFlags, point);
}

void CVistaGraficoSimple::OnLButtonDblClk(UINT nFlags, CPoint point) {
  if (m_pMotor != nullptr) m_pMotor->OnLButtonDblClk(nFlags, point);
  CView::OnLButtonDblClk(nFlags, point);
}

void CVistaGraficoSimple::OnRButtonDown(UINT nFlags, CPoint point) {
  if (m_pMotor != nullptr) m_pMotor->OnRButtonDown(nFlags, point);
  CView::OnRButtonDown(nFlags, point);
}

void CVistaGraficoSimple::OnRButtonUp(UINT nFlags, CPoint point) {
  if (m_pMotor != nullptr) m_pMotor->OnRButtonUp(nFlags, point);
  CView::OnRButtonUp(nFlags, point);
}

void CVistaGraficoSimple::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pMotor != nullptr) m_pMotor->OnKeyDown(nChar, nRepCnt, nFlags);
  CView::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CVistaGraficoSimple::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pMotor != nullptr) m_pMotor->OnKeyUp(nChar, nRepCnt, nFlags);
  CView::OnKeyUp(nChar, nRepCnt, nFlags);
}

void CVistaGraficoSimple::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
  if (m_pMotor != nullptr) m_pMotor->OnChar(nChar, nRepCnt, nFlags);
  CView::OnChar(nChar, nRepCnt, nFlags);
}

// The point goes on unconverted: wheel messages carry screen coordinates, while the other mouse
// messages carry client ones.
BOOL CVistaGraficoSimple::OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) {
  if (m_pMotor != nullptr) m_pMotor->OnMouseWheel(nFlags, zDelta, pt);
  return CView::OnMouseWheel(nFlags, zDelta, pt);
}

void CVistaGraficoSimple::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
  if (m_pMotor != nullptr) m_pMotor->OnHScroll(nSBCode, nPos, pScrollBar);
}

// Inside a dialog the arrows, Tab, Enter and Escape would otherwise go to dialog navigation and
// not reach OnKeyDown.
UINT CVistaGraficoSimple::OnGetDlgCode() { return CView::OnGetDlgCode() | DLGC_WANTARROWS | DLGC_WANTALLKEYS; }

BOOL CVistaGraficoSimple::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  // The message brings no position, so it is read from the system and turned into client
  // coordinates; TRUE from the engine keeps the base class from setting its own cursor.
  CPoint punto;
  ::GetCursorPos(&punto);
  ScreenToClient(&punto);
  if (m_pMotor != nullptr && m_pMotor->OnSetCursor(pWnd, nHitTest, message, punto)) return TRUE;
  return CView::OnSetCursor(pWnd, nHitTest, message);
}

void CVistaGraficoSimple::OnContextMenu(CWnd* pWnd, CPoint pos) {
  CPoint cliente = pos;
  ScreenToClient(&cliente);
  // The program's view shows its own menu when no object takes it; this one shows none.
  if (m_pMotor != nullptr) m_pMotor->OnContextMenu(pWnd, pos, cliente);
}

// ---- a chart window ------------------------------------------------------------------------------------

CGraficoEnMarco::CGraficoEnMarco(CVistaGraficoSimple* pVista) : vista(pVista) {
  marco = new CFrameWnd;
  // A shared flag, so the destructor can ask whether the frame still exists without touching a
  // pointer that may dangle.
  m_vivo = marco->m_alive;
  motor = std::make_unique<CAdministradorGrafico>(nullptr, nullptr, nullptr, nullptr, nullptr, vista, nullptr, 0);
  // Set before the windows are created, so that the messages sent during creation already reach
  // the engine.
  vista->SetMotor(motor.get());
  // The view is created only if the frame was; the engine is sized and filled either way.
  m_bCreado = marco->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 900, 700)) &&
              vista->CreateEx(0, nullptr, "Gráfico", WS_CHILD | WS_VISIBLE, CRect(0, 0, 800, 600), marco, 1);
  motor->OnSize(0, 800, 600);
  serie.Anadir(BarrasSemilla(300));
  motor->InsertarSerie(&serie);
}

CGraficoEnMarco::~CGraficoEnMarco() {
  // The engine outlives the windows: the objects' windows go with the view first.
  if (*m_vivo) {
    // Detached first, so that messages sent while the windows are destroyed are not forwarded.
    vista->SetMotor(nullptr);
    marco->DestroyWindow();
  }
  orv::PumpPendingMessages();
  // serie is declared after motor and would be destroyed before it; the reset ends the engine
  // while its series still exists.
  motor.reset();
}
