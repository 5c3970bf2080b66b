/*
 * Checks events, mutexes, critical sections, semaphores and the thread services with real threads.
 * A helper thread usually tries the object while the main thread holds it, leaves its result in a
 * variable, and is joined before that variable is read. Negative cases use short timeouts, and
 * events put the threads in order where a step depends on another having happened. Many objects
 * here are recursive for their owner, so whether one is free can only be tested from another
 * thread.
 */
#include "base/sync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

// Waits long enough for a thread to reach its blocking call; only orders events, never measures.
void LetOthersRun() { Sleep(20); }

TEST(CEvent, TimedWaitTimesOutWhenNotSignalled) {
  // The first argument is the initial state and the second selects manual reset.
  CEvent manual(FALSE, TRUE);
  CEvent autoReset(FALSE, FALSE);
  EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);
  EXPECT_EQ(autoReset.Wait(30), WAIT_TIMEOUT);
  EXPECT_EQ(WaitForSingleObject(&manual, 30), WAIT_TIMEOUT);
  EXPECT_FALSE(manual.Lock(10));
}

TEST(CEvent, ManualStaysSignalledAutoResetsAfterOneWait) {
  CEvent manual(TRUE, TRUE);
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(manual.Wait(0), WAIT_OBJECT_0);
  manual.ResetEvent();
  EXPECT_EQ(manual.Wait(0), WAIT_TIMEOUT);

  CEvent autoReset(TRUE, FALSE);
  EXPECT_EQ(autoReset.Wait(0), WAIT_OBJECT_0);
  // The first wait succeeded and consumed the signal; a manual event would still be signalled.
  EXPECT_EQ(autoReset.Wait(0), WAIT_TIMEOUT);
  autoReset.SetEvent();
  EXPECT_EQ(autoReset.Wait(0), WAIT_OBJECT_0);
}

TEST(CEvent, SetEventWakesWaiterOnAnotherThread) {
  CEvent ready(FALSE, FALSE);
  // A value that no wait returns, so a result that was never written cannot pass for success.
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] { result = ready.Wait(INFINITE); });
  LetOthersRun();
  // The order does not matter for the result: if the waiter is late, the event stays set until it
  // arrives.
  ready.SetEvent();
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
  EXPECT_EQ(ready.Wait(0), WAIT_TIMEOUT);  // consumed by the waiter
}

TEST(CEvent, AutoResetReleasesOneWaiterPerSet) {
  CEvent ev(FALSE, FALSE);
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i) {
    waiters.emplace_back([&] {
      // The limit lets a thread that is never released end by itself, so join cannot hang.
      if (ev.Wait(2000) == WAIT_OBJECT_0) ++released;
    });
  }
  const auto waitReleased = [&](int n) {
    for (int i = 0; i < 2000 && released.load() < n; ++i) Sleep(1);
  };
  LetOthersRun();
  ev.SetEvent();
  waitReleased(1);
  // Gives a second thread, wrongly released by the same set, time to show up in the count.
  LetOthersRun();
  EXPECT_EQ(released.load(), 1) << "one SetEvent, one waiter";
  // The event is binary: each SetEvent must be consumed before the next counts.
  ev.SetEvent();
  // Two sets without a wait between them would count as one and leave the third thread to time
  // out.
  waitReleased(2);
  ev.SetEvent();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(released.load(), 3);
}

TEST(CEvent, PulseReleasesCurrentWaitersAndLeavesEventReset) {
  for (BOOL manual : {TRUE, FALSE}) {
    CEvent ev(FALSE, manual);
    std::atomic<int> released{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 3; ++i) {
      waiters.emplace_back([&] {
        if (ev.Wait(1000) == WAIT_OBJECT_0) ++released;
      });
    }
    // A pulse only releases threads already waiting: wait until all three are.
    while (ev.WaitingThreads() < 3) LetOthersRun();
    ev.PulseEvent();
    for (auto& t : waiters) t.join();
    // A manual event lets all three go, an automatic one a single thread; the other two run into
    // their 1000 ms limit.
    EXPECT_EQ(released.load(), manual ? 3 : 1) << "manual=" << manual;
    EXPECT_EQ(ev.Wait(0), WAIT_TIMEOUT);
  }
  CEvent nobody(FALSE, TRUE);
  nobody.PulseEvent();
  // A pulse with nobody waiting is lost and not kept for a later wait.
  EXPECT_EQ(nobody.Wait(0), WAIT_TIMEOUT);
}

TEST(CMutex, RecursiveForOwnerAndTimedForOthers) {
  CMutex m;
  ASSERT_EQ(m.Wait(0), WAIT_OBJECT_0);
  ASSERT_EQ(m.Wait(0), WAIT_OBJECT_0);  // recursive

  DWORD other = 0;
  std::thread([&] { other = m.Wait(30); }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT);

  // Two waits succeeded, so two unlocks are needed; after the first the mutex still belongs to
  // this thread.
  EXPECT_TRUE(m.Unlock());
  std::thread([&] { other = m.Wait(30); }).join();
  EXPECT_EQ(other, WAIT_TIMEOUT) << "still held once";

  EXPECT_TRUE(m.Unlock());
  EXPECT_FALSE(m.Unlock()) << "not owned any more";
  std::thread([&] {
    other = m.Wait(0);
    m.Unlock();
  }).join();
  EXPECT_EQ(other, WAIT_OBJECT_0);
}

TEST(CMutex, UnlockFromNonOwnerFails) {
  // TRUE makes the constructing thread the owner from the start.
  CMutex m(TRUE);
  BOOL unlocked = TRUE;
  std::thread([&] { unlocked = m.Unlock(); }).join();
  EXPECT_FALSE(unlocked);
  EXPECT_TRUE(m.Unlock());
}

TEST(CMutex, OwnerEndingWhileHoldingAbandonsIt) {
  CMutex m;
  std::thread([&] { ASSERT_EQ(m.Wait(0), WAIT_OBJECT_0); }).join();  // ends still holding it
  // The wait reports that the last owner ended without unlocking, but it also grants ownership,
  // which is why the Unlock below succeeds.
  EXPECT_EQ(m.Wait(100), WAIT_ABANDONED);
  EXPECT_TRUE(m.Unlock());
  EXPECT_EQ(m.Wait(0), WAIT_OBJECT_0);  // abandonment is reported once
  m.Unlock();
}

TEST(CMutex, WaiterBlockedOnOwnerIsReleasedByUnlock) {
  CMutex m;
  CSingleLock mine(&m, TRUE);
  std::atomic<DWORD> result{0xDEAD};
  std::thread waiter([&] {
    result = m.Wait(INFINITE);
    // The waiter is now the owner and has to unlock; ending while holding it would leave the mutex
    // abandoned.
    m.Unlock();
  });
  LetOthersRun();
  // The main thread still holds the mutex, so the waiter cannot have written its result yet.
  EXPECT_EQ(result.load(), 0xDEADu);
  mine.Unlock();
  waiter.join();
  EXPECT_EQ(result.load(), WAIT_OBJECT_0);
}

TEST(CMutex, ProtectsCounterAcrossThreads) {
  CMutex m;
  int counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; ++i) {
        // Taken and released on every pass. The counter is a plain int, so without the lock some
        // of the 4 * 2000 increments could be lost.
        CSingleLock lock(&m, TRUE);
        ++counter;
      }
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(counter, 8000);
}

TEST(CSingleLock, LockUnlockAndScope) {
  CMutex m;
  {
    CSingleLock lock(&m);
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock(0));
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock(0));  // already held: no second acquisition
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_TRUE(lock.Lock());
  }  // released here
  DWORD other = 0;
  // Must be another thread: the mutex is recursive, so a wait on this one would succeed even if a
  // lock had been left behind.
  std::thread([&] {
    other = m.Wait(0);
    m.Unlock();
  }).join();
  EXPECT_EQ(other, WAIT_OBJECT_0) << "the destructor released the mutex exactly once";

  CSingleLock none(nullptr);
  EXPECT_FALSE(none.Lock(0));
}

TEST(CSingleLock, TimesOutOnBusyMutex) {
  CMutex m;
  CEvent held(FALSE, TRUE), release(FALSE, TRUE);
  std::thread owner([&] {
    CSingleLock lock(&m, TRUE);
    held.SetEvent();
    release.Wait(INFINITE);
  });
  // Makes sure that the owner has the mutex before the timed attempt; otherwise that attempt could
  // win the race.
  held.Wait(INFINITE);
  CSingleLock lock(&m);
  EXPECT_FALSE(lock.Lock(30));
  EXPECT_FALSE(lock.IsLocked());
  release.SetEvent();
  owner.join();
  // The first attempt failed without leaving anything held, and the same object can try again.
  EXPECT_TRUE(lock.Lock(1000));
}

TEST(CCriticalSection, RecursiveAndTimed) {
  CCriticalSection cs;
  EXPECT_TRUE(cs.Lock());
  EXPECT_TRUE(cs.Lock());
  BOOL other = TRUE;
  std::thread([&] { other = cs.Lock(20); }).join();
  EXPECT_FALSE(other);
  std::thread([&] { other = cs.Unlock(); }).join();
  EXPECT_FALSE(other) << "only the holder unlocks";
  EXPECT_TRUE(cs.Unlock());
  EXPECT_TRUE(cs.Unlock());
  // Two locks were undone by two unlocks, so another thread gets in at once.
  std::thread([&] {
    other = cs.Lock(0);
    cs.Unlock();
  }).join();
  EXPECT_TRUE(other);
}

TEST(CriticalSectionRaw, RecursiveEnterAndLeave) {
  CRITICAL_SECTION cs;
  InitializeCriticalSection(&cs);
  EnterCriticalSection(&cs);
  EnterCriticalSection(&cs);
  BOOL entered = TRUE;
  std::thread([&] { entered = TryEnterCriticalSection(&cs); }).join();
  EXPECT_FALSE(entered);
  LeaveCriticalSection(&cs);
  LeaveCriticalSection(&cs);
  // A thread may only leave a section it has entered, hence the test before the leave call.
  std::thread([&] {
    entered = TryEnterCriticalSection(&cs);
    if (entered) LeaveCriticalSection(&cs);
  }).join();
  EXPECT_TRUE(entered);
  DeleteCriticalSection(&cs);
}

TEST(CSemaphore, CountsAndRefusesOverRelease) {
  // Starts with 2 free places out of at most 3.
  CSemaphore s(2, 3);
  EXPECT_EQ(s.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(s.Wait(0), WAIT_OBJECT_0);
  EXPECT_EQ(s.Wait(20), WAIT_TIMEOUT);
  LONG previous = -1;
  EXPECT_TRUE(s.Unlock(2, &previous));
  EXPECT_EQ(previous, 0);
  EXPECT_FALSE(s.Unlock(2, nullptr)) << "would pass the maximum of 3";
  // The refused release changed nothing: the count is still 2, not 3 or 4, and this call takes it
  // to the maximum.
  EXPECT_TRUE(s.Unlock(1, &previous));
  EXPECT_EQ(previous, 2);
  EXPECT_FALSE(s.Unlock(0, nullptr));
}

TEST(ThreadServices, IdsTickCountAndInterlocked) {
  const DWORD self = GetCurrentThreadId();
  EXPECT_NE(self, 0u);
  EXPECT_EQ(GetCurrentThreadId(), self);
  DWORD a = 0, b = 0;
  std::thread([&] { a = GetCurrentThreadId(); }).join();
  // The first thread has ended before this one starts, which is when a system could hand out the
  // same id again.
  std::thread([&] { b = GetCurrentThreadId(); }).join();
  EXPECT_NE(a, self);
  EXPECT_NE(b, a) << "ids of ended threads are not reused";

  const DWORD t0 = GetTickCount();
  Sleep(25);
  // Unsigned subtraction stays correct even if the tick counter wraps to 0 between the two
  // readings.
  EXPECT_GE(GetTickCount() - t0, 24u);  // both readings are truncated to whole ms

  volatile LONG v = 5;
  // Increment and decrement return the new value; the exchange calls below return the old one.
  EXPECT_EQ(InterlockedIncrement(&v), 6);
  EXPECT_EQ(InterlockedDecrement(&v), 5);
  EXPECT_EQ(InterlockedExchange(&v, 9), 5);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 8), 9) << "no exchange: comparand differs";
  EXPECT_EQ(v, 9);
  EXPECT_EQ(InterlockedCompareExchange(&v, 1, 9), 9);
  EXPECT_EQ(v, 1);
  EXPECT_EQ(InterlockedExchangeAdd(&v, 10), 1);
  EXPECT_EQ(v, 11);

  volatile LONG shared = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      // Each increment is atomic, so 4 * 10000 of them add up exactly without a lock.
      for (int i = 0; i < 10000; ++i) InterlockedIncrement(&shared);
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(shared, 40000);
}

}  // namespace
