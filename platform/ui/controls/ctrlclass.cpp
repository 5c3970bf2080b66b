/*
 * Puts Qt widgets behind windows of registered control classes and makes window messages the route
 * for their input, text, colours and painting. AttachControlClass finds the factory by class name,
 * then has the control create, install and attach its widget. An application-wide event filter
 * catches Qt input aimed at such a widget and posts it as messages; WindowProc later replays them
 * as Qt events, and g_replaying tells the filter to let those through. Changes to a control
 * invalidate its window, and WM_PAINT asks the parent for colours before Render copies the
 * widget's picture to the window's surface. Widgets are created on the GUI thread alone.
 */
#include "ui/controls/ctrlclass.h"

#include "ui/controls/ctrlimpl.h"
#include "ui/gdi/gdi.h"
#include "ui/core/ownership.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"
#include "ui/core/syserror.h"
#include "ui/core/wnddata.h"
#include "ui/gdi/wnddc.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

namespace orv {
namespace {

constexpr const char* kHwndProperty = "orvControlHwnd";

// The controls whose messages are being handed to their widgets now (innermost last). Events to
// such a control's widgets pass the interceptor (they are the replay, or its travel inside the
// control), and the control's own QtWindow drops what reaches it; other windows' input is handled
// as always, also while a replayed click runs a nested loop (a modal dialog opened by a button).
std::vector<HWND> g_replaying;

// Marks a control as replaying for the length of a block, early returns included. pop_back()
// relies on scopes ending in reverse order, which holds for nested event loops because they run
// deeper on the same stack.
struct ReplayScope {
  explicit ReplayScope(HWND control) { g_replaying.push_back(control); }
  ~ReplayScope() { g_replaying.pop_back(); }
};

bool IsReplaying(HWND control) {
  // Searches the whole stack, not just its top: when a click on button A opens a dialog and button
  // B is clicked there, A's replay is still under way beneath B's.
  return std::find(g_replaying.begin(), g_replaying.end(), control) != g_replaying.end();
}

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower() is undefined for negative values, which
  // bytes above 0x7F are wherever char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The class names known as controls. The mutex guards the map, as names may be registered and
// looked up from different threads.
struct Registry {
  std::mutex mutex;
  std::map<std::string, ControlFactory> factories;  // by lower-case name
};

Registry& Reg() {
  // Built at first use, so registration works from static initialisers too, and deliberately not
  // destroyed, so lookups still work while the process shuts down.
  static Registry* r = [] {
    auto* reg = new Registry;
    const std::pair<const char*, ControlFactory> builtins[] = {
        {kButtonClass, &MakeButtonControl},     {kStaticClass, &MakeStaticControl},
        {kEditClass, &MakeEditControl},         {kComboBoxClass, &MakeComboBoxControl},
        {kListBoxClass, &MakeListBoxControl},   {kRichEditClass, &MakeRichEditControl},
        {"RichEdit", &MakeRichEditControl},     {"RICHEDIT50W", &MakeRichEditControl},
        {kListViewClass, &MakeListViewControl}, {kTreeViewClass, &MakeTreeViewControl},
        {kTabControlClass, &MakeTabControl},    {kUpDownClass, &MakeUpDownControl},
        {kProgressClass, &MakeProgressControl}, {kTrackBarClass, &MakeTrackBarControl},
        {kMonthCalClass, &MakeMonthCalControl}, {kDateTimeClass, &MakeDateTimeControl},
        {kAnimateClass, &MakeAnimateControl},   {kToolTipClass, &MakeToolTipControl},
        {kReBarClass, &MakeReBarControl},       {kComboBoxExClass, &MakeComboBoxExControl},
    };
    for (const auto& [name, factory] : builtins) reg->factories[Lower(name)] = factory;
    return reg;
  }();
  return *r;
}

// Returns a copy of the factory, so it is called after the lock is released and may itself use the
// registry without deadlocking. An unknown name gives an empty function.
ControlFactory FindFactory(const std::string& className) {
  Registry& r = Reg();
  std::lock_guard lk(r.mutex);
  auto it = r.factories.find(Lower(className));
  return it == r.factories.end() ? ControlFactory() : it->second;
}

// The control window a widget belongs to, when the widget lies in the control's own window (a
// pop-up of the control, such as a combo box's list, is left to Qt).
HWND ControlOfWidget(QWidget* w) {
  for (QWidget* p = w; p; p = p->parentWidget()) {
    const QVariant v = p->property(kHwndProperty);
    // The nearest marked ancestor decides. A combo box's list has the control among its parents
    // but is a window of its own, so the two window() results differ and the answer is null.
    if (v.isValid()) return p->window() == w->window() ? reinterpret_cast<HWND>(v.value<quintptr>()) : nullptr;
    // A host window reached before any mark means that the widget isn't part of a control.
    if (dynamic_cast<QtWindow*>(p)) return nullptr;
  }
  return nullptr;
}

Qt::KeyboardModifiers CurrentModifiers() {
  Qt::KeyboardModifiers m;
  // A negative GetKeyState() result has its high bit set, which means the key is down.
  if (GetKeyState(VK_SHIFT) < 0) m |= Qt::ShiftModifier;
  if (GetKeyState(VK_CONTROL) < 0) m |= Qt::ControlModifier;
  if (GetKeyState(VK_MENU) < 0) m |= Qt::AltModifier;
  return m;
}

// The Qt key of a virtual-key code (0 when none).
int QtKeyFromVirtual(UINT vk) {
  // Letters, digits and function keys run in the same order in both sets, so an offset is enough:
  // 'C' is 'A' + 2 and gives Key_A + 2. Keypad digits map to the same Qt keys as the top row.
  if (vk >= 'A' && vk <= 'Z') return Qt::Key_A + static_cast<int>(vk - 'A');
  if (vk >= '0' && vk <= '9') return Qt::Key_0 + static_cast<int>(vk - '0');
  if (vk >= VK_F1 && vk <= VK_F12) return Qt::Key_F1 + static_cast<int>(vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) return Qt::Key_0 + static_cast<int>(vk - VK_NUMPAD0);
  switch (vk) {
    case VK_BACK: return Qt::Key_Backspace;
    case VK_TAB: return Qt::Key_Tab;
    case VK_RETURN: return Qt::Key_Return;
    case VK_SHIFT: return Qt::Key_Shift;
    case VK_CONTROL: return Qt::Key_Control;
    case VK_MENU: return Qt::Key_Alt;
    case VK_PAUSE: return Qt::Key_Pause;
    case VK_CAPITAL: return Qt::Key_CapsLock;
    case VK_ESCAPE: return Qt::Key_Escape;
    case VK_SPACE: return Qt::Key_Space;
    case VK_PRIOR: return Qt::Key_PageUp;
    case VK_NEXT: return Qt::Key_PageDown;
    case VK_END: return Qt::Key_End;
    case VK_HOME: return Qt::Key_Home;
    case VK_LEFT: return Qt::Key_Left;
    case VK_UP: return Qt::Key_Up;
    case VK_RIGHT: return Qt::Key_Right;
    case VK_DOWN: return Qt::Key_Down;
    case VK_INSERT: return Qt::Key_Insert;
    case VK_DELETE: return Qt::Key_Delete;
    case VK_MULTIPLY: return Qt::Key_Asterisk;
    case VK_ADD: return Qt::Key_Plus;
    case VK_SUBTRACT: return Qt::Key_Minus;
    case VK_DIVIDE: return Qt::Key_Slash;
    case VK_DECIMAL: return Qt::Key_Period;
    default: return 0;
  }
}

// Turns Qt input that reaches a control's widget into the control's messages (see the header).
class InputInterceptor : public QObject {
public:
  // Sees the events of the whole application, so it lets uninteresting types go first. Returning
  // true swallows the event: the widget then gets it once, as a replay, and not twice. Returning
  // false lets Qt deliver it as usual.
  bool eventFilter(QObject* object, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
      case QEvent::ContextMenu:
      case QEvent::FocusIn: break;
      default: return false;
    }
    if (!object->isWidgetType()) return false;
    // A replayed event that the widgets ignore climbs to the host QtWindow. It is dropped there if
    // that window is the one replaying, since it would otherwise be posted and replayed again
    // without end. Focus events are exempt.
    if (!g_replaying.empty()) {
      if (auto* host = dynamic_cast<QtWindow*>(object))
        return event->type() != QEvent::FocusIn && IsReplaying(host->Handle());
    }
    const HWND hwnd = ControlOfWidget(static_cast<QWidget*>(object));
    // Replayed events must reach the widget, so for a replaying control the filter steps aside.
    if (!hwnd || !IsWindow(hwnd) || IsReplaying(hwnd)) return false;
    switch (event->type()) {
      case QEvent::FocusIn:
        if (FocusStaysOnActivation(hwnd, static_cast<QFocusEvent*>(event)->reason())) return false;
        // Makes the window focus follow Qt's. The test against the present focus stops the two
        // from setting each other in turn, and the event still goes on to the widget.
        if (::GetFocus() != hwnd && IsWindowEnabled(hwnd)) ::SetFocus(hwnd);
        return false;
      case QEvent::ContextMenu: return true;  // WM_CONTEXTMENU follows the right button's release
      case QEvent::KeyPress:
      case QEvent::KeyRelease: PostQtKey(hwnd, static_cast<QKeyEvent*>(event)); return true;
      case QEvent::Wheel: PostQtWheel(hwnd, static_cast<QWheelEvent*>(event)); return true;
      default: PostMouse(hwnd, static_cast<QMouseEvent*>(event)); return true;
    }
  }

private:
  // Turns a Qt mouse event into a posted message. The caller swallows the event in any case, so
  // buttons other than left, right and middle have no effect on the control.
  static void PostMouse(HWND hwnd, QMouseEvent* e) {
    NoteModifiers(e->modifiers());
    UINT message = 0;
    const bool dbl = e->type() == QEvent::MouseButtonDblClick;
    const bool up = e->type() == QEvent::MouseButtonRelease;
    if (e->type() == QEvent::MouseMove) {
      message = WM_MOUSEMOVE;
    } else {
      switch (e->button()) {
        case Qt::LeftButton: message = dbl ? WM_LBUTTONDBLCLK : up ? WM_LBUTTONUP : WM_LBUTTONDOWN; break;
        case Qt::RightButton: message = dbl ? WM_RBUTTONDBLCLK : up ? WM_RBUTTONUP : WM_RBUTTONDOWN; break;
        case Qt::MiddleButton: message = dbl ? WM_MBUTTONDBLCLK : up ? WM_MBUTTONUP : WM_MBUTTONDOWN; break;
        default: return;
      }
      // Updates the key table before the message is posted. A double click counts as a press,
      // since just a release clears the key.
      if (e->button() == Qt::LeftButton) SetKeyDown(VK_LBUTTON, !up);
      if (e->button() == Qt::RightButton) SetKeyDown(VK_RBUTTON, !up);
    }
    // A window that holds the capture gets the mouse message instead of the control under the
    // pointer.
    HWND target = ::GetCapture() ? ::GetCapture() : hwnd;
    CWnd* w = CWnd::FromHandlePermanent(target);
    if (!w) return;
    // Starts from the global position because the target may be another window than the widget's.
    // With the target's client origin at (100, 50), a pointer at (130, 70) is posted as (30, 20).
    const QPointF g = e->globalPosition();
    CPoint pt(static_cast<int>(g.x()), static_cast<int>(g.y()));
    w->ScreenToClient(&pt);
    ::PostMessage(target, message, KeyFlags(e->modifiers(), e->buttons()), PointToLParam(pt));
    // The context menu message follows the button-up in the queue. Unlike mouse messages it
    // carries screen coordinates, and its wParam names the control that was clicked even when
    // another window has the capture.
    if (message == WM_RBUTTONUP) {
      ::PostMessage(target, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd),
                    PointToLParam(POINT{static_cast<LONG>(g.x()), static_cast<LONG>(g.y())}));
    }
  }
};

void InstallInterceptor() {
  // Controls are made on the GUI thread only, but the flag is the process's: it is taken at once.
  static std::atomic<bool> installed{false};
  // The order of the two tests matters: without an application object the flag isn't touched, so a
  // later control can still install the filter.
  if (!QCoreApplication::instance() || installed.exchange(true)) return;
  auto* interceptor = new InputInterceptor;
  interceptor->setParent(QCoreApplication::instance());
  QCoreApplication::instance()->installEventFilter(interceptor);
}

// Hands a replayed event to the widget (through QApplication::notify, so event filters such as
// a scroll area's viewport filter see it). An event the widget ignores travels to its parents; the
// interceptor stops it at the window's QtWindow, which would post it as a message again.
void Deliver(QWidget* target, QEvent* event) { QCoreApplication::sendEvent(target, event); }

// Whether `c` would show inside `root` (hidden ancestors of root do not count).
bool ShownIn(QWidget* c, QWidget* root) { return !c->isWindow() && c->isVisibleTo(root); }

// Finds the innermost shown child at p, which is in w's coordinates. Children are tried from the
// last, as later siblings lie on top. Each step down changes the origin: point (50, 30) over a
// child at (40, 20) becomes (10, 10) inside it. With no child there, w itself is the answer.
QWidget* Deepest(QWidget* root, QWidget* w, QPoint p) {
  const QObjectList& kids = w->children();
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    if (!(*it)->isWidgetType()) continue;
    auto* c = static_cast<QWidget*>(*it);
    if (!ShownIn(c, root) || !c->geometry().contains(p)) continue;
    return Deepest(root, c, p - c->pos());
  }
  return w;
}

}  // namespace

// Narrow text is UTF-8 on both ways. The explicit length keeps embedded nulls, which the overload
// for plain pointers would stop at.
QString ToQ(const CString& s) { return QString::fromUtf8(s.GetString(), s.GetLength()); }
QString ToQ(const char* s) { return QString::fromUtf8(s ? s : ""); }
CString FromQ(const QString& s) {
  const QByteArray b = s.toUtf8();
  return CString(b.constData(), static_cast<int>(b.size()));
}

// Copies at most size - 1 bytes and always ends them with a null: "Hello" into a buffer of 4 gives
// "Hel" and returns 3. The count is in bytes and leaves out the null. A null buffer or a size
// below 1 is left untouched and gives 0.
int CopyText(const CString& text, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  const int n = std::min(text.GetLength(), size - 1);
  std::memcpy(buffer, text.GetString(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

// Names are compared without regard to case. Registering a known name replaces its factory,
// built-in ones included; windows that already exist keep their control.
void RegisterControlClass(const std::string& className, ControlFactory factory) {
  Registry& r = Reg();
  std::lock_guard lk(r.mutex);
  r.factories[Lower(className)] = std::move(factory);
}

bool IsControlClassName(const char* className) { return className && FindFactory(className) != nullptr; }

bool AttachControlClass(WindowData& d, const CREATESTRUCT& cs) {
  if (d.className.empty()) return true;
  ControlFactory factory = FindFactory(d.className);
  if (!factory) return true;
  // Checked after the factory lookup, so that the restriction applies to control classes and other
  // windows can be made on any thread.
  if (!IsGuiThread()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  InstallInterceptor();
  std::shared_ptr<ControlClass> control = factory(d.hwnd);
  if (!control) return false;
  // The local shared_ptr keeps the control alive through the calls below, even if d.control is
  // cleared meanwhile.
  d.control = control;
  QWidget* widget = control->CreateWidget(cs);
  if (!widget) {
    d.control.reset();
    return false;
  }
  // Install() has to come first: it sets widget_, without which AttachTo() returns at once.
  // Created() runs when the widget is already in place and laid out.
  control->Install(widget);
  control->AttachTo(d.qt);
  control->Created();
  return true;
}

// Gives a pointer without ownership, null both for an unknown window and for one that has no
// control.
ControlClass* FindControl(HWND hwnd) {
  WindowData* d = FindWindowData(hwnd);
  return d ? d->control.get() : nullptr;
}

// ---------------------------------------------------------------------------------------------
// ControlClass

ControlClass::ControlClass(HWND hwnd) : hwnd_(hwnd), guard_(std::make_unique<QObject>()) {}

ControlClass::~ControlClass() {
  guard_.reset();  // no signal of the widget reaches this object any more
  // The widget may be inside one of its own event handlers (a click that closed the dialog):
  // it goes when control returns to the event loop.
  if (widget_) {
    widget_->hide();
    // Taken off its host because a QWidget deletes its children at once when it is destroyed,
    // which would defeat the delayed deletion below.
    widget_->setParent(nullptr);
    widget_->deleteLater();
  }
}

// Looked up in the window data at each call, so a changed style counts immediately. An unknown
// window gives 0.
DWORD ControlClass::Style() const {
  WindowData* d = FindWindowData(hwnd_);
  return d ? d->style : 0;
}

DWORD ControlClass::ExStyle() const {
  WindowData* d = FindWindowData(hwnd_);
  return d ? d->exStyle : 0;
}

int ControlClass::Id() const {
  WindowData* d = FindWindowData(hwnd_);
  return d ? d->id : 0;
}

HWND ControlClass::Parent() const {
  WindowData* d = FindWindowData(hwnd_);
  if (!d) return nullptr;
  // A top-level control has no parent; its notifications go to its owner.
  return d->parent ? d->parent : d->owner;
}

// Places the widget in its host window, or keeps it off screen when there is none. In both cases
// it is shown in Qt's sense, so that it is laid out, can be rendered and takes replayed input. The
// attribute must be set before show() for that.
void ControlClass::AttachTo(QWidget* host) {
  if (!widget_) return;
  // The mark that ControlOfWidget() looks for; without it the interceptor would not know the
  // widget as a control's.
  widget_->setProperty(kHwndProperty, QVariant::fromValue(reinterpret_cast<quintptr>(hwnd_)));
  if (host) {
    widget_->setParent(host);
    widget_->setAttribute(Qt::WA_DontShowOnScreen, false);
    host->setFocusProxy(widget_);
    if (Transparent()) host->setAttribute(Qt::WA_OpaquePaintEvent, false);
  } else {
    widget_->setParent(nullptr);
    widget_->setAttribute(Qt::WA_DontShowOnScreen, true);
  }
  // Needed even for a widget that was visible before, because setParent() hides it.
  widget_->show();
  Layout();
}

// Undoes AttachTo() while the window lives on. The host is read before setParent() cuts the link,
// and afterwards its destruction no longer takes the widget along. The widget stays hidden until
// it is attached again.
void ControlClass::DetachFromHost() {
  if (!widget_) return;
  if (QWidget* host = widget_->parentWidget()) host->setFocusProxy(nullptr);
  widget_->hide();
  widget_->setParent(nullptr);
  widget_->setAttribute(Qt::WA_DontShowOnScreen, true);
}

void ControlClass::Layout() {
  WindowData* d = FindWindowData(hwnd_);
  if (!d || !widget_) return;
  // A child's widget covers its whole window, a top-level one's only the client area.
  const CPoint o = (d->qt && d->parent) ? ClientOffset(*d) : CPoint(0, 0);
  const CSize cs = ClientSize(*d);
  // A frame wider than its window would make the client size negative, so both sizes stop at 0.
  const QRect g(o.x, o.y, std::max(0, static_cast<int>(cs.cx)), std::max(0, static_cast<int>(cs.cy)));
  if (widget_->geometry() != g) widget_->setGeometry(g);
  // The mask cuts the middle out of the host, so windows behind a group box or frame show there
  // and get the mouse. ShownRegion() is in the widget's coordinates and has to be moved to the
  // host's.
  if (Transparent() && d->qt) {
    QRegion shown = ShownRegion().translated(g.topLeft());
    // The windows inside it (a grid a dialog places in its frame) show through the mask too.
    for (QObject* o : d->qt->children()) {
      auto* w = qobject_cast<QWidget*>(o);
      if (w && w != widget_ && !w->isWindow() && w->isVisibleTo(d->qt)) shown += w->geometry();
    }
    if (d->qt->mask() != shown) d->qt->setMask(shown);
  }
}

// By default a transparent control shows a rim four pixels wide: of 100 x 60, the inner 92 x 52 is
// cut away. When a side is eight pixels or less the inner rectangle is empty and the whole widget
// stays, which keeps thin etched lines visible.
QRegion ControlClass::ShownRegion() const {
  if (!widget_) return QRegion();
  const QRect r = widget_->rect();
  return QRegion(r).subtracted(QRegion(r.adjusted(4, 4, -4, -4)));
}

void ControlClass::Render() {
  WindowData* d = FindWindowData(hwnd_);
  if (!d || !d->surface || !widget_) return;
  // Brings the widget to the window's present size first, since the picture below is made in the
  // widget's size.
  Layout();
  // The widget is painted into an image of its own and only that image is copied under the
  // surface's lock. TreeLock comes before a surface's lock, never after (wnddata.h): painting the
  // widget sends it Qt events whose handlers look windows up, as Transparent() does through the
  // style, so neither runs while the surface is held.
  const bool transparent = Transparent();
  // An empty widget gives a null image, on which nothing can be painted; the surface is still
  // cleared below for a transparent control.
  QImage picture(widget_->size(), QImage::Format_ARGB32_Premultiplied);
  if (!picture.isNull()) {
    picture.fill(Qt::transparent);
    QPainter widgetPainter(&picture);
    widget_->render(&widgetPainter, QPoint(0, 0), QRegion(),
                    transparent ? QWidget::RenderFlags(QWidget::DrawChildren)
                                : QWidget::DrawWindowBackground | QWidget::DrawChildren);
  }
  const CPoint o = ClientOffset(*d);
  const CSize cs = ClientSize(*d);
  std::lock_guard lk(*d->surface);
  QImage& image = d->surface->Image();
  if (image.isNull()) return;
  // Cleared pixels need an alpha channel. image is a reference, so this converts the surface's own
  // image for good and not a copy.
  if (transparent && !image.hasAlphaChannel()) image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setClipRect(QRect(o.x, o.y, cs.cx, cs.cy));
  if (transparent) {
    // Under the usual SourceOver mode, filling with a transparent colour changes nothing. Source
    // mode overwrites the pixels and so removes the previous picture; the mode is set back before
    // the new one is drawn.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(QRect(o.x, o.y, cs.cx, cs.cy), Qt::transparent);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  }
  if (!picture.isNull()) painter.drawImage(QPoint(o.x, o.y), picture);
}

// Asks for a repaint and paints nothing itself: the new look reaches the surface when WM_PAINT
// calls Render().
void ControlClass::Changed() {
  if (CWnd* w = Wnd()) w->Invalidate(FALSE);
}

void ControlClass::StoreText(const CString& text) {
  std::lock_guard lk(TreeLock());
  if (WindowData* d = FindWindowData(hwnd_)) d->text = text;
}

// Changes the size of a window still being made by writing its rectangle directly; the top left
// corner stays. Negative sizes, an unchanged size and unknown windows are ignored.
void ControlClass::SetCreationSize(int width, int height) {
  WindowData* d = FindWindowData(hwnd_);
  if (!d || width < 0 || height < 0 || d->rect.Size() == CSize(width, height)) return;
  {
    std::lock_guard lk(TreeLock());
    d->rect.right = d->rect.left + width;
    d->rect.bottom = d->rect.top + height;
    d->normalRect = d->rect;
  }
  if (d->surface) d->surface->Resize(width, height);
}

// Tells the parent and waits until it has handled the message. The parent may destroy the control
// meanwhile, so callers do best to notify as their last step. The id is in the low word and the
// code in the high one: id 5 with code 2 gives 0x00020005.
void ControlClass::NotifyCommand(UINT code) const {
  const HWND parent = Parent();
  if (!parent) return;
  ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(Id()), static_cast<WORD>(code)),
                reinterpret_cast<LPARAM>(hwnd_));
}

// Fills in the common header, which may be the start of a larger structure owned by the caller,
// and returns the parent's answer. Without a parent the answer is 0.
LRESULT ControlClass::Notify(NMHDR& header, UINT code) const {
  header.hwndFrom = hwnd_;
  header.idFrom = static_cast<UINT_PTR>(Id());
  header.code = code;
  const HWND parent = Parent();
  if (!parent) return 0;
  return ::SendMessage(parent, WM_NOTIFY, static_cast<WPARAM>(Id()), reinterpret_cast<LPARAM>(&header));
}

// The position has 16 bits in the message: 70000 arrives as 4464. A parent that needs larger
// values has to ask the control for them.
void ControlClass::NotifyScroll(bool vertical, UINT code, int pos) const {
  const HWND parent = Parent();
  if (!parent) return;
  ::SendMessage(parent, vertical ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
                reinterpret_cast<LPARAM>(hwnd_));
}

// A control that overrides this must override Text() too: WM_SETTEXT stores what Text() returns
// afterwards, and the base version returns the text stored before.
void ControlClass::SetText(const CString&) {}

CString ControlClass::Text() const {
  WindowData* d = FindWindowData(hwnd_);
  return d ? d->text : CString();
}

// Composite widgets pass their focus to an inner one, which then gets the keys. A proxy outside
// the widget is not used, as it isn't part of this control.
QWidget* ControlClass::KeyTarget() const {
  if (!widget_) return nullptr;
  QWidget* proxy = widget_->focusProxy();
  return proxy && widget_->isAncestorOf(proxy) ? proxy : widget_.data();
}

void ControlClass::ApplyColours(COLORREF text, COLORREF background, bool hasBrush) {
  if (!widget_) return;
  QPalette pal = widget_->palette();
  const QColor t(GetRValue(text), GetGValue(text), GetBValue(text));
  const QColor b(GetRValue(background), GetGValue(background), GetBValue(background));
  // The text colour while enabled (a disabled control's text is the system's grey); the
  // background always.
  const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
  const QColor disabled(GetRValue(grey), GetGValue(grey), GetBValue(grey));
  for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    // Three text roles are set because widgets differ in the one they draw with, and likewise
    // three background roles below.
    const QColor ink = g == QPalette::Disabled ? disabled : t;
    pal.setColor(g, QPalette::WindowText, ink);
    pal.setColor(g, QPalette::Text, ink);
    pal.setColor(g, QPalette::ButtonText, ink);
    if (hasBrush) {
      pal.setColor(g, QPalette::Window, b);
      pal.setColor(g, QPalette::Base, b);
      pal.setColor(g, QPalette::Button, b);
    }
  }
  // Setting a palette makes Qt send change events and repaint, so an equal one is skipped; this
  // runs at each WM_PAINT that asks for colours.
  if (pal != widget_->palette()) widget_->setPalette(pal);
  // A transparent control must not fill its background, or it would cover what is meant to show
  // through.
  widget_->setAutoFillBackground(hasBrush && !Transparent());
}

QFont ControlClass::ControlFont() const {
  WindowData* d = FindWindowData(hwnd_);
  // Tries the window's own font, then the stock GUI font, and last Qt's default.
  HFONT font = d ? d->font : nullptr;
  if (auto fd = LookupGdi<FontData>(font)) return fd->Font();
  if (auto fd = LookupGdi<FontData>(GetStockObject(DEFAULT_GUI_FONT))) return fd->Font();
  return QFont();
}

LRESULT ControlClass::BaseDefault(UINT message, WPARAM wParam, LPARAM lParam) {
  return BaseDefWindowProc(hwnd_, message, wParam, lParam);
}

void ControlClass::Install(QWidget* widget) {
  widget_ = widget;
  if (!widget) return;
  widget->setFont(ControlFont());
  // Context menus come from WM_CONTEXTMENU, so Qt's own for the widget are turned off.
  widget->setContextMenuPolicy(Qt::NoContextMenu);
}

QWidget* ControlClass::MouseTarget(QPoint local) const { return Deepest(widget_, widget_, local); }

// Key-downs are replayed with a key and no text, characters with text and no key. Typing 'a' thus
// gives a press of Key_A that inserts nothing and then one with "a" that does, so the letter
// appears once. Virtual keys without a Qt counterpart are dropped.
void ControlClass::ReplayKey(UINT message, WPARAM wParam, LPARAM lParam) {
  QWidget* target = KeyTarget();
  if (!target) return;
  ReplayScope scope(hwnd_);
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      const int key = QtKeyFromVirtual(static_cast<UINT>(wParam));
      if (!key) return;
      // Bit 30 of lParam is set if the key was already down, which Qt calls auto-repeat.
      QKeyEvent e(QEvent::KeyPress, key, CurrentModifiers(), QString(), ((lParam >> 30) & 1) != 0);
      Deliver(target, &e);
      break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP: {
      const int key = QtKeyFromVirtual(static_cast<UINT>(wParam));
      if (!key) return;
      QKeyEvent e(QEvent::KeyRelease, key, CurrentModifiers());
      Deliver(target, &e);
      break;
    }
    case WM_CHAR:
    case WM_SYSCHAR: {
      // Control characters (Enter, Backspace, Escape...) act through their key-down.
      const auto ch = static_cast<char16_t>(wParam);
      if ((ch < 0x20 && ch != u'\t') || ch == 0x7F) return;
      QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(QChar(ch)));
      Deliver(target, &e);
      break;
    }
    default: return;
  }
  Changed();
}

void ControlClass::ReplayMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!widget_) return;
  // These macros keep the sign: during a drag beyond the left or top edge the coordinates are
  // negative.
  const QPoint local(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  switch (message) {
    case WM_LBUTTONDOWN:
      type = QEvent::MouseButtonPress;
      button = Qt::LeftButton;
      break;
    case WM_LBUTTONUP:
      type = QEvent::MouseButtonRelease;
      button = Qt::LeftButton;
      break;
    case WM_LBUTTONDBLCLK:
      type = QEvent::MouseButtonDblClick;
      button = Qt::LeftButton;
      break;
    case WM_RBUTTONDOWN:
      type = QEvent::MouseButtonPress;
      button = Qt::RightButton;
      break;
    case WM_RBUTTONUP:
      type = QEvent::MouseButtonRelease;
      button = Qt::RightButton;
      break;
    case WM_RBUTTONDBLCLK:
      type = QEvent::MouseButtonDblClick;
      button = Qt::RightButton;
      break;
    case WM_MBUTTONDOWN:
      type = QEvent::MouseButtonPress;
      button = Qt::MiddleButton;
      break;
    case WM_MBUTTONUP:
      type = QEvent::MouseButtonRelease;
      button = Qt::MiddleButton;
      break;
    case WM_MOUSEMOVE: break;
    default: return;
  }
  Qt::MouseButtons buttons;
  if (wParam & MK_LBUTTON) buttons |= Qt::LeftButton;
  if (wParam & MK_RBUTTON) buttons |= Qt::RightButton;
  if (wParam & MK_MBUTTON) buttons |= Qt::MiddleButton;
  Qt::KeyboardModifiers mods;
  if (wParam & MK_SHIFT) mods |= Qt::ShiftModifier;
  if (wParam & MK_CONTROL) mods |= Qt::ControlModifier;
  // Moves and releases go to the widget that got the press, as Qt's own grab does.
  QWidget* target = (type != QEvent::MouseButtonPress && pressed_) ? pressed_.data() : MouseTarget(local);
  // pressed_ is set even when the press found no widget, so that a stale target doesn't get the
  // following moves.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) pressed_ = target;
  if (!target) return;
  const QPoint at = target == widget_ ? local : target->mapFrom(widget_, local);
  CPoint screen(local.x(), local.y());
  if (CWnd* w = Wnd()) w->ClientToScreen(&screen);
  QMouseEvent e(type, QPointF(at), QPointF(screen.x, screen.y), button, buttons, mods);
  {
    ReplayScope scope(hwnd_);
    Deliver(target, &e);
  }
  // The grab lasts until the last button is up. If left and right are held and left is released,
  // wParam still has MK_RBUTTON and the target stays.
  if (type == QEvent::MouseButtonRelease && !buttons) pressed_ = nullptr;
  Changed();
}

void ControlClass::ReplayWheel(WPARAM wParam, LPARAM lParam) {
  CWnd* w = Wnd();
  if (!w || !widget_) return;
  CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  // The position in a wheel message is in screen coordinates, unlike that of the other mouse
  // messages, so it is kept for the event and converted for finding the target.
  const CPoint screen = pt;
  w->ScreenToClient(&pt);
  QWidget* target = MouseTarget(QPoint(pt.x, pt.y));
  const QPoint at = target == widget_ ? QPoint(pt.x, pt.y) : target->mapFrom(widget_, QPoint(pt.x, pt.y));
  Qt::KeyboardModifiers mods;
  if (LOWORD(wParam) & MK_SHIFT) mods |= Qt::ShiftModifier;
  if (LOWORD(wParam) & MK_CONTROL) mods |= Qt::ControlModifier;
  QWheelEvent e(QPointF(at), QPointF(screen.x, screen.y), QPoint(), QPoint(0, GET_WHEEL_DELTA_WPARAM(wParam)),
                Qt::NoButton, mods, Qt::NoScrollPhase, false);
  {
    ReplayScope scope(hwnd_);
    Deliver(target, &e);
  }
  Changed();
}

LRESULT ControlClass::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETTEXT: {
      // A null lParam counts as an empty text.
      const CString text(lParam ? reinterpret_cast<const char*>(lParam) : "");
      SetText(text);
      // Stores what the control now reports and not what was sent, since a widget may have altered
      // the text on the way in.
      StoreText(Text());
      Changed();
      return TRUE;
    }
    case WM_GETTEXT: return wParam ? CopyText(Text(), reinterpret_cast<char*>(lParam), static_cast<int>(wParam)) : 0;
    case WM_GETTEXTLENGTH: return Text().GetLength();
    case WM_SETFONT:
      // The base handling goes first, because ControlFont() takes the font from the window data.
      // The zero lParam asks it for no redraw; Changed() sees to that.
      BaseDefault(message, wParam, 0);
      if (widget_) widget_->setFont(ControlFont());
      Changed();
      return 0;
    case WM_ENABLE:
      if (widget_) widget_->setEnabled(wParam != 0);
      Changed();
      return 0;
    case WM_SIZE:
      Layout();
      Changed();
      return 0;
    // Reports the background as erased: Render() supplies it together with the widget's picture.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      CWnd* w = Wnd();
      if (!w) return 0;
      PAINTSTRUCT ps{};
      w->BeginPaintInternal(&ps);
      // A control that answers 0 keeps its own palette, as the fixed-colour rectangles and frames
      // do.
      if (const UINT request = ColorMessage()) {
        if (const HWND parent = Parent()) {
          CClientDC dc(w);
          const bool edit = request == WM_CTLCOLOREDIT || request == WM_CTLCOLORLISTBOX;
          // The system colours are set before the parent is asked, so that a parent which changes
          // just one of them, or none, leaves sensible values to read back below.
          dc.SetTextColor(GetSysColor(edit ? COLOR_WINDOWTEXT : COLOR_BTNTEXT));
          dc.SetBkColor(GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE));
          const auto brush = reinterpret_cast<HBRUSH>(::SendMessage(
              parent, request, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), reinterpret_cast<LPARAM>(hwnd_)));
          // No answer: the system's brush for the kind (the face colour, or the window colour of
          // edits and lists).
          auto data = LookupGdi<BrushData>(brush);
          // Three cases: a solid brush gives the background colour, no brush gives the system's,
          // and a brush of another kind makes the last argument false, so the background roles
          // keep their colours.
          const bool solid = data && data->style == BS_SOLID;
          ApplyColours(dc.GetTextColor(), solid ? data->colour : GetSysColor(edit ? COLOR_WINDOW : COLOR_BTNFACE),
                       solid || !brush);
        }
      }
      Render();
      w->EndPaintInternal(&ps);
      return 0;
    }
    case WM_GETDLGCODE: return DialogCode(reinterpret_cast<const MSG*>(lParam));
    case WM_SETFOCUS:
      FocusChanged(true);
      Changed();
      return 0;
    case WM_KILLFOCUS:
      FocusChanged(false);
      Changed();
      return 0;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP: ReplayKey(message, wParam, lParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      // The focus moves before the press is replayed, so the widget handles the click as the
      // focused control. Statics and group boxes answer TakesFocus() with false and leave the
      // focus where it was.
      if (TakesFocus() && ::GetFocus() != hwnd_ && IsWindowEnabled(hwnd_)) ::SetFocus(hwnd_);
      ReplayMouse(message, wParam, lParam);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MOUSEMOVE: ReplayMouse(message, wParam, lParam); return 0;
    case WM_MOUSEWHEEL: {
      CRect r;
      if (CWnd* w = Wnd()) w->GetWindowRect(&r);
      // A wheel turn with the pointer outside the control isn't replayed but goes to the default
      // handling. If the window object is missing, r is empty and contains no point, which leads
      // the same way.
      if (!r.PtInRect(CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)))) break;
      ReplayWheel(wParam, lParam);
      return 1;
    }
    default: break;
  }
  return BaseDefault(message, wParam, lParam);
}

}  // namespace orv
