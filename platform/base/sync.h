// Locks, events and the small thread services of the base layer.
//
// Every object here is process-local (no names, nothing shared with other programs).
//
// Waits take a time-out in milliseconds (INFINITE waits for ever) and report the outcome with the
// usual codes: WAIT_OBJECT_0 (acquired or signalled), WAIT_TIMEOUT, WAIT_ABANDONED (a mutex whose
// owning thread ended while holding it; the waiter now owns it and should treat the guarded data
// as suspect).
//
// - CMutex and CCriticalSection are recursive for their owning thread: each Lock needs its Unlock.
//   Unlock from a thread that does not own the lock fails (returns FALSE) and changes nothing.
// - CEvent is manual-reset or auto-reset; an auto-reset event releases one waiter per SetEvent.
// - CSingleLock holds one object for a scope and releases it in its destructor when still held.
//   Lock returns TRUE when the object was acquired, including an abandoned mutex.
#pragma once

#include "base/types.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

inline constexpr DWORD INFINITE = 0xFFFFFFFFu;
inline constexpr DWORD WAIT_OBJECT_0 = 0x00000000u;
inline constexpr DWORD WAIT_ABANDONED = 0x00000080u;
inline constexpr DWORD WAIT_TIMEOUT = 0x00000102u;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

// ---------------------------------------------------------------------------------------------
// Thread services

// Suspends the calling thread for ms milliseconds (0 only yields; INFINITE never returns). A
// thread that must stay stoppable sleeps with orv::SleepUnlessStopped (thread.h) instead.
void Sleep(DWORD ms);
// As Sleep; the alertable flag is accepted and has no effect. Returns 0.
DWORD SleepEx(DWORD ms, BOOL alertable);
// Milliseconds since an unspecified start, from a monotonic clock; wraps after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();
// The calling thread's id: a nonzero number given to each thread on first use, never reused
// within the process (so a stale id names no thread instead of a different one).
DWORD GetCurrentThreadId();

// Atomic operations on a LONG (sequentially consistent). Each returns the value after the
// operation, except Exchange and CompareExchange, which return the value before.
LONG InterlockedIncrement(volatile LONG* target);
LONG InterlockedDecrement(volatile LONG* target);
LONG InterlockedExchange(volatile LONG* target, LONG value);
LONG InterlockedExchangeAdd(volatile LONG* target, LONG value);  // returns the value before
LONG InterlockedCompareExchange(volatile LONG* target, LONG exchange, LONG comparand);

// ---------------------------------------------------------------------------------------------
// Raw critical section (recursive), for code that keeps one as a plain member.

struct CRITICAL_SECTION {
  alignas(std::recursive_mutex) unsigned char storage[sizeof(std::recursive_mutex)];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

void InitializeCriticalSection(LPCRITICAL_SECTION cs);
void EnterCriticalSection(LPCRITICAL_SECTION cs);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION cs);
void LeaveCriticalSection(LPCRITICAL_SECTION cs);
void DeleteCriticalSection(LPCRITICAL_SECTION cs);

// ---------------------------------------------------------------------------------------------
// Synchronisation objects

class CSyncObject {
public:
  CSyncObject() = default;
  CSyncObject(const CSyncObject&) = delete;
  CSyncObject& operator=(const CSyncObject&) = delete;
  virtual ~CSyncObject() = default;

  // Waits for the object; returns one of the WAIT_* codes.
  virtual DWORD Wait(DWORD timeoutMs) = 0;
  // TRUE when Wait gave WAIT_OBJECT_0 or WAIT_ABANDONED.
  virtual BOOL Lock(DWORD timeoutMs = INFINITE);
  virtual BOOL Unlock() = 0;
  virtual BOOL Unlock(LONG count, LONG* previousCount = nullptr);
};

// Waits on any synchronisation object: WAIT_FAILED for a null object.
DWORD WaitForSingleObject(CSyncObject* object, DWORD timeoutMs);
inline DWORD WaitForSingleObject(CSyncObject& object, DWORD timeoutMs) { return object.Wait(timeoutMs); }

// Recursive mutex with timed waits and abandonment.
class CMutex : public CSyncObject {
public:
  using CSyncObject::Unlock;
  // initiallyOwn: the constructing thread owns the new mutex. Names are not supported (process-local).
  explicit CMutex(BOOL initiallyOwn = FALSE);
  ~CMutex() override;

  DWORD Wait(DWORD timeoutMs) override;
  BOOL Unlock() override;

  // Called when the owning thread ends while holding the mutex.
  void Abandon();

private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  DWORD m_owner = 0;  // thread id, 0 when free
  unsigned m_count = 0;
  bool m_abandoned = false;
};

// Recursive lock. Lock(timeout) honours its time-out.
// (Same machinery as CMutex; kept as its own type because the system's code names it.)
class CCriticalSection : public CSyncObject {
public:
  using CSyncObject::Unlock;
  CCriticalSection() = default;

  DWORD Wait(DWORD timeoutMs) override;
  BOOL Lock(DWORD timeoutMs = INFINITE) override;
  BOOL Unlock() override;

private:
  CMutex m_mutex;  // a critical section whose holder ended is simply free again
};

class CEvent : public CSyncObject {
public:
  using CSyncObject::Unlock;
  explicit CEvent(BOOL initiallySignalled = FALSE, BOOL manualReset = FALSE);

  DWORD Wait(DWORD timeoutMs) override;
  // An event has nothing to release: TRUE.
  BOOL Unlock() override { return TRUE; }

  BOOL SetEvent();
  BOOL ResetEvent();
  // Releases the threads waiting now (all of them for a manual-reset event, one for an
  // auto-reset event) and leaves the event not signalled. Without waiters it only resets.
  BOOL PulseEvent();

  bool IsManualReset() const { return m_manual; }
  // Threads blocked in Wait right now (what a PulseEvent would release).
  unsigned WaitingThreads();

private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  const bool m_manual;
  bool m_signalled;
  unsigned m_waiters = 0;
  std::uint64_t m_pulse = 0;     // number of pulses so far
  unsigned m_pulseReleases = 0;  // waiters a pulse may still release
};

// Counting semaphore: Wait takes one unit, Unlock(n) gives n back (up to the maximum).
class CSemaphore : public CSyncObject {
public:
  using CSyncObject::Unlock;
  explicit CSemaphore(LONG initialCount = 1, LONG maxCount = 1);

  DWORD Wait(DWORD timeoutMs) override;
  BOOL Unlock() override { return Unlock(1, nullptr); }
  // FALSE (and nothing released) when count is not positive or would pass the maximum.
  BOOL Unlock(LONG count, LONG* previousCount = nullptr) override;

private:
  std::mutex m_lock;
  std::condition_variable m_cv;
  LONG m_count;
  const LONG m_max;
};

// Scope lock over one synchronisation object.
class CSingleLock {
public:
  explicit CSingleLock(CSyncObject* object, BOOL initialLock = FALSE);
  ~CSingleLock();
  CSingleLock(const CSingleLock&) = delete;
  CSingleLock& operator=(const CSingleLock&) = delete;

  // TRUE when acquired. Locking again while already held does nothing and returns TRUE.
  BOOL Lock(DWORD timeoutMs = INFINITE);
  // Releases the object when held; TRUE when nothing remains held.
  BOOL Unlock();
  BOOL Unlock(LONG count, LONG* previousCount = nullptr);
  BOOL IsLocked() const { return m_acquired; }

private:
  CSyncObject* m_object;
  bool m_acquired = false;
};

namespace orv {

// Thread ids for the thread layer: a new id for a thread about to start, and its adoption by that
// thread as its GetCurrentThreadId() (before anything else asked for it).
DWORD AllocateThreadId();
void AdoptThreadId(DWORD id);

// Converts a millisecond time-out to a deadline on the steady clock; INFINITE gives time_point::max().
std::chrono::steady_clock::time_point DeadlineAfter(DWORD timeoutMs);

}  // namespace orv
