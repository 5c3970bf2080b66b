// Control windows: the behaviour of a window class ("Button", "Edit", "ListBox", ...) on a Qt
// widget.
//
// A control's behaviour belongs to its window, not to the CWnd object that owns the handle: the
// window layer gives every window created with a registered control class name an
// orv::ControlClass, kept with the window's data, and ::DefWindowProc of such a window is the
// control's WindowProc. So a CWnd subclass of a control (CEditChat derives CEdit, a dialog's
// DDX_Control takes over a template's control) changes only what its message handlers do; the
// default processing they fall back to (Default(), CWnd::DefWindowProc) is the control's own, and
// the control keeps working whichever CWnd object owns the handle.
//
// The widget. Each control builds one Qt widget (QLineEdit, QListWidget, ...) that fills the
// control's client area inside the window's own QtWindow (the non-client border that the styles
// give is the window layer's, so the widget is frameless). On screen the widget shows and the user
// works it directly; a paint (WM_PAINT) also renders it into the window's surface, so pictures of
// windows, screenshots and tests off screen see what the user sees. Whatever changes the control's
// look (text, selection, check, font, colours) repaints the surface.
//
// Input. Keys and mouse buttons that reach the widget do not act on it at once: they become the
// window's messages (WM_KEYDOWN, WM_CHAR, WM_LBUTTONDOWN, ... posted to the control, so message
// loops, PreTranslateMessage, dialog navigation and the control's CWnd handlers see them), and the
// control's default processing of those messages hands them to the widget. A program or a test
// that posts or sends the messages drives the control the same way. Focus follows the window
// layer's focus (a click that focuses the widget calls SetFocus on the control).
//
// Notifications. Changes made by the user (typing, clicking, choosing) are reported to the parent
// with WM_COMMAND (BN_CLICKED, EN_CHANGE, CBN_SELCHANGE, ...) or WM_NOTIFY, as each control's
// header says; changes made through the control's messages report only what the system's controls
// report for them (EN_CHANGE for WM_SETTEXT, nothing for CB_SETCURSEL). The control asks its parent
// for colours with WM_CTLCOLORxxx before it paints; a brush and a text colour the parent sets are
// applied, a zero answer keeps the control's own colours.
//
// Controls live on the GUI thread (the thread of the QApplication); creating one elsewhere fails.
#pragma once

#include "base/cstring.h"
#include "ui/controls/ctrlconst.h"
#include "ui/core/wnd.h"

#include <QFont>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>

class CFont;

namespace orv {

struct WindowData;

class ControlClass {
public:
  explicit ControlClass(HWND hwnd);
  virtual ~ControlClass();
  ControlClass(const ControlClass&) = delete;
  ControlClass& operator=(const ControlClass&) = delete;

  HWND Hwnd() const { return hwnd_; }
  CWnd* Wnd() const { return CWnd::FromHandlePermanent(hwnd_); }
  DWORD Style() const;
  DWORD ExStyle() const;
  int Id() const;
  HWND Parent() const;
  // The widget (null once it was destroyed).
  QWidget* Widget() const { return widget_; }
  // The context of the widget's signal connections: it dies with the control, so no signal
  // reaches a control that is gone (its widget is deleted later, from the event loop).
  QObject* Guard() const { return guard_.get(); }

  // Builds the widget from the creation parameters; called once, before WM_NCCREATE.
  virtual QWidget* CreateWidget(const CREATESTRUCT& cs) = 0;
  // Called once the widget is installed (it has its font and host), still before WM_NCCREATE.
  virtual void Created() {}
  // The control's default processing of a message (its window procedure).
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);

  // ---- hooks of the controls
  // WM_GETDLGCODE (msg: the message the dialog manager asks about, may be null).
  virtual UINT DialogCode(const MSG* msg) const {
    (void)msg;
    return 0;
  }
  // Whether the control paints only part of its rectangle (a group box, a frame, a tab control's
  // pane): the windows below it show through, on screen and in pictures, and on screen it takes
  // the mouse only on ShownRegion (widget coordinates; by default a ring along its border).
  virtual bool Transparent() const { return false; }
  virtual QRegion ShownRegion() const;
  // The colour request sent to the parent before painting (0: none).
  virtual UINT ColorMessage() const { return WM_CTLCOLORSTATIC; }
  // Whether a mouse button press gives the control the focus.
  virtual bool TakesFocus() const { return true; }
  // The window text: controls whose text lives in the widget override both.
  virtual void SetText(const CString& text);
  virtual CString Text() const;
  // Applies the colours the parent asked for (hasBrush: a background was given).
  virtual void ApplyColours(COLORREF text, COLORREF background, bool hasBrush);
  // The widget that replayed keys are handed to.
  virtual QWidget* KeyTarget() const;
  // Called after SetWindowText-like changes of the style (EM_SETREADONLY, BM_SETSTYLE...).
  virtual void StyleChanged() {}
  // Called when the window gets (true) or loses the focus, after the parent was told.
  virtual void FocusChanged(bool) {}

  // ---- services for the controls
  // WM_COMMAND to the parent with this control's id and `code`.
  void NotifyCommand(UINT code) const;
  // WM_NOTIFY to the parent; fills hwndFrom and idFrom. Returns the parent's answer.
  LRESULT Notify(NMHDR& header, UINT code) const;
  // WM_HSCROLL / WM_VSCROLL to the parent with this control as the scroll bar.
  void NotifyScroll(bool vertical, UINT code, int pos) const;
  // The look changed: the surface is painted again.
  void Changed();
  // Keeps the window text that ::GetWindowText (any thread) reads in step with the widget.
  void StoreText(const CString& text);
  // Changes the window's size while it is being created (a combo box keeps its closed height, a
  // picture static takes its picture's size).
  void SetCreationSize(int width, int height);
  // While an object of this type lives, the widget's signals come from the program (no
  // notification is sent for them).
  class Quiet {
  public:
    explicit Quiet(ControlClass& c) : c_(c) { ++c_.quiet_; }
    ~Quiet() { --c_.quiet_; }
    Quiet(const Quiet&) = delete;
    Quiet& operator=(const Quiet&) = delete;

  private:
    ControlClass& c_;
  };
  bool IsQuiet() const { return quiet_ > 0; }

  // ---- the window layer's side
  // Takes the widget CreateWidget built.
  void Install(QWidget* widget);
  void AttachTo(QWidget* host);
  void DetachFromHost();
  // Places the widget over the client area of the host.
  void Layout();
  // Renders the widget into the window's surface (the client area).
  void Render();
  // Sends a key or mouse message's Qt event to the widget.
  void ReplayKey(UINT message, WPARAM wParam, LPARAM lParam);
  void ReplayMouse(UINT message, WPARAM wParam, LPARAM lParam);
  void ReplayWheel(WPARAM wParam, LPARAM lParam);

protected:
  // The font of WM_SETFONT (or the default GUI font) as a Qt font.
  QFont ControlFont() const;
  // The plain default processing (what a window without a control class does).
  LRESULT BaseDefault(UINT message, WPARAM wParam, LPARAM lParam);

private:
  QWidget* MouseTarget(QPoint local) const;
  HWND hwnd_;
  std::unique_ptr<QObject> guard_;
  QPointer<QWidget> widget_;
  QPointer<QWidget> pressed_;  // the widget that got the last button press (an implicit grab)
  int quiet_ = 0;
};

// Class registry: a control of `className` (compared without regard to case) gets the control
// the factory makes. The built-in classes are registered by the window layer itself.
using ControlFactory = std::function<std::unique_ptr<ControlClass>(HWND hwnd)>;
void RegisterControlClass(const std::string& className, ControlFactory factory);
bool IsControlClassName(const char* className);

// Gives a new window its control (when its class is one); false when the control cannot be made
// (no GUI thread). Called by CreateEx before WM_NCCREATE.
bool AttachControlClass(WindowData& d, const CREATESTRUCT& cs);
// The control of a live window, or null.
ControlClass* FindControl(HWND hwnd);
template <class T>
T* ControlAs(HWND hwnd) {
  return dynamic_cast<T*>(FindControl(hwnd));
}

// The plain default window procedure (the window layer's; ::DefWindowProc calls the control's
// WindowProc first for control windows).
LRESULT BaseDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Text conversions between CString (UTF-8) and QString.
QString ToQ(const CString& s);
QString ToQ(const char* s);
CString FromQ(const QString& s);

// Registered class names of the built-in controls.
inline constexpr const char* kButtonClass = "Button";
inline constexpr const char* kEditClass = "Edit";
inline constexpr const char* kStaticClass = "Static";
inline constexpr const char* kComboBoxClass = "ComboBox";
inline constexpr const char* kListBoxClass = "ListBox";
inline constexpr const char* kRichEditClass = "RichEdit20A";
inline constexpr const char* kListViewClass = "SysListView32";
inline constexpr const char* kTreeViewClass = "SysTreeView32";
inline constexpr const char* kTabControlClass = "SysTabControl32";
inline constexpr const char* kUpDownClass = "msctls_updown32";
inline constexpr const char* kProgressClass = "msctls_progress32";
inline constexpr const char* kTrackBarClass = "msctls_trackbar32";
inline constexpr const char* kMonthCalClass = "SysMonthCal32";
inline constexpr const char* kDateTimeClass = "SysDateTimePick32";
inline constexpr const char* kAnimateClass = "SysAnimate32";
inline constexpr const char* kToolTipClass = "tooltips_class32";
inline constexpr const char* kReBarClass = "ReBarWindow32";
inline constexpr const char* kComboBoxExClass = "ComboBoxEx32";

}  // namespace orv
