#include "ui/core/msgloop.h"

#include "ui/core/menukeys.h"
#include "ui/core/qtapp.h"
#include "ui/core/winapp.h"
#include "ui/core/wnd.h"
#include "ui/core/wnddata.h"

#include "base/thread.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace orv {
namespace {

std::atomic<bool> g_wakePending{false};
QObject* g_drainContext = nullptr;  // lives on the GUI thread

// Set while one of our loops waits inside Qt (processEvents): the Qt loop level it waits at. A
// drain at that level leaves the queue to our loop; a drain inside a Qt loop started deeper (a
// message box opened by a handler that Qt called meanwhile) delivers the messages itself.
thread_local int t_ownedAtLevel = -1;

int LoopLevel() { return QThread::currentThread()->loopLevel(); }

struct OwnQueue {
  int saved = t_ownedAtLevel;
  OwnQueue() { t_ownedAtLevel = LoopLevel(); }
  ~OwnQueue() { t_ownedAtLevel = saved; }
};

void Drain();

void Wake() {
  if (g_wakePending.exchange(true)) return;
  if (QObject* ctx = g_drainContext) QMetaObject::invokeMethod(ctx, &Drain, Qt::QueuedConnection);
}

void Drain() {
  g_wakePending = false;
  if (t_ownedAtLevel >= 0 && t_ownedAtLevel == LoopLevel()) return;
  ServeSentMessages();
  MSG m;
  for (int n = 0; n < 256; ++n) {
    if (!::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) return;
    if (m.message == WM_QUIT) {
      // Only a Qt loop runs (no loop of ours on the stack): end it.
      if (CWinApp::RunDepth() == 0 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE) && m.message == WM_QUIT)
        QCoreApplication::exit(static_cast<int>(m.wParam));
      return;
    }
    if (!::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) return;
    if (m.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    RouteMessage(m);
  }
  Wake();  // more waits: come back after Qt had its turn
}

}  // namespace

void AttachGuiQueue() {
  if (!g_drainContext) g_drainContext = new QObject(QCoreApplication::instance());
  CurrentThreadQueue()->SetWakeHook(&Wake);
}

bool PeekNextMessage(MSG& msg, bool remove) {
  if (IsGuiThread()) {
    OwnQueue own;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
  }
  ServeSentMessages();
  return ::PeekMessage(&msg, nullptr, 0, 0, remove ? PM_REMOVE : PM_NOREMOVE) != FALSE;
}

bool GetNextMessage(MSG& msg) {
  auto queue = CurrentThreadQueue();
  for (;;) {
    ServeSentMessages();
    if (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) break;
    if (IsGuiThread()) {
      OwnQueue own;
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    } else {
      queue->WaitForNew(INFINITE);
    }
  }
  return msg.message != WM_QUIT;
}

void RouteMessage(MSG& msg) {
  if (msg.message == WM_ORV_DELIVERSENT) {
    ServeSentMessages();
    return;
  }
  if (NoteMenuKey(msg)) return;
  CWinApp* app = AfxGetApp();
  BOOL eaten = FALSE;
  {
    PreTranslating scope(msg);
    if (app && app->m_nThreadID == GetCurrentThreadId()) {
      eaten = app->PreTranslateMessage(&msg);
    } else if (msg.hwnd) {
      eaten = CWnd::WalkPreTranslateTree(nullptr, &msg);
    }
  }
  if (MenuKeyAfterPreTranslate(msg, eaten != FALSE) || eaten) return;
  if (!msg.hwnd && app && app->m_nThreadID == GetCurrentThreadId()) {
    app->DispatchThreadMessage(msg);
    return;
  }
  ::TranslateMessage(&msg);
  ::DispatchMessage(&msg);
}

bool PumpMessage() {
  MSG m;
  if (!GetNextMessage(m)) return false;
  RouteMessage(m);
  return true;
}

int PumpPendingMessages() {
  int n = 0;
  MSG m;
  while (PeekNextMessage(m, false)) {
    if (m.message == WM_QUIT) break;
    if (!::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) break;
    if (m.message == WM_QUIT) {
      ::PostQuitMessage(static_cast<int>(m.wParam));
      break;
    }
    RouteMessage(m);
    ++n;
  }
  return n;
}

int PumpWindowMessages(HWND hwnd) {
  int n = 0;
  MSG m;
  ServeSentMessages();
  while (IsWindow(hwnd) && ::PeekMessage(&m, hwnd, 0, 0, PM_REMOVE)) {
    RouteMessage(m);
    ++n;
  }
  return n;
}

bool WaitForInput(DWORD timeoutMs) {
  MSG m;
  if (PeekNextMessage(m, false)) return true;
  if (IsGuiThread()) {
    OwnQueue own;
    QTimer timer;
    timer.setSingleShot(true);
    if (timeoutMs != INFINITE) timer.start(static_cast<int>(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  } else {
    CurrentThreadQueue()->WaitForNew(timeoutMs);
  }
  ServeSentMessages();
  return ::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE) != FALSE;
}

}  // namespace orv
