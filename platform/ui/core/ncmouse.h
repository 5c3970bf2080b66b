// The mouse outside the client area: hit testing, the non-client messages, and the move and size
// loops that dragging a caption or a border runs.
//
// Routing. Mouse input takes one road, RouteMouse, whether it comes from the user (the Qt widgets)
// or from a script at screen points (orv::input's PressAt, DragTo, ReleaseAt, ...):
// - while a window holds the capture, the message goes to it as a client message, in its client
//   coordinates, and nobody is asked;
// - otherwise the window under the pointer is asked WM_NCHITTEST at the screen point. HTCLIENT
//   keeps the client message; any other answer turns it into its non-client twin
//   (WM_MOUSEMOVE → WM_NCMOUSEMOVE, WM_LBUTTONDOWN → WM_NCLBUTTONDOWN, ...), with the hit code in
//   wParam and the screen point in lParam;
// - a move first sends WM_SETCURSOR with the hit code; a press first sends WM_MOUSEACTIVATE with
//   the hit code (an answer that eats the click ends it there), then gives the focus to the window
//   for a click in its client area, and to a top-level window clicked outside it unless the focus
//   is already inside it.
// The message is posted, so PreTranslateMessage sees it.
//
// Default processing (DefWindowProc):
// - WM_NCLBUTTONDOWN on HTCAPTION runs the move loop; on a border code (HTLEFT ... HTBOTTOMRIGHT)
//   the size loop; a minimised or maximised window stays where it is;
// - WM_NCRBUTTONUP posts WM_CONTEXTMENU with the window and the screen point.
//
// The loops. The window takes the capture and hears WM_ENTERSIZEMOVE. Then every mouse message of
// the thread, whichever window and kind it came as, is a step to its screen point: the proposed
// screen rectangle (the start rectangle moved by the pointer's travel; for sizing, the dragged
// edges moved, kept within the tracking sizes the window answers to WM_GETMINMAXINFO) goes out
// in WM_MOVING (wParam 0) or WM_SIZING (wParam the WMSZ_ side); the handler may change it, and
// the window goes where it then says (a child window in its parent's client coordinates). The
// left button's release ends the loop, Escape puts the window back where it started and ends it,
// losing the capture ends it, a WM_QUIT ends it and is posted again. At the end the capture is
// released and WM_EXITSIZEMOVE sent. Other input is the loop's; timers, paints and posted work
// are routed as usual. When no message waits and no button is down, the button was released
// where no message tells: the loop ends there (so a script's queued gesture ends with its last
// message). One loop at a time per thread.
//
// MDI child frames keep their own dragging (their handlers take the non-client button messages).
#pragma once

#include "base/geometry.h"
#include "base/types.h"
#include "ui/core/winuser.h"

namespace orv {

// The non-client twin of a client mouse message (WM_LBUTTONDOWN → WM_NCLBUTTONDOWN, ...); 0 for
// one without (the wheel, or a message that is no mouse message).
UINT NonClientMouseMessage(UINT clientMessage);
// The client message of a non-client mouse message; 0 for one that is not.
UINT ClientMouseMessage(UINT nonClientMessage);
// Whether the message is a mouse message with a point (client or non-client; not the wheel).
bool IsPointerMessage(UINT message);
// The screen point of a posted mouse message (client coordinates of its window, or the screen
// point of a non-client one); false when its window is gone or it is no pointer message.
bool ScreenPointOfMouseMessage(const MSG& msg, CPoint& screen);

// Where RouteMouse sent a message: the window, the message posted (client or non-client; 0 when
// none was: no window, a disabled one, a click eaten by activation) and the hit code (HTCLIENT
// for a client message).
struct RoutedMouse {
  HWND hwnd = nullptr;
  UINT message = 0;
  int hit = HTCLIENT;
};
// Routes a client mouse message (WM_MOUSEMOVE, WM_LBUTTONDOWN, ...) made at a screen point over
// the window `under`, as described above. keyFlags are the MK_* flags.
RoutedMouse RouteMouse(HWND under, UINT message, UINT keyFlags, CPoint screen);

// Runs the move loop (hitCode HTCAPTION) or the size loop (a border code) of a window from a
// press at the screen point. False (and nothing done) for another code, a window that is
// minimised, maximised or gone, or while a loop already runs on this thread.
bool RunSizeMoveLoop(HWND hwnd, int hitCode, CPoint screen);
// Whether a move or size loop runs on the calling thread.
bool InSizeMoveLoop();

}  // namespace orv
