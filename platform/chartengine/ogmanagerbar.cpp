/*
 * Hosts a list box in a docking bar and passes the user's actions on it to the chart engine.
 * Selection and double click arrive through OnCommand, Delete through the list's own WindowProc;
 * each ends in a handler that hands the engine the current line's index, or does nothing while no
 * engine is set. AreaLista gives the list its place, at creation and again on resizing.
 */
#include "chartengine/ogmanagerbar.h"

#include "chartengine/admgrafico.h"
#include "ui/core/winuser.h"

#include "ui/controls/ctrlconst.h"
#include "ui/gdi/dc.h"
#include "ui/toolbarkit/toolbar.h"

#include <algorithm>

namespace {
constexpr UINT kIdLista = 1;
}

IMPLEMENT_DYNAMIC(COGManagerBar, CControlBar)

COGManagerBar::COGManagerBar() = default;

COGManagerBar::~COGManagerBar() {
  if (GetSafeHwnd()) DestroyWindow();
}

BOOL COGManagerBar::Create(const char* lpszWindowName, CWnd* pParentWnd, CSize sizeDefault, BOOL bHasGripper, UINT nID,
                           DWORD dwStyle) {
  m_size = CSize(static_cast<int>(std::max<LONG>(0, sizeDefault.cx)), static_cast<int>(std::max<LONG>(0, sizeDefault.cy)));
  // bHasGripper decides alone: it overrides whatever gripper bit dwStyle carries.
  if (bHasGripper) dwStyle |= CBRS_GRIPPER;
  else dwStyle &= ~CBRS_GRIPPER;
  if (!CreateBar(dwStyle, pParentWnd, nID, lpszWindowName)) return FALSE;
  if (!m_lista.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT, AreaLista(),
                      this, kIdLista)) {
    // Undoes the bar's window, so a failed Create leaves no bar without its list.
    DestroyWindow();
    return FALSE;
  }
  return TRUE;
}

void COGManagerBar::SetObjetos(const std::vector<CString>& objetos) {
  // Names given before the list window exists are dropped, not kept for later.
  if (!m_lista.GetSafeHwnd()) return;
  m_lista.ResetContent();
  for (const CString& o : objetos) m_lista.AddString(o);
}

std::vector<CString> COGManagerBar::GetObjetos() const {
  std::vector<CString> objetos;
  if (!m_lista.GetSafeHwnd()) return objetos;
  const int n = m_lista.GetCount();
  for (int i = 0; i < n; ++i) {
    CString texto;
    m_lista.GetText(i, texto);
    objetos.push_back(texto);
  }
  return objetos;
}

CSize COGManagerBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // 32767 stands for as long as the edge allows. A bar created 200 x 150 answers 32767 x 150 when
  // stretched along a horizontal edge, 200 x 32767 along a side.
  if (bHorz) return CSize(bStretch ? 32767 : m_size.cx, m_size.cy);
  return CSize(m_size.cx, bStretch ? 32767 : m_size.cy);
}

void COGManagerBar::OnUpdateCmdUI(CFrameWnd* /*pTarget*/, BOOL /*bDisableIfNoHndler*/) {}

CRect COGManagerBar::AreaLista() const {
  CRect r;
  if (GetSafeHwnd()) GetClientRect(&r);
  CalcInsideRect(r, IsHorizontal());
  if (IsHorizontal()) r.left += GripperSize();
  else r.top += GripperSize();
  // A bar smaller than its borders and gripper would give crossed edges; the list gets an empty
  // rectangle instead.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void COGManagerBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  if (!GripperSize()) return;
  CRect inside;
  GetClientRect(&inside);
  CalcInsideRect(inside, IsHorizontal());
  CRect grip = inside;
  // Stops 2 pixels short of where AreaLista starts the list, leaving a gap between them.
  if (IsHorizontal()) grip.right = grip.left + GripperSize() - 2;
  else grip.bottom = grip.top + GripperSize() - 2;
  orv::DrawGripper(pDC, grip, IsHorizontal());
}

void COGManagerBar::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  // The bar can be sized while its own window is being created, before the list has one.
  if (m_lista.GetSafeHwnd()) m_lista.MoveWindow(AreaLista());
}

BOOL COGManagerBar::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kIdLista) return CControlBar::OnCommand(wParam, lParam);
  switch (HIWORD(wParam)) {
    case LBN_SELCHANGE: OnSeleccion(); break;
    case LBN_DBLCLK: OnDobleClic(); break;
    default: break;
  }
  return TRUE;
}

void COGManagerBar::OnSeleccion() {
  // GetCurSel answers LB_ERR (-1) when no line is chosen, and that value is passed on as it is.
  if (m_pMotor != nullptr) m_pMotor->OnOGManagerSeleccion(m_lista.GetCurSel());
}

void COGManagerBar::OnDobleClic() {
  if (m_pMotor != nullptr) m_pMotor->OnOGManagerDobleClic(m_lista.GetCurSel());
}

void COGManagerBar::OnSuprimir() {
  if (m_pMotor != nullptr) m_pMotor->OnOGManagerSuprimir(m_lista.GetCurSel());
}

LRESULT CListaOGManager::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && wParam == VK_DELETE) {
    // The key is consumed here and does not reach the list box's own handling.
    m_pBarra->OnSuprimir();
    return 0;
  }
  return CListBox::WindowProc(message, wParam, lParam);
}
