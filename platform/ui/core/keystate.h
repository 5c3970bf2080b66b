// The keys' state as of the key message being handled.
//
// A Qt key event becomes a posted WM_KEYDOWN or WM_KEYUP at once, but its message is handled when
// the queue comes to it, and by then Qt may have delivered the next keys already (a busy program
// falls behind the keyboard). GetKeyState answers the state the handled message was posted with:
// ahead of each key message the input path posts WM_ORV_KEYSTATE to the same window with the
// modifiers and the key of the event, and DispatchMessage applies it when the queue reaches it.
// GetAsyncKeyState answers the state as Qt last reported it.
#pragma once

#include "base/message.h"
#include "base/types.h"

namespace orv {

// Private to the window layer: wParam the virtual key (0 for none), lParam the modifier bits below
// and kKeyStateDown when the key is down.
inline constexpr UINT WM_ORV_KEYSTATE = 0x03FD;
inline constexpr LPARAM kKeyStateShift = 1;
inline constexpr LPARAM kKeyStateControl = 2;
inline constexpr LPARAM kKeyStateAlt = 4;
inline constexpr LPARAM kKeyStateDown = 8;

// Applies a WM_ORV_KEYSTATE message to the state GetKeyState reports; false for any other message.
bool ApplyPostedKeyState(const MSG& msg);

}  // namespace orv
