/*
 * Builds process-local waits on standard mutexes and condition variables, beside sleeping, tick
 * counts, thread ids and atomic operations. Mutex, event and semaphore each guard their state with
 * their own m_lock and test it again after a wake-up, so a spurious one releases nobody. The
 * time-out becomes a deadline once, before the loop, so repeated wake-ups do not lengthen a wait.
 * A thread-local list of owned mutexes lets an ending thread pass them on as abandoned.
 * CCriticalSection wraps a CMutex, and CSingleLock works through the virtual calls of CSyncObject.
 */
#include "base/sync.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <new>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Starts at 1 because 0 means an unassigned id in t_threadId and a free mutex in m_owner.
std::atomic<DWORD> g_nextThreadId{1};
thread_local DWORD t_threadId = 0;  // trivially destructible: readable while the thread ends

// The mutexes the current thread owns, abandoned when the thread ends while still holding them.
struct OwnedMutexes {
  std::vector<CMutex*> list;
  ~OwnedMutexes() {
    // Abandon() does not touch this list (the thread is ending), so iterate a copy-free snapshot.
    std::vector<CMutex*> held;
    held.swap(list);
    for (CMutex* m : held) m->Abandon();
  }
};
thread_local OwnedMutexes t_owned;

void NoteOwned(CMutex* m) { t_owned.list.push_back(m); }
void NoteReleased(CMutex* m) {
  auto& l = t_owned.list;
  // Searches from the back, where the latest acquired mutex sits. base() of a reverse iterator
  // refers to the element after it, hence the std::next: in {A, B, C} with it at B, it.base() is C
  // and std::next(it).base() is B.
  auto it = std::find(l.rbegin(), l.rend(), m);
  if (it != l.rend()) l.erase(std::next(it).base());
}

std::recursive_mutex& Raw(LPCRITICAL_SECTION cs) {
  return *std::launder(reinterpret_cast<std::recursive_mutex*>(cs->storage));
}

}  // namespace

namespace orv {

DWORD AllocateThreadId() { return g_nextThreadId.fetch_add(1, std::memory_order_relaxed); }
void AdoptThreadId(DWORD id) { t_threadId = id; }

std::chrono::steady_clock::time_point DeadlineAfter(DWORD timeoutMs) {
  if (timeoutMs == INFINITE) return Clock::time_point::max();
  return Clock::now() + std::chrono::milliseconds(timeoutMs);
}

}  // namespace orv

// ---------------------------------------------------------------------------------------------
// Thread services

void Sleep(DWORD ms) {
  if (ms == 0) {
    std::this_thread::yield();
    return;
  }
  if (ms == INFINITE) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

DWORD SleepEx(DWORD ms, BOOL /*alertable*/) {
  Sleep(ms);
  return 0;
}

ULONGLONG GetTickCount64() {
  return static_cast<ULONGLONG>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count());
}

// Keeps the low 32 bits. Unsigned subtraction of two readings still gives the elapsed time across
// one wrap: 0x10 - 0xFFFFFFF0 is 0x20, or 32 ms.
DWORD GetTickCount() { return static_cast<DWORD>(GetTickCount64()); }

DWORD GetCurrentThreadId() {
  if (t_threadId == 0) t_threadId = orv::AllocateThreadId();
  return t_threadId;
}

LONG InterlockedIncrement(volatile LONG* target) { return __atomic_add_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedDecrement(volatile LONG* target) { return __atomic_sub_fetch(target, 1, __ATOMIC_SEQ_CST); }
LONG InterlockedExchange(volatile LONG* target, LONG value) {
  return __atomic_exchange_n(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value) {
  return __atomic_fetch_add(target, value, __ATOMIC_SEQ_CST);
}
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand) {
  // Success leaves comparand equal to the old value, so both outcomes return the value before.
  // With comparand 5 and exchange 9, a target of 5 becomes 9 and 5 is returned; a target of 7
  // stays and 7 is returned.
  __atomic_compare_exchange_n(target, &comparand, exchange, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST);
  return comparand;  // on failure it now holds the value found
}

// ---------------------------------------------------------------------------------------------
// Raw critical section

void InitializeCriticalSection(LPCRITICAL_SECTION cs) { new (cs->storage) std::recursive_mutex(); }
void EnterCriticalSection(LPCRITICAL_SECTION cs) { Raw(cs).lock(); }
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs) { return Raw(cs).try_lock() ? TRUE : FALSE; }
void LeaveCriticalSection(LPCRITICAL_SECTION cs) { Raw(cs).unlock(); }
void DeleteCriticalSection(LPCRITICAL_SECTION cs) { Raw(cs).~recursive_mutex(); }

// ---------------------------------------------------------------------------------------------
// CSyncObject

BOOL CSyncObject::Lock(DWORD timeoutMs) {
  const DWORD r = Wait(timeoutMs);
  // The result hides abandonment; a caller that must know whether the last owner ended while
  // holding the object calls Wait instead.
  return (r == WAIT_OBJECT_0 || r == WAIT_ABANDONED) ? TRUE : FALSE;
}

BOOL CSyncObject::Unlock(LONG /*count*/, LONG* /*previousCount*/) { return TRUE; }

DWORD WaitForSingleObject(CSyncObject* object, DWORD timeoutMs) {
  return object ? object->Wait(timeoutMs) : WAIT_FAILED;
}

// ---------------------------------------------------------------------------------------------
// CMutex

CMutex::CMutex(BOOL initiallyOwn) {
  if (initiallyOwn) {
    m_owner = GetCurrentThreadId();
    m_count = 1;
    NoteOwned(this);
  }
}

CMutex::~CMutex() {
  // A mutex destroyed by its owner leaves that thread's list; destroying a mutex that another
  // thread holds is a fault of the caller.
  if (m_owner != 0 && m_owner == GetCurrentThreadId()) NoteReleased(this);
}

DWORD CMutex::Wait(DWORD timeoutMs) {
  const DWORD self = GetCurrentThreadId();
  std::unique_lock lk(m_lock);
  // A nested Wait only raises the count; the mutex is already in t_owned and must appear there
  // once.
  if (m_owner == self) {
    if (m_count == UINT_MAX) return WAIT_FAILED;
    ++m_count;
    return WAIT_OBJECT_0;
  }
  const auto deadline = orv::DeadlineAfter(timeoutMs);
  while (m_owner != 0) {
    // INFINITE takes the untimed wait, so its time_point::max() deadline never reaches wait_until.
    // In the timed case a mutex freed right at the deadline is still taken, and a time-out of 0
    // amounts to a poll.
    if (timeoutMs == INFINITE) {
      m_cv.wait(lk);
    } else if (m_cv.wait_until(lk, deadline) == std::cv_status::timeout && m_owner != 0) {
      return WAIT_TIMEOUT;
    }
  }
  m_owner = self;
  m_count = 1;
  // Abandonment is reported once: the next owner gets WAIT_ABANDONED, and those after it
  // WAIT_OBJECT_0.
  const bool abandoned = m_abandoned;
  m_abandoned = false;
  lk.unlock();
  NoteOwned(this);
  return abandoned ? WAIT_ABANDONED : WAIT_OBJECT_0;
}

BOOL CMutex::Unlock() {
  const DWORD self = GetCurrentThreadId();
  std::unique_lock lk(m_lock);
  if (m_owner != self) return FALSE;
  if (--m_count > 0) return TRUE;
  m_owner = 0;
  lk.unlock();
  m_cv.notify_one();
  NoteReleased(this);
  return TRUE;
}

void CMutex::Abandon() {
  const DWORD self = GetCurrentThreadId();
  {
    std::lock_guard lk(m_lock);
    if (m_owner != self) return;
    // Drops all nested levels at once, since no matching Unlock can come from a thread that is
    // ending.
    m_owner = 0;
    m_count = 0;
    m_abandoned = true;
  }
  m_cv.notify_one();
}

// ---------------------------------------------------------------------------------------------
// CCriticalSection

DWORD CCriticalSection::Wait(DWORD timeoutMs) {
  const DWORD r = m_mutex.Wait(timeoutMs);
  return r == WAIT_ABANDONED ? WAIT_OBJECT_0 : r;
}

BOOL CCriticalSection::Lock(DWORD timeoutMs) { return Wait(timeoutMs) == WAIT_OBJECT_0 ? TRUE : FALSE; }

BOOL CCriticalSection::Unlock() { return m_mutex.Unlock(); }

// ---------------------------------------------------------------------------------------------
// CEvent

CEvent::CEvent(BOOL initiallySignalled, BOOL manualReset)
    : m_manual(manualReset != FALSE), m_signalled(initiallySignalled != FALSE) {}

DWORD CEvent::Wait(DWORD timeoutMs) {
  std::unique_lock lk(m_lock);
  // Tells this waiter which pulses are new to it. With three waiters on a manual-reset event, the
  // first pulse moves m_pulse from 0 to 1 and allows 3 releases; a thread arriving afterwards
  // starts from 1 and cannot take one of them.
  const std::uint64_t pulseAtStart = m_pulse;
  const auto deadline = orv::DeadlineAfter(timeoutMs);
  ++m_waiters;
  for (;;) {
    if (m_signalled) {
      if (!m_manual) m_signalled = false;
      break;
    }
    if (m_pulse != pulseAtStart && m_pulseReleases > 0) {
      --m_pulseReleases;
      break;
    }
    if (timeoutMs == INFINITE) {
      m_cv.wait(lk);
    } else if (m_cv.wait_until(lk, deadline) == std::cv_status::timeout) {
      // One last look: the state may have changed right at the deadline.
      if (m_signalled || (m_pulse != pulseAtStart && m_pulseReleases > 0)) continue;
      --m_waiters;
      return WAIT_TIMEOUT;
    }
  }
  --m_waiters;
  return WAIT_OBJECT_0;
}

BOOL CEvent::SetEvent() {
  {
    std::lock_guard lk(m_lock);
    // A flag, not a count: two SetEvent calls before anyone waits release a single waiter of an
    // auto-reset event.
    m_signalled = true;
  }
  if (m_manual)
    m_cv.notify_all();
  else
    m_cv.notify_one();
  return TRUE;
}

BOOL CEvent::ResetEvent() {
  std::lock_guard lk(m_lock);
  m_signalled = false;
  return TRUE;
}

unsigned CEvent::WaitingThreads() {
  std::lock_guard lk(m_lock);
  return m_waiters;
}

BOOL CEvent::PulseEvent() {
  {
    std::lock_guard lk(m_lock);
    m_signalled = false;
    if (m_waiters == 0) return TRUE;
    ++m_pulse;
    m_pulseReleases = m_manual ? m_waiters : 1;
  }
  // Wakes all waiters even for an auto-reset event: a thread that began waiting after the pulse
  // cannot take the release, and notify_one might pick it and leave the entitled waiter asleep.
  m_cv.notify_all();
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CSemaphore

CSemaphore::CSemaphore(LONG initialCount, LONG maxCount)
    : m_count(std::clamp<LONG>(initialCount, 0, std::max<LONG>(maxCount, 1))),
      m_max(std::max<LONG>(maxCount, 1)) {}

DWORD CSemaphore::Wait(DWORD timeoutMs) {
  std::unique_lock lk(m_lock);
  const auto deadline = orv::DeadlineAfter(timeoutMs);
  while (m_count == 0) {
    if (timeoutMs == INFINITE) {
      m_cv.wait(lk);
    } else if (m_cv.wait_until(lk, deadline) == std::cv_status::timeout && m_count == 0) {
      return WAIT_TIMEOUT;
    }
  }
  --m_count;
  return WAIT_OBJECT_0;
}

BOOL CSemaphore::Unlock(LONG count, LONG* previousCount) {
  {
    std::lock_guard lk(m_lock);
    // Compared by subtraction so that m_count + count cannot overflow. With m_max 5 and m_count 3,
    // a count of 2 passes and 3 is refused.
    if (count <= 0 || count > m_max - m_count) return FALSE;
    if (previousCount) *previousCount = m_count;
    m_count += count;
  }
  if (count == 1)
    m_cv.notify_one();
  else
    m_cv.notify_all();
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// CSingleLock

CSingleLock::CSingleLock(CSyncObject* object, BOOL initialLock) : m_object(object) {
  if (initialLock) Lock(INFINITE);
}

CSingleLock::~CSingleLock() { Unlock(); }

BOOL CSingleLock::Lock(DWORD timeoutMs) {
  if (!m_object) return FALSE;
  // A repeated Lock does not reach the object, so even over a recursive mutex one Unlock undoes
  // them all.
  if (m_acquired) return TRUE;
  m_acquired = m_object->Lock(timeoutMs) != FALSE;
  return m_acquired ? TRUE : FALSE;
}

BOOL CSingleLock::Unlock() {
  if (m_acquired && m_object) {
    // A refused release, such as a CMutex unlocked by a thread that does not own it, leaves
    // m_acquired set and makes this return FALSE.
    if (m_object->Unlock()) m_acquired = false;
  }
  return m_acquired ? FALSE : TRUE;
}

BOOL CSingleLock::Unlock(LONG count, LONG* previousCount) {
  if (m_acquired && m_object) {
    if (m_object->Unlock(count, previousCount)) m_acquired = false;
  }
  return m_acquired ? FALSE : TRUE;
}
