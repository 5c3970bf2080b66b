#include "ui/core/ownership.h"

#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/winapp.h"
#include "ui/core/wnddata.h"

#include <QCoreApplication>
#include <QWidget>
#include <QWindow>

namespace orv {
namespace {

thread_local HWND t_requestedOwner = nullptr;

bool ShownTopLevel(HWND h) {
  std::lock_guard lk(TreeLock());
  const WindowData* d = h ? FindWindowData(h) : nullptr;
  return d && !d->parent && (d->style & WS_VISIBLE) && !(d->style & WS_MINIMIZE);
}

}  // namespace

HWND BoxOwner(HWND requested) {
  if (requested && ::IsWindow(requested)) {
    const HWND top = ::GetAncestor(requested, GA_ROOT);
    if (ShownTopLevel(top)) return top;
  }
  if (const HWND active = ::GetActiveWindow(); ShownTopLevel(active)) return active;
  if (CWnd* main = AfxGetMainWnd(); main && ShownTopLevel(main->GetSafeHwnd())) return main->GetSafeHwnd();
  return nullptr;
}

void MakeTransientFor(QWidget& widget, HWND owner) {
  if (!owner || !widget.isWindow()) return;
  QWidget* ownerWidget = nullptr;
  {
    std::lock_guard lk(TreeLock());
    WindowData* d = FindWindowData(::GetAncestor(owner, GA_ROOT));
    if (d && d->qt && d->qt != &widget) ownerWidget = d->qt;
  }
  if (!ownerWidget) return;
  ownerWidget->winId();  // the owner's native window, which the transient one names
  widget.winId();
  if (QWindow* w = widget.windowHandle()) w->setTransientParent(ownerWidget->windowHandle());
}

HWND RequestedBoxOwner() { return t_requestedOwner; }

BoxOwnerScope::BoxOwnerScope(HWND owner) : previous_(t_requestedOwner) { t_requestedOwner = owner; }

BoxOwnerScope::~BoxOwnerScope() { t_requestedOwner = previous_; }

void RestoreFocus(HWND hadFocus) {
  if (!hadFocus || !::IsWindow(hadFocus) || !::IsWindowVisible(hadFocus) || !::IsWindowEnabled(hadFocus)) return;
  const HWND now = ::GetFocus();
  if (now == hadFocus) {
    // The box took the toolkit's keyboard without the window knowing: the widget gets it back, or
    // the toolkit would hand it to the first control of the window that takes Tab.
    if (WindowData* d = FindWindowData(hadFocus)) SyncQtWindow(*d);
    return;
  }
  const HWND top = ::GetAncestor(hadFocus, GA_ROOT);
  if (now && now != top && ::GetAncestor(now, GA_ROOT) == top) return;
  ::SetFocus(hadFocus);
}

bool FocusStaysOnActivation(HWND taker, int reason) {
  if (reason != Qt::ActiveWindowFocusReason) return false;
  const HWND had = ::GetFocus();
  if (!had || had == taker || !::IsWindow(had) || !::IsWindowVisible(had) || !::IsWindowEnabled(had)) return false;
  if (!taker || ::GetAncestor(had, GA_ROOT) != ::GetAncestor(taker, GA_ROOT)) return false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [had] {
        if (::GetFocus() != had) return;
        if (WindowData* d = FindWindowData(had)) SyncQtWindow(*d);
      },
      Qt::QueuedConnection);
  return true;
}

HWND LastOwnedPopup(HWND owner) {
  std::lock_guard lk(TreeLock());
  // Top-level windows in Z order, the top first: the first enabled, visible one in the owner's
  // chain is the one the user must answer. An always-on-top window the owner also owns (a ticker
  // strip, a floating palette) stays above every box without being one: it is the answer only
  // when there is no other.
  HWND encima = nullptr;
  for (HWND h : TopLevelWindows()) {
    WindowData* d = FindWindowData(h);
    if (!d || !(d->style & WS_VISIBLE) || (d->style & WS_DISABLED) || !IsOwnedBy(*d, owner)) continue;
    if (!(d->exStyle & WS_EX_TOPMOST)) return h;
    if (!encima) encima = h;
  }
  return encima;
}

}  // namespace orv
