// SendMessage across threads: calls queued in the receiving thread's inbox, a carrier message
// that wakes its loop, and a sender that waits while serving the calls sent to itself.
#include "ui/core/wnd.h"
#include "ui/core/sentcalls.h"

#include "ui/core/syserror.h"
#include "ui/core/timers.h"
#include "ui/core/wnddata.h"

#include "base/sync.h"
#include "base/thread.h"

#include <condition_variable>
#include <deque>

namespace orv {
namespace {

// A hung thread: one that left a sent call waiting longer than this (window-layer clock).
constexpr ULONGLONG kHungMs = 5000;

struct Inbox;

struct SentCall {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  ULONGLONG queuedAt;
  std::shared_ptr<Inbox> sender;  // notified on completion
  std::function<LRESULT()> function;  // a call of SendCallToThread (hwnd null) instead of a window's
  // Guarded by sender->lock:
  enum State { Pending, Running, Done, Failed, Abandoned } state = Pending;
  LRESULT result = 0;
};

struct Inbox {
  DWORD thread = 0;
  std::mutex lock;
  std::condition_variable cv;
  std::deque<std::shared_ptr<SentCall>> calls;  // guarded by lock
  bool closed = false;
};

struct InboxRegistry {
  std::mutex lock;
  std::unordered_map<DWORD, std::shared_ptr<Inbox>> inboxes;
};

InboxRegistry& Registry() {
  static auto* r = new InboxRegistry;
  return *r;
}

void Finish(SentCall& c, SentCall::State state, LRESULT result) {
  {
    std::lock_guard lk(c.sender->lock);
    if (c.state == SentCall::Abandoned) return;
    c.state = state;
    c.result = result;
  }
  c.sender->cv.notify_all();
}

// Set when the thread's holder below went: trivially destructible, so still readable afterwards.
thread_local bool t_inboxGone = false;

struct InboxHolder {
  std::shared_ptr<Inbox> inbox;
  ~InboxHolder() {
    t_inboxGone = true;
    if (!inbox) return;
    std::deque<std::shared_ptr<SentCall>> left;
    {
      std::lock_guard lk(inbox->lock);
      inbox->closed = true;
      left.swap(inbox->calls);
    }
    for (auto& c : left) Finish(*c, SentCall::Failed, 0);
    std::lock_guard lk(Registry().lock);
    Registry().inboxes.erase(inbox->thread);
  }
};
thread_local InboxHolder t_inbox;
thread_local int t_inSend = 0;

std::shared_ptr<Inbox> CurrentInbox() {
  if (t_inboxGone) {
    // The thread's holder went, yet the thread still waits: the main thread at the program's exit,
    // whose thread-local objects go before the statics, one of which may stop a worker and wait
    // for it. An inbox of the registry's own, found by the wakes, kept as long as the process.
    std::lock_guard lk(Registry().lock);
    std::shared_ptr<Inbox>& in = Registry().inboxes[GetCurrentThreadId()];
    if (!in) {
      in = std::make_shared<Inbox>();
      in->thread = GetCurrentThreadId();
    }
    return in;
  }
  if (!t_inbox.inbox) {
    auto in = std::make_shared<Inbox>();
    in->thread = GetCurrentThreadId();
    std::lock_guard lk(Registry().lock);
    Registry().inboxes[in->thread] = in;
    t_inbox.inbox = in;
  }
  return t_inbox.inbox;
}

std::shared_ptr<Inbox> FindInbox(DWORD thread) {
  std::lock_guard lk(Registry().lock);
  auto it = Registry().inboxes.find(thread);
  return it == Registry().inboxes.end() ? nullptr : it->second;
}

bool IsHung(Inbox& in) {
  std::lock_guard lk(in.lock);
  if (in.calls.empty()) return false;
  return UiClockNow() - in.calls.front()->queuedAt > kHungMs;
}

}  // namespace

int ServeSentMessages() {
  std::shared_ptr<Inbox> in = CurrentInbox();
  int served = 0;
  for (;;) {
    std::shared_ptr<SentCall> c;
    {
      std::lock_guard lk(in->lock);
      if (in->calls.empty()) break;
      c = in->calls.front();
      in->calls.pop_front();
    }
    {
      std::lock_guard lk(c->sender->lock);
      if (c->state != SentCall::Pending) continue;  // the sender gave up
      c->state = SentCall::Running;
    }
    CWnd* w = nullptr;
    if (!c->function) {
      w = CWnd::FromHandlePermanent(c->hwnd);
      if (!w || WindowThreadId(c->hwnd) != GetCurrentThreadId()) {
        Finish(*c, SentCall::Failed, 0);
        continue;
      }
    }
    ++t_inSend;
    LRESULT r = 0;
    try {
      r = c->function ? c->function() : CallWindowProcDirect(w, c->message, c->wParam, c->lParam);
    } catch (...) {
      --t_inSend;
      Finish(*c, SentCall::Failed, 0);
      throw;
    }
    --t_inSend;
    Finish(*c, SentCall::Done, r);
    ++served;
  }
  return served;
}

void FailSentCallsFor(HWND hwnd) {
  std::shared_ptr<Inbox> in = CurrentInbox();
  std::deque<std::shared_ptr<SentCall>> failed;
  {
    std::lock_guard lk(in->lock);
    for (auto it = in->calls.begin(); it != in->calls.end();) {
      if ((*it)->hwnd == hwnd) {
        failed.push_back(*it);
        it = in->calls.erase(it);
      } else {
        ++it;
      }
    }
  }
  for (auto& c : failed) Finish(*c, SentCall::Failed, 0);
}

void NotePump() { CurrentInbox(); }

namespace {

// The cross-thread path. Returns false on failure or time-out (last error set).
bool SendAcross(HWND hwnd, DWORD owner, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, DWORD timeoutMs,
                LRESULT* result, std::function<LRESULT()> function = {}) {
  std::shared_ptr<Inbox> target = FindInbox(owner);
  auto queue = FindThreadQueue(owner);
  if (!target || !queue) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return false;
  }
  if ((flags & SMTO_ABORTIFHUNG) && IsHung(*target)) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  std::shared_ptr<Inbox> me = CurrentInbox();
  auto call = std::make_shared<SentCall>();
  call->hwnd = hwnd;
  call->message = message;
  call->wParam = wParam;
  call->lParam = lParam;
  call->queuedAt = UiClockNow();
  call->sender = me;
  call->function = std::move(function);
  {
    std::lock_guard lk(target->lock);
    if (target->closed) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    target->calls.push_back(call);
  }
  target->cv.notify_all();  // the receiver may itself be waiting in a send
  // Wakes the receiver's loop; DispatchMessage of the carrier serves the inbox.
  queue->Post(MSG{hwnd, WM_ORV_DELIVERSENT, 0, 0, 0, POINT{0, 0}});
  const bool serve = (flags & SMTO_BLOCK) == 0;
  const auto deadline = DeadlineAfter(timeoutMs);
  std::unique_lock lk(me->lock);
  for (;;) {
    if (call->state == SentCall::Done) {
      if (result) *result = call->result;
      return true;
    }
    if (call->state == SentCall::Failed) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return false;
    }
    if (serve && !me->calls.empty()) {
      lk.unlock();
      ServeSentMessages();
      lk.lock();
      continue;
    }
    const auto ready = [&] {
      return call->state == SentCall::Done || call->state == SentCall::Failed || (serve && !me->calls.empty());
    };
    if (timeoutMs == INFINITE) {
      me->cv.wait(lk, ready);
    } else if (!me->cv.wait_until(lk, deadline, ready)) {
      // Gives up: a call not yet started is never run (its arguments may live on this stack).
      call->state = SentCall::Abandoned;
      SetLastError(ERROR_TIMEOUT);
      return false;
    }
  }
}

}  // namespace

bool WaitServingSentCalls(const std::function<bool()>& done, DWORD timeoutMs) {
  std::shared_ptr<Inbox> me = CurrentInbox();
  const auto deadline = DeadlineAfter(timeoutMs);
  std::unique_lock lk(me->lock);
  for (;;) {
    if (done()) return true;
    if (!me->calls.empty()) {
      lk.unlock();
      ServeSentMessages();
      lk.lock();
      continue;
    }
    const auto ready = [&] { return !me->calls.empty() || done(); };
    if (timeoutMs == INFINITE) {
      me->cv.wait(lk, ready);
    } else if (!me->cv.wait_until(lk, deadline, ready)) {
      return done();
    }
  }
}

void WakeSentCallWaiter(DWORD threadId) {
  std::shared_ptr<Inbox> in = FindInbox(threadId);
  if (!in) return;
  { std::lock_guard lk(in->lock); }  // a waiter between its check and its wait sees the change
  in->cv.notify_all();
}

bool SendCallToThread(DWORD threadId, std::function<LRESULT()> call, LRESULT* result) {
  if (!call) return false;
  if (threadId == GetCurrentThreadId()) {
    const LRESULT r = call();
    if (result) *result = r;
    return true;
  }
  return SendAcross(nullptr, threadId, WM_NULL, 0, 0, SMTO_NORMAL, INFINITE, result, std::move(call));
}

}  // namespace orv

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const DWORD owner = orv::WindowThreadId(hwnd);
  if (owner == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  if (owner == GetCurrentThreadId()) {
    CWnd* w = CWnd::FromHandlePermanent(hwnd);
    return w ? orv::CallWindowProcDirect(w, message, wParam, lParam) : 0;
  }
  LRESULT r = 0;
  orv::SendAcross(hwnd, owner, message, wParam, lParam, SMTO_NORMAL, INFINITE, &r);
  return r;
}

LRESULT SendMessageTimeout(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result) {
  const DWORD owner = orv::WindowThreadId(hwnd);
  if (owner == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return 0;
  }
  LRESULT r = 0;
  if (owner == GetCurrentThreadId()) {
    CWnd* w = CWnd::FromHandlePermanent(hwnd);
    if (!w) return 0;
    r = orv::CallWindowProcDirect(w, message, wParam, lParam);
  } else if (!orv::SendAcross(hwnd, owner, message, wParam, lParam, flags, timeoutMs, &r)) {
    return 0;
  }
  if (result) *result = static_cast<DWORD_PTR>(r);
  return 1;
}

BOOL InSendMessage() { return orv::t_inSend > 0 ? TRUE : FALSE; }
