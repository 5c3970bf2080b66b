// Internal state of a window and the process-wide tables (window layer only).
#pragma once

#include "ui/core/surface.h"
#include "ui/core/wnd.h"

#include <atomic>

class QCursor;
#include <mutex>
#include <unordered_map>

namespace orv {

class ControlClass;

struct WindowData {
  CWnd* self = nullptr;
  HWND hwnd = nullptr;
  DWORD thread = 0;
  DWORD style = 0;
  DWORD exStyle = 0;
  CString text;
  std::string className;
  UINT classStyle = 0;
  HCURSOR classCursor = nullptr;
  COLORREF classBackground = 0xFFFFFFFF;
  HWND parent = nullptr;  // null for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // Z order, top first
  CRect rect;                  // screen (top-level) or parent client coordinates
  CRect normalRect;            // the restored rectangle
  CPoint minPos{-1, -1};
  CPoint maxPos{-1, -1};
  CRect update;  // client coordinates, empty when valid
  bool erase = false;
  bool paintPosted = false;
  bool emptyRgn = false;
  bool destroying = false;
  bool created = false;  // WM_CREATE succeeded
  bool noClickFocus = false;  // a click in its client area leaves the focus where it was
  int id = 0;
  HICON icons[2] = {nullptr, nullptr};
  HFONT__* font = nullptr;
  std::unique_ptr<Surface> surface;
  QtWindow* qt = nullptr;
  std::shared_ptr<ControlClass> control;  // the behaviour of a control window (ctrlclass.h)
};

// The lock of the handle table and of every tree link (parent, owner, children, Z order).
// Lock order: TreeLock first, then a surface's lock (the paint of a widget copies its window's
// surface while it holds TreeLock). Code holding a surface's lock never takes TreeLock, so it
// neither looks windows up (FindWindowData) nor calls anything that may (a message, a Qt event).
std::recursive_mutex& TreeLock();
// The window data of a live handle, or null. Hold TreeLock while using the result off the owner
// thread.
WindowData* FindWindowData(HWND hwnd);

// Whether `owner` owns the window, directly or through windows it owns (hold TreeLock).
bool IsOwnedBy(const WindowData& d, HWND owner);

// Client rectangle origin within the window rectangle.
CPoint ClientOffset(const WindowData& d);
CSize ClientSize(const WindowData& d);
// The screen position of a window's client origin (hold TreeLock).
CPoint ClientOriginOnScreen(const WindowData& d);

// Whether LockWindowUpdate holds the window or an ancestor (nothing is shown until unlocked).
bool IsUpdateLocked(HWND hwnd);

// Draws the frame, caption (with the title) and edges the styles give, into the surface.
void PaintNonClient(WindowData& d);

// Gives the window a Qt widget when it lives on the GUI thread (qtwindow.cpp).
void AttachQtWindow(WindowData& d);
void DetachQtWindow(WindowData& d);
// Whether this is the thread the Qt application was made on and that application is gone (the
// program's exit, after main's QApplication went).
bool QtApplicationGone();
// A window that goes after the Qt application: its widgets and those of the windows inside it
// and owned by it are no longer Qt's to hide or delete (the application took them), so the windows
// forget them and their controls are kept as they are until the process ends.
void ForgetQtWidgets(HWND hwnd);
// Sets the widget's cursor (GUI thread).
void SetQtWindowCursor(WindowData& d, const QCursor& cursor);
// Mirrors geometry, visibility, enable state, title, Z order and drop acceptance into the widget.
void SyncQtWindow(WindowData& d);

// A title reads whole: the width a top-level window with a caption needs to show its title in the
// desktop's title bar (the title in a bold sans face, with room for the frame's buttons), and the
// window widened to it when it is narrower (not while it is maximised or minimised; its left edge
// stays where it is).
int AnchoParaTitulo(const CString& titulo);
void EnsancharParaTitulo(HWND hwnd);
// Raises the widget of a top-level window that became active, then the visible windows it owns
// (directly or through other owned windows), so an owner never shows over a window it owns, and
// gives it the keyboard; only while the program has the keyboard (the user works in it), so the
// program never covers another program's windows. The desktop is asked to activate it even when Qt
// counts it active already with `bActivar` (Qt learns of the desktop's activations late: right
// after another window of the program closed, it may still count active a window the user left);
// such an activation asked for while no window of the program has the keyboard (the one that had
// it has just closed) comes when the desktop gives the keyboard back, within about a second.
void RaiseQtWindow(HWND top, bool bActivar = false);
// Whether the desktop minimised a top-level window's widget, and brings such a widget back to the
// state it had before (maximised stays maximised). GUI thread; nothing without a widget.
bool QtWindowMinimized(HWND top);
void RestoreQtWindow(HWND top);
// Mirrors WS_EX_ACCEPTFILES into the widget (any thread: the GUI thread does it).
void SyncQtDropAcceptance(HWND hwnd);

// The window that takes files dropped on hwnd: hwnd or its nearest parent accepting files; null
// when none does or one on the way is disabled (dropfiles.cpp).
HWND DropTargetOf(HWND hwnd);

// Timers of a window that is being destroyed (timers.cpp).
void KillWindowTimers(HWND hwnd);
// Clears the "WM_TIMER queued" mark of a timer (its message was taken). False when the timer
// was killed meanwhile (the message is then dropped).
bool TimerMessageTaken(HWND hwnd, UINT_PTR id);

// Fails the calls sent to a window that is going away (sendmsg.cpp).
void FailSentCallsFor(HWND hwnd);
// The CDC of an HDC carried in a WPARAM (WM_ERASEBKGND); null for 0 (wndpaint.cpp).
CDC* DcFromWParam(WPARAM wParam);
// The audible signal of MessageBeep (cursors.cpp).
void Beep();

// Marks that the calling thread pumps messages (for SMTO_ABORTIFHUNG).
void NotePump();

}  // namespace orv
