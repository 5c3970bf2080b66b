// The Qt widget behind a window, window pictures and input state.
//
// A QtWindow only shows its window's surface and turns Qt input into the window's messages; the
// CWnd stays the authority for geometry, visibility, focus and Z order. A top-level window's
// widget covers its client area (the window manager draws the frame); a child window's widget
// covers the whole window rectangle. Input is posted to the window's queue (so PreTranslateMessage
// sees it): mouse messages routed by hit test (ncmouse.h): to the capture window when there is one,
// else client messages with MK_* key flags and client coordinates, or their non-client twins where
// the window answers WM_NCHITTEST with another code than HTCLIENT; WM_KEYDOWN/WM_KEYUP with virtual-key codes followed by WM_CHAR for typed text,
// WM_MOUSEWHEEL to the focus window. Closing a top-level widget sends WM_SYSCOMMAND SC_CLOSE;
// a resize or move by the window manager goes through SetWindowPos. A top-level window that the
// window manager activates while a box holds it (a disabled owner, or a Qt modal box) hands the
// activation to the box, which comes forward. While its window (or a parent)
// accepts dropped files, a drag of local files is taken and its drop becomes WM_DROPFILES
// (orv::DropFiles, ui/core/shell.h); a drag of anything else is refused.
#pragma once

#include "base/types.h"
#include "ui/core/wnd.h"

#include <QImage>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QWidget>

namespace orv {

class QtWindow : public QWidget {
public:
  QtWindow(HWND hwnd, QWidget* parent, Qt::WindowFlags flags);
  ~QtWindow() override;

  HWND Handle() const { return hwnd_; }
  // Set while the window layer moves the widget (so the change is not reported back).
  bool syncing = false;
  // The pointer left the widget and has not come back (TrackMouseEvent answers such a window at once).
  bool pointerOut = false;

protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }

private:
  // Routes the event as its window's message (ncmouse.h); answers the message posted, or 0.
  UINT PostMouse(UINT message, QMouseEvent* event);
  HWND hwnd_;
  // A top-level window that stays on top, shown and not yet painted (see showEvent).
  bool aboveToSay_ = false;
  // Sizes the desktop gave a window without a sizing frame that the program asked again to undo,
  // since the program last sized it (SyncQtWindow); past two the desktop's size is taken.
  int sizeAskedAgain_ = 0;
  QRect asked_;  // the geometry the program last gave it
  friend void SyncQtWindow(WindowData& d);
};

// The picture of a window as it shows: its surface with its visible children drawn over it, in Z
// order (windows with an empty region are left out). Works with or without Qt widgets.
QImage ComposeWindowImage(HWND hwnd);
// The picture of the whole screen (ScreenSize) as the user sees it: the desktop's colour, then
// every visible top-level window composed (ComposeWindowImage) at its place, the bottom of the Z
// order first (minimised windows and windows with an empty region are left out).
QImage ComposeScreenImage();
// Writes ComposeWindowImage (or, with surfaceOnly, the window's own surface) as PNG.
bool SaveWindowPng(HWND hwnd, const char* path, bool surfaceOnly = false);

// Virtual-key code of a Qt key (0 when none).
UINT VirtualKeyFromQt(int qtKey);
// Qt input as the window layer's messages (shared by QtWindow and the control widgets): MK_* flags
// of modifiers and buttons; the modifiers' key state for GetKeyState; a key's WM_KEYDOWN then the
// WM_CHAR it types (or its WM_KEYUP), and a wheel's WM_MOUSEWHEEL, posted to the focus window, or
// to `fallback` when none has the focus.
UINT KeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons);
void NoteModifiers(Qt::KeyboardModifiers mods);
void PostQtKey(HWND fallback, QKeyEvent* event);
void PostQtWheel(HWND fallback, QWheelEvent* event);
// Sets the state GetKeyState reports for a key (the Qt input path does it; tests may too).
void SetKeyDown(UINT vk, bool down);

}  // namespace orv
