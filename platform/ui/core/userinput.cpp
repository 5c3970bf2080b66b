/*
 * Turns gestures into posted window messages, in two families. Click, Press, MoveTo and Release
 * post straight to a given window in client coordinates, while PressAt, DragTo and ReleaseAt take
 * a screen point and let RouteMouse choose the window and message. Thread-local state links a
 * press to the moves and the release after it, so a gesture must be made on one thread and in
 * order. Click, Key and the double and right clicks end by routing the queue.
 */
#include "ui/core/userinput.h"

#include "ui/controls/ctrlconst.h"
#include "ui/core/msgloop.h"
#include "ui/core/ncmouse.h"
#include "ui/core/qtwindow.h"

#include "base/codepage.h"

#include <string>

namespace orv::input {
namespace {

// One negative coordinate is enough to select the centre: in a 200 by 100 client area both (-1,
// -1) and (-1, 20) give (100, 50).
POINT Centre(HWND hwnd, POINT at) {
  if (at.x >= 0 && at.y >= 0) return at;
  RECT r{};
  ::GetClientRect(hwnd, &r);
  return POINT{(r.right - r.left) / 2, (r.bottom - r.top) / 2};
}

// A press of Press waits for its Release.
thread_local bool t_pressed = false;
// The window a press of PressAt went to, and the press's hit code (HTCLIENT for a client press).
thread_local HWND t_pressWnd = nullptr;
thread_local int t_pressHit = HTCLIENT;

// Posts a message of a pressed gesture to the pressed window in the kind of the press; false when
// no press of PressAt waits or a window holds the capture (the capture then takes it).
bool PostToPressed(UINT message, UINT flags, POINT screen) {
  if (!t_pressWnd || ::GetCapture()) return false;
  // The pressed window may be gone by now. Returning false makes the caller route by the point
  // under the pointer instead.
  CWnd* w = CWnd::FromHandlePermanent(t_pressWnd);
  if (!w) return false;
  if (t_pressHit == HTCLIENT) {
    CPoint local(screen);
    w->ScreenToClient(&local);
    ::PostMessage(t_pressWnd, message, flags, PointToLParam(local));
  } else {
    ::PostMessage(t_pressWnd, NonClientMouseMessage(message), static_cast<WPARAM>(static_cast<INT_PTR>(t_pressHit)),
                  PointToLParam(screen));
  }
  return true;
}

void PressButtonAt(UINT message, POINT screen, UINT flags) {
  t_pressed = true;
  const RoutedMouse routed = RouteMouse(::WindowFromPoint(screen), message, MK_LBUTTON | flags, CPoint(screen));
  t_pressWnd = routed.hwnd;
  t_pressHit = routed.hit;
}

// The character a key types, 0 for none.
char16_t CharOfKey(UINT vk) {
  switch (vk) {
    case VK_RETURN: return u'\r';
    case VK_ESCAPE: return 0x1B;
    case VK_TAB: return u'\t';
    case VK_BACK: return 0x08;
    case VK_SPACE: return u' ';
    default: return 0;
  }
}

}  // namespace

void Settle() { PumpPendingMessages(); }

// Both messages are queued before any is routed, so a handler that runs its own loop on the press
// finds the release waiting.
void Click(HWND hwnd, POINT at, UINT flags) {
  const LPARAM p = PointToLParam(Centre(hwnd, at));
  ::PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | flags, p);
  ::PostMessage(hwnd, WM_LBUTTONUP, flags, p);
  Settle();
}

void DoubleClick(HWND hwnd, POINT at) {
  const LPARAM p = PointToLParam(Centre(hwnd, at));
  ::PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, p);
  ::PostMessage(hwnd, WM_LBUTTONUP, 0, p);
  ::PostMessage(hwnd, WM_LBUTTONDBLCLK, MK_LBUTTON, p);
  ::PostMessage(hwnd, WM_LBUTTONUP, 0, p);
  Settle();
}

void RightClick(HWND hwnd, POINT at) {
  const POINT local = Centre(hwnd, at);
  const LPARAM p = PointToLParam(local);
  ::PostMessage(hwnd, WM_RBUTTONDOWN, MK_RBUTTON, p);
  ::PostMessage(hwnd, WM_RBUTTONUP, 0, p);
  POINT screen = local;
  if (CWnd* w = CWnd::FromHandlePermanent(hwnd)) w->ClientToScreen(&screen);
  ::PostMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), PointToLParam(screen));
  Settle();
}

// The modifiers stay down until the last Settle, so handlers that read the key state while the
// messages are routed see them held. The focus is read again before WM_KEYUP because the key press
// may have moved it, as Tab does, or closed the window.
void Key(UINT vk, bool shift, bool control) {
  if (shift) SetKeyDown(VK_SHIFT, true);
  if (control) SetKeyDown(VK_CONTROL, true);
  HWND focus = ::GetFocus();
  if (focus) {
    ::PostMessage(focus, WM_KEYDOWN, vk, 1);
    // With Control held no character follows: Ctrl+Enter posts WM_KEYDOWN without the WM_CHAR.
    if (const char16_t c = CharOfKey(vk); c && !control) ::PostMessage(focus, WM_CHAR, c, 1);
    Settle();
  }
  focus = ::GetFocus();
  if (focus) ::PostMessage(focus, WM_KEYUP, vk, static_cast<LPARAM>(1 | (1L << 30) | (1L << 31)));
  Settle();
  if (shift) SetKeyDown(VK_SHIFT, false);
  if (control) SetKeyDown(VK_CONTROL, false);
}

// Sends one WM_CHAR per UTF-16 unit, so a character outside the basic plane arrives as two. The
// focus is looked up for each unit, so a handler that moves it redirects the rest of the text.
void Type(const char* text) {
  const std::u16string units = Utf8ToUtf16(text ? text : "");
  for (char16_t c : units) {
    if (HWND focus = ::GetFocus()) ::PostMessage(focus, WM_CHAR, c, 1);
    Settle();
  }
}

// Both selection messages are sent so that an edit control and a combo box are served alike. The
// explicit delete makes an empty text clear the control.
void Fill(HWND hwnd, const char* text) {
  ::SetFocus(hwnd);
  ::SendMessage(hwnd, EM_SETSEL, 0, -1);
  ::SendMessage(hwnd, CB_SETEDITSEL, 0, MAKELPARAM(0, 0xFFFF));
  Key(VK_DELETE);
  Type(text);
}

void Press(HWND hwnd, POINT at, UINT flags) {
  t_pressed = true;
  ::PostMessage(hwnd, WM_LBUTTONDOWN, MK_LBUTTON | flags, PointToLParam(at));
}

void MoveTo(HWND hwnd, POINT at, UINT flags) {
  ::PostMessage(hwnd, WM_MOUSEMOVE, (t_pressed ? MK_LBUTTON : 0) | flags, PointToLParam(at));
}

void Release(HWND hwnd, POINT at, UINT flags) {
  t_pressed = false;
  ::PostMessage(hwnd, WM_LBUTTONUP, flags, PointToLParam(at));
}

void PressAt(POINT screen, UINT flags) { PressButtonAt(WM_LBUTTONDOWN, screen, flags); }

void DragTo(POINT screen, UINT flags) {
  const UINT keys = (t_pressed ? MK_LBUTTON : 0) | flags;
  if (!PostToPressed(WM_MOUSEMOVE, keys, screen)) RouteMouse(::WindowFromPoint(screen), WM_MOUSEMOVE, keys, CPoint(screen));
}

void ReleaseAt(POINT screen, UINT flags) {
  t_pressed = false;
  if (!PostToPressed(WM_LBUTTONUP, flags, screen)) RouteMouse(::WindowFromPoint(screen), WM_LBUTTONUP, flags, CPoint(screen));
  // Cleared only now, since PostToPressed needs the window to deliver the release.
  t_pressWnd = nullptr;
}

void DoubleClickAt(POINT screen) {
  PressAt(screen);
  ReleaseAt(screen);
  // Goes through PressButtonAt so that the second release is also tied to the window that took the
  // double click.
  PressButtonAt(WM_LBUTTONDBLCLK, screen, 0);
  ReleaseAt(screen);
  Settle();
}

void RightClickAt(POINT screen) {
  RouteMouse(::WindowFromPoint(screen), WM_RBUTTONDOWN, MK_RBUTTON, CPoint(screen));
  const RoutedMouse up = RouteMouse(::WindowFromPoint(screen), WM_RBUTTONUP, 0, CPoint(screen));
  // RouteMouse reports the message it chose; a different one means the point was outside the
  // client area, and no context menu is asked for.
  if (up.message == WM_RBUTTONUP)
    ::PostMessage(up.hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(up.hwnd), PointToLParam(screen));
  Settle();
}

}  // namespace orv::input
