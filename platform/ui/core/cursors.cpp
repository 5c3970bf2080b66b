/*
 * Creates and looks up cursor handles, tracks the current cursor and counts nested waits. Standard
 * cursors are made on first use and cached by id, registered ones sit in a second map, and one
 * mutex guards both. SetCursor records the handle and lets ApplyCursor convert it for a single
 * window, whereas the wait cursor uses Qt's application-wide override and leaves the current
 * handle alone. Threads other than the GUI thread change the recorded state but nothing on screen.
 */
#include "ui/core/cursors.h"

#include "ui/core/qtapp.h"
#include "ui/core/winapp.h"
#include "ui/core/wnddata.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <atomic>
#include <map>
#include <mutex>

struct HCURSOR__ {
  // Set only by LoadCursor for standard cursors; image cursors keep 0, which StandardCursorId then
  // returns.
  UINT standardId = 0;
  Qt::CursorShape shape = Qt::ArrowCursor;
  QImage image;  // for image cursors
  int hotX = 0;
  int hotY = 0;
};

namespace orv {
namespace {

std::mutex& Lock() {
  static std::mutex m;
  return m;
}

std::map<UINT, HCURSOR>& Standard() {
  static auto* m = new std::map<UINT, HCURSOR>;
  return *m;
}

std::map<UINT, HCURSOR>& Resources() {
  static auto* m = new std::map<UINT, HCURSOR>;
  return *m;
}

Qt::CursorShape ShapeFor(UINT id) {
  switch (id) {
    case 32513: return Qt::IBeamCursor;
    case 32514: return Qt::WaitCursor;
    case 32515: return Qt::CrossCursor;
    case 32516: return Qt::UpArrowCursor;
    case 32642: return Qt::SizeFDiagCursor;
    case 32643: return Qt::SizeBDiagCursor;
    case 32644: return Qt::SizeHorCursor;
    case 32645: return Qt::SizeVerCursor;
    case 32646: return Qt::SizeAllCursor;
    case 32648: return Qt::ForbiddenCursor;
    case 32649: return Qt::PointingHandCursor;
    case 32650: return Qt::BusyCursor;
    case 32651: return Qt::WhatsThisCursor;
    default: return Qt::ArrowCursor;
  }
}

std::atomic<HCURSOR> g_current{nullptr};
std::atomic<int> g_waitDepth{0};
std::atomic<int> g_beeps{0};
std::atomic<int> g_showCount{0};

void ApplyCursor(HCURSOR c) {
  if (!IsGuiThread()) return;
  // The cursor follows the window under the mouse (or the capture); without one, nothing to set.
  HWND h = ::GetCapture();
  if (!h) {
    POINT p;
    ::GetCursorPos(&p);
    h = ::WindowFromPoint(p);
  }
  if (!h) return;
  // Held across both the lookup and the use of d, so the pointer is not used after the lock is
  // released.
  std::lock_guard lk(TreeLock());
  WindowData* d = FindWindowData(h);
  if (d && d->qt) SetQtWindowCursor(*d, ToQCursor(c));
}

}  // namespace

HCURSOR CreateImageCursor(const QImage& image, int hotX, int hotY) {
  auto* c = new HCURSOR__;
  c->shape = Qt::BitmapCursor;
  c->image = image;
  c->hotX = hotX;
  c->hotY = hotY;
  return c;
}

void RegisterCursorResource(UINT id, HCURSOR cursor) {
  std::lock_guard lk(Lock());
  // Registering an id again replaces the entry, but the earlier handle is not freed and can still
  // be used by whoever holds it.
  Resources()[id] = cursor;
}

HCURSOR LoadCursorResource(UINT id) {
  std::lock_guard lk(Lock());
  auto it = Resources().find(id);
  return it == Resources().end() ? nullptr : it->second;
}

QCursor ToQCursor(HCURSOR c) {
  if (!c) return QCursor(Qt::ArrowCursor);
  if (c->shape == Qt::BitmapCursor && !c->image.isNull())
    return QCursor(QPixmap::fromImage(c->image), c->hotX, c->hotY);
  return QCursor(c->shape);
}

UINT StandardCursorId(HCURSOR c) { return c ? c->standardId : 0; }

void DoWaitCursor(int nCode) {
  if (nCode > 0) {
    // Qt stacks override cursors, so only the step from 0 to 1 pushes one. Two nested begins count
    // 1, 2 and push once; the ends count 1, 0 and pop once.
    if (g_waitDepth++ == 0 && IsGuiThread()) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  } else if (nCode < 0) {
    // An end without a matching begin is ignored, so the depth does not go negative here.
    if (g_waitDepth.load() > 0 && --g_waitDepth == 0 && IsGuiThread()) QGuiApplication::restoreOverrideCursor();
  } else if (g_waitDepth.load() > 0 && IsGuiThread() && !QGuiApplication::overrideCursor()) {
    // Reached only when no override is showing; pushing a second one would outlast the single
    // restore made at the end of the wait.
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
}

int WaitCursorDepth() { return g_waitDepth.load(); }

int BeepCount() { return g_beeps.load(); }

void Beep() {
  ++g_beeps;
  if (IsGuiThread()) QApplication::beep();
}

}  // namespace orv

HCURSOR LoadCursor(void* hInstance, const char* name) {
  // The name is never read as text: IDC_WAIT, for one, is the number 32514 stored as a pointer
  // value.
  const auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(name));
  if (id >= 0x10000) return nullptr;  // cursors are looked up by number only
  if (hInstance || id < 32512) return orv::LoadCursorResource(id);
  // Taken only after the resource branch has returned, because LoadCursorResource locks the same
  // mutex. It covers both the lookup and the creation, so each id gets a single handle.
  std::lock_guard lk(orv::Lock());
  HCURSOR& c = orv::Standard()[id];
  if (!c) {
    c = new HCURSOR__;
    c->standardId = id;
    c->shape = orv::ShapeFor(id);
  }
  return c;
}

HCURSOR SetCursor(HCURSOR cursor) {
  // The exchange is atomic, so the previous handle returned is exactly the one this call replaced.
  HCURSOR old = orv::g_current.exchange(cursor);
  if (old != cursor) orv::ApplyCursor(cursor);
  return old;
}

HCURSOR GetCursor() { return orv::g_current.load(); }

int ShowCursor(BOOL bShow) { return bShow ? ++orv::g_showCount : --orv::g_showCount; }

CWaitCursor::CWaitCursor() { orv::DoWaitCursor(1); }
CWaitCursor::~CWaitCursor() { orv::DoWaitCursor(-1); }
void CWaitCursor::Restore() { orv::DoWaitCursor(0); }

void CCmdTarget::BeginWaitCursor() {
  // An existing application object gets the request first; without one, the shared counter is used
  // directly.
  if (CWinApp* app = AfxGetApp())
    app->DoWaitCursor(1);
  else
    orv::DoWaitCursor(1);
}
void CCmdTarget::EndWaitCursor() {
  if (CWinApp* app = AfxGetApp())
    app->DoWaitCursor(-1);
  else
    orv::DoWaitCursor(-1);
}
void CCmdTarget::RestoreWaitCursor() {
  if (CWinApp* app = AfxGetApp())
    app->DoWaitCursor(0);
  else
    orv::DoWaitCursor(0);
}
