// Threads with message queues.
//
// Queues. Every thread may own one message queue. A thread's queue is created the first time the
// thread asks for one (GetMessage, PeekMessage, WaitMessage, PostQuitMessage) or, for threads
// started here, before the thread runs, so the creator can post to it at once. A process-wide
// registry maps thread ids to queues, so ::PostThreadMessage(threadId, ...) reaches the thread.
// When the thread ends its queue is closed: posting to it (or to an id no thread ever had) fails
// and returns FALSE, and messages still queued are dropped (their owned payloads destroyed, see
// message.h). Thread ids are never reused, so a stale id never reaches another thread.
//
// Stopping. No thread is ever killed. RequestStop() raises the thread's stop flag and posts
// WM_QUIT to its queue: a message loop ends at the WM_QUIT, a polling body ends when it sees
// StopRequested(). Join(timeoutMs) waits at most that long and says whether the thread ended.
// Destroying a thread object that is still running requests a stop and waits for the end.
//
// Priorities. THREAD_PRIORITY_* values are accepted everywhere. On this system a thread runs at
// normal priority; a lower priority lowers its nice value, a higher one is tried and silently kept
// normal when the user may not raise it. Nothing fails because of a priority.
//
// Two forms:
//   * orv::WorkerThread: owns one thread running a std::function; the usual choice for new code.
//   * CWinThread / AfxBeginThread: the MFC-style form the system's classes derive from
//     (InitInstance / Run / ExitInstance, or a worker function with a parameter), including the
//     runtime-class start, the suspended start, auto-delete and AfxEndThread. Message maps are
//     replaced by the OnThreadMessage override.
#pragma once

#include "base/message.h"
#include "base/object.h"
#include "base/sync.h"
#include "base/types.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

inline constexpr int THREAD_PRIORITY_IDLE = -15;
inline constexpr int THREAD_PRIORITY_LOWEST = -2;
inline constexpr int THREAD_PRIORITY_BELOW_NORMAL = -1;
inline constexpr int THREAD_PRIORITY_NORMAL = 0;
inline constexpr int THREAD_PRIORITY_ABOVE_NORMAL = 1;
inline constexpr int THREAD_PRIORITY_HIGHEST = 2;
inline constexpr int THREAD_PRIORITY_TIME_CRITICAL = 15;

inline constexpr DWORD CREATE_SUSPENDED = 0x00000004;
// The exit code of a thread that is still running.
inline constexpr DWORD STILL_ACTIVE = 259;

// ---------------------------------------------------------------------------------------------
// Queue functions on the calling thread's own queue (created on first use).

// Waits for a message matching the filter and removes it. hwnd null takes every message of the
// thread, (HWND)-1 only thread messages (hwnd null), another value that window's messages.
// minMsg = maxMsg = 0 takes every id. Returns 0 for WM_QUIT (after every other matching message),
// nonzero otherwise.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg);
// As GetMessage without waiting: FALSE when nothing matches. PM_REMOVE removes the message.
BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags);
// Waits until a message arrives that was not yet seen by GetMessage/PeekMessage.
BOOL WaitMessage();
// Asks the calling thread's message loop to end: its GetMessage returns WM_QUIT with wParam =
// exitCode once the messages already queued have been taken.
void PostQuitMessage(int exitCode);
// Posts a thread message (hwnd null). FALSE when no live thread has that id. The LPARAM is not
// owned by the queue; whoever allocated it frees it, also when this returns FALSE.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam);

namespace orv {

class MessageQueue {
public:
  explicit MessageQueue(DWORD ownerThreadId);
  ~MessageQueue();
  MessageQueue(const MessageQueue&) = delete;
  MessageQueue& operator=(const MessageQueue&) = delete;

  DWORD OwnerThreadId() const { return m_owner; }

  // Appends a message (time stamped now). With a payload, the message's lParam is set to it and
  // the queue owns it until the message is removed. FALSE when the queue is closed; the payload
  // is then destroyed.
  bool Post(const MSG& msg, std::unique_ptr<MessagePayload> payload = nullptr);
  // Marks WM_QUIT pending with the exit code; FALSE when closed.
  bool PostQuit(int exitCode);

  // Takes (or with remove == false copies) the first message matching the filter. Returns false
  // when none matches; WM_QUIT is returned once no other matching message is left.
  bool Peek(MSG& out, HWND hwnd, UINT minMsg, UINT maxMsg, bool remove);
  // As Peek with remove, waiting up to timeoutMs. False on time-out, or when the queue is closed.
  bool Get(MSG& out, HWND hwnd, UINT minMsg, UINT maxMsg, DWORD timeoutMs = INFINITE);
  // Waits until a message arrives that was not yet seen by Peek/Get; false on time-out.
  bool WaitForNew(DWORD timeoutMs);

  // Refuses further posts, drops what is queued (destroying owned payloads) and wakes waiters.
  void Close();
  bool IsClosed() const;
  std::size_t Size() const;

  // Called after each successful post, on the posting thread: lets an outside event loop (the
  // GUI thread's) wake up and drain the queue. Set it before other threads post.
  void SetWakeHook(std::function<void()> hook);

private:
  struct Entry {
    MSG msg;
    bool ownsPayload;
  };
  bool Matches(const MSG& m, HWND hwnd, UINT minMsg, UINT maxMsg) const;
  bool TakeLocked(MSG& out, HWND hwnd, UINT minMsg, UINT maxMsg, bool remove);

  const DWORD m_owner;
  mutable std::mutex m_lock;
  std::condition_variable m_cv;
  std::deque<Entry> m_entries;
  bool m_closed = false;
  bool m_quitPending = false;
  int m_quitCode = 0;
  std::uint64_t m_posted = 0;                               // count of posts (WM_QUIT included)
  std::uint64_t m_seen = 0;                                 // m_posted at the last Peek/Get
  std::shared_ptr<const std::function<void()>> m_wakeHook;  // shared, so a post copies no function
};

// The calling thread's queue, created and registered on first use.
std::shared_ptr<MessageQueue> CurrentThreadQueue();
// The queue of a live thread, or null.
std::shared_ptr<MessageQueue> FindThreadQueue(DWORD threadId);

// Posts a thread message that carries an owned payload (see message.h). FALSE when no live thread
// has that id; the payload is then destroyed.
BOOL PostThreadPayload(DWORD threadId, UINT message, WPARAM wParam, std::unique_ptr<MessagePayload> payload);

// The stop flag of the calling thread when it was started by this layer; false otherwise.
bool CurrentThreadStopRequested();

// Sleeps ms milliseconds (INFINITE: until stopped) but wakes as soon as a stop is requested for
// the calling thread. Returns true when the whole time passed, false when a stop was requested.
// On a thread not started by this layer it is a plain Sleep that returns true.
bool SleepUnlessStopped(DWORD ms);

}  // namespace orv

// ---------------------------------------------------------------------------------------------
// MFC-style thread

class CWinThread;
using AFX_THREADPROC = UINT (*)(LPVOID);

class CWinThread : public CObject {
  DECLARE_DYNAMIC(CWinThread)
public:
  // For derived classes that override InitInstance (and usually Run or OnThreadMessage).
  CWinThread();
  // Worker form: the thread runs proc(param) and ends when it returns.
  CWinThread(AFX_THREADPROC proc, LPVOID param);
  // Requests a stop and waits for the end when the thread still runs (not when the thread
  // itself destroys its object, as auto-delete does). A derived class's own parts are gone by
  // then, so whoever deletes a running object-form thread stops and joins it first. A thread that
  // may not stop in time is never killed: leave m_bAutoDelete TRUE and drop the pointer; the
  // object deletes itself whenever the thread ends.
  ~CWinThread() override;
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Starts the thread; with CREATE_SUSPENDED it waits for ResumeThread before running anything.
  // The stack size is accepted and ignored. FALSE when already started or the system refuses.
  BOOL CreateThread(DWORD createFlags = 0, UINT stackSize = 0);
  // Lets a suspended thread run. Returns the previous suspend count (1, or 0 when it ran already;
  // 0xFFFFFFFF when never created).
  DWORD ResumeThread();
  BOOL SetThreadPriority(int priority);
  int GetThreadPriority() const;

  // Posts to this thread's queue; FALSE when the thread has ended or was never created.
  BOOL PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // Object form, run on the thread: InitInstance; when it returns TRUE, Run; otherwise
  // ExitInstance. The exit code is what Run or ExitInstance returns.
  virtual BOOL InitInstance();
  // The message loop: GetMessage until WM_QUIT, each message given to PreTranslateMessage and,
  // when not consumed, to OnThreadMessage. Returns ExitInstance().
  virtual int Run();
  // Default: the exit code carried by the WM_QUIT that ended Run (0 when none).
  virtual int ExitInstance();
  // TRUE when the message was consumed.
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Handles one message of the loop (thread messages and whatever the window layer does not
  // dispatch). Returns TRUE when handled. The default handles nothing.
  virtual BOOL OnThreadMessage(MSG& msg);

  // Cooperative stop: raises the stop flag and posts WM_QUIT to the thread.
  void RequestStop();
  bool StopRequested() const;
  // Waits at most timeoutMs for the thread to end; true when it has ended (or never started).
  // Never called from the thread itself (then false at once).
  bool Join(DWORD timeoutMs);
  // STILL_ACTIVE while the thread runs (or is suspended), then its exit code.
  DWORD GetExitCode() const;
  // What escaped the thread's body, if anything (the exit code is then 0xFFFFFFFF).
  std::exception_ptr GetFailure() const;

  DWORD m_nThreadID = 0;
  // When TRUE (the default) the object deletes itself on its thread as the thread ends; keep a
  // pointer to it only while it runs, or set FALSE before ResumeThread and delete it yourself.
  BOOL m_bAutoDelete = TRUE;

  struct State;  // shared by the object and its thread (internal)

private:
  static void Entry(CWinThread* self, std::shared_ptr<State> state);
  void ApplyPriority(int priority);

  AFX_THREADPROC m_proc = nullptr;
  LPVOID m_param = nullptr;
  int m_quitCode = 0;  // wParam of the WM_QUIT that ended Run
  std::shared_ptr<State> m_state;
  std::thread m_thread;
};

// Creates and starts a worker thread running proc(param). Returns the thread object (auto-delete,
// see m_bAutoDelete) or null when the thread could not be created.
CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0);
// Starts an object-form thread that the caller created (typically new CMiThread). With
// CREATE_SUSPENDED it waits for ResumeThread. Returns thread, or null (after deleting it when
// auto-delete) on failure.
CWinThread* AfxBeginThread(CWinThread* thread, int priority = THREAD_PRIORITY_NORMAL, UINT stackSize = 0,
                           DWORD createFlags = 0);
// Creates an object of a thread class declared with DECLARE_DYNCREATE (derived from CWinThread)
// and starts it as above. Null when the class is not creatable or not a thread class.
CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority = THREAD_PRIORITY_NORMAL,
                           UINT stackSize = 0, DWORD createFlags = 0);
// The thread object of the calling thread when this layer started it; null otherwise.
CWinThread* AfxGetThread();
// Ends the calling thread (started by this layer) with the exit code: unwinds its stack up to the
// thread's entry, so destructors run; a catch (...) that swallows the unwind defeats it. With
// deleteObject the thread object is deleted as with auto-delete. Elsewhere it does nothing.
void AfxEndThread(UINT exitCode, BOOL deleteObject = TRUE);

namespace orv {

// One thread running a function, owned by this object (never auto-deleted).
//     orv::WorkerThread w([](orv::WorkerThread& self) -> DWORD {
//         MSG m;
//         while (::GetMessage(&m, nullptr, 0, 0)) Procesar(m);
//         return 0;
//     });
//     w.Post(WM_MIO, 1, 2);
//     w.RequestStop();
//     if (!w.Join(1000)) ...   // still running: the destructor will wait for it
class WorkerThread {
public:
  using Body = std::function<DWORD(WorkerThread&)>;

  WorkerThread();
  // Starts at once; check IsStarted().
  explicit WorkerThread(Body body, int priority = THREAD_PRIORITY_NORMAL);
  ~WorkerThread();
  WorkerThread(const WorkerThread&) = delete;
  WorkerThread& operator=(const WorkerThread&) = delete;

  bool Start(Body body, int priority = THREAD_PRIORITY_NORMAL);
  bool IsStarted() const { return m_thread != nullptr; }

  DWORD ThreadId() const;
  bool Post(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
  bool PostPayload(UINT message, WPARAM wParam, std::unique_ptr<MessagePayload> payload);

  void RequestStop();
  bool StopRequested() const;
  bool Join(DWORD timeoutMs);
  bool IsRunning() const;
  DWORD ExitCode() const;
  std::exception_ptr Failure() const;

private:
  class Thread;
  std::unique_ptr<Thread> m_thread;
};

}  // namespace orv
