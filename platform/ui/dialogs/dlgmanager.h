// The dialog manager's helpers shared by CWnd::IsDialogMessage, CDialog and CPropertySheet
// (internal to the window layer).
#pragma once

#include "ui/core/wnd.h"

namespace orv {

// WM_GETDLGCODE of a control for a message (0 for a stale handle).
UINT DialogCodeOf(HWND control, const MSG* msg = nullptr);
// Moves the focus to a dialog's control the way the keyboard does: an edit gets its whole text
// selected, a push button becomes the default button while it has the focus.
void GotoDialogControl(HWND dialog, HWND control);
// The control `id` of a dialog, looking into child dialogs (WS_EX_CONTROLPARENT) too.
HWND DeepDialogItem(HWND dialog, int id);
// The id of the dialog's default button: DM_GETDEFID's answer, else IDOK.
int DefaultButtonId(HWND dialog);

}  // namespace orv
