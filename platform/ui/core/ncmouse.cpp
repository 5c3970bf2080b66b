// The mouse outside the client area (see ncmouse.h): routing by hit test, and the move and size
// loops of DefWindowProc.
#include "ui/core/ncmouse.h"

#include "base/thread.h"
#include "ui/core/msgloop.h"
#include "ui/core/surface.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"
#include "ui/core/wnddata.h"

#include <algorithm>

namespace orv {
namespace {

// Sends a mouse message made at a screen point to the window that should have it, and runs a
// nested message loop while a caption or border is dragged. RouteMouse picks the target, hit-tests
// it, settles cursor, activation and focus by sent messages, and last posts the result.
// RunSizeMoveLoop reads the queue itself and turns pointer messages into steps that end in Place.
// The flag below is per thread and keeps a second loop out.
thread_local bool t_inLoop = false;

// A press that may activate and focus (a double click's second press does not ask again).
bool IsButtonDown(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN;
}

bool IsSizingCode(int hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

// The proposed rectangle of a size step: the dragged edges of `start` moved by (dx, dy), each kept
// so that the size stays within the tracking sizes.
CRect SizedRect(const CRect& start, int hit, int dx, int dy, const MINMAXINFO& mmi) {
  const bool left = hit == HTLEFT || hit == HTTOPLEFT || hit == HTBOTTOMLEFT;
  const bool right = hit == HTRIGHT || hit == HTTOPRIGHT || hit == HTBOTTOMRIGHT;
  const bool top = hit == HTTOP || hit == HTTOPLEFT || hit == HTTOPRIGHT;
  const bool bottom = hit == HTBOTTOM || hit == HTBOTTOMLEFT || hit == HTBOTTOMRIGHT;
  // The inner max lifts an upper bound that lies below the lower one, so the minimum wins: v 80,
  // lo 100, hi 50 gives 100.
  const auto within = [](int v, int lo, int hi) { return std::max(lo, std::min(v, std::max(lo, hi))); };
  CRect r = start;
  // The opposite edge stays fixed and only the size is limited, so a drag past it cannot push the
  // window along. With left 100, right 300, dx 250 and a minimum of 120, the width -50 becomes 120
  // and left becomes 180.
  if (left) r.left = r.right - within(start.Width() - dx, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  if (right) r.right = r.left + within(start.Width() + dx, mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x);
  if (top) r.top = r.bottom - within(start.Height() - dy, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
  if (bottom) r.bottom = r.top + within(start.Height() + dy, mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y);
  return r;
}

// The tracking sizes of a window: the defaults (a captioned window no smaller than the system's
// minimum, any other its frame and one pixel; none larger than the screen with its frame), then
// the window's answer to WM_GETMINMAXINFO.
MINMAXINFO TrackingSizes(HWND hwnd, const WindowData& d) {
  const CRect ins = NonClientInsets(d.style, d.exStyle);
  const CSize screen = ScreenSize();
  MINMAXINFO mmi{};
  mmi.ptMaxSize = POINT{screen.cx + ins.left + ins.right, screen.cy + ins.top + ins.bottom};
  mmi.ptMaxPosition = POINT{-ins.left, -ins.top};
  // WS_CAPTION is made of two bits, one of them WS_BORDER, so the whole mask is compared; a plain
  // border must not count as a caption.
  if ((d.style & WS_CAPTION) == WS_CAPTION)
    mmi.ptMinTrackSize = POINT{::GetSystemMetrics(SM_CXMIN), ::GetSystemMetrics(SM_CYMIN)};
  else
    mmi.ptMinTrackSize = POINT{ins.left + ins.right + 1, ins.top + ins.bottom + 1};
  // Set before the message goes out, so the handler sees complete defaults. Its answer is not
  // checked here; SizedRect copes with a maximum below the minimum.
  mmi.ptMaxTrackSize = mmi.ptMaxSize;
  ::SendMessage(hwnd, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
  return mmi;
}

// Puts a window at a screen rectangle (a child window in its parent's client coordinates).
void Place(HWND hwnd, CRect r) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  if (!w) return;
  CRect now;
  w->GetWindowRect(&now);
  // Both rectangles are still in screen coordinates here, so the comparison must come before the
  // conversion to the parent's.
  if (now == r) return;
  if (CWnd* parent = (w->GetStyle() & WS_CHILD) ? w->GetParent() : nullptr) parent->ScreenToClient(&r);
  w->SetWindowPos(nullptr, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// RouteMouse takes the 0 to mean that the client message is posted as it is. The pairs must be
// kept in step with ClientMouseMessage, their reverse.
UINT NonClientMouseMessage(UINT m) {
  switch (m) {
    case WM_MOUSEMOVE: return WM_NCMOUSEMOVE;
    case WM_LBUTTONDOWN: return WM_NCLBUTTONDOWN;
    case WM_LBUTTONUP: return WM_NCLBUTTONUP;
    case WM_LBUTTONDBLCLK: return WM_NCLBUTTONDBLCLK;
    case WM_RBUTTONDOWN: return WM_NCRBUTTONDOWN;
    case WM_RBUTTONUP: return WM_NCRBUTTONUP;
    case WM_RBUTTONDBLCLK: return WM_NCRBUTTONDBLCLK;
    case WM_MBUTTONDOWN: return WM_NCMBUTTONDOWN;
    case WM_MBUTTONUP: return WM_NCMBUTTONUP;
    case WM_MBUTTONDBLCLK: return WM_NCMBUTTONDBLCLK;
    default: return 0;
  }
}

UINT ClientMouseMessage(UINT m) {
  switch (m) {
    case WM_NCMOUSEMOVE: return WM_MOUSEMOVE;
    case WM_NCLBUTTONDOWN: return WM_LBUTTONDOWN;
    case WM_NCLBUTTONUP: return WM_LBUTTONUP;
    case WM_NCLBUTTONDBLCLK: return WM_LBUTTONDBLCLK;
    case WM_NCRBUTTONDOWN: return WM_RBUTTONDOWN;
    case WM_NCRBUTTONUP: return WM_RBUTTONUP;
    case WM_NCRBUTTONDBLCLK: return WM_RBUTTONDBLCLK;
    case WM_NCMBUTTONDOWN: return WM_MBUTTONDOWN;
    case WM_NCMBUTTONUP: return WM_MBUTTONUP;
    case WM_NCMBUTTONDBLCLK: return WM_MBUTTONDBLCLK;
    default: return 0;
  }
}

bool IsPointerMessage(UINT m) {
  return (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST && m != WM_MOUSEWHEEL) || ClientMouseMessage(m) != 0;
}

bool ScreenPointOfMouseMessage(const MSG& msg, CPoint& screen) {
  if (!IsPointerMessage(msg.message)) return false;
  // The macros keep the sign: a point left of the window or of the primary screen is negative, and
  // -5 must not be read as 65531.
  CPoint p(GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam));
  if (ClientMouseMessage(msg.message)) {
    if (!::IsWindow(msg.hwnd)) return false;
    screen = p;
    return true;
  }
  CWnd* w = CWnd::FromHandlePermanent(msg.hwnd);
  if (!w) return false;
  w->ClientToScreen(&p);
  screen = p;
  return true;
}

RoutedMouse RouteMouse(HWND under, UINT message, UINT keyFlags, CPoint screen) {
  RoutedMouse routed;
  const HWND capture = ::GetCapture();
  const HWND target = capture ? capture : under;
  CWnd* w = CWnd::FromHandlePermanent(target);
  if (!w || (w->GetStyle() & WS_DISABLED)) return routed;
  const LPARAM screenParam = PointToLParam(screen);
  int hit = HTCLIENT;
  if (!capture) {
    hit = static_cast<int>(::SendMessage(target, WM_NCHITTEST, 0, screenParam));
    // The handler may have destroyed the window, and w is used again below.
    if (!::IsWindow(target)) return routed;
  }
  const UINT nonClient = hit == HTCLIENT ? 0 : NonClientMouseMessage(message);
  const UINT posted = nonClient ? nonClient : message;
  // Hit codes can be negative: HTTRANSPARENT, -1, becomes 0xFFFF, which a handler reads back as -1
  // through a short.
  const WORD hitWord = static_cast<WORD>(static_cast<short>(hit));
  if (message == WM_MOUSEMOVE && !capture)
    ::SendMessage(target, WM_SETCURSOR, reinterpret_cast<WPARAM>(target), MAKELPARAM(hitWord, WM_MOUSEMOVE));
  if (IsButtonDown(message)) {
    // The clicked window and its parents may activate something first (an MDI child, a view of a
    // frame); an answer that eats the click ends it here.
    const LRESULT activate = ::SendMessage(target, WM_MOUSEACTIVATE,
                                           reinterpret_cast<WPARAM>(::GetAncestor(target, GA_ROOT)),
                                           MAKELPARAM(hitWord, static_cast<WORD>(posted)));
    if (!::IsWindow(target) || activate == MA_ACTIVATEANDEAT || activate == MA_NOACTIVATEANDEAT) return routed;
    const HWND focus = ::GetFocus();
    if (!nonClient) {
      if (focus != target && TakesFocusOnClick(target)) ::SetFocus(target);
    } else if (!(w->GetStyle() & WS_CHILD)) {
      if (focus != target && !::IsChild(target, focus)) ::SetFocus(target);
    }
    if (!::IsWindow(target)) return routed;
  }
  routed.hwnd = target;
  routed.message = posted;
  if (nonClient) {
    routed.hit = hit;
    ::PostMessage(target, nonClient, static_cast<WPARAM>(static_cast<INT_PTR>(hit)), screenParam);
    return routed;
  }
  CPoint local = screen;
  w->ScreenToClient(&local);
  ::PostMessage(target, message, keyFlags, PointToLParam(local));
  return routed;
}

bool InSizeMoveLoop() { return t_inLoop; }

bool RunSizeMoveLoop(HWND hwnd, int hit, CPoint screen) {
  if (t_inLoop || (hit != HTCAPTION && !IsSizingCode(hit))) return false;
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  if (!w || w->IsIconic() || w->IsZoomed()) return false;
  MINMAXINFO mmi{};
  {
    WindowData* d = FindWindowData(hwnd);
    if (!d) return false;
    // A move has no size limits to ask for. The pointer d stays within this block because the
    // message sent by TrackingSizes may destroy the window, which is tested next.
    if (hit != HTCAPTION) mmi = TrackingSizes(hwnd, *d);
  }
  if (!::IsWindow(hwnd)) return false;
  t_inLoop = true;
  struct Reset {
    // Clears the flag on each way out from here on; the refusals above return before it is set.
    ~Reset() { t_inLoop = false; }
  } reset;

  CRect start;
  w->GetWindowRect(&start);
  ::SetCapture(hwnd);
  ::SendMessage(hwnd, WM_ENTERSIZEMOVE, 0, 0);
  CPoint last = screen;
  const auto step = [&](CPoint p) {
    if (p == last || !::IsWindow(hwnd)) return;
    last = p;
    // Travel is counted from the press, not from the step before, so limits and changes by the
    // handler do not add up. Press at x 500, pointer at 530 and then 520: dx is 30, then 20, both
    // applied to start.
    const int dx = p.x - screen.x, dy = p.y - screen.y;
    RECT r;
    if (hit == HTCAPTION) {
      r = CRect(start.left + dx, start.top + dy, start.right + dx, start.bottom + dy);
      ::SendMessage(hwnd, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
    } else {
      // The rectangle is limited before the handler sees it and not again after. The hit codes and
      // the WMSZ_ sides run in the same order, so HTBOTTOMRIGHT gives 17 - 10 + 1 = 8, which is
      // WMSZ_BOTTOMRIGHT.
      r = SizedRect(start, hit, dx, dy, mmi);
      ::SendMessage(hwnd, WM_SIZING, static_cast<WPARAM>(hit - HTLEFT + WMSZ_LEFT), reinterpret_cast<LPARAM>(&r));
    }
    if (::IsWindow(hwnd)) Place(hwnd, CRect(r));
  };

  for (;;) {
    if (!::IsWindow(hwnd) || ::GetCapture() != hwnd) break;  // gone, or someone took the mouse away
    MSG msg{};
    if (!PeekNextMessage(msg, true)) {
      if (::GetAsyncKeyState(VK_LBUTTON) < 0) {
        WaitForInput(100);
        continue;
      }
      break;  // released where no message tells: the window stays where it is
    }
    if (msg.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (IsPointerMessage(msg.message)) {
      CPoint p;
      // A release takes its step first, so the window ends at the release point. If the point
      // cannot be found there is no step, but a release still ends the loop.
      if (ScreenPointOfMouseMessage(msg, p)) step(p);
      if (msg.message == WM_LBUTTONUP || msg.message == WM_NCLBUTTONUP) break;
      continue;
    }
    if (msg.message == WM_KEYDOWN && msg.wParam == VK_ESCAPE) {
      Place(hwnd, start);
      break;
    }
    if ((msg.message >= WM_KEYFIRST && msg.message <= WM_KEYLAST) || msg.message == WM_MOUSEWHEEL) continue;
    RouteMessage(msg);
  }

  // Another window may hold the capture by now, and that one must keep it. InSizeMoveLoop still
  // answers true while WM_EXITSIZEMOVE is handled, as Reset runs at the return.
  if (::GetCapture() == hwnd) ::ReleaseCapture();
  if (::IsWindow(hwnd)) ::SendMessage(hwnd, WM_EXITSIZEMOVE, 0, 0);
  return true;
}

}  // namespace orv
