/*
 * Implements the shared life of a frame's bars and the menu bar built on it. Creating a bar's
 * window registers it with its parent frame, which becomes m_pDockSite; changes of style or
 * visibility then ask that frame for a delayed layout, and destruction unregisters the bar. Idle
 * messages reach OnUpdateCmdUI, where the menu bar compares its cached items with the frame's menu
 * and rebuilds them when they differ. Painting, hit testing and sizing all read those cached
 * rectangles, so Refresh must run before they mean anything.
 */
#include "ui/docview/ctrlbar.h"

#include "ui/gdi/dc.h"
#include "ui/docview/frame.h"
#include "ui/gdi/gdi.h"
#include "ui/docview/mdi.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

CControlBar::CControlBar() = default;

CControlBar::~CControlBar() = default;

BOOL CControlBar::CreateBar(DWORD dwStyle, CWnd* pParentWnd, UINT nID, const char* lpszWindowName) {
  if (!pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
  // The bar style is stored before CreateEx because OnCreate runs inside that call and hands the
  // bar to the frame. The window starts with an empty rectangle and gets its size from a later
  // layout.
  m_dwStyle = dwStyle & CBRS_ALL;
  const DWORD windowStyle = (dwStyle & ~CBRS_ALL) | WS_CHILD;
  return CreateEx(0, nullptr, lpszWindowName, windowStyle, CRect(0, 0, 0, 0), pParentWnd, nID);
}

void CControlBar::SetBarStyle(DWORD dwStyle) {
  m_dwStyle = dwStyle & CBRS_ALL;
  // Before the window exists the style is only recorded; afterwards borders or alignment may
  // differ, so the bar is repainted and the frame lays out later.
  if (!GetSafeHwnd()) return;
  Invalidate();
  if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
}

void CControlBar::EnableDocking(DWORD dwDockStyle) { m_dwDockStyle = dwDockStyle & CBRS_ALIGN_ANY; }

// The base answer is the window's present size, with 32767 standing for the whole length along the
// edge when stretching.
CSize CControlBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  CRect r;
  GetWindowRect(&r);
  CSize size(r.Width(), r.Height());
  if (bStretch) {
    if (bHorz)
      size.cx = 32767;
    else
      size.cy = 32767;
  }
  return size;
}

int CControlBar::GripperSize() const { return (m_dwStyle & CBRS_GRIPPER) ? 8 : 0; }

CSize CControlBar::OuterSize(CSize size, BOOL bStretch, BOOL bHorz) const {
  // Shrinking an empty rectangle gives it a negative size, so subtracting that size adds the
  // borders. With left and right margins of 2 and both side lines, the rectangle runs from 3 to
  // -3, its width is -6, and a content width of 100 becomes 106.
  CRect border(0, 0, 0, 0);
  CalcInsideRect(border, bHorz);
  size.cx -= border.Width();
  size.cy -= border.Height();
  if (bHorz)
    size.cx = bStretch ? 32767 : size.cx + GripperSize();
  else
    size.cy = bStretch ? 32767 : size.cy + GripperSize();
  return size;
}

void CControlBar::ShowFlyByPrompt(UINT nID) const {
  if (!(m_dwStyle & CBRS_FLYBY) || !GetSafeHwnd()) return;
  if (CFrameWnd* frame = GetTopLevelFrame()) frame->SetMessageText(nID ? nID : AFX_IDS_IDLEMESSAGE);
}

BOOL CControlBar::CursorOutside() const {
  // Cursor and window rectangle are both in screen coordinates, so no conversion is needed.
  // PtInRect leaves out the right and bottom edges, so a cursor exactly there counts as outside.
  CPoint cursor;
  ::GetCursorPos(&cursor);
  CRect r;
  GetWindowRect(&r);
  return r.PtInRect(cursor) ? FALSE : TRUE;
}

CSize CControlBar::CalcDynamicLayout(int /*nLength*/, DWORD nMode) {
  // The requested length is ignored; only the stretch and orientation bits of the mode reach the
  // fixed layout.
  return CalcFixedLayout((nMode & LM_STRETCH) ? TRUE : FALSE, (nMode & LM_HORZ) ? TRUE : FALSE);
}

void CControlBar::CalcInsideRect(CRect& rect, BOOL /*bHorz*/) const {
  // Each drawn line takes one pixel and the margins are taken off whether or not a line is drawn.
  // A left line with a margin of 2 moves the left side by 3.
  if (m_dwStyle & CBRS_BORDER_LEFT) rect.left += 1;
  if (m_dwStyle & CBRS_BORDER_TOP) rect.top += 1;
  if (m_dwStyle & CBRS_BORDER_RIGHT) rect.right -= 1;
  if (m_dwStyle & CBRS_BORDER_BOTTOM) rect.bottom -= 1;
  rect.left += m_cxLeftBorder;
  rect.right -= m_cxRightBorder;
  rect.top += m_cyTopBorder;
  rect.bottom -= m_cyBottomBorder;
}

void CControlBar::DrawBorders(CDC* pDC, CRect& rect) {
  const COLORREF shadow = GetSysColor(COLOR_BTNSHADOW);
  const COLORREF light = RGB(255, 255, 255);
  // Each line is cut off the rectangle before the next is drawn, so the side lines fit between the
  // top and bottom ones. On return the rectangle excludes the lines but still includes the
  // margins.
  if (m_dwStyle & CBRS_BORDER_TOP) {
    pDC->FillSolidRect(rect.left, rect.top, rect.Width(), 1, light);
    rect.top += 1;
  }
  if (m_dwStyle & CBRS_BORDER_BOTTOM) {
    pDC->FillSolidRect(rect.left, rect.bottom - 1, rect.Width(), 1, shadow);
    rect.bottom -= 1;
  }
  if (m_dwStyle & CBRS_BORDER_LEFT) {
    pDC->FillSolidRect(rect.left, rect.top, 1, rect.Height(), light);
    rect.left += 1;
  }
  if (m_dwStyle & CBRS_BORDER_RIGHT) {
    pDC->FillSolidRect(rect.right - 1, rect.top, 1, rect.Height(), shadow);
    rect.right -= 1;
  }
}

void CControlBar::DoPaint(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  DrawBorders(pDC, r);
}

// A pending request outweighs the window's real state: a bar waiting to be hidden already counts
// as invisible, and one waiting to be shown as visible.
BOOL CControlBar::IsVisible() const { return m_nDelayedShow > 0 || (m_nDelayedShow == 0 && orv::IsShown(this)); }

BOOL CControlBar::IsHorizontal() const { return (m_dwStyle & CBRS_ORIENT_HORZ) ? TRUE : FALSE; }

CFrameWnd* CControlBar::GetDockingFrame() const { return m_pDockSite ? m_pDockSite : GetParentFrame(); }

void CControlBar::DelayShow(BOOL bShow) { m_nDelayedShow = bShow ? 1 : -1; }

int CControlBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // A click on a bar leaves the keyboard and the wheel with the window that had them.
  orv::SetTakesFocusOnClick(m_hWnd, false);
  // Under a parent that is not a frame m_pDockSite stays null, which is why its users test it.
  if (auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent())) {
    frame->AddControlBar(this);
    m_pDockSite = frame;
  }
  return 0;
}

void CControlBar::OnDestroy() {
  // The frame must forget the bar while the object is still whole. Clearing the pointer keeps
  // later messages, such as OnShowWindow, from calling the frame again.
  if (m_pDockSite) {
    m_pDockSite->RemoveControlBar(this);
    m_pDockSite->DelayRecalcLayout();
    m_pDockSite = nullptr;
  }
  CWnd::OnDestroy();
}

void CControlBar::PostNcDestroy() {
  // Nothing may touch the object after this, so an auto-deleting bar must have been allocated with
  // new.
  if (m_bAutoDelete) delete this;
}

void CControlBar::OnPaint() {
  CPaintDC dc(this);
  DoPaint(&dc);
}

BOOL CControlBar::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }  // DoPaint fills everything

void CControlBar::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  // The right and bottom borders move with the size, so the whole bar is repainted.
  Invalidate();
}

void CControlBar::OnShowWindow(BOOL bShow, UINT nStatus) {
  CWnd::OnShowWindow(bShow, nStatus);
  if (m_pDockSite) m_pDockSite->DelayRecalcLayout();
}

BOOL CControlBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A class with its own map entry for this message handles it through the base call instead. A
  // hidden bar skips the update but still reports the message as handled.
  if (message == WM_IDLEUPDATECMDUI && !FindMessageEntry(message)) {
    if (orv::IsShown(this)) {
      // The owner is preferred as command target because it can differ from the parent; the parent
      // frame serves when the owner is not a frame.
      CFrameWnd* target = DYNAMIC_DOWNCAST(CFrameWnd, GetOwner());
      if (!target) target = GetParentFrame();
      if (target) OnUpdateCmdUI(target, static_cast<BOOL>(wParam));
    }
    *pResult = 0;
    return TRUE;
  }
  return CWnd::OnWndMsg(message, wParam, lParam, pResult);
}

// ---------------------------------------------------------------------------------------------

namespace orv {

namespace {
constexpr int kBarHeight = 22;
// This padding goes on both sides of an item's text.
constexpr int kItemPadding = 8;
constexpr int kButtonSize = 16;
}  // namespace

IMPLEMENT_DYNAMIC(MenuBar, CControlBar)

BOOL MenuBar::Create(CFrameWnd* pFrame) {
  if (!pFrame) return FALSE;
  // A frame without a menu gets a hidden bar, so the bar takes no room until something shows it.
  const DWORD visible = pFrame->GetMenuHandle() ? WS_VISIBLE : 0;
  m_cxLeftBorder = 2;
  m_cxRightBorder = 2;
  m_cyTopBorder = 1;
  m_cyBottomBorder = 1;
  if (!CreateBar(WS_CHILD | visible | CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM, pFrame, kPlainMenuBarId)) return FALSE;
  // Measuring text needs the window's device context, so the items can be laid out only after
  // creation.
  Refresh();
  return TRUE;
}

bool MenuBar::ChildMaximized() const { return MaximizedChild(GetParent()) != nullptr; }

void MenuBar::Refresh() {
  // The list is emptied first, so a frame without a menu ends up with a blank bar and no stale
  // items.
  m_items.clear();
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent());
  HMENU menu = frame ? frame->GetMenuHandle() : nullptr;
  if (menu && GetSafeHwnd()) {
    CClientDC dc(this);
    CGdiObject* old = dc.SelectStockObject(DEFAULT_GUI_FONT);
    CRect inside;
    GetClientRect(&inside);
    CalcInsideRect(inside, TRUE);
    int x = inside.left;
    const int n = ::GetMenuItemCount(menu);
    for (int i = 0; i < n; ++i) {
      Item item;
      CMenu::FromHandle(menu)->GetMenuString(static_cast<UINT>(i), item.text, MF_BYPOSITION);
      const CSize ext = dc.GetTextExtent(MenuDisplayText(item.text));
      // A text 30 pixels wide at x = 2 gives an item from 2 to 48, and the next starts at 48. The
      // 3 taken from the bar height are the top margin, the bottom margin and the bottom line set
      // up in Create.
      item.rect = CRect(x, inside.top, x + ext.cx + 2 * kItemPadding, inside.top + kBarHeight - 3);
      x = item.rect.right;
      m_items.push_back(item);
    }
    dc.SelectObject(old);
  }
  if (GetSafeHwnd()) Invalidate();
}

CRect MenuBar::GetItemRect(int index) const {
  if (index < 0 || index >= static_cast<int>(m_items.size())) return CRect();
  return m_items[static_cast<std::size_t>(index)].rect;
}

CSize MenuBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  int length = 0;
  for (const Item& item : m_items) length = std::max(length, static_cast<int>(item.rect.right));
  // An upright bar takes the full length even without a stretch request.
  if (bStretch || !bHorz) length = 32767;
  return bHorz ? CSize(length, kBarHeight) : CSize(kBarHeight, length);
}

void MenuBar::OnUpdateCmdUI(CFrameWnd* /*pTarget*/, BOOL /*bDisableIfNoHndler*/) {
  // Follows changes made to the top-level items (text, count) since the last layout.
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent());
  HMENU menu = frame ? frame->GetMenuHandle() : nullptr;
  const int n = menu ? ::GetMenuItemCount(menu) : 0;
  // The count is compared first, so the loop indexes m_items only when both sides have equally
  // many items. It stops at the first differing text.
  bool same = n == static_cast<int>(m_items.size());
  for (int i = 0; same && i < n; ++i) {
    CString text;
    CMenu::FromHandle(menu)->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    same = text == m_items[static_cast<std::size_t>(i)].text;
  }
  if (!same) Refresh();
}

CRect ChildSysButtonRect(const CRect& client, int which) {
  // The close button sits 3 pixels from the right edge and the restore button 18 further left,
  // leaving a gap of 2. In a client area 200 wide and 22 high, close spans 181 to 197, restore 163
  // to 179, and both start at y = 3.
  const int top = client.top + (client.Height() - kButtonSize) / 2;
  const int right = client.right - 3 - (which == 0 ? kButtonSize + 2 : 0);
  return CRect(right - kButtonSize, top, right, top + kButtonSize);
}

void DrawChildSysButton(CDC* pDC, const CRect& rect, int which) {
  pDC->FillSolidRect(&rect, GetSysColor(COLOR_BTNFACE));
  pDC->Draw3dRect(&rect, RGB(255, 255, 255), RGB(64, 64, 64));
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = pDC->SelectObject(&pen);
  const CPoint c = rect.CenterPoint();
  if (which == 1) {  // close: a cross
    pDC->MoveTo(c.x - 4, c.y - 4);
    pDC->LineTo(c.x + 4, c.y + 4);
    pDC->MoveTo(c.x + 4, c.y - 4);
    pDC->LineTo(c.x - 4, c.y + 4);
  } else {  // restore: two overlapping windows
    pDC->Rectangle(c.x - 5, c.y - 1, c.x + 3, c.y + 5);
    pDC->MoveTo(c.x - 2, c.y - 4);
    pDC->LineTo(c.x + 5, c.y - 4);
    pDC->LineTo(c.x + 5, c.y + 2);
  }
  // The local pen must be out of the device context before it is destroyed at the end of the
  // function.
  pDC->SelectObject(oldPen);
}

CMDIChildWnd* MaximizedChild(CWnd* frame) {
  auto* mdi = DYNAMIC_DOWNCAST(CMDIFrameWnd, frame);
  // The flag stays FALSE when the frame is null or not an MDI frame, so those cases return null.
  BOOL maximized = FALSE;
  CMDIChildWnd* child = mdi ? mdi->MDIGetActive(&maximized) : nullptr;
  return maximized ? child : nullptr;
}

CRect MenuBar::ChildButtonRect(int which) const {
  CRect client;
  GetClientRect(&client);
  return ChildSysButtonRect(client, which);
}

void MenuBar::DoPaint(CDC* pDC) {
  CControlBar::DoPaint(pDC);
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent());
  HMENU menu = frame ? frame->GetMenuHandle() : nullptr;
  CGdiObject* old = pDC->SelectStockObject(DEFAULT_GUI_FONT);
  pDC->SetBkMode(TRANSPARENT);
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    CRect r = m_items[i].rect;
    // The item whose pop-up is open and the one selected by keyboard look the same; -1 in either
    // field matches no item.
    if (static_cast<int>(i) == m_nOpen || static_cast<int>(i) == m_nKeyboard) {
      pDC->FillSolidRect(&r, GetSysColor(COLOR_HIGHLIGHT));
      pDC->SetTextColor(GetSysColor(COLOR_HIGHLIGHTTEXT));
    } else {
      const UINT state = menu ? ::GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) : 0;
      pDC->SetTextColor((state & (MF_GRAYED | MF_DISABLED)) ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0));
    }
    CString shown = m_items[i].text;
    const int tab = shown.Find('\t');
    if (tab >= 0) shown = shown.Left(tab);
    pDC->DrawText(shown, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  }
  pDC->SelectObject(old);
  if (ChildMaximized()) {
    // The buttons are painted last, so on a narrow bar they cover the items, matching the order of
    // the hit test in OnLButtonDown.
    for (int which = 0; which < 2; ++which) DrawChildSysButton(pDC, ChildButtonRect(which), which);
  }
}

void MenuBar::OpenItem(int index) {
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent());
  HMENU menu = frame ? frame->GetMenuHandle() : nullptr;
  // The index is checked against the live menu, which may have changed since the last Refresh.
  if (!menu || index < 0 || index >= ::GetMenuItemCount(menu)) return;
  if (::GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) return;
  OpenMenuBarItem(*this, index, false);
}

std::vector<CString> MenuBar::KeyboardBarItems() const {
  std::vector<CString> texts;
  for (const Item& item : m_items) texts.push_back(item.text);
  return texts;
}

void MenuBar::ShowKeyboardSelection(int index) {
  // An unchanged selection causes no repaint; -1 clears it.
  if (index == m_nKeyboard) return;
  m_nKeyboard = index;
  if (GetSafeHwnd()) Invalidate();
}

MenuExit MenuBar::OpenKeyboardItem(int index, bool keyboard) {
  auto* frame = DYNAMIC_DOWNCAST(CFrameWnd, GetParent());
  HMENU menu = frame ? frame->GetMenuHandle() : nullptr;
  if (!menu || index < 0 || index >= ::GetMenuItemCount(menu)) return MenuExit::Closed;
  // A disabled item opens nothing: it stays selected in menu mode.
  if (::GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)) return MenuExit::Escape;
  HMENU sub = ::GetSubMenu(menu, index);
  if (!sub) {
    const UINT id = ::GetMenuItemID(menu, index);
    // The command is posted, so it runs after this call has returned. An ID of 0 or 0xFFFFFFFF
    // names no command and sends nothing, yet the result is still Chosen.
    if (id && id != 0xFFFFFFFFu) frame->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
    return MenuExit::Chosen;
  }
  // The highlight is painted at once, because the tracking call below does not return until the
  // pop-up has closed.
  m_nOpen = index;
  Invalidate();
  UpdateWindow();
  CRect r = GetItemRect(index);
  ClientToScreen(&r);
  // The handle is kept in a local because the bar may be destroyed while the pop-up is open. In
  // that case no member may be touched, so the method returns straight away.
  const HWND bar = m_hWnd;
  const MenuExit exit = TrackMenuBarPopup(sub, r.left, r.bottom, frame->GetSafeHwnd(), keyboard);
  if (!IsWindow(bar)) return MenuExit::Closed;
  m_nOpen = -1;
  Invalidate();
  return exit;
}

void MenuBar::OnLButtonDown(UINT /*nFlags*/, CPoint point) {
  if (ChildMaximized()) {
    // The cast holds because ChildMaximized is true only when the parent is an MDI frame.
    auto* mdi = static_cast<CMDIFrameWnd*>(GetParent());
    for (int which = 0; which < 2; ++which) {
      if (ChildButtonRect(which).PtInRect(point)) {
        // The active child is fetched again and may be null. Posting lets this click handler
        // finish before the child is restored or closed.
        if (CMDIChildWnd* child = mdi->MDIGetActive())
          child->PostMessage(WM_SYSCOMMAND, which == 0 ? SC_RESTORE : SC_CLOSE, 0);
        return;
      }
    }
  }
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i].rect.PtInRect(point)) {
      OpenItem(static_cast<int>(i));
      // Returning at once matters: opening an item may rebuild m_items or destroy the bar, so the
      // loop must not go on.
      return;
    }
  }
}

}  // namespace orv
