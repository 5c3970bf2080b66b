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

}  // namespace orv::input
