// Timers and the window layer's clock.
//
// SetTimer(hwnd, id, ms) makes WM_TIMER arrive at the window's thread every ms milliseconds; with
// a timer procedure the procedure is called instead (by DispatchMessage, on the same thread).
// As on the original system, WM_TIMER is never queued twice for one timer: while one waits in the
// queue, later expiries are folded into it, and the next expiry is counted from when it was
// posted. Setting an existing (window, id) again re-arms it with the new period.
//
// Time comes from the window layer's clock. By default that is the steady clock and a service
// thread posts the messages when they fall due. Tests install an orv::ManualClock: time then
// moves only by Advance(), which posts every WM_TIMER that falls due, at once and on the calling
// thread; the test then pumps the owner's queue.
#pragma once

#include "base/types.h"
#include "ui/core/wnd.h"

#include <atomic>

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);

inline constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
inline constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

namespace orv {

class UiClock {
public:
  virtual ~UiClock() = default;
  // Milliseconds on a monotonic scale.
  virtual ULONGLONG NowMs() const = 0;
  // Whether a service thread must watch this clock (false: time moves only by hand).
  virtual bool Automatic() const = 0;
};

// Time that moves only by Advance.
class ManualClock : public UiClock {
public:
  explicit ManualClock(ULONGLONG start = 1000000) : now_(start) {}
  ULONGLONG NowMs() const override { return now_.load(); }
  bool Automatic() const override { return false; }
  // Moves time forward and posts the WM_TIMER messages that fall due.
  void Advance(ULONGLONG ms);

private:
  std::atomic<ULONGLONG> now_;
};

// Installs a clock (nullptr: the steady clock) and returns the previous one. Timers already set
// are re-based on the new clock (each falls due one period after the switch).
UiClock* SetUiClock(UiClock* clock);
ULONGLONG UiClockNow();

class ScopedUiClock {
public:
  explicit ScopedUiClock(UiClock& clock) : previous_(SetUiClock(&clock)) {}
  ~ScopedUiClock() { SetUiClock(previous_); }
  ScopedUiClock(const ScopedUiClock&) = delete;
  ScopedUiClock& operator=(const ScopedUiClock&) = delete;

private:
  UiClock* previous_;
};

// Posts the WM_TIMER messages that are due now. Returns how many were posted.
int CheckTimers();
// Number of live timers (all threads).
std::size_t TimerCount();

}  // namespace orv
