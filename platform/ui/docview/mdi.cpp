/*
 * Implements multiple-document windows: a frame, a client window inside it and the child frames
 * that live in the client. The client is a plain CWnd that answers the WM_MDI requests itself, and
 * the frame's MDI calls, the children's system commands and the window list all end in its
 * methods. It holds the shared state (active handle, creation order, boxes of minimized children),
 * sends WM_MDIACTIVATE to the children and calls back into the frame to renew menu and caption.
 * Commands run the other way: the frame offers them to the active child before taking them itself.
 * The frame must have its client before a child can be created, and a child registers once its
 * window exists and is struck off during WM_DESTROY.
 */
#include "ui/docview/mdi.h"

#include "ui/docview/ctrlbar.h"
#include "ui/gdi/dc.h"
#include "ui/docview/doc.h"
#include "ui/docview/doctempl.h"
#include "ui/gdi/gdi.h"
#include "ui/docview/view.h"
#include "ui/core/winapp.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace orv {

namespace {
// Size of the box the client draws for a minimized child, in pixels.
constexpr int kIconWidth = 160;
constexpr int kIconHeight = 24;
// Shared by Cascade and DefaultChildRect, so a new child can continue the staircase a cascade has
// laid out.
constexpr int kCascadeStep = 24;
}  // namespace

// The window that holds the MDI children: it knows the active child, keeps the children's
// creation order (the Window menu lists them so) and lays them out.
class MdiClient : public CWnd {
public:
  explicit MdiClient(CMDIFrameWnd* frame) : m_frame(frame) {}

  // The handle is looked up anew at each call, so the result is null once it no longer belongs to
  // a permanent CMDIChildWnd object.
  CMDIChildWnd* Active() const { return DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(m_active)); }

  // The live children, in Z order (top first).
  std::vector<CMDIChildWnd*> Children() const {
    std::vector<CMDIChildWnd*> out;
    for (HWND h : ChildWindows(m_hWnd)) {
      if (auto* c = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h))) out.push_back(c);
    }
    return out;
  }
  // The live children in creation order.
  std::vector<CMDIChildWnd*> InOrder() const {
    std::vector<CMDIChildWnd*> out;
    // A handle whose object can't be found is passed over, so callers get usable pointers without
    // further tests.
    for (HWND h : m_order) {
      if (auto* c = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h))) out.push_back(c);
    }
    return out;
  }

  // Must run after the child's window exists, since the handle is what is stored. Registering the
  // same child twice leaves one entry.
  void ChildCreated(CMDIChildWnd* child) {
    if (std::find(m_order.begin(), m_order.end(), child->GetSafeHwnd()) == m_order.end())
      m_order.push_back(child->GetSafeHwnd());
  }

  // Gives a new child three quarters of the client, at least 200 by 150, moved 24 pixels per slot.
  // In an 800 by 600 client the size is 600 by 450 and slots 0 to 6 fit; slot 7 would end at 168 +
  // 450 = 618, so the offset starts again at 0. In a client smaller than the minimum the offset is
  // 0 each time.
  CRect DefaultChildRect() {
    CRect client;
    GetClientRect(&client);
    const int w = std::max(200, static_cast<int>(client.Width()) * 3 / 4);
    const int h = std::max(150, static_cast<int>(client.Height()) * 3 / 4);
    int offset = kCascadeStep * m_nextSlot;
    if (offset + w > client.Width() || offset + h > client.Height()) {
      m_nextSlot = 0;
      offset = 0;
    }
    ++m_nextSlot;
    return CRect(offset, offset, offset + w, offset + h);
  }

  void Activate(CMDIChildWnd* child) {
    // The WM_MDIACTIVATE request passes null when its handle is no child, so null has to be
    // accepted here.
    if (!child || !child->GetSafeHwnd()) return;
    CMDIChildWnd* old = Active();
    // Done before the test below, so activating the child that is already active still brings it
    // to the top.
    child->SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (old == child) return;
    const bool passMaximized = old && old->IsZoomed() && child != old;
    // Set before any message goes out: handlers that ask for the active child already see the new
    // one, and a nested Activate from WM_CHILDACTIVATE ends at the test above.
    m_active = child->GetSafeHwnd();
    const HWND oldHwnd = old ? old->GetSafeHwnd() : nullptr;
    const HWND newHwnd = child->GetSafeHwnd();
    // The maximized state belongs to whichever child is active, so it moves from the old one to
    // the new one.
    if (passMaximized) {
      FitMaximized(child, true);
      Unzoom(old);
    }
    // The old child hears of the change first. Both messages carry the old handle in wParam and
    // the new one in lParam; WM_NCPAINT then redraws the caption in its new colour.
    if (oldHwnd && IsWindow(oldHwnd)) {
      ::SendMessage(oldHwnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldHwnd), reinterpret_cast<LPARAM>(newHwnd));
      ::SendMessage(oldHwnd, WM_NCPAINT, 1, 0);
    }
    // Tested again because the handlers of the old child may have destroyed the new one.
    if (IsWindow(newHwnd)) {
      ::SendMessage(newHwnd, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(oldHwnd), reinterpret_cast<LPARAM>(newHwnd));
      ::SendMessage(newHwnd, WM_NCPAINT, 1, 0);
      // Focus moves only while the frame is the active window; otherwise activating a child would
      // pull the keyboard away from another window.
      if (::GetActiveWindow() == m_frame->GetSafeHwnd()) child->SetFocus();
    }
    FrameChanged();
  }

  // Called while a child is being destroyed: another one takes its place (unless the whole frame
  // is going).
  void ChildGone(CMDIChildWnd* child) {
    // Called from the child's WM_DESTROY, while its handle is still valid and it still counts
    // among the client's children.
    const HWND h = child->GetSafeHwnd();
    m_order.erase(std::remove(m_order.begin(), m_order.end(), h), m_order.end());
    m_icons.erase(h);
    // The loss of an inactive child leaves the active one as it is.
    if (m_active != h) return;
    if (m_destroying) {
      m_active = nullptr;
      return;
    }
    const bool wasMaximized = child->IsZoomed();
    // Cleared first so that Activate below finds no old child: the dying window gets no
    // WM_MDIACTIVATE. For the same reason Activate can't hand on the maximized state, and it is
    // passed by hand below.
    m_active = nullptr;
    CMDIChildWnd* next = nullptr;
    for (CMDIChildWnd* c : Children()) {
      // The first shown child in Z order is the one most recently on top. The dying child is still
      // in the list and has to be left out.
      if (c != child && orv::IsShown(c)) {
        next = c;
        break;
      }
    }
    if (next) {
      if (wasMaximized) FitMaximized(next, true);
      Activate(next);
    } else {
      // With no successor, the frame must still drop the lost child's menu and title.
      FrameChanged();
    }
    Invalidate();
  }

  // Takes a child out of the maximized state. A hidden one (the alerts centre put away while it was
  // maximized) stays hidden: restoring it the ordinary way would show it again.
  static void Unzoom(CMDIChildWnd* child) {
    if (!child->IsZoomed()) return;
    if (orv::IsShown(child)) {
      child->ShowWindow(SW_RESTORE);
      return;
    }
    WINDOWPLACEMENT place{};
    place.length = sizeof place;
    // The placement supplies the rectangle for the unmaximized state. The style bit is then
    // cleared and the window moved by hand, which changes state and size without showing it.
    child->GetWindowPlacement(&place);
    child->ModifyStyle(WS_MAXIMIZE, 0);
    const CRect normal(place.rcNormalPosition);
    child->MoveWindow(&normal, FALSE);
  }

  // Maximizes the child over the whole client, its caption and borders out of sight.
  void FitMaximized(CMDIChildWnd* child, bool makeMaximized) {
    // With makeMaximized false only the rectangle is renewed, which is what OnSize needs for a
    // child that is maximized already.
    if (makeMaximized) {
      // The others leave the maximized state first, so that at most one child has it.
      for (CMDIChildWnd* c : Children()) {
        if (c != child) Unzoom(c);
      }
      if (child->IsIconic()) child->ShowWindow(SW_RESTORE);
      if (!child->IsZoomed()) child->ShowWindow(SW_SHOWMAXIMIZED);
    }
    CRect client;
    GetClientRect(&client);
    const CRect ins = NonClientInsets(child->GetStyle(), child->GetExStyle());
    // The window is made larger than the client by its own borders, so its inner area covers the
    // client exactly. With insets of 4 at the sides and bottom and 23 at the top, an 800 by 600
    // client gives (-4, -23, 804, 604).
    const CRect r(-ins.left, -ins.top, client.right + ins.right, client.bottom + ins.bottom);
    CRect now;
    child->GetWindowRect(&now);
    ScreenToClient(&now);
    // The comparison spares a resize and repaint when the child already fits.
    if (now != r) child->MoveWindow(&r, TRUE);
  }

  // FrameChanged is called here as well because Activate returns early for the child that is
  // already active, and the frame's caption must still gain its bracketed name.
  void Maximize(CMDIChildWnd* child) {
    FitMaximized(child, true);
    Activate(child);
    FrameChanged();
  }

  // Serves both ways back, from maximized and from minimized. ArrangeIcons closes the gap that the
  // child's box leaves.
  void Restore(CMDIChildWnd* child) {
    child->ShowWindow(SW_RESTORE);
    m_icons.erase(child->GetSafeHwnd());
    ArrangeIcons();
    FrameChanged();
  }

  // A maximized child is restored first, so it is not minimized straight out of the maximized
  // state. The method itself leaves m_active alone, which is why OnPaint has a colour for an
  // active box.
  void Minimize(CMDIChildWnd* child) {
    if (child->IsZoomed()) child->ShowWindow(SW_RESTORE);
    child->ShowWindow(SW_MINIMIZE);
    ArrangeIcons();
    FrameChanged();
  }

  // Steps through the children by changing their Z order. With A, B, C from the top and A active,
  // next activates B and sends A to the bottom, giving B, C, A; previous takes the bottom one, A,
  // and gives A, B, C again.
  void Next(bool previous) {
    std::vector<CMDIChildWnd*> kids;
    for (CMDIChildWnd* c : Children()) {
      // Minimized children take part in the round; hidden ones do not.
      if (orv::IsShown(c) || c->IsIconic()) kids.push_back(c);
    }
    if (kids.size() < 2) return;
    CMDIChildWnd* current = Active() ? Active() : kids.front();
    if (previous) {
      Activate(kids.back());
      return;
    }
    auto it = std::find(kids.begin(), kids.end(), current);
    // Wraps to the front when the current child is last, or when it is missing from the list
    // because it is hidden.
    CMDIChildWnd* target = (it == kids.end() || it + 1 == kids.end()) ? kids.front() : *(it + 1);
    Activate(target);
    // Without this step the old child would stay second, and repeated calls would only swap two
    // windows.
    current->SetWindowPos(&CWnd::wndBottom, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }

  std::vector<CMDIChildWnd*> Arrangeable(int type) const {
    std::vector<CMDIChildWnd*> out;
    for (CMDIChildWnd* c : Children()) {
      if (!orv::IsShown(c) || c->IsIconic()) continue;
      // The type is a set of flags: the skip bit may be joined to either tiling direction, and
      // Cascade accepts it too.
      if ((type & MDITILE_SKIPDISABLED) && !c->IsWindowEnabled()) continue;
      out.push_back(c);
    }
    return out;
  }

  // The client without the rows of minimized children along the bottom.
  CRect ArrangeArea() const {
    CRect client;
    GetClientRect(&client);
    // The boxes fill rows from the bottom up, so the smallest top is the upper edge of the highest
    // row. Two rows in a client 600 high leave 552. The clamp keeps the height from going negative
    // when the rows overfill the client.
    if (!m_icons.empty()) {
      int bottom = client.bottom;
      for (const auto& [h, r] : m_icons) bottom = std::min(bottom, static_cast<int>(r.top));
      client.bottom = std::max(client.top, static_cast<LONG>(bottom));
    }
    return client;
  }

  // The children to tile or cascade, none of them maximized any more.
  std::vector<CMDIChildWnd*> PrepareArrange(int type) {
    std::vector<CMDIChildWnd*> kids = Arrangeable(type);
    for (CMDIChildWnd* c : kids) {
      // A child still marked maximized would be stretched over the whole client again at the next
      // OnSize, undoing its place in the layout.
      if (c->IsZoomed()) c->ShowWindow(SW_RESTORE);
    }
    return kids;
  }

  void Tile(int type) {
    std::vector<CMDIChildWnd*> kids = PrepareArrange(type);
    if (kids.empty()) return;
    const CRect area = ArrangeArea();
    const int n = static_cast<int>(kids.size());
    // MDITILE_VERTICAL is 0 and can't be tested as a bit, so the absence of the horizontal bit
    // stands for it.
    const bool sideBySide = (type & MDITILE_HORIZONTAL) == 0;
    // Lines along the main direction: up to three windows share one line, more make a grid.
    const int lines = n <= 3 ? n : static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    // The remainder goes to the last lines, one window each. Five windows give 3 lines with base 1
    // and extra 2, so the lines hold 1, 2 and 2.
    const int base = n / lines, extra = n % lines;
    int index = 0;
    for (int line = 0; line < lines; ++line) {
      const int inLine = base + (line >= lines - extra ? 1 : 0);
      for (int k = 0; k < inLine; ++k, ++index) {
        CRect r;
        if (sideBySide) {
          // Multiplying before dividing makes neighbours share an edge, so rounding leaves no gap:
          // a width of 100 in 3 lines is cut at 0, 33, 66 and 100.
          const int x0 = area.left + area.Width() * line / lines, x1 = area.left + area.Width() * (line + 1) / lines;
          const int y0 = area.top + area.Height() * k / inLine, y1 = area.top + area.Height() * (k + 1) / inLine;
          r = CRect(x0, y0, x1, y1);
        } else {
          const int y0 = area.top + area.Height() * line / lines, y1 = area.top + area.Height() * (line + 1) / lines;
          const int x0 = area.left + area.Width() * k / inLine, x1 = area.left + area.Width() * (k + 1) / inLine;
          r = CRect(x0, y0, x1, y1);
        }
        kids[static_cast<std::size_t>(index)]->MoveWindow(&r, TRUE);
      }
    }
    FrameChanged();
  }

  void Cascade(int type) {
    std::vector<CMDIChildWnd*> kids = PrepareArrange(type);
    if (kids.empty()) return;
    const CRect area = ArrangeArea();
    const int n = static_cast<int>(kids.size());
    // Sized so that the last window ends at the far edge: 4 windows in a width of 800 get 800 - 72
    // = 728, and the last one runs from 72 to 800. When the minimum applies, the last windows may
    // reach past the area.
    const int w = std::max(120, static_cast<int>(area.Width()) - kCascadeStep * (n - 1));
    const int h = std::max(80, static_cast<int>(area.Height()) - kCascadeStep * (n - 1));
    // The bottom window first, so the active one ends on top at the last place.
    for (int i = 0; i < n; ++i) {
      CMDIChildWnd* c = kids[static_cast<std::size_t>(n - 1 - i)];
      const CRect r(area.left + i * kCascadeStep, area.top + i * kCascadeStep, area.left + i * kCascadeStep + w,
                    area.top + i * kCascadeStep + h);
      c->MoveWindow(&r, TRUE);
    }
    // The next new child takes the step after the last cascaded one; DefaultChildRect starts over
    // if that no longer fits.
    m_nextSlot = n;
    FrameChanged();
  }

  // Rebuilds all boxes from the children that are minimized now, so it can be called after any
  // change. Creation order keeps the boxes from changing places when another child is activated.
  void ArrangeIcons() {
    m_icons.clear();
    CRect client;
    GetClientRect(&client);
    int x = client.left, y = client.bottom - kIconHeight;
    for (CMDIChildWnd* c : InOrder()) {
      if (!c->IsIconic()) continue;
      // Starts a new row above when the box would cross the right edge; a client 500 wide holds
      // three per row. The second test keeps one box in a row even when the client is narrower
      // than a box, otherwise the first row would stay empty.
      if (x + kIconWidth > client.right && x > client.left) {
        x = client.left;
        y -= kIconHeight;
      }
      // The rectangle is where the client draws and hit-tests the box; the child's own window is
      // not moved to it.
      m_icons[c->GetSafeHwnd()] = CRect(x, y, x + kIconWidth, y + kIconHeight);
      x += kIconWidth;
    }
    Invalidate();
  }

  const std::map<HWND, CRect>& Icons() const { return m_icons; }

  // The frame's menu, caption and menu bar follow the active child.
  void FrameChanged() {
    m_frame->OnUpdateFrameMenu(nullptr);
    // RefreshCaption has to follow, because it is the step that adds the name of a maximized
    // child.
    m_frame->OnUpdateFrameTitle(TRUE);
    m_frame->RefreshCaption();
    if (MenuBar* bar = m_frame->GetPlainMenuBar(); bar && bar->GetSafeHwnd()) bar->Invalidate();
  }

protected:
  // The client's requests: wParam names the child where one is needed.
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    // For tile and cascade wParam holds flags instead of a handle, and the result of this lookup
    // is not used.
    auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(reinterpret_cast<HWND>(wParam)));
    *pResult = 0;
    switch (message) {
      case WM_MDIACTIVATE: Activate(child); return TRUE;
      case WM_MDIDESTROY:
        if (child) child->DestroyWindow();
        return TRUE;
      case WM_MDIMAXIMIZE:
        if (child) Maximize(child);
        return TRUE;
      case WM_MDIRESTORE:
        if (child) Restore(child);
        return TRUE;
      // A nonzero lParam asks for the previous child.
      case WM_MDINEXT: Next(lParam != 0); return TRUE;
      case WM_MDITILE: Tile(static_cast<int>(wParam)); return TRUE;
      case WM_MDICASCADE: Cascade(static_cast<int>(wParam)); return TRUE;
      case WM_MDIICONARRANGE: ArrangeIcons(); return TRUE;
      case WM_MDIGETACTIVE: {
        CMDIChildWnd* active = Active();
        // The answer comes in two parts: the handle as the result and, if the caller passed a
        // pointer in lParam, the maximized state there.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = active && active->IsZoomed() ? TRUE : FALSE;
        *pResult = reinterpret_cast<LRESULT>(active ? active->GetSafeHwnd() : nullptr);
        return TRUE;
      }
      default: return CWnd::OnWndMsg(message, wParam, lParam, pResult);
    }
  }

  void OnDestroy() override {
    m_destroying = true;  // its children follow: none of them is activated on the way out
    CWnd::OnDestroy();
  }

  void OnSize(UINT nType, int cx, int cy) override {
    CWnd::OnSize(nType, cx, cy);
    BOOL maximized = FALSE;
    // A maximized child doesn't follow its parent's size by itself. Its state is already right, so
    // only the rectangle is renewed.
    if (CMDIChildWnd* child = m_frame->MDIGetActive(&maximized); child && maximized) FitMaximized(child, false);
    // The rows hang on the bottom edge and their length depends on the width, so both may change
    // with the size.
    if (!m_icons.empty()) ArrangeIcons();
  }

  // OnPaint fills the whole client, so erasing first would only add flicker.
  BOOL OnEraseBkgnd(CDC* /*pDC*/) override { return TRUE; }

  void OnPaint() override {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, GetSysColor(COLOR_APPWORKSPACE));
    CGdiObject* oldFont = dc.SelectStockObject(DEFAULT_GUI_FONT);
    dc.SetBkMode(TRANSPARENT);
    for (const auto& [h, r] : m_icons) {
      CWnd* child = CWnd::FromHandlePermanent(h);
      if (!child) continue;
      const bool active = h == m_active;
      CRect box = r;
      box.DeflateRect(1, 1);
      dc.FillSolidRect(&box, active ? RGB(10, 36, 106) : RGB(128, 128, 128));
      dc.Draw3dRect(&box, RGB(255, 255, 255), RGB(64, 64, 64));
      dc.SetTextColor(RGB(255, 255, 255));
      CString text;
      child->GetWindowText(text);
      CRect t = box;
      t.DeflateRect(4, 0);
      dc.DrawText(text, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
    dc.SelectObject(oldFont);
  }

  void OnLButtonDown(UINT /*nFlags*/, CPoint point) override {
    for (const auto& [h, r] : m_icons) {
      if (!r.PtInRect(point)) continue;
      if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, CWnd::FromHandlePermanent(h))) {
        // Restore rebuilds m_icons, which ends the life of the entry this loop stands on. The
        // handler must therefore return without touching h or r again.
        Restore(child);
        Activate(child);
      }
      return;
    }
  }

private:
  // The frame owns this object through m_pClient, so the back pointer is not owned here.
  CMDIFrameWnd* m_frame;
  // Kept as a handle, not a pointer: a lookup can then notice that the child is gone.
  HWND m_active = nullptr;
  std::vector<HWND> m_order;
  // Not empty exactly while ArrangeIcons has found minimized children; ArrangeArea and OnSize rely
  // on that.
  std::map<HWND, CRect> m_icons;
  // Number of 24-pixel steps for the next child placed by default.
  int m_nextSlot = 0;
  // Set in OnDestroy and not reset; from then on ChildGone chooses no successor.
  bool m_destroying = false;
};

}  // namespace orv

namespace {

// The ids from ID_WINDOW_NEW to ID_WINDOW_TILE_VERT are consecutive, so one range test covers the
// five commands. An item that opens a submenu reports 0xFFFFFFFF and falls outside.
bool HoldsWindowCommands(HMENU popup) {
  const int n = ::GetMenuItemCount(popup);
  for (int i = 0; i < n; ++i) {
    const UINT id = ::GetMenuItemID(popup, i);
    if (id >= ID_WINDOW_NEW && id <= ID_WINDOW_TILE_VERT) return true;
  }
  return false;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMDIFrameWnd, CFrameWnd)

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
ON_COMMAND_EX(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnMDIWindowCmd)
ON_COMMAND_EX(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnMDIWindowCmd)
ON_COMMAND(ID_WINDOW_NEW, &CMDIFrameWnd::OnWindowNew)
ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, &CMDIFrameWnd::OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

CMDIFrameWnd::CMDIFrameWnd() = default;

// Defined here because destroying m_pClient needs the complete type MdiClient.
CMDIFrameWnd::~CMDIFrameWnd() = default;

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* /*pContext*/) {
  // The base text is kept apart from the visible caption, which RefreshCaption rebuilds from it
  // whenever the active child changes.
  m_strFrameText = lpcs && lpcs->lpszName ? lpcs->lpszName : "";
  HMENU windowMenu = m_hMenuDefault ? GetWindowMenuPopup(m_hMenuDefault) : nullptr;
  return CreateClient(lpcs, windowMenu ? CMenu::FromHandle(windowMenu) : nullptr);
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT /*lpCreateStruct*/, CMenu* /*pWindowMenu*/) {
  m_pClient = std::make_unique<orv::MdiClient>(this);
  const char* cls = AfxRegisterWndClass(0, nullptr, static_cast<UINT_PTR>(GetSysColor(COLOR_APPWORKSPACE)) + 1);
  // The empty rectangle is enough at creation, since the frame's layout sizes the pane with the id
  // AFX_IDW_PANE_FIRST later.
  if (!m_pClient->CreateEx(WS_EX_CLIENTEDGE, cls, nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, CRect(0, 0, 0, 0),
                           this, AFX_IDW_PANE_FIRST)) {
    // Dropping the object lets the other methods treat a null m_pClient as "no client".
    m_pClient.reset();
    return FALSE;
  }
  m_hWndMDIClient = m_pClient->GetSafeHwnd();
  return TRUE;
}

CWnd* CMDIFrameWnd::GetMDIClient() const { return m_pClient.get(); }

// Usable at any time: before the client exists, or once its window is gone, it returns null and
// reports FALSE for the maximized state.
CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const {
  CMDIChildWnd* child = m_pClient && m_pClient->GetSafeHwnd() ? m_pClient->Active() : nullptr;
  if (pbMaximized) *pbMaximized = child && child->IsZoomed() ? TRUE : FALSE;
  return child;
}

std::vector<CMDIChildWnd*> CMDIFrameWnd::GetMDIChildren() const {
  return m_pClient && m_pClient->GetSafeHwnd() ? m_pClient->Children() : std::vector<CMDIChildWnd*>{};
}

void CMDIFrameWnd::MDIActivate(CWnd* pWndActivate) {
  if (!m_pClient) return;
  // A window that is not an MDI child becomes null in the cast, and Activate ignores it.
  m_pClient->Activate(DYNAMIC_DOWNCAST(CMDIChildWnd, pWndActivate));
}

void CMDIFrameWnd::MDIMaximize(CWnd* pWnd) {
  if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, pWnd); child && m_pClient) m_pClient->Maximize(child);
}

void CMDIFrameWnd::MDIRestore(CWnd* pWnd) {
  if (auto* child = DYNAMIC_DOWNCAST(CMDIChildWnd, pWnd); child && m_pClient) m_pClient->Restore(child);
}

void CMDIFrameWnd::MDINext() {
  if (m_pClient) m_pClient->Next(false);
}

void CMDIFrameWnd::MDIPrev() {
  if (m_pClient) m_pClient->Next(true);
}

// Without an argument the children are stacked as rows.
void CMDIFrameWnd::MDITile() { MDITile(MDITILE_HORIZONTAL); }
void CMDIFrameWnd::MDITile(int nType) {
  if (m_pClient) m_pClient->Tile(nType);
}
void CMDIFrameWnd::MDICascade() { MDICascade(0); }
void CMDIFrameWnd::MDICascade(int nType) {
  if (m_pClient) m_pClient->Cascade(nType);
}
void CMDIFrameWnd::MDIIconArrange() {
  if (m_pClient) m_pClient->ArrangeIcons();
}

// Recognizes the Window menu by its commands, not by position or caption, so it works for
// translated menus and for menus that differ between document types. A null menu bar gives null.
HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar) {
  const int n = hMenuBar ? ::GetMenuItemCount(hMenuBar) : 0;
  for (int i = 0; i < n; ++i) {
    HMENU sub = ::GetSubMenu(hMenuBar, i);
    if (sub && HoldsWindowCommands(sub)) return sub;
  }
  return nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame() {
  CMDIChildWnd* child = MDIGetActive();
  return child ? static_cast<CFrameWnd*>(child) : this;
}

HMENU CMDIFrameWnd::GetDefaultMenu() {
  // The active child's menu goes before the frame's own, so the menu bar follows the type of the
  // active document.
  if (CMDIChildWnd* child = MDIGetActive(); child && child->m_hMenuShared) return child->m_hMenuShared;
  return m_hMenuDefault;
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt) { CFrameWnd::OnUpdateFrameMenu(hMenuAlt); }

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (!(GetStyle() & FWS_ADDTOTITLE)) return;
  BOOL maximized = FALSE;
  CMDIChildWnd* child = MDIGetActive(&maximized);
  // A maximized child is left out here because RefreshCaption adds its name in brackets; otherwise
  // it could appear twice.
  if (bAddToTitle && child && !maximized) {
    CString childText;
    child->GetWindowText(childText);
    UpdateFrameTitleForDocument(childText.IsEmpty() ? nullptr : childText.GetString());
    return;
  }
  UpdateFrameTitleForDocument(nullptr);
}

// Builds the caption from the base text and, for a maximized child, its name: "Program" and
// "Letter" give "Program - [Letter]". The base text itself is left unchanged, so names don't pile
// up.
void CMDIFrameWnd::RefreshCaption() {
  if (!GetSafeHwnd()) return;
  CString text = m_strFrameText;
  BOOL maximized = FALSE;
  if (CMDIChildWnd* child = MDIGetActive(&maximized); child && maximized) {
    CString childText;
    child->GetWindowText(childText);
    if (!childText.IsEmpty()) text += " - [" + childText + "]";
  }
  CString current;
  GetWindowText(current);
  if (current == text) return;
  // While this is set, OnWndMsg does not take a WM_SETTEXT for a new base text. Without it the
  // bracketed name could end up in m_strFrameText.
  m_bSettingCaption = true;
  CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.GetString()));
  m_bSettingCaption = false;
}

BOOL CMDIFrameWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // The keyboard given to the frame goes on to the active child, and from there to its view.
  if (message == WM_SETFOCUS && !FindMessageEntry(message)) {
    // A hidden or minimized child can't use the keyboard, so in that case the message takes the
    // ordinary path.
    if (CMDIChildWnd* child = MDIGetActive(); child && orv::IsShown(child) && !child->IsIconic()) {
      child->SetFocus();
      *pResult = 0;
      return TRUE;
    }
  }
  // A text set from outside becomes the new base text, and RefreshCaption then adds the maximized
  // child's name again. A message-map entry for WM_SETTEXT takes precedence over this.
  if (message == WM_SETTEXT && !m_bSettingCaption && !FindMessageEntry(message)) {
    m_strFrameText = lParam ? reinterpret_cast<const char*>(lParam) : "";
    m_bSettingCaption = true;
    CWnd::DefWindowProc(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(m_strFrameText.GetString()));
    m_bSettingCaption = false;
    RefreshCaption();
    *pResult = TRUE;
    return TRUE;
  }
  return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}

void CMDIFrameWnd::OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu) {
  CFrameWnd::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
  if (bSysMenu || !pPopupMenu || !m_pClient) return;
  if (GetWindowMenuPopup(GetMenuHandle()) != pPopupMenu->GetSafeHmenu()) return;
  // The list of open windows at the end of the Window menu.
  for (int i = static_cast<int>(pPopupMenu->GetMenuItemCount()) - 1; i >= 0; --i) {
    const UINT id = pPopupMenu->GetMenuItemID(i);
    // Walking backwards keeps the remaining positions valid after a deletion. A submenu also
    // reports an id above the first child's, 0xFFFFFFFF, and must not be deleted with the list.
    if (id >= AFX_IDM_FIRST_MDICHILD && id != 0xFFFFFFFFu) pPopupMenu->DeleteMenu(static_cast<UINT>(i), MF_BYPOSITION);
  }
  const int last = static_cast<int>(pPopupMenu->GetMenuItemCount()) - 1;
  // Removes the separator left by the previous opening, or they would add up. Submenus are ruled
  // out first, because GetMenuState returns their item count in the high byte, where 8 items would
  // look like MF_SEPARATOR.
  if (last >= 0 && !pPopupMenu->GetSubMenu(last) &&
      (pPopupMenu->GetMenuState(static_cast<UINT>(last), MF_BYPOSITION) & MF_SEPARATOR))
    pPopupMenu->DeleteMenu(static_cast<UINT>(last), MF_BYPOSITION);
  const std::vector<CMDIChildWnd*> kids = m_pClient->InOrder();
  CMDIChildWnd* active = MDIGetActive();
  bool first = true;
  int number = 0;
  for (CMDIChildWnd* c : kids) {
    // OnActivateWindowList must skip the same children in the same order, since the number is all
    // that ties an entry to its child.
    if (!orv::IsShown(c) && !c->IsIconic()) continue;
    // Nine entries at most, so that each has a single digit as its key; OnCommand accepts the same
    // nine ids.
    if (number == 9) break;
    if (first) pPopupMenu->AppendMenu(MF_SEPARATOR);
    first = false;
    CString text, title;
    c->GetWindowText(title);
    // Doubled, an ampersand is shown as itself instead of underlining the next letter: "A&B"
    // becomes "A&&B".
    title.Replace("&", "&&");
    text.Format("&%d %s", number + 1, title.GetString());
    pPopupMenu->AppendMenu(MF_STRING | (c == active ? MF_CHECKED : 0), AFX_IDM_FIRST_MDICHILD + number, text);
    ++number;
  }
}

void CMDIFrameWnd::OnActivateWindowList(UINT nID) {
  if (!m_pClient) return;
  const std::vector<CMDIChildWnd*> kids = m_pClient->InOrder();
  int number = 0;
  for (CMDIChildWnd* c : kids) {
    if (!orv::IsShown(c) && !c->IsIconic()) continue;
    // The id counts from 0xFF00, so 0xFF02 means the third listed child, shown in the menu with
    // the number 3.
    if (static_cast<UINT>(number) == nID - AFX_IDM_FIRST_MDICHILD) {
      if (c->IsIconic()) m_pClient->Restore(c);
      m_pClient->Activate(c);
      return;
    }
    ++number;
  }
}

// The active child sees the command first, and a nonzero result ends the search. Next come the
// window-list ids, accepted only with a zero lParam, which means they don't come from a control;
// the base class gets the rest.
BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (CMDIChildWnd* child = MDIGetActive()) {
    if (orv::CallWindowProcDirect(child, WM_COMMAND, wParam, lParam) != 0) return TRUE;
  }
  const UINT nID = LOWORD(wParam);
  if (lParam == 0 && nID >= AFX_IDM_FIRST_MDICHILD && nID < AFX_IDM_FIRST_MDICHILD + 9) {
    OnActivateWindowList(nID);
    return TRUE;
  }
  return CFrameWnd::OnCommand(wParam, lParam);
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
  // Same order as in OnCommand: a handler reached through the active child wins over one of the
  // frame, for updates of menu items as well as for commands.
  if (CMDIChildWnd* child = MDIGetActive()) {
    if (orv::CommandHandled(child->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo), nCode, pExtra)) return TRUE;
  }
  return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg) {
  // Calls CWnd's version directly so that the order below is decided here: the child's
  // accelerators, then the frame's, then the built-in window keys.
  if (CWnd::PreTranslateMessage(pMsg)) return TRUE;
  if (CMDIChildWnd* child = MDIGetActive(); child && TranslateAccelerators(pMsg, child->m_hAccelShared)) return TRUE;
  if (TranslateAccelerators(pMsg, m_hAccelTable)) return TRUE;
  return TranslateChildKeys(pMsg);
}

BOOL CMDIFrameWnd::TranslateChildKeys(MSG* pMsg) {
  // The document windows' own keys, after the program's accelerators (which may take them):
  // Ctrl+F4 closes the active one, Ctrl+F6 and Ctrl+Tab go to the next, with Shift to the one
  // before.
  if (pMsg == nullptr || (pMsg->message != WM_KEYDOWN && pMsg->message != WM_SYSKEYDOWN)) return FALSE;
  CMDIChildWnd* child = MDIGetActive();
  // A negative GetKeyState means the key is down, so this asks for Ctrl held and Alt released.
  if (child == nullptr || ::GetKeyState(VK_CONTROL) >= 0 || ::GetKeyState(VK_MENU) < 0) return FALSE;
  // Only keys typed in the document windows: a tool window or a box keeps its own Ctrl+Tab.
  const CWnd* cliente = GetMDIClient();
  if (cliente == nullptr || !::IsChild(cliente->GetSafeHwnd(), pMsg->hwnd)) return FALSE;
  const bool shift = ::GetKeyState(VK_SHIFT) < 0;
  switch (pMsg->wParam) {
    case VK_F4:
      if (shift) return FALSE;
      // Posted, not sent: the message being translated may belong to a window inside this child,
      // which must not be destroyed before that is finished.
      child->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
      return TRUE;
    case VK_F6:
    case VK_TAB:
      child->SendMessage(WM_SYSCOMMAND, shift ? SC_PREVWINDOW : SC_NEXTWINDOW, 0);
      return TRUE;
    default: return FALSE;
  }
}

void CMDIFrameWnd::RecalcLayout(BOOL bNotify) { CFrameWnd::RecalcLayout(bNotify); }

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID) {
  switch (nID) {
    case ID_WINDOW_ARRANGE: MDIIconArrange(); return TRUE;
    case ID_WINDOW_CASCADE: MDICascade(); return TRUE;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); return TRUE;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); return TRUE;
    default: return FALSE;
  }
}

// Without an active child there is nothing to arrange, so the window commands are greyed.
void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI) { pCmdUI->Enable(MDIGetActive() != nullptr); }

// Opens a second frame on the active child's document, not a new document. It does nothing when
// the child has no document or the document no template.
void CMDIFrameWnd::OnWindowNew() {
  CMDIChildWnd* active = MDIGetActive();
  CDocument* doc = active ? active->GetActiveDocument() : nullptr;
  CDocTemplate* templ = doc ? doc->GetDocTemplate() : nullptr;
  if (!templ) return;
  CFrameWnd* frame = templ->CreateNewFrame(doc, active);
  if (!frame) return;
  templ->InitialUpdateFrame(frame, doc);
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

CMDIChildWnd::CMDIChildWnd() = default;

CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= static_cast<LONG>(WS_CHILD);
  cs.dwExStyle |= WS_EX_MDICHILD;
  return CFrameWnd::PreCreateWindow(cs);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const {
  // The direct parent is the client window; the frame is one level further up. The result is null
  // for a child that sits elsewhere.
  CWnd* client = GetParent();
  return client ? DYNAMIC_DOWNCAST(CMDIFrameWnd, client->GetParent()) : nullptr;
}

BOOL CMDIChildWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                          CMDIFrameWnd* pParentWnd, CCreateContext* pContext) {
  CMDIFrameWnd* mdi = pParentWnd ? pParentWnd : DYNAMIC_DOWNCAST(CMDIFrameWnd, AfxGetMainWnd());
  // A child can't exist without the client window, so the frame must have been created first.
  if (!mdi || !mdi->m_pClient || !mdi->m_pClient->GetSafeHwnd()) return FALSE;
  m_strTitle = lpszWindowName ? lpszWindowName : "";
  CRect r(rect);
  if (r == rectDefault) r = mdi->m_pClient->DefaultChildRect();
  const bool visible = (dwStyle & WS_VISIBLE) != 0;
  const bool maximized = (dwStyle & WS_MAXIMIZE) != 0;
  // Creation runs handlers that may delete this object. The local copy of the flag outlives it, so
  // it can be read before any member is touched.
  auto alive = m_alive;
  // The window starts hidden and unmaximized. Both wishes are carried out by ActivateFrame below,
  // through the client, so the other children and the frame's caption are kept in step.
  const BOOL ok = CreateEx(0, lpszClassName, lpszWindowName, (dwStyle | WS_CHILD) & ~(WS_VISIBLE | WS_MAXIMIZE), r,
                           mdi->m_pClient.get(), 0, pContext);
  if (!ok || !*alive) return FALSE;
  // Has to come before ActivateFrame, because the boxes and the window list are built from the
  // registered children.
  mdi->m_pClient->ChildCreated(this);
  if (visible) ActivateFrame(maximized ? SW_SHOWMAXIMIZED : -1);
  return TRUE;
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext) {
  m_nIDHelp = nIDResource;
  CString strings;
  CString title;
  if (AfxLoadString(nIDResource, strings)) {
    // The first line of the string is the title: "Letter\nText" gives "Letter". A string without a
    // line break is used whole.
    const int nl = strings.Find('\n');
    title = nl < 0 ? strings : strings.Left(nl);
  }
  auto* templ = pContext ? DYNAMIC_DOWNCAST(CMultiDocTemplate, pContext->m_pNewDocTemplate) : nullptr;
  if (templ) {
    // Menu and accelerators of a template are shared by its frames and stay the template's; the
    // branch below loads a menu that this frame owns.
    m_hMenuShared = templ->m_hMenuShared;
    m_hAccelShared = templ->m_hAccelTable;
  } else {
    if (HMENU menu = ::LoadMenu(nIDResource)) {
      if (m_hMenuDefault) ::DestroyMenu(m_hMenuDefault);
      m_hMenuDefault = menu;  // owned by the frame
      m_hMenuShared = menu;
    }
    m_hAccelShared = orv::FindAccelerators(nIDResource);
  }
  auto alive = m_alive;
  if (!Create(nullptr, title, dwDefaultStyle, rectDefault, DYNAMIC_DOWNCAST(CMDIFrameWnd, pParentWnd), pContext))
    return FALSE;
  if (!*alive) return FALSE;
  // With a creation context the caller sends the first update, as OnWindowNew does through
  // InitialUpdateFrame. Without one it has to happen here.
  if (!pContext) SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE, TRUE);
  return TRUE;
}

void CMDIChildWnd::MDIDestroy() { DestroyWindow(); }

void CMDIChildWnd::MDIActivate() {
  if (CMDIFrameWnd* mdi = GetMDIFrame()) mdi->MDIActivate(this);
}

void CMDIChildWnd::MDIMaximize() {
  if (CMDIFrameWnd* mdi = GetMDIFrame()) mdi->MDIMaximize(this);
}

void CMDIChildWnd::MDIRestore() {
  if (CMDIFrameWnd* mdi = GetMDIFrame()) mdi->MDIRestore(this);
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* /*pActivateWnd*/, CWnd* /*pDeactivateWnd*/) {
  // A child may be activated before it has a view, or after its view's window is gone.
  CView* view = GetActiveView();
  if (view && view->GetSafeHwnd()) view->OnActivateView(bActivate, view, view);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActive, CWnd* /*pActivateWnd*/, HMENU hMenuAlt) {
  if (CMDIFrameWnd* mdi = GetMDIFrame())
    mdi->OnUpdateFrameMenu(bActive ? (hMenuAlt ? hMenuAlt : m_hMenuShared) : nullptr);
}

void CMDIChildWnd::ActivateFrame(int nCmdShow) {
  CMDIFrameWnd* mdi = GetMDIFrame();
  if (!mdi || !mdi->m_pClient) {
    CFrameWnd::ActivateFrame(nCmdShow);
    return;
  }
  BOOL maximized = FALSE;
  CMDIChildWnd* active = mdi->MDIGetActive(&maximized);
  // -1 leaves the choice to the current state: a hidden child appears maximized if another active
  // child is, otherwise normal; a minimized one is restored. For one already shown -1 remains, and
  // ShowWindow is not called.
  if (nCmdShow == -1) {
    if (!orv::IsShown(this))
      nCmdShow = (active && active != this && maximized) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
    else if (IsIconic())
      nCmdShow = SW_RESTORE;
  }
  if (nCmdShow == SW_SHOWMAXIMIZED) {
    // FitMaximized doesn't call ShowWindow for a child that already has the maximized style, so a
    // hidden one must be made visible here.
    if (!orv::IsShown(this)) ShowWindow(SW_SHOWNOACTIVATE);
    mdi->m_pClient->Maximize(this);
    return;
  }
  if (nCmdShow == SW_RESTORE && IsIconic())
    mdi->m_pClient->Restore(this);
  else if (nCmdShow != -1)
    ShowWindow(nCmdShow);
  mdi->m_pClient->Activate(this);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle) {
  if (GetStyle() & FWS_ADDTOTITLE) {
    CDocument* doc = GetActiveDocument();
    if (bAddToTitle && doc) {
      CString text = doc->GetTitle();
      // Numbers the frames of a document shown in several: title "Letter" and m_nWindow 2 give
      // "Letter:2". With 0 the title stands alone.
      if (m_nWindow > 0) {
        CString n;
        n.Format(":%d", m_nWindow);
        text += n;
      }
      orv::SetWindowTextIfChanged(this, text);
    }
  }
  if (CMDIFrameWnd* mdi = GetMDIFrame()) {
    mdi->OnUpdateFrameTitle(TRUE);
    mdi->RefreshCaption();
  }
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg) {
  // The MDI frame translates the accelerators (the child's first) for the whole window.
  return CWnd::PreTranslateMessage(pMsg);
}

// Button 0 minimizes, 1 maximizes and 2 closes; the result is in window coordinates. In a window
// 300 wide with a 4-pixel frame, close spans 278 to 294 and each other button lies 18 pixels
// further left. Without a caption the rectangle is empty, so no point hits it.
CRect CMDIChildWnd::CaptionButtonRect(int which) const {
  if ((GetStyle() & WS_CAPTION) != WS_CAPTION) return CRect();
  CRect wr;
  GetWindowRect(&wr);
  const CRect ins = orv::NonClientInsets(GetStyle(), GetExStyle());
  // The insets include the inner edges of the client area. Taking those off leaves the outer
  // frame, where the caption begins.
  const int frame =
      ins.left - ((GetExStyle() & WS_EX_CLIENTEDGE) ? 2 : 0) - ((GetExStyle() & WS_EX_STATICEDGE) ? 1 : 0);
  const int top = frame + 2;
  const int right = wr.Width() - frame - 2 - (2 - which) * 18;
  return CRect(right - 16, top, right, top + 14);
}

void CMDIChildWnd::PaintCaption() {
  // The caption of a maximized child lies outside the client's visible area, so there is nothing
  // to draw.
  if ((GetStyle() & WS_CAPTION) != WS_CAPTION || IsZoomed()) return;
  CWindowDC dc(this);
  CRect wr;
  GetWindowRect(&wr);
  const CRect ins = orv::NonClientInsets(GetStyle(), GetExStyle());
  const int frame =
      ins.left - ((GetExStyle() & WS_EX_CLIENTEDGE) ? 2 : 0) - ((GetExStyle() & WS_EX_STATICEDGE) ? 1 : 0);
  CMDIFrameWnd* mdi = GetMDIFrame();
  const bool active = mdi && mdi->MDIGetActive() == this;
  CRect caption(frame, frame, wr.Width() - frame, frame + 19);
  dc.FillSolidRect(&caption, active ? RGB(10, 36, 106) : RGB(128, 128, 128));
  CFont font;
  font.CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "DejaVu Sans");
  CFont* oldFont = dc.SelectObject(&font);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(active ? RGB(255, 255, 255) : RGB(212, 208, 200));
  CString text;
  GetWindowText(text);
  CRect textRect = caption;
  textRect.left += 4;
  textRect.right = CaptionButtonRect(0).left - 2;
  dc.DrawText(text, &textRect, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
  // The old font, and further down the old pen, go back into the DC before the local objects are
  // destroyed, since a selected object can't be deleted.
  dc.SelectObject(oldFont);
  CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
  CPen* oldPen = dc.SelectObject(&pen);
  CGdiObject* oldBrush = dc.SelectStockObject(NULL_BRUSH);
  for (int which = 0; which < 3; ++which) {
    CRect b = CaptionButtonRect(which);
    dc.FillSolidRect(&b, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&b, RGB(255, 255, 255), RGB(64, 64, 64));
    const CPoint c = b.CenterPoint();
    if (which == 0) {
      dc.MoveTo(c.x - 4, c.y + 3);
      dc.LineTo(c.x + 3, c.y + 3);
    } else if (which == 1) {
      dc.Rectangle(c.x - 4, c.y - 4, c.x + 5, c.y + 4);
      dc.MoveTo(c.x - 4, c.y - 3);
      dc.LineTo(c.x + 4, c.y - 3);
    } else {
      dc.MoveTo(c.x - 3, c.y - 3);
      // LineTo leaves out its end point, so going to +4 draws up to +3 and keeps the cross
      // symmetrical.
      dc.LineTo(c.x + 4, c.y + 4);
      dc.MoveTo(c.x + 3, c.y - 3);
      dc.LineTo(c.x - 4, c.y + 4);
    }
  }
  dc.SelectObject(oldBrush);
  dc.SelectObject(oldPen);
}

// Takes window coordinates, with the origin at the outer corner, and follows the geometry of
// CaptionButtonRect. The order of the tests matters: buttons before the frame, and corners before
// sides, because a corner point satisfies both side tests.
int CMDIChildWnd::HitTestFrame(CPoint p) const {
  CRect wr;
  GetWindowRect(&wr);
  const int w = wr.Width(), h = wr.Height();
  if (p.x < 0 || p.y < 0 || p.x >= w || p.y >= h) return HTNOWHERE;
  for (int which = 0; which < 3; ++which) {
    if (CaptionButtonRect(which).PtInRect(p)) return which == 0 ? HTMINBUTTON : which == 1 ? HTMAXBUTTON : HTCLOSE;
  }
  const CRect ins = orv::NonClientInsets(GetStyle(), GetExStyle());
  if (p.x >= ins.left && p.x < w - ins.right && p.y >= ins.top && p.y < h - ins.bottom) return HTCLIENT;
  if ((GetStyle() & WS_THICKFRAME) && !IsZoomed()) {
    const int b = 4;
    const bool l = p.x < b, r = p.x >= w - b, t = p.y < b, bo = p.y >= h - b;
    if (t && l) return HTTOPLEFT;
    if (t && r) return HTTOPRIGHT;
    if (bo && l) return HTBOTTOMLEFT;
    if (bo && r) return HTBOTTOMRIGHT;
    if (l) return HTLEFT;
    if (r) return HTRIGHT;
    if (t) return HTTOP;
    if (bo) return HTBOTTOM;
  }
  // What remains above the client area counts as caption; points left over elsewhere are plain
  // border.
  if ((GetStyle() & WS_CAPTION) == WS_CAPTION && p.y < ins.top) return HTCAPTION;
  return HTBORDER;
}

int CMDIChildWnd::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) {
  const int result = CFrameWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
  if (result == MA_NOACTIVATE || result == MA_NOACTIVATEANDEAT) return result;
  MDIActivate();
  return result;
}

void CMDIChildWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  MDIActivate();
  const CRect ins = orv::NonClientInsets(GetStyle(), GetExStyle());
  // Client coordinates are negative over the caption and left border; adding the insets makes them
  // window coordinates. With insets of 4 and 23, the point (10, -15) becomes (14, 8).
  const CPoint p(point.x + ins.left, point.y + ins.top);
  const int hit = HitTestFrame(p);
  switch (hit) {
    // Posted so that the button's action, which may destroy the window, runs after this handler
    // has returned.
    case HTMINBUTTON: PostMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0); return;
    case HTMAXBUTTON: PostMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0); return;
    case HTCLOSE: PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0); return;
    case HTCLIENT:
    case HTNOWHERE:
    case HTBORDER: CFrameWnd::OnLButtonDown(nFlags, point); return;
    default: break;
  }
  if (IsZoomed()) return;
  // Nonzero means a drag is under way, and the value tells which part is held. HTNOWHERE, which is
  // 0, never gets here.
  m_nTrack = hit;
  m_ptTrackStart = point;
  // The start point is kept in screen coordinates because client coordinates move along with the
  // window during the drag.
  ClientToScreen(&m_ptTrackStart);
  GetWindowRect(&m_rectTrackStart);
  // MoveWindow expects a child's rectangle in its parent's coordinates.
  GetParent()->ScreenToClient(&m_rectTrackStart);
  SetCapture();
}

void CMDIChildWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (!m_nTrack) {
    CFrameWnd::OnMouseMove(nFlags, point);
    return;
  }
  CPoint now = point;
  ClientToScreen(&now);
  // Each move is worked out from the start of the drag, not from the last step, so the edge
  // returns to the pointer after the minimum size has held it back.
  const int dx = now.x - m_ptTrackStart.x, dy = now.y - m_ptTrackStart.y;
  CRect r = m_rectTrackStart;
  constexpr int kMin = 80;
  switch (m_nTrack) {
    case HTCAPTION: r.OffsetRect(dx, dy); break;
    default: {
      const bool left = m_nTrack == HTLEFT || m_nTrack == HTTOPLEFT || m_nTrack == HTBOTTOMLEFT;
      const bool right = m_nTrack == HTRIGHT || m_nTrack == HTTOPRIGHT || m_nTrack == HTBOTTOMRIGHT;
      const bool top = m_nTrack == HTTOP || m_nTrack == HTTOPLEFT || m_nTrack == HTTOPRIGHT;
      const bool bottom = m_nTrack == HTBOTTOM || m_nTrack == HTBOTTOMLEFT || m_nTrack == HTBOTTOMRIGHT;
      // The opposite edge stays put and the size never falls below 80. With edges at 100 and 300
      // and a move of 150 to the right, the left edge stops at 220 instead of 250.
      if (left) r.left = std::min(r.left + dx, r.right - kMin);
      if (right) r.right = std::max(r.right + dx, r.left + kMin);
      if (top) r.top = std::min(r.top + dy, r.bottom - kMin);
      if (bottom) r.bottom = std::max(r.bottom + dy, r.top + kMin);
      break;
    }
  }
  MoveWindow(&r, TRUE);
}

void CMDIChildWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (!m_nTrack) {
    CFrameWnd::OnLButtonUp(nFlags, point);
    return;
  }
  // Cleared before the capture is released, so a mouse message arriving meanwhile no longer moves
  // the window.
  m_nTrack = 0;
  ReleaseCapture();
}

void CMDIChildWnd::OnLButtonDblClk(UINT nFlags, CPoint point) {
  const CRect ins = orv::NonClientInsets(GetStyle(), GetExStyle());
  if (HitTestFrame(CPoint(point.x + ins.left, point.y + ins.top)) == HTCAPTION) {
    PostMessage(WM_SYSCOMMAND, IsZoomed() ? SC_RESTORE : SC_MAXIMIZE, 0);
    return;
  }
  CFrameWnd::OnLButtonDblClk(nFlags, point);
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy) { CFrameWnd::OnSize(nType, cx, cy); }

void CMDIChildWnd::OnSysCommand(UINT nID, LPARAM lParam) {
  CMDIFrameWnd* mdi = GetMDIFrame();
  orv::MdiClient* client = mdi ? mdi->m_pClient.get() : nullptr;
  if (client) {
    // The low four bits of a system command are used by the system and must be masked off before
    // comparing. SC_CLOSE is not handled here and goes on to the base class.
    switch (nID & 0xFFF0) {
      case SC_MAXIMIZE: client->Maximize(this); return;
      case SC_RESTORE: client->Restore(this); return;
      case SC_MINIMIZE: client->Minimize(this); return;
      case SC_NEXTWINDOW: client->Next(false); return;
      case SC_PREVWINDOW: client->Next(true); return;
      default: break;
    }
  }
  CFrameWnd::OnSysCommand(nID, lParam);
}

BOOL CMDIChildWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  // A message with a message-map entry skips this built-in handling and goes to the base class,
  // which looks up the handler.
  if (!FindMessageEntry(message)) {
    switch (message) {
      case WM_MDIACTIVATE: {
        CWnd* activated = CWnd::FromHandlePermanent(reinterpret_cast<HWND>(lParam));
        CWnd* deactivated = CWnd::FromHandlePermanent(reinterpret_cast<HWND>(wParam));
        // Both children get the same pair of handles; comparing with this tells each whether it
        // gains or loses activation.
        OnMDIActivate(activated == this, activated, deactivated);
        *pResult = 0;
        return TRUE;
      }
      case WM_NCMOUSEMOVE:
      case WM_NCLBUTTONDOWN:
      case WM_NCLBUTTONUP:
      case WM_NCLBUTTONDBLCLK: {
        // The child frame drags and sizes itself and works its caption buttons, from the client
        // points of the left button's messages, wherever on the frame they fall.
        CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        // Nonclient messages carry screen coordinates, while the handlers below expect client
        // points.
        ScreenToClient(&p);
        const UINT left = ::GetKeyState(VK_LBUTTON) < 0 ? MK_LBUTTON : 0;
        if (message == WM_NCMOUSEMOVE) OnMouseMove(left, p);
        if (message == WM_NCLBUTTONDOWN) OnLButtonDown(MK_LBUTTON, p);
        if (message == WM_NCLBUTTONUP) OnLButtonUp(0, p);
        if (message == WM_NCLBUTTONDBLCLK) OnLButtonDblClk(MK_LBUTTON, p);
        *pResult = 0;
        return TRUE;
      }
      case WM_NCPAINT:
        // The default drawing comes first, as the caption is painted over it.
        CWnd::DefWindowProc(message, wParam, lParam);
        PaintCaption();
        *pResult = 0;
        return TRUE;
      case WM_DESTROY:
        // The parent chain is still intact at this point, so the client can be reached. The break
        // lets the base class do its own clean-up afterwards.
        if (CMDIFrameWnd* mdi = GetMDIFrame(); mdi && mdi->m_pClient) mdi->m_pClient->ChildGone(this);
        break;
      case WM_CHILDACTIVATE:
        // Shown by an activating command: the active child, on top.
        if (CMDIFrameWnd* mdi = GetMDIFrame(); mdi && mdi->m_pClient) mdi->m_pClient->Activate(this);
        *pResult = 0;
        return TRUE;
      case WM_SETTEXT: {
        // The default handling stores the text, which PaintCaption and the frame then read back,
        // so it has to run first.
        const LRESULT r = CWnd::DefWindowProc(message, wParam, lParam);
        PaintCaption();
        if (CMDIFrameWnd* mdi = GetMDIFrame(); mdi && mdi->MDIGetActive() == this) {
          mdi->RefreshCaption();
          mdi->OnUpdateFrameTitle(TRUE);
        }
        *pResult = r;
        return TRUE;
      }
      default: break;
    }
  }
  return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}
