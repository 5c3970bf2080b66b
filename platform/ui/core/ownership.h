// Which window owns a box, and the owner chain as the desktop's window manager sees it.
//
// A dialog, message box, common dialog, property sheet, tool window or editor belongs to a
// top-level window: the window manager keeps it above that window (it is transient for it) and
// never shows the owner over it. A box asked for without an owner belongs to the active top-level
// window of the program, or to the main window when none is active; a box asked for with a child
// window belongs to that child's top-level window.
#pragma once

#include "base/message.h"

class QWidget;

namespace orv {

// The top-level window a box asked for with `requested` belongs to: the top-level window of
// `requested` when it is a live, visible window; else the active top-level window when it is
// visible; else the main window when it is visible; else null (the box stands alone).
HWND BoxOwner(HWND requested);

// Makes a top-level widget transient for the top-level window of `owner` (nothing when the owner
// has no widget). Call it before the widget is first shown: the window manager reads the owner
// when the window appears.
void MakeTransientFor(QWidget& widget, HWND owner);

// The owner the next message box of this thread was asked for with (::MessageBox sets it for
// the time of the call; AfxMessageBox asks with none).
HWND RequestedBoxOwner();
class BoxOwnerScope {
public:
  explicit BoxOwnerScope(HWND owner);
  ~BoxOwnerScope();
  BoxOwnerScope(const BoxOwnerScope&) = delete;
  BoxOwnerScope& operator=(const BoxOwnerScope&) = delete;

private:
  HWND previous_;
};

// Gives the focus back to `hadFocus` when a box closes: when it is still a live, visible and enabled
// window and the focus is not already on another window inside its top-level window (the box's
// handlers may have moved it there on purpose).
void RestoreFocus(HWND hadFocus);

// A widget of `taker` (a window or a control) is given the toolkit's keyboard as its top-level
// window is activated (focus reason `reason`). True when the keyboard belongs elsewhere: the
// window layer's focus is another live window of the same top-level window, which the desktop's
// activation gives it back to. Its widget then gets the keyboard (once the toolkit has done with
// the activation) and the caller leaves the focus where it is.
bool FocusStaysOnActivation(HWND taker, int reason);

// The last enabled, visible top-level window that `owner` owns, directly or through windows it
// owns (the box that holds a disabled window); null when there is none.
HWND LastOwnedPopup(HWND owner);

}  // namespace orv
