/*
 * Keeps the timers of all threads in one map behind one mutex and posts WM_TIMER to a timer's
 * thread once its due time has passed. SetTimer stores the entry and starts the service thread,
 * PostDueLocked posts and marks it queued, and TimerMessageTaken clears the mark when the message
 * is taken. A marked timer is skipped, so without that last step it would fire once and then stay
 * silent. Under a manual clock the service thread only sleeps, and Advance or CheckTimers does the
 * posting.
 */
#include "ui/core/timers.h"

#include "ui/core/syserror.h"
#include "ui/core/wnddata.h"

#include "base/sync.h"
#include "base/thread.h"

#include <chrono>
#include <condition_variable>
#include <map>
#include <thread>

namespace orv {
namespace {

class SteadyClock : public UiClock {
public:
  ULONGLONG NowMs() const override {
    return static_cast<ULONGLONG>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  }
  bool Automatic() const override { return true; }
};

struct Timer {
  HWND hwnd;
  UINT_PTR id;
  DWORD thread;
  UINT period;
  TIMERPROC proc;
  ULONGLONG due;
  bool queued = false;  // a WM_TIMER for it waits in the queue
};

struct TimerKey {
  std::uintptr_t hwnd;
  UINT_PTR id;
  DWORD thread;  // for thread timers (hwnd null)
  bool operator<(const TimerKey& o) const { return std::tie(hwnd, id, thread) < std::tie(o.hwnd, o.id, o.thread); }
};

struct Service {
  std::mutex lock;
  std::condition_variable cv;
  std::map<TimerKey, Timer> timers;
  UiClock* clock = nullptr;
  SteadyClock steady;
  bool threadStarted = false;
  UINT_PTR nextThreadTimerId = 0x7F00;

  UiClock& Clock() { return clock ? *clock : steady; }
};

Service& S() {
  static auto* s = new Service;  // never destroyed: the service thread may outlive statics
  return *s;
}

// Window timers get thread 0 in the key, so calls from different threads find the same entry. A
// thread timer keeps its thread id, so only its own thread can re-arm or kill it.
TimerKey KeyOf(HWND h, UINT_PTR id, DWORD thread) {
  return TimerKey{reinterpret_cast<std::uintptr_t>(h), id, h ? 0u : thread};
}

// Posts the due timers; lock held. Returns how many.
int PostDueLocked(Service& s) {
  const ULONGLONG now = s.Clock().NowMs();
  int posted = 0;
  for (auto it = s.timers.begin(); it != s.timers.end();) {
    Timer& t = it->second;
    if (t.hwnd && !IsWindow(t.hwnd)) {
      it = s.timers.erase(it);
      continue;
    }
    if (!t.queued && now >= t.due) {
      auto q = FindThreadQueue(t.thread);
      if (!q || !q->Post(MSG{t.hwnd, WM_TIMER, t.id, reinterpret_cast<LPARAM>(t.proc), 0, POINT{0, 0}})) {
        it = s.timers.erase(it);  // the thread has ended
        continue;
      }
      t.queued = true;
      // Counted from the posting, not from the old due time: with a period of 100, a timer due at
      // 1000 but posted at 1030 is next due at 1130.
      t.due = now + t.period;
      ++posted;
    }
    ++it;
  }
  return posted;
}

void ServiceThread() {
  Service& s = S();
  std::unique_lock lk(s.lock);
  for (;;) {
    if (!s.Clock().Automatic()) {
      s.cv.wait(lk);
      continue;
    }
    PostDueLocked(s);
    ULONGLONG next = ~0ULL;
    for (auto& [k, t] : s.timers) {
      // Queued timers are left out: once their due time passed, the wait below would be zero and
      // the loop would spin until the message was taken.
      if (!t.queued && t.due < next) next = t.due;
    }
    if (next == ~0ULL) {
      s.cv.wait(lk);
    } else {
      const ULONGLONG now = s.Clock().NowMs();
      s.cv.wait_for(lk, std::chrono::milliseconds(next > now ? next - now : 0));
    }
  }
}

void EnsureServiceLocked(Service& s) {
  if (s.threadStarted) return;
  s.threadStarted = true;
  std::thread(ServiceThread).detach();
}

}  // namespace

void ManualClock::Advance(ULONGLONG ms) {
  now_ += ms;
  Service& s = S();
  bool current;
  {
    std::lock_guard lk(s.lock);  // the clock in use changes under the lock (SetUiClock)
    current = s.clock == this;
  }
  // CheckTimers locks the same non-recursive mutex, so the block above must have released it. A
  // timer gets at most one message per call: Advance(1000) with a period of 100 posts one, not
  // ten.
  if (current) CheckTimers();
}

UiClock* SetUiClock(UiClock* clock) {
  Service& s = S();
  UiClock* previous;
  {
    std::lock_guard lk(s.lock);
    previous = s.clock;
    s.clock = clock;
    const ULONGLONG now = s.Clock().NowMs();
    for (auto& [k, t] : s.timers) t.due = now + t.period;
  }
  s.cv.notify_all();
  return previous;
}

ULONGLONG UiClockNow() {
  Service& s = S();
  std::lock_guard lk(s.lock);
  return s.Clock().NowMs();
}

int CheckTimers() {
  Service& s = S();
  std::lock_guard lk(s.lock);
  return PostDueLocked(s);
}

std::size_t TimerCount() {
  Service& s = S();
  std::lock_guard lk(s.lock);
  return s.timers.size();
}

void KillWindowTimers(HWND hwnd) {
  Service& s = S();
  std::lock_guard lk(s.lock);
  for (auto it = s.timers.begin(); it != s.timers.end();) {
    if (it->second.hwnd == hwnd)
      it = s.timers.erase(it);
    else
      ++it;
  }
}

bool TimerMessageTaken(HWND hwnd, UINT_PTR id) {
  Service& s = S();
  {
    std::lock_guard lk(s.lock);
    auto it = s.timers.find(KeyOf(hwnd, id, GetCurrentThreadId()));
    if (it == s.timers.end()) return false;
    it->second.queued = false;
    // An expiry folded into the message just taken counts from now.
    const ULONGLONG now = s.Clock().NowMs();
    // A timer posted at 1030 with a period of 100 is due at 1130: taken at 1100 it keeps that
    // time, taken at 1200 it moves to 1300.
    if (it->second.due <= now) it->second.due = now + it->second.period;
  }
  s.cv.notify_all();
  return true;
}

}  // namespace orv

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc) {
  using namespace orv;
  DWORD thread = GetCurrentThreadId();
  if (hwnd) {
    thread = WindowThreadId(hwnd);
    if (thread == 0) {
      SetLastError(ERROR_INVALID_WINDOW_HANDLE);
      return 0;
    }
  } else {
    CurrentThreadQueue();
  }
  const UINT period = std::max(USER_TIMER_MINIMUM, std::min(elapseMs, USER_TIMER_MAXIMUM));
  Service& s = S();
  {
    std::lock_guard lk(s.lock);
    if (!hwnd && id == 0) {
      // A thread timer without an id gets a fresh one.
      do {
        id = ++s.nextThreadTimerId;
      } while (s.timers.count(KeyOf(nullptr, id, thread)));
    }
    Timer& t = s.timers[KeyOf(hwnd, id, thread)];
    // Re-arming keeps the mark, or a second WM_TIMER could join the one still waiting.
    const bool queued = t.queued;
    t = Timer{hwnd, id, thread, period, proc, s.Clock().NowMs() + period, queued};
    EnsureServiceLocked(s);
  }
  s.cv.notify_all();
  // Zero means failure, so a window timer with id 0 reports 1. It is still stored under 0, and
  // KillTimer needs 0 to find it.
  return hwnd && id == 0 ? 1 : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  using namespace orv;
  Service& s = S();
  std::lock_guard lk(s.lock);
  return s.timers.erase(KeyOf(hwnd, id, GetCurrentThreadId())) ? TRUE : FALSE;
}
