/*
 * Checks window and thread timers against a clock that moves only when a test advances it, so no
 * test depends on real time. Advancing the clock queues the expired timers' messages, and pumping
 * then delivers them to the window's OnTimer or to a timer procedure. That is why a test advances
 * first, pumps next and looks at the recorded calls last. The final test lets another thread own
 * the window and the loop, while this one moves the clock.
 */
#include "ui_test_util.h"

#include "ui/core/timers.h"
#include "ui/core/winuser.h"

#include "base/sync.h"
#include "base/thread.h"

#include <thread>

using uitest::CreateTop;
using uitest::UiTest;

namespace {

class TimerWnd : public CWnd {
public:
  std::vector<UINT_PTR> fired;
  // When set, the handler kills and sets its own timer again, with a period of 1000.
  bool rearm = false;

protected:
  void OnTimer(UINT_PTR id) override {
    fired.push_back(id);
    if (rearm) {
      KillTimer(id);  // the grid's pattern: kill and re-arm inside the handler
      SetTimer(id, 1000, nullptr);
    }
  }
};

// Shared by the whole file because a timer procedure is a plain function with no object to record
// into. The test that uses it clears it first.
std::vector<std::pair<HWND, UINT_PTR>> g_procCalls;
void CALLBACK_Proc(HWND h, UINT msg, UINT_PTR id, DWORD) {
  if (msg == WM_TIMER) g_procCalls.emplace_back(h, id);
}

class TimerTest : public UiTest {
protected:
  // Declared before the scope that uses it: members go in reverse order, so the clock outlives its
  // use.
  orv::ManualClock clock;
  orv::ScopedUiClock use{clock};
};

}  // namespace

TEST_F(TimerTest, ATimerFiresEachPeriodAndExpiriesFoldWhileOneWaits) {
  TimerWnd w;
  ASSERT_TRUE(CreateTop(w));
  EXPECT_EQ(w.SetTimer(1, 100, nullptr), 1u);
  clock.Advance(99);
  orv::PumpPendingMessages();
  EXPECT_TRUE(w.fired.empty());
  clock.Advance(1);
  orv::PumpPendingMessages();
  EXPECT_EQ(w.fired, (std::vector<UINT_PTR>{1}));
  // Ten periods pass without pumping: one WM_TIMER waits, not ten.
  for (int i = 0; i < 10; ++i) clock.Advance(100);
  orv::PumpPendingMessages();
  EXPECT_EQ(w.fired.size(), 2u);
  // The next expiry counts from when the message was taken.
  clock.Advance(99);
  orv::PumpPendingMessages();
  EXPECT_EQ(w.fired.size(), 2u);
  clock.Advance(1);
  orv::PumpPendingMessages();
  EXPECT_EQ(w.fired.size(), 3u);
}

TEST_F(TimerTest, KillTimerStopsItEvenWithAMessageAlreadyQueued) {
  TimerWnd w;
  ASSERT_TRUE(CreateTop(w));
  w.SetTimer(1, 100, nullptr);
  w.SetTimer(2, 250, nullptr);
  clock.Advance(100);  // timer 1's message is queued
  EXPECT_TRUE(w.KillTimer(1));
  EXPECT_FALSE(w.KillTimer(1));
  // The clock now stands at 250, when timer 2 expires. Timer 1 would have been due at 100 and 200,
  // so one delivery from it would show.
  clock.Advance(150);
  orv::PumpPendingMessages();
  EXPECT_EQ(w.fired, (std::vector<UINT_PTR>{2}));
}

TEST_F(TimerTest, SettingAgainReArmsWithTheNewPeriodAndHandlersMayReArm) {
  TimerWnd w;
  ASSERT_TRUE(CreateTop(w));
  w.SetTimer(5, 1000, nullptr);
  clock.Advance(600);
  w.SetTimer(5, 1000, nullptr);  // counts again from now
  // The clock is at 1200, past the first due time of 1000, but only 600 have gone since the second
  // SetTimer.
  clock.Advance(600);
  orv::PumpPendingMessages();
  EXPECT_TRUE(w.fired.empty());
  clock.Advance(400);
  w.rearm = true;
  orv::PumpPendingMessages();
  EXPECT_EQ(w.fired, (std::vector<UINT_PTR>{5}));
  // The handler set the timer again at 1600, so it is due at 2600; 999 leaves it one short.
  clock.Advance(999);
  orv::PumpPendingMessages();
  EXPECT_EQ(w.fired.size(), 1u);
  clock.Advance(1);
  orv::PumpPendingMessages();
  EXPECT_EQ(w.fired.size(), 2u);
}

TEST_F(TimerTest, ATimerProcedureIsCalledInsteadOfTheHandler) {
  TimerWnd w;
  ASSERT_TRUE(CreateTop(w));
  g_procCalls.clear();
  w.SetTimer(100, 500, &CALLBACK_Proc);
  // With no window the system picks the identifier, and it must be kept for KillTimer.
  const UINT_PTR threadTimer = ::SetTimer(nullptr, 0, 200, &CALLBACK_Proc);
  EXPECT_NE(threadTimer, 0u);
  clock.Advance(500);
  orv::PumpPendingMessages();
  EXPECT_TRUE(w.fired.empty());
  // The thread timer expired at 200 and 400, but its waiting message is single, so each timer
  // accounts for one call.
  ASSERT_EQ(g_procCalls.size(), 2u);
  EXPECT_NE(std::find(g_procCalls.begin(), g_procCalls.end(), std::make_pair(w.m_hWnd, UINT_PTR{100})),
            g_procCalls.end());
  EXPECT_NE(std::find(g_procCalls.begin(), g_procCalls.end(), std::make_pair(HWND{nullptr}, threadTimer)),
            g_procCalls.end());
  EXPECT_TRUE(::KillTimer(nullptr, threadTimer));
}

TEST_F(TimerTest, DestroyingTheWindowRemovesItsTimers) {
  // Compared as a difference, so timers that already exist do not matter.
  const std::size_t before = orv::TimerCount();
  {
    TimerWnd w;
    ASSERT_TRUE(CreateTop(w));
    w.SetTimer(1, 100, nullptr);
    w.SetTimer(2, 100, nullptr);
    EXPECT_EQ(orv::TimerCount(), before + 2);
  }
  EXPECT_EQ(orv::TimerCount(), before);
  clock.Advance(1000);
  orv::PumpPendingMessages();  // nothing to deliver, nothing dereferenced
}

TEST_F(TimerTest, WmTimerArrivesOnTheWindowsOwnThread) {
  std::atomic<DWORD> ranOn{0};
  DWORD owner = 0;
  CEvent created(FALSE, TRUE), ticked(FALSE, TRUE);
  std::thread t([&] {
    struct W : CWnd {
      std::atomic<DWORD>* ranOn;
      CEvent* ticked;
      void OnTimer(UINT_PTR) override {
        *ranOn = GetCurrentThreadId();
        ticked->SetEvent();
        // Ends the pumping loop below, without which join would never return.
        PostQuitMessage(0);
      }
    } w;
    w.ranOn = &ranOn;
    w.ticked = &ticked;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 5, 5, nullptr, 0));
    w.SetTimer(1, 100, nullptr);
    owner = GetCurrentThreadId();
    created.SetEvent();
    while (orv::PumpMessage()) {}
  });
  // The clock may move only once the timer exists; advanced earlier, it would not count towards
  // the timer's period.
  created.Lock();
  clock.Advance(100);  // posts into the other thread's queue, which wakes it
  ticked.Lock();
  t.join();
  EXPECT_EQ(ranOn.load(), owner);
  EXPECT_NE(owner, GetCurrentThreadId());
}
