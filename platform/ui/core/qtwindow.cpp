#include "ui/core/qtwindow.h"
#include "base/thread.h"

#include "ui/controls/ctrlclass.h"
#include "ui/core/cursors.h"
#include "ui/core/keystate.h"
#include "ui/core/ncmouse.h"
#include "ui/core/ownership.h"
#include "ui/core/qtapp.h"
#include "ui/core/uimsgbox.h"
#include "ui/core/shell.h"
#include "ui/core/surface.h"
#include "ui/core/wnddata.h"
#include "ui/gdi/gdi.h"

#include <QApplication>
#include <QGuiApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDropEvent>
#include <QEnterEvent>
#include <QMimeData>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QShowEvent>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <array>
#include <atomic>
#include <set>

namespace orv {
namespace {

std::array<std::atomic<bool>, 256> g_keys{};         // as Qt last reported (GetAsyncKeyState)
std::array<std::atomic<bool>, 256> g_keysHandled{};  // as of the message being handled (GetKeyState)

void SetLiveKeyDown(UINT vk, bool down) {
  if (vk < g_keys.size()) g_keys[vk] = down;
}
std::atomic<int> g_cursorX{0};
std::atomic<int> g_cursorY{0};

// The windows waiting for WM_MOUSELEAVE (GUI thread only).
std::set<HWND>& LeaveTracked() {
  static std::set<HWND> windows;
  return windows;
}

// Position of the widget for a window (see the header: client area for top-level windows).
QRect WidgetGeometry(const WindowData& d) {
  const CSize cs = ClientSize(d);
  if (!d.parent) {
    const CPoint o = d.rect.TopLeft() + ClientOffset(d);
    return QRect(o.x, o.y, std::max(1, static_cast<int>(cs.cx)), std::max(1, static_cast<int>(cs.cy)));
  }
  CPoint o = d.rect.TopLeft();
  if (WindowData* p = FindWindowData(d.parent); p && p->parent) o += ClientOffset(*p);
  return QRect(o.x, o.y, d.rect.Width(), d.rect.Height());
}

// Restacks the widgets of a sibling list to match its Z order (top first).
void Restack(const std::vector<HWND>& list) {
  for (auto it = list.rbegin(); it != list.rend(); ++it) {
    WindowData* d = FindWindowData(*it);
    if (d && d->qt && d->parent) d->qt->raise();
  }
}

}  // namespace

UINT KeyFlags(Qt::KeyboardModifiers mods, Qt::MouseButtons buttons) {
  UINT f = 0;
  if (buttons & Qt::LeftButton) f |= MK_LBUTTON;
  if (buttons & Qt::RightButton) f |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) f |= MK_MBUTTON;
  if (mods & Qt::ShiftModifier) f |= MK_SHIFT;
  if (mods & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

void NoteModifiers(Qt::KeyboardModifiers mods) {
  SetKeyDown(VK_SHIFT, (mods & Qt::ShiftModifier) != 0);
  SetKeyDown(VK_CONTROL, (mods & Qt::ControlModifier) != 0);
  SetKeyDown(VK_MENU, (mods & Qt::AltModifier) != 0);
}

void PostQtKey(HWND fallback, QKeyEvent* e) {
  const Qt::KeyboardModifiers mods = e->modifiers();
  SetLiveKeyDown(VK_SHIFT, (mods & Qt::ShiftModifier) != 0);
  SetLiveKeyDown(VK_CONTROL, (mods & Qt::ControlModifier) != 0);
  SetLiveKeyDown(VK_MENU, (mods & Qt::AltModifier) != 0);
  const HWND target = ::GetFocus() ? ::GetFocus() : fallback;
  const UINT vk = VirtualKeyFromQt(e->key());
  const bool alt = (mods & Qt::AltModifier) != 0;
  const bool release = e->type() == QEvent::KeyRelease;
  // The state the key's messages are to see, queued ahead of them (keystate.h).
  const bool changes = vk && !(release && e->isAutoRepeat());
  if (changes) SetLiveKeyDown(vk, !release);
  const LPARAM state = ((mods & Qt::ShiftModifier) ? kKeyStateShift : 0) |
                       ((mods & Qt::ControlModifier) ? kKeyStateControl : 0) | (alt ? kKeyStateAlt : 0) |
                       (release ? 0 : kKeyStateDown);
  if (!::PostMessage(target, WM_ORV_KEYSTATE, changes ? vk : 0, state)) {
    // No window takes the key: the state stands at once.
    ApplyPostedKeyState(MSG{nullptr, WM_ORV_KEYSTATE, changes ? vk : 0, state, 0, POINT{0, 0}});
  }
  if (release) {
    if (e->isAutoRepeat() || !vk) return;
    ::PostMessage(target, alt ? WM_SYSKEYUP : WM_KEYUP, vk, static_cast<LPARAM>(1 | (1L << 30) | (1L << 31)));
    return;
  }
  const LPARAM flags = 1 | (e->isAutoRepeat() ? (1L << 30) : 0) | (alt ? (1L << 29) : 0);
  if (vk) ::PostMessage(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, vk, flags);
  for (QChar c : e->text()) {
    if (c.unicode() == 0 || vk == VK_DELETE) continue;
    ::PostMessage(target, alt ? WM_SYSCHAR : WM_CHAR, c.unicode(), flags);
  }
}

void PostQtWheel(HWND fallback, QWheelEvent* e) {
  NoteModifiers(e->modifiers());
  const QPointF g = e->globalPosition();
  const int delta = e->angleDelta().y();
  if (delta == 0) return;
  const HWND target = ::GetFocus() ? ::GetFocus() : fallback;
  ::PostMessage(target, WM_MOUSEWHEEL,
                MAKEWPARAM(static_cast<WORD>(KeyFlags(e->modifiers(), e->buttons())),
                           static_cast<WORD>(static_cast<short>(delta))),
                PointToLParam(POINT{static_cast<LONG>(g.x()), static_cast<LONG>(g.y())}));
}

QtWindow::QtWindow(HWND hwnd, QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags), hwnd_(hwnd) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::ClickFocus);
}

QtWindow::~QtWindow() { LeaveTracked().erase(hwnd_); }

// A window that stays on top says so to the window manager again once it shows. The state goes with
// the window when it is hidden (a withdrawn window loses it), and a window hidden and shown again
// before the window manager has handled the hiding finds it gone when it is managed again: it would
// then stay under the windows it should cover. Its first paint comes after the window manager has
// mapped it, when the change reaches it.
void QtWindow::showEvent(QShowEvent* event) {
  if (isWindow() && windowFlags().testFlag(Qt::WindowStaysOnTopHint)) aboveToSay_ = true;
  QWidget::showEvent(event);
}

void QtWindow::paintEvent(QPaintEvent*) {
  if (aboveToSay_) {
    aboveToSay_ = false;
    if (QWindow* w = windowHandle(); w && w->flags().testFlag(Qt::WindowStaysOnTopHint)) {
      const Qt::WindowFlags flags = w->flags();
      w->setFlags(flags & ~Qt::WindowStaysOnTopHint);
      w->setFlags(flags);
    }
  }
  QImage snapshot;
  CPoint offset;
  bool empty = false;
  {
    std::lock_guard lk(TreeLock());
    WindowData* d = FindWindowData(hwnd_);
    if (!d || !d->surface) return;
    snapshot = d->surface->Snapshot();
    if (!d->parent) offset = ClientOffset(*d);
    empty = d->emptyRgn;
  }
  if (empty) return;
  QPainter p(this);
  p.drawImage(QPoint(0, 0), snapshot, QRect(offset.x, offset.y, width(), height()));
}

UINT QtWindow::PostMouse(UINT message, QMouseEvent* event) {
  const QPointF g = event->globalPosition();
  g_cursorX = static_cast<int>(g.x());
  g_cursorY = static_cast<int>(g.y());
  NoteModifiers(event->modifiers());
  return RouteMouse(hwnd_, message, KeyFlags(event->modifiers(), event->buttons()),
                    CPoint(static_cast<int>(g.x()), static_cast<int>(g.y())))
      .message;
}

void QtWindow::mousePressEvent(QMouseEvent* e) {
  switch (e->button()) {
    case Qt::LeftButton:
      SetKeyDown(VK_LBUTTON, true);
      PostMouse(WM_LBUTTONDOWN, e);
      break;
    case Qt::RightButton:
      SetKeyDown(VK_RBUTTON, true);
      PostMouse(WM_RBUTTONDOWN, e);
      break;
    case Qt::MiddleButton: PostMouse(WM_MBUTTONDOWN, e); break;
    default: break;
  }
}

void QtWindow::mouseReleaseEvent(QMouseEvent* e) {
  switch (e->button()) {
    case Qt::LeftButton:
      SetKeyDown(VK_LBUTTON, false);
      PostMouse(WM_LBUTTONUP, e);
      break;
    case Qt::RightButton:
      SetKeyDown(VK_RBUTTON, false);
      // A release in the client area asks for the context menu here; one outside it does through
      // WM_NCRBUTTONUP's default processing.
      if (PostMouse(WM_RBUTTONUP, e) == WM_RBUTTONUP) {
        const QPointF g = e->globalPosition();
        ::PostMessage(::GetCapture() ? ::GetCapture() : hwnd_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd_),
                      PointToLParam(POINT{static_cast<LONG>(g.x()), static_cast<LONG>(g.y())}));
      }
      break;
    case Qt::MiddleButton: PostMouse(WM_MBUTTONUP, e); break;
    default: break;
  }
}

void QtWindow::mouseDoubleClickEvent(QMouseEvent* e) {
  switch (e->button()) {
    case Qt::LeftButton: PostMouse(WM_LBUTTONDBLCLK, e); break;
    case Qt::RightButton: PostMouse(WM_RBUTTONDBLCLK, e); break;
    default: break;
  }
}

void QtWindow::mouseMoveEvent(QMouseEvent* e) {
  pointerOut = false;
  PostMouse(WM_MOUSEMOVE, e);
}

void QtWindow::enterEvent(QEnterEvent* e) {
  pointerOut = false;
  QWidget::enterEvent(e);
}

void QtWindow::leaveEvent(QEvent* e) {
  pointerOut = true;
  // Posted, as the mouse messages are: it comes after the moves that went before it.
  if (LeaveTracked().erase(hwnd_) != 0) ::PostMessage(hwnd_, WM_MOUSELEAVE, 0, 0);
  QWidget::leaveEvent(e);
}

void QtWindow::wheelEvent(QWheelEvent* e) { PostQtWheel(hwnd_, e); }

void QtWindow::keyPressEvent(QKeyEvent* e) { PostQtKey(hwnd_, e); }

void QtWindow::keyReleaseEvent(QKeyEvent* e) { PostQtKey(hwnd_, e); }

void QtWindow::focusInEvent(QFocusEvent* e) {
  if (syncing || FocusStaysOnActivation(hwnd_, e->reason())) return;
  HWND f = ::GetFocus();
  if (f == hwnd_) return;
  if (!::IsChild(hwnd_, f)) ::SetFocus(hwnd_);
}

void QtWindow::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() != QEvent::ActivationChange || !isWindow() || !isActiveWindow()) return;
  // The keyboard goes where the window had it, or to the window itself, as the desktop's activation
  // gives it (a frame hands it on to its active view): Qt would hand it to the control it last
  // knew here, or to the first one that takes Tab (a tool bar's list).
  if (const HWND focus = ::GetFocus(); focus && ::GetAncestor(focus, GA_ROOT) == hwnd_) {
    if (WindowData* d = FindWindowData(focus)) SyncQtWindow(*d);
  } else if (::IsWindowEnabled(hwnd_)) {
    ::SetFocus(hwnd_);
    if (!::GetFocus() && !focusWidget()) setFocus(Qt::ActiveWindowFocusReason);
  } else if (!focusWidget()) {
    setFocus(Qt::ActiveWindowFocusReason);
  }
  QWidget* box = QApplication::activeModalWidget();
  if (box == this) box = nullptr;
  if (!box && !::IsWindowEnabled(hwnd_)) {
    if (const HWND popup = LastOwnedPopup(hwnd_)) {
      std::lock_guard lk(TreeLock());
      if (WindowData* d = FindWindowData(popup)) box = d->qt;
    }
  }
  if (!box) return;
  // Queued: the window manager finishes the activation it is making first.
  QPointer<QWidget> target(box);
  QMetaObject::invokeMethod(
      this,
      [target] {
        if (!target) return;
        target->raise();
        target->activateWindow();
      },
      Qt::QueuedConnection);
}

void QtWindow::resizeEvent(QResizeEvent*) {
  if (syncing) return;
  WindowData* d = FindWindowData(hwnd_);
  if (!d || d->parent) return;
  const CSize cs = ClientSize(*d);
  if (cs.cx == width() && cs.cy == height()) return;
  // The user cannot size a window without a sizing frame: a size the desktop reports for it is a
  // late answer to an earlier request (the window grown as its pages were made), and the program's
  // size holds. A desktop that insists twice has its way (a screen smaller than the window).
  if (!(d->style & (WS_THICKFRAME | WS_MAXIMIZE | WS_MINIMIZE)) && sizeAskedAgain_ < 2) {
    ++sizeAskedAgain_;
    syncing = true;
    setGeometry(WidgetGeometry(*d));
    syncing = false;
    return;
  }
  const CRect ins = NonClientInsets(d->style, d->exStyle);
  d->self->SetWindowPos(nullptr, 0, 0, width() + ins.left + ins.right, height() + ins.top + ins.bottom,
                        SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void QtWindow::moveEvent(QMoveEvent*) {
  if (syncing) return;
  WindowData* d = FindWindowData(hwnd_);
  if (!d || d->parent) return;
  const QPoint p = geometry().topLeft();
  const CPoint o = ClientOffset(*d);
  if (d->rect.left + o.x == p.x() && d->rect.top + o.y == p.y()) return;
  d->self->SetWindowPos(nullptr, p.x() - o.x, p.y() - o.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {

// The local files a drag carries; empty when it carries anything else (then it is refused).
std::vector<CString> DraggedFiles(const QMimeData* data) {
  std::vector<CString> files;
  if (!data || !data->hasUrls()) return files;
  for (const QUrl& url : data->urls()) {
    if (!url.isLocalFile() || url.toLocalFile().isEmpty()) return {};
    files.emplace_back(url.toLocalFile().toUtf8().constData());
  }
  return files;
}

// Takes a drag of local files over a window that (or whose parent) accepts them.
void AnswerDrag(HWND hwnd, QDropEvent* e) {
  if (DropTargetOf(hwnd) && !DraggedFiles(e->mimeData()).empty())
    e->acceptProposedAction();
  else
    e->ignore();
}

}  // namespace

void QtWindow::dragEnterEvent(QDragEnterEvent* e) { AnswerDrag(hwnd_, e); }

void QtWindow::dragMoveEvent(QDragMoveEvent* e) { AnswerDrag(hwnd_, e); }

void QtWindow::dropEvent(QDropEvent* e) {
  const std::vector<CString> files = DraggedFiles(e->mimeData());
  CPoint pt(static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
  {
    std::lock_guard lk(TreeLock());
    WindowData* d = FindWindowData(hwnd_);
    if (!d) return;
    if (d->parent) pt -= ClientOffset(*d);  // a child's widget covers its whole window
  }
  if (!files.empty() && DropFiles(hwnd_, files, pt))
    e->acceptProposedAction();
  else
    e->ignore();
}

void QtWindow::closeEvent(QCloseEvent* e) {
  e->ignore();  // the window decides (WM_CLOSE); destroying it removes the widget
  if (IsWindow(hwnd_)) ::SendMessage(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// ---------------------------------------------------------------------------------------------

void AttachQtWindow(WindowData& d) {
  if (d.qt || !IsGuiThread() || d.thread != GuiThreadId()) return;
  QWidget* parentWidget = nullptr;
  if (d.parent) {
    WindowData* p = FindWindowData(d.parent);
    if (!p || !p->qt) return;  // a parent without a widget: the child has none either
    parentWidget = p->qt;
  }
  Qt::WindowFlags flags = d.parent ? Qt::Widget : Qt::Window;
  if (!d.parent) {
    // An owned window is one the window manager keeps above its owner: a dialog (or a tool
    // window) transient for the owner's window.
    if (d.exStyle & WS_EX_TOOLWINDOW)
      flags = Qt::Tool;
    else if (d.owner)
      flags = Qt::Dialog;
    if ((d.style & WS_CAPTION) != WS_CAPTION) flags |= Qt::FramelessWindowHint;
    if (d.exStyle & WS_EX_TOPMOST) flags |= Qt::WindowStaysOnTopHint;
  }
  d.qt = new QtWindow(d.hwnd, parentWidget, flags);
  if (d.noClickFocus) d.qt->setFocusPolicy(Qt::NoFocus);
  if (!d.parent && d.owner) MakeTransientFor(*d.qt, d.owner);
  if (d.control) d.control->AttachTo(d.qt);
  SyncQtWindow(d);
}

bool QtApplicationGone() {
  const DWORD gui = GuiThreadId();
  return gui != 0 && gui == GetCurrentThreadId() && !IsGuiThread();
}

void ForgetQtWidgets(HWND hwnd) {
  // Reachable from this static list, they are no leak; nothing will run them again.
  static auto* kept = new std::vector<std::shared_ptr<ControlClass>>;
  for (HWND t : TopLevelWindows()) {
    const WindowData* td = FindWindowData(t);
    if (td && td->owner == hwnd) ForgetQtWidgets(t);
  }
  for (HWND c : ChildWindows(hwnd)) ForgetQtWidgets(c);
  WindowData* d = FindWindowData(hwnd);
  if (!d) return;
  d->qt = nullptr;
  if (d->control) kept->push_back(std::move(d->control));
}

void DetachQtWindow(WindowData& d) {
  if (!d.qt) return;
  QtWindow* w = d.qt;
  d.qt = nullptr;
  if (d.control) d.control->DetachFromHost();
  w->hide();
  // Child widgets of windows still alive would go with it: hand them back to nobody first.
  for (QObject* o : w->children()) {
    if (auto* cw = dynamic_cast<QtWindow*>(o)) {
      if (WindowData* cd = FindWindowData(cw->Handle())) cd->qt = nullptr;
    }
  }
  delete w;
}

void SyncQtWindow(WindowData& d) {
  QtWindow* w = d.qt;
  if (!w || !IsGuiThread()) return;
  w->syncing = true;
  const QRect g = WidgetGeometry(d);
  if (!d.parent) {
    // A window without a sizing frame keeps the size the program gives it: the desktop offers the
    // user no border to drag either.
    const bool fija = !(d.style & WS_THICKFRAME);
    const QSize menor = fija ? g.size() : QSize(0, 0);
    const QSize mayor = fija ? g.size() : QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (w->minimumSize() != menor || w->maximumSize() != mayor) {
      // The new size is given with the position, in one request, before the limits close on it.
      // Limits that close on a shown window resize it by themselves at the position the toolkit
      // last heard from the desktop, and a window moved while hidden and shown since may not have
      // heard yet: the desktop would take it to where its native window was made, the screen's
      // top-left corner (property pages resized as they were shown did so).
      w->setMinimumSize(QSize(0, 0));
      w->setMaximumSize(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
      if (w->geometry() != g) w->setGeometry(g);
      w->setMaximumSize(mayor);
      w->setMinimumSize(menor);
    }
  }
  if (w->asked_ != g) {
    w->asked_ = g;
    w->sizeAskedAgain_ = 0;
  }
  if (w->geometry() != g) w->setGeometry(g);
  if (!d.parent) {
    const QString title = QString::fromUtf8(d.text.GetString());
    if (w->windowTitle() != title) w->setWindowTitle(title);
    // A top-level window that lost its caption (or got it back) loses (or gets back) the desktop's
    // decoration too; changing the flags hides the widget, which the visibility below undoes.
    const bool frameless = (d.style & WS_CAPTION) != WS_CAPTION;
    if (w->windowFlags().testFlag(Qt::FramelessWindowHint) != frameless) {
      w->setWindowFlag(Qt::FramelessWindowHint, frameless);
      if (w->geometry() != g) w->setGeometry(g);
    }
  }
  w->setEnabled(!(d.style & WS_DISABLED));
  w->setAcceptDrops((d.exStyle & WS_EX_ACCEPTFILES) != 0);
  const bool visible = (d.style & WS_VISIBLE) && !(d.style & WS_MINIMIZE) && !d.emptyRgn;
  // The widget's own state, not what shows (a child of a hidden parent never shows): a child
  // widget never shown nor hidden by hand appears as soon as its parent does, so a hidden window
  // hides its widget explicitly.
  if (w->isHidden() == visible || !w->testAttribute(Qt::WA_WState_ExplicitShowHide)) w->setVisible(visible);
  if (d.parent) {
    if (WindowData* p = FindWindowData(d.parent)) {
      Restack(p->children);
      if (p->control) p->control->Layout();  // a see-through control shows its windows
    }
  }
  if (d.control) d.control->Layout();
  if (GetFocus() == d.hwnd && visible && !w->hasFocus()) w->setFocus(Qt::OtherFocusReason);
  w->syncing = false;
  w->update();
}

namespace {

// Raises the widget of a top-level window with the windows it owns and gives it the keyboard
// (RaiseQtWindow, once the program has the keyboard).
void RaiseWithOwned(HWND top, bool bActivar) {
  std::vector<QWidget*> order;  // the bottom first
  {
    std::lock_guard lk(TreeLock());
    const std::vector<HWND> list = TopLevelWindows();  // the top first; owned windows above their owner
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      WindowData* d = FindWindowData(*it);
      if (!d || !d->qt || !(d->style & WS_VISIBLE) || (d->style & WS_MINIMIZE)) continue;
      if (*it == top || IsOwnedBy(*d, top)) order.push_back(d->qt);
    }
  }
  for (QWidget* w : order) w->raise();
  // The window the program activates takes the keyboard.
  if (!order.empty()) {
    std::lock_guard lk(TreeLock());
    WindowData* d = FindWindowData(top);
    if (d && d->qt && (d->style & WS_VISIBLE) && !(d->style & WS_DISABLED) && (bActivar || !d->qt->isActiveWindow()))
      d->qt->activateWindow();
  }
}

// The latest activation waiting for the keyboard to come back (a newer explicit one replaces it).
unsigned g_activacionPendiente = 0;

// Retries an activation every 50 ms for about a second, until the program has the keyboard again.
void ActivateWhenTheKeyboardReturns(HWND top, unsigned numero, int intentos) {
  QTimer::singleShot(50, qApp, [top, numero, intentos] {
    if (numero != g_activacionPendiente || !IsWindow(top)) return;
    if (QGuiApplication::focusWindow())
      RaiseWithOwned(top, true);
    else if (intentos > 1)
      ActivateWhenTheKeyboardReturns(top, numero, intentos - 1);
  });
}

}  // namespace

void RaiseQtWindow(HWND top, bool bActivar) {
  if (!IsGuiThread() || IsOffscreenPlatform()) return;
  if (QGuiApplication::focusWindow()) {
    // An explicit activation is newer than any that waits; the desktop's own (the keyboard given
    // back to a closed dialog's owner) is what such a waiting one waits for.
    if (bActivar) ++g_activacionPendiente;
    RaiseWithOwned(top, bActivar);
    return;
  }
  // Only while the user works in the program: another program's windows are never covered. A
  // window of the program that had the keyboard has just gone, though (a dialog closed), and the
  // desktop gives the keyboard back to its owner a moment later: an activation the program asks
  // for now comes when the program has the keyboard again within about a second, and not otherwise.
  if (bActivar) ActivateWhenTheKeyboardReturns(top, ++g_activacionPendiente, 20);
}

bool QtWindowMinimized(HWND top) {
  if (!IsGuiThread()) return false;
  std::lock_guard lk(TreeLock());
  WindowData* d = FindWindowData(top);
  return d && !d->parent && d->qt && d->qt->isMinimized();
}

void RestoreQtWindow(HWND top) {
  if (!IsGuiThread()) return;
  QWidget* w = nullptr;
  {
    std::lock_guard lk(TreeLock());
    WindowData* d = FindWindowData(top);
    if (!d || d->parent || !d->qt || !d->qt->isMinimized()) return;
    w = d->qt;
  }
  // The desktop maps it again, in the state it had (maximised or normal).
  w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
  w->show();
}

void SyncQtDropAcceptance(HWND hwnd) {
  auto apply = [hwnd] {
    std::lock_guard lk(TreeLock());
    if (WindowData* d = FindWindowData(hwnd); d && d->qt) d->qt->setAcceptDrops((d->exStyle & WS_EX_ACCEPTFILES) != 0);
  };
  if (IsGuiThread())
    apply();
  else if (QCoreApplication* app = QCoreApplication::instance())
    QMetaObject::invokeMethod(app, apply, Qt::QueuedConnection);
}

void SetQtWindowCursor(WindowData& d, const QCursor& cursor) {
  if (d.qt && IsGuiThread()) d.qt->setCursor(cursor);
}

// ---------------------------------------------------------------------------------------------

QImage ComposeWindowImage(HWND hwnd) {
  std::lock_guard lk(TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d || !d->surface) return QImage();
  // A surface with an alpha channel (a group box) lets the windows below it show through.
  const QImage own = d->surface->Snapshot();
  QImage out = own.convertToFormat(own.hasAlphaChannel() && d->parent ? QImage::Format_ARGB32_Premultiplied
                                                                      : QImage::Format_RGB32);
  QPainter p(&out);
  const CPoint o = ClientOffset(*d);
  p.setClipRect(QRect(o.x, o.y, ClientSize(*d).cx, ClientSize(*d).cy));
  for (auto it = d->children.rbegin(); it != d->children.rend(); ++it) {
    WindowData* c = FindWindowData(*it);
    if (!c || !(c->style & WS_VISIBLE) || (c->style & WS_MINIMIZE) || c->emptyRgn) continue;
    p.drawImage(QPoint(o.x + c->rect.left, o.y + c->rect.top), ComposeWindowImage(*it));
  }
  return out;
}

QImage ComposeScreenImage() {
  const CSize size = ScreenSize();
  QImage out(std::max(1, static_cast<int>(size.cx)), std::max(1, static_cast<int>(size.cy)), QImage::Format_RGB32);
  out.fill(ToQRgb(::GetSysColor(COLOR_DESKTOP)));
  const std::vector<HWND> order = TopLevelWindows();  // the top first
  QPainter p(&out);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    CRect r;
    {
      std::lock_guard lk(TreeLock());
      WindowData* d = FindWindowData(*it);
      if (!d || !(d->style & WS_VISIBLE) || (d->style & WS_MINIMIZE) || d->emptyRgn) continue;
      r = d->rect;
    }
    const QImage image = ComposeWindowImage(*it);
    if (!image.isNull()) p.drawImage(QPoint(r.left, r.top), image);
  }
  return out;
}

bool SaveWindowPng(HWND hwnd, const char* path, bool surfaceOnly) {
  if (!path || !IsWindow(hwnd)) return false;
  if (surfaceOnly) {
    std::lock_guard lk(TreeLock());
    WindowData* d = FindWindowData(hwnd);
    return d && d->surface && SaveImagePng(*d->surface, path);
  }
  return SaveImagePng(ComposeWindowImage(hwnd), path);
}

UINT VirtualKeyFromQt(int k) {
  if (k >= Qt::Key_A && k <= Qt::Key_Z) return static_cast<UINT>('A' + (k - Qt::Key_A));
  if (k >= Qt::Key_0 && k <= Qt::Key_9) return static_cast<UINT>('0' + (k - Qt::Key_0));
  if (k >= Qt::Key_F1 && k <= Qt::Key_F24) return VK_F1 + static_cast<UINT>(k - Qt::Key_F1);
  switch (k) {
    case Qt::Key_Backspace: return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Shift: return VK_SHIFT;
    case Qt::Key_Control: return VK_CONTROL;
    case Qt::Key_Alt: return VK_MENU;
    case Qt::Key_Pause: return VK_PAUSE;
    case Qt::Key_CapsLock: return VK_CAPITAL;
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Space: return VK_SPACE;
    case Qt::Key_PageUp: return VK_PRIOR;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_End: return VK_END;
    case Qt::Key_Home: return VK_HOME;
    case Qt::Key_Left: return VK_LEFT;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_Right: return VK_RIGHT;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_Delete: return VK_DELETE;
    case Qt::Key_Asterisk: return VK_MULTIPLY;
    case Qt::Key_Plus: return VK_ADD;
    case Qt::Key_Minus: return VK_SUBTRACT;
    case Qt::Key_Slash: return VK_DIVIDE;
    default: return 0;
  }
}

void SetKeyDown(UINT vk, bool down) {
  if (vk >= g_keys.size()) return;
  g_keys[vk] = down;
  g_keysHandled[vk] = down;
}

bool ApplyPostedKeyState(const MSG& msg) {
  if (msg.message != WM_ORV_KEYSTATE) return false;
  g_keysHandled[VK_SHIFT] = (msg.lParam & kKeyStateShift) != 0;
  g_keysHandled[VK_CONTROL] = (msg.lParam & kKeyStateControl) != 0;
  g_keysHandled[VK_MENU] = (msg.lParam & kKeyStateAlt) != 0;
  if (msg.wParam != 0 && msg.wParam < g_keysHandled.size()) g_keysHandled[msg.wParam] = (msg.lParam & kKeyStateDown) != 0;
  return true;
}

}  // namespace orv

SHORT GetKeyState(int vk) {
  if (vk < 0 || vk >= 256) return 0;
  return orv::g_keysHandled[static_cast<std::size_t>(vk)].load() ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetAsyncKeyState(int vk) {
  if (vk < 0 || vk >= 256) return 0;
  return orv::g_keys[static_cast<std::size_t>(vk)].load() ? static_cast<SHORT>(0x8000) : 0;
}

BOOL TrackMouseEvent(LPTRACKMOUSEEVENT t) {
  if (!t || t->cbSize != sizeof(TRACKMOUSEEVENT) || !orv::IsGuiThread()) return FALSE;
  if (!(t->dwFlags & TME_LEAVE)) return TRUE;
  if (t->dwFlags & TME_CANCEL) {
    orv::LeaveTracked().erase(t->hwndTrack);
    return TRUE;
  }
  if (!::IsWindow(t->hwndTrack)) return FALSE;
  const orv::WindowData* d = orv::FindWindowData(t->hwndTrack);
  if (d && d->qt && d->qt->pointerOut) {
    orv::LeaveTracked().erase(t->hwndTrack);
    ::PostMessage(t->hwndTrack, WM_MOUSELEAVE, 0, 0);
    return TRUE;
  }
  orv::LeaveTracked().insert(t->hwndTrack);
  return TRUE;
}

BOOL GetCursorPos(LPPOINT p) {
  if (!p) return FALSE;
  p->x = orv::g_cursorX.load();
  p->y = orv::g_cursorY.load();
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  orv::g_cursorX = x;
  orv::g_cursorY = y;
  if (orv::IsGuiThread()) QCursor::setPos(x, y);
  return TRUE;
}

void CWnd::RequestBlit() const {
  const HWND h = m_hWnd;
  if (!h || orv::IsUpdateLocked(h)) return;
  if (orv::IsGuiThread()) {
    std::lock_guard lk(orv::TreeLock());
    if (orv::WindowData* d = orv::FindWindowData(h); d && d->qt) d->qt->update();
    return;
  }
  if (QCoreApplication* app = QCoreApplication::instance()) {
    QMetaObject::invokeMethod(
        app,
        [h] {
          std::lock_guard lk(orv::TreeLock());
          if (orv::WindowData* d = orv::FindWindowData(h); d && d->qt) d->qt->update();
        },
        Qt::QueuedConnection);
  }
}
