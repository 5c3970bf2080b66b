// What a user's hands do, as window messages: clicks, keys and typing posted to the windows the
// system would post them to, then routed (PreTranslateMessage, the dialog manager, the controls).
// Scripts of the modal driver and tests use them to work dialogs the way a user does. GUI thread.
#pragma once

#include "base/geometry.h"
#include "base/types.h"
#include "ui/core/wnd.h"

namespace orv::input {

// A left click (button down, then up) at `at` in the window's client coordinates (its centre by
// default). `flags` adds MK_SHIFT / MK_CONTROL.
void Click(HWND hwnd, POINT at = POINT{-1, -1}, UINT flags = 0);
void DoubleClick(HWND hwnd, POINT at = POINT{-1, -1});
void RightClick(HWND hwnd, POINT at = POINT{-1, -1});
// A key pressed and released on the focus window: WM_KEYDOWN, the WM_CHAR the key types (Enter,
// Escape, Tab, Backspace, Space), WM_KEYUP. `shift` / `control` hold those keys meanwhile.
void Key(UINT vk, bool shift = false, bool control = false);
// Characters typed on the focus window (WM_CHAR each, UTF-8 text).
void Type(const char* text);
// Gives `hwnd` the focus, selects its whole text, deletes it and types `text`.
void Fill(HWND hwnd, const char* text);
// Routes every message that waits.
void Settle();

// A mouse gesture message by message, at `at` in the window's client coordinates with `flags`
// (MK_SHIFT / MK_CONTROL) added: the left button pressed, the pointer moved (with MK_LBUTTON while
// a press is queued without its release), the button released. They only queue, so that a whole
// gesture waits before a handler starts a loop of its own (a drag, oledrag.h); Settle, Key or a
// click then routes it. Each message goes to the window given, the one under the pointer.
void Press(HWND hwnd, POINT at, UINT flags = 0);
void MoveTo(HWND hwnd, POINT at, UINT flags = 0);
void Release(HWND hwnd, POINT at, UINT flags = 0);

// A mouse gesture at screen points, as the user's hand makes it: each message takes the road of
// the hardware's (ncmouse.h), at the time it is made: the window holding the capture takes it;
// else the window under the point is asked WM_NCHITTEST and gets the client message or, where it
// answers another code than HTCLIENT, the non-client one (a press on a caption is a
// WM_NCLBUTTONDOWN, whose default processing drags the window). While a press of PressAt waits
// for its ReleaseAt, DragTo and ReleaseAt go to the pressed window in the kind of the press
// (client messages in its client coordinates, or non-client ones with the press's hit code), as
// to a window that took the mouse on the press. Like Press, MoveTo and Release they only queue;
// Settle (or a key, or a click) routes the whole gesture.
void PressAt(POINT screen, UINT flags = 0);
void DragTo(POINT screen, UINT flags = 0);
void ReleaseAt(POINT screen, UINT flags = 0);
// A left double click (press, release, double click, release) and a right click (press, release
// and, in the client area, WM_CONTEXTMENU) at a screen point; both route what they queue.
void DoubleClickAt(POINT screen);
void RightClickAt(POINT screen);

}  // namespace orv::input
