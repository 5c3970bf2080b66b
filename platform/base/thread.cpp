/*
 * Gives threads message queues and builds CWinThread, the Afx functions and orv::WorkerThread on
 * them. Posts find the target queue by thread id in a registry, the owning thread takes messages
 * out with Get or Peek, and payloads travel in lParam as owned pointers. A CWinThread and its
 * running thread share one State, so either may go first. CreateThread prepares the queue before
 * the thread starts, ResumeThread lets it run, and Entry finally closes the queue, settles who
 * deletes the object and reports the end.
 */
#include "base/thread.h"

#include "base/livewindows.h"

#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <unordered_map>
#include <vector>

// Held by the CWinThread and by Entry through a shared_ptr. lock guards the plain fields that
// change once the thread exists. cv announces resume, stop and end alike, so each wait on it
// checks its own condition.
struct CWinThread::State {
  DWORD id = 0;
  std::shared_ptr<orv::MessageQueue> queue;
  std::atomic<bool> stop{false};
  std::atomic<int> priority{THREAD_PRIORITY_NORMAL};
  std::mutex lock;
  std::condition_variable cv;
  // Stays 0 until Entry fills it in, and SetThreadPriority takes 0 to mean there is nothing to
  // adjust yet.
  pid_t tid = 0;  // system id once running
  bool resumed = false;
  // Set together with exitCode and failure, so whoever sees it true can rely on both.
  bool ended = false;
  bool objectGone = false;   // the object was destroyed by another thread
  bool selfDeleted = false;  // the thread deleted its object
  // Keeps this value until the thread has ended, which is what WorkerThread::IsRunning tests.
  DWORD exitCode = STILL_ACTIVE;
  std::exception_ptr failure;
};

namespace {

// ---------------------------------------------------------------------------------------------
// Registry of live queues by thread id. Never destroyed, so threads that end during process exit
// can still unregister.

struct Registry {
  std::mutex lock;
  std::unordered_map<DWORD, std::shared_ptr<orv::MessageQueue>> queues;
};

Registry& TheRegistry() {
  static Registry* r = new Registry;
  return *r;
}

void Register(const std::shared_ptr<orv::MessageQueue>& q) {
  Registry& r = TheRegistry();
  std::lock_guard lk(r.lock);
  r.queues[q->OwnerThreadId()] = q;
}

void Unregister(DWORD id) {
  // Declared before the guard and so destroyed after it. If this is the last share, the queue's
  // destructor may delete payloads, and that code must not run under the registry lock.
  std::shared_ptr<orv::MessageQueue> gone;  // released outside the lock
  Registry& r = TheRegistry();
  std::lock_guard lk(r.lock);
  auto it = r.queues.find(id);
  if (it != r.queues.end()) {
    gone = std::move(it->second);
    r.queues.erase(it);
  }
}

// The calling thread's queue; closed and unregistered when the thread ends.
struct QueueHolder {
  std::shared_ptr<orv::MessageQueue> queue;
  ~QueueHolder() { Release(); }
  // Closes before unregistering: a poster that has already looked the queue up then gets false
  // instead of leaving a message nobody reads. A second call does nothing, so Entry can release
  // early and the destructor can still run.
  void Release() {
    if (!queue) return;
    queue->Close();
    Unregister(queue->OwnerThreadId());
    queue.reset();
  }
};
// Filled by CurrentThreadQueue on first use, or by Entry with the queue that CreateThread made.
thread_local QueueHolder t_queue;
// Set only by Entry, and cleared there before the object may be deleted, so AfxGetThread cannot
// hand out a destroyed object afterwards.
thread_local CWinThread* t_thread = nullptr;
// A plain pointer is enough, because Entry holds a share of the State for as long as this is set.
thread_local CWinThread::State* t_state = nullptr;
// Whether the last message this thread removed from its queue carried a payload the queue owned
// (set by MessageQueue::TakeLocked, read by GetMessage and PeekMessage right after).
thread_local bool t_removedOwnedPayload = false;

// Unwinds a thread's stack from AfxEndThread to its entry.
struct ThreadEndUnwind {
  UINT exitCode;
  // Takes the place of m_bAutoDelete, but gives way when another thread is already destroying the
  // object.
  bool deleteObject;
};

// Maps priorities to nice values, where a lower number gets more processor time. The tests go from
// low to high, so a level between two named ones falls to the next: one between IDLE and LOWEST
// gives 10, one between ABOVE_NORMAL and TIME_CRITICAL gives -10.
int NiceFor(int priority) {
  if (priority <= THREAD_PRIORITY_IDLE) return 19;
  if (priority <= THREAD_PRIORITY_LOWEST) return 10;
  if (priority == THREAD_PRIORITY_BELOW_NORMAL) return 5;
  if (priority == THREAD_PRIORITY_NORMAL) return 0;
  if (priority == THREAD_PRIORITY_ABOVE_NORMAL) return -5;
  if (priority < THREAD_PRIORITY_TIME_CRITICAL) return -10;
  return -15;
}

// On Linux, PRIO_PROCESS with a thread id affects that thread alone.
void SetNice(pid_t tid, int priority) {
  const int nice = NiceFor(priority);
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), nice) != 0 && nice < 0) {
    // Not permitted to raise: stay at normal priority.
    setpriority(PRIO_PROCESS, static_cast<id_t>(tid), 0);
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// MessageQueue

namespace orv {

MessageQueue::MessageQueue(DWORD ownerThreadId) : m_owner(ownerThreadId) {}

// Deletes payloads that are still queued when nobody closed the queue before.
MessageQueue::~MessageQueue() { Close(); }

// The payload belongs to the queue from here on, whether or not the post succeeds. The hook is
// fetched under the lock but called after it, so it may use this queue without a deadlock, and the
// shared_ptr keeps it alive if it is replaced meanwhile.
bool MessageQueue::Post(const MSG& msg, std::unique_ptr<MessagePayload> payload) {
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard lk(m_lock);
    if (m_closed) return false;  // the payload dies with this frame
    // The mark is taken before the move empties payload. It later tells whether lParam is a
    // pointer to delete or a plain number.
    Entry e{msg, payload != nullptr};
    if (payload) e.msg.lParam = PayloadToLParam(std::move(payload));
    e.msg.time = GetTickCount();
    m_entries.push_back(e);
    // Counts posts and not entries, so WaitForNew can compare it with m_seen.
    ++m_posted;
    hook = m_wakeHook;
  }
  m_cv.notify_all();
  if (hook) (*hook)();
  return true;
}

// Quit is a flag and not an entry, so several calls before it is taken merge into one with the
// last code.
bool MessageQueue::PostQuit(int exitCode) {
  std::shared_ptr<const std::function<void()>> hook;
  {
    std::lock_guard lk(m_lock);
    if (m_closed) return false;
    m_quitPending = true;
    m_quitCode = exitCode;
    ++m_posted;
    hook = m_wakeHook;
  }
  m_cv.notify_all();
  if (hook) (*hook)();
  return true;
}

// An hwnd of -1 selects messages without a window, null accepts any, and another value has to be
// equal. Two zero limits switch the range test off; otherwise both ends are included.
bool MessageQueue::Matches(const MSG& m, HWND hwnd, UINT minMsg, UINT maxMsg) const {
  if (hwnd == reinterpret_cast<HWND>(-1)) {
    if (m.hwnd != nullptr) return false;
  } else if (hwnd != nullptr && m.hwnd != hwnd) {
    return false;
  }
  if (minMsg == 0 && maxMsg == 0) return true;
  return m.message >= minMsg && m.message <= maxMsg;
}

// Needs m_lock held. Takes the oldest match, and reports a pending quit only when no entry
// matches.
bool MessageQueue::TakeLocked(MSG& out, HWND hwnd, UINT minMsg, UINT maxMsg, bool remove) {
  // Marks everything posted so far as seen, including messages the filter passes over.
  m_seen = m_posted;
  // Reset on each call, so the mark of an earlier message cannot make DropForGoneWindow delete an
  // lParam that is no payload.
  t_removedOwnedPayload = false;
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
    if (!Matches(it->msg, hwnd, minMsg, maxMsg)) continue;
    out = it->msg;
    if (remove) {
      t_removedOwnedPayload = it->ownsPayload;
      m_entries.erase(it);  // an owned payload now belongs to the caller
    }
    return true;
  }
  // The window and range filters do not apply to WM_QUIT, so a filtered loop can end too.
  if (m_quitPending) {
    out = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(m_quitCode), 0, GetTickCount(), POINT{0, 0}};
    if (remove) m_quitPending = false;
    return true;
  }
  return false;
}

bool MessageQueue::Peek(MSG& out, HWND hwnd, UINT minMsg, UINT maxMsg, bool remove) {
  std::lock_guard lk(m_lock);
  return TakeLocked(out, hwnd, minMsg, maxMsg, remove);
}

// Returns false when the queue closes or time runs out. It looks again after each wake-up, since
// the new message may not match the filter. The deadline is computed once, so such wake-ups do not
// lengthen the wait.
bool MessageQueue::Get(MSG& out, HWND hwnd, UINT minMsg, UINT maxMsg, DWORD timeoutMs) {
  const auto deadline = DeadlineAfter(timeoutMs);
  std::unique_lock lk(m_lock);
  for (;;) {
    if (m_closed) return false;
    if (TakeLocked(out, hwnd, minMsg, maxMsg, true)) return true;
    if (timeoutMs == INFINITE) {
      m_cv.wait(lk);
    } else if (m_cv.wait_until(lk, deadline) == std::cv_status::timeout) {
      // A message may arrive just as the wait times out, hence one last look.
      return !m_closed && TakeLocked(out, hwnd, minMsg, maxMsg, true);
    }
  }
}

// With m_posted at 4 and m_seen at 3 this returns at once; with both at 4 it waits for another
// post, even if older messages are still queued.
bool MessageQueue::WaitForNew(DWORD timeoutMs) {
  const auto deadline = DeadlineAfter(timeoutMs);
  std::unique_lock lk(m_lock);
  const auto ready = [this] { return m_closed || m_posted > m_seen; };
  if (timeoutMs == INFINITE) {
    m_cv.wait(lk, ready);
    return !m_closed;
  }
  return m_cv.wait_until(lk, deadline, ready) && !m_closed;
}

// Entries are moved out under the lock and their payloads deleted after it, because a payload's
// destructor may run code that uses a queue. Once m_closed is set Post refuses, so nothing can be
// added behind the swap.
void MessageQueue::Close() {
  std::deque<Entry> dropped;
  {
    std::lock_guard lk(m_lock);
    if (m_closed) return;
    m_closed = true;
    m_quitPending = false;
    dropped.swap(m_entries);
    m_wakeHook = nullptr;
  }
  m_cv.notify_all();
  for (Entry& e : dropped) {
    if (e.ownsPayload) delete reinterpret_cast<MessagePayload*>(e.msg.lParam);
  }
}

bool MessageQueue::IsClosed() const {
  std::lock_guard lk(m_lock);
  return m_closed;
}

// A pending quit is not counted.
std::size_t MessageQueue::Size() const {
  std::lock_guard lk(m_lock);
  return m_entries.size();
}

// An empty function removes the hook. A Post already under way may still call the old one after
// this returns, so what it refers to must live on until then.
void MessageQueue::SetWakeHook(std::function<void()> hook) {
  std::lock_guard lk(m_lock);
  m_wakeHook = hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
}

// The queue is made on first use, so a thread not started by CWinThread cannot receive posts until
// it has come through here.
std::shared_ptr<MessageQueue> CurrentThreadQueue() {
  if (!t_queue.queue) {
    t_queue.queue = std::make_shared<MessageQueue>(GetCurrentThreadId());
    Register(t_queue.queue);
  }
  return t_queue.queue;
}

// The returned share keeps the queue valid even if its thread ends meanwhile; Post then simply
// returns false.
std::shared_ptr<MessageQueue> FindThreadQueue(DWORD threadId) {
  Registry& r = TheRegistry();
  std::lock_guard lk(r.lock);
  auto it = r.queues.find(threadId);
  return it == r.queues.end() ? nullptr : it->second;
}

BOOL PostThreadPayload(DWORD threadId, UINT message, WPARAM wParam, std::unique_ptr<MessagePayload> payload) {
  auto q = FindThreadQueue(threadId);
  if (!q) return FALSE;  // payload destroyed on return
  // The zeros for lParam and time are placeholders: Post sets the time, and the payload's pointer
  // if there is one.
  return q->Post(MSG{nullptr, message, wParam, 0, 0, POINT{0, 0}}, std::move(payload)) ? TRUE : FALSE;
}

bool CurrentThreadStopRequested() { return t_state && t_state->stop.load(std::memory_order_acquire); }

// Returns true when the whole time has passed and false when a stop cut it short. RequestStop sets
// the flag under the same lock and notifies cv, which ends the wait early.
bool SleepUnlessStopped(DWORD ms) {
  CWinThread::State* st = t_state;
  if (!st) {
    Sleep(ms);
    return true;
  }
  std::unique_lock lk(st->lock);
  const auto stopped = [st] { return st->stop.load(std::memory_order_acquire); };
  if (ms == INFINITE) {
    st->cv.wait(lk, stopped);
    return false;
  }
  return !st->cv.wait_until(lk, DeadlineAfter(ms), stopped);
}

}  // namespace orv

// ---------------------------------------------------------------------------------------------
// Queue functions

namespace {

// Null until SetLiveWindowTest is called, and until then no message is dropped.
std::atomic<bool (*)(HWND)> g_liveWindowTest{nullptr};

// True when the message the calling thread just removed from its queue carries a payload for a
// window that is gone: the payload is destroyed here, and the caller takes the next message.
// Windows are destroyed on their own thread, the one that takes their messages, so the answer
// cannot change before the message is dispatched.
bool DropForGoneWindow(const MSG& msg) {
  // A plain lParam needs no freeing, so such a message goes to the caller even if its window is
  // gone.
  if (!t_removedOwnedPayload || !msg.hwnd) return false;
  t_removedOwnedPayload = false;
  bool (*isLive)(HWND) = g_liveWindowTest.load(std::memory_order_acquire);
  if (!isLive || isLive(msg.hwnd)) return false;
  delete reinterpret_cast<orv::MessagePayload*>(msg.lParam);
  return true;
}

}  // namespace

void orv::SetLiveWindowTest(bool (*isLive)(HWND)) { g_liveWindowTest.store(isLive, std::memory_order_release); }

// Returns TRUE for a message, FALSE for WM_QUIT and -1 for a null msg or a closed queue. A loop
// must therefore test for a result above 0, as Run does.
BOOL GetMessage(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg) {
  if (!msg) return -1;
  const std::shared_ptr<orv::MessageQueue> queue = orv::CurrentThreadQueue();
  do {
    if (!queue->Get(*msg, hwnd, minMsg, maxMsg, INFINITE)) return -1;
  } while (DropForGoneWindow(*msg));
  return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(LPMSG msg, HWND hwnd, UINT minMsg, UINT maxMsg, UINT removeFlags) {
  if (!msg) return FALSE;
  const std::shared_ptr<orv::MessageQueue> queue = orv::CurrentThreadQueue();
  // Without removal the payload still belongs to the queue, and destroying it would leave the
  // entry with a dangling pointer. That is why only removed messages are tested for a gone window.
  const bool remove = (removeFlags & PM_REMOVE) != 0;
  do {
    if (!queue->Peek(*msg, hwnd, minMsg, maxMsg, remove)) return FALSE;
  } while (remove && DropForGoneWindow(*msg));
  return TRUE;
}

BOOL WaitMessage() { return orv::CurrentThreadQueue()->WaitForNew(INFINITE) ? TRUE : FALSE; }

void PostQuitMessage(int exitCode) { orv::CurrentThreadQueue()->PostQuit(exitCode); }

// Fails for a thread that has no queue yet or has ended. lParam is carried as a plain value that
// the queue never frees.
BOOL PostThreadMessage(DWORD threadId, UINT message, WPARAM wParam, LPARAM lParam) {
  auto q = orv::FindThreadQueue(threadId);
  if (!q) return FALSE;
  return q->Post(MSG{nullptr, message, wParam, lParam, 0, POINT{0, 0}}) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// CWinThread

IMPLEMENT_DYNAMIC(CWinThread, CObject)

CWinThread::CWinThread() = default;

CWinThread::CWinThread(AFX_THREADPROC proc, LPVOID param) : m_proc(proc), m_param(param) {}

// A thread that was never started needs nothing. One deleting its own object must detach, as it
// cannot join itself. Another thread has to wait, because Entry still uses the object.
CWinThread::~CWinThread() {
  if (!m_state) return;
  if (m_thread.get_id() == std::this_thread::get_id()) {
    // The thread deletes its own object as it ends.
    m_thread.detach();
    return;
  }
  {
    // Entry reads this under the same lock, and it keeps the thread from deleting an object that
    // is already being destroyed.
    std::lock_guard lk(m_state->lock);
    m_state->objectGone = true;
  }
  if (m_thread.joinable()) {
    RequestStop();
    Join(INFINITE);
    if (m_thread.joinable()) m_thread.join();
  }
}

// The queue is registered before the thread exists, so messages posted before it first runs are
// kept. Once started, an object refuses a second call.
BOOL CWinThread::CreateThread(DWORD createFlags, UINT /*stackSize*/) {
  if (m_state) return FALSE;
  auto st = std::make_shared<State>();
  st->id = orv::AllocateThreadId();
  st->queue = std::make_shared<orv::MessageQueue>(st->id);
  st->resumed = (createFlags & CREATE_SUSPENDED) == 0;
  Register(st->queue);
  // Set before the thread starts, because its code may reach them through the object.
  m_state = st;
  m_nThreadID = st->id;
  try {
    m_thread = std::thread(&CWinThread::Entry, this, st);
  } catch (const std::system_error&) {
    // Undoes everything, so the object counts as never started and the call can be repeated.
    st->queue->Close();
    Unregister(st->id);
    m_state.reset();
    m_nThreadID = 0;
    return FALSE;
  }
  return TRUE;
}

// Suspension does not nest, so the previous count is only 0 or 1: a thread created suspended gives
// 1 on the first call and 0 on the next. 0xFFFFFFFF means it was never started.
DWORD CWinThread::ResumeThread() {
  if (!m_state) return 0xFFFFFFFFu;
  DWORD previous;
  {
    std::lock_guard lk(m_state->lock);
    previous = m_state->resumed ? 0 : 1;
    m_state->resumed = true;
  }
  m_state->cv.notify_all();
  return previous;
}

// The level is stored first, for Entry to apply if the thread has no system id yet. An ended
// thread counts as id 0, because the system may give its id to another thread.
BOOL CWinThread::SetThreadPriority(int priority) {
  if (!m_state) return FALSE;
  m_state->priority = priority;
  pid_t tid;
  {
    std::lock_guard lk(m_state->lock);
    tid = m_state->ended ? 0 : m_state->tid;
  }
  if (tid != 0) SetNice(tid, priority);
  return TRUE;
}

// Reports the level that was asked for, even when the system refused to raise the thread.
int CWinThread::GetThreadPriority() const {
  return m_state ? m_state->priority.load() : THREAD_PRIORITY_NORMAL;
}

BOOL CWinThread::PostThreadMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!m_state) return FALSE;
  return m_state->queue->Post(MSG{nullptr, message, wParam, lParam, 0, POINT{0, 0}}) ? TRUE : FALSE;
}

// With this default a thread without a procedure ends at once; an override returns TRUE to go on
// to Run.
BOOL CWinThread::InitInstance() { return FALSE; }

int CWinThread::Run() {
  MSG msg{};
  for (;;) {
    const BOOL r = ::GetMessage(&msg, nullptr, 0, 0);
    if (r <= 0) break;
    if (!PreTranslateMessage(&msg)) OnThreadMessage(msg);
  }
  // After a closed queue msg may still hold an earlier message, so the code is taken only from a
  // real WM_QUIT.
  m_quitCode = msg.message == WM_QUIT ? static_cast<int>(msg.wParam) : 0;
  return ExitInstance();
}

int CWinThread::ExitInstance() { return m_quitCode; }

// An override that returns TRUE has dealt with the message, and Run then skips OnThreadMessage.
BOOL CWinThread::PreTranslateMessage(MSG* /*msg*/) { return FALSE; }

BOOL CWinThread::OnThreadMessage(MSG& /*msg*/) { return FALSE; }

// Stopping is cooperative: the thread's code has to check the flag, sleep through
// SleepUnlessStopped or read its queue to notice it.
void CWinThread::RequestStop() {
  if (!m_state) return;
  {
    std::lock_guard lk(m_state->lock);  // so a waiter cannot miss the change
    m_state->stop.store(true, std::memory_order_release);
  }
  m_state->queue->PostQuit(0);
  m_state->cv.notify_all();  // wakes a suspended thread (it ends without running) and sleepers
}

bool CWinThread::StopRequested() const { return m_state && m_state->stop.load(std::memory_order_acquire); }

bool CWinThread::Join(DWORD timeoutMs) {
  // A share of its own, because an auto-deleting thread can destroy this object, m_state included,
  // during the wait.
  std::shared_ptr<State> st = m_state;
  if (!st) return true;
  // A thread waiting for its own end would never wake.
  if (st->id == GetCurrentThreadId()) return false;
  {
    std::unique_lock lk(st->lock);
    const auto ended = [&] { return st->ended; };
    if (timeoutMs == INFINITE)
      st->cv.wait(lk, ended);
    else if (!st->cv.wait_until(lk, orv::DeadlineAfter(timeoutMs), ended))
      return false;
    if (st->selfDeleted) return true;  // `this` is gone: touch nothing more
  }
  // ended is set just before Entry returns, so this is short. It is still needed, since destroying
  // a joinable std::thread terminates the program.
  if (m_thread.joinable()) m_thread.join();
  return true;
}

DWORD CWinThread::GetExitCode() const {
  if (!m_state) return STILL_ACTIVE;
  std::lock_guard lk(m_state->lock);
  return m_state->exitCode;
}

// Null until the thread has ended, and afterwards too if no exception escaped from its code.
std::exception_ptr CWinThread::GetFailure() const {
  if (!m_state) return nullptr;
  std::lock_guard lk(m_state->lock);
  return m_state->failure;
}

// Has to run on the thread concerned, because it asks for the caller's own system id.
void CWinThread::ApplyPriority(int priority) {
  if (priority != THREAD_PRIORITY_NORMAL) SetNice(static_cast<pid_t>(::syscall(SYS_gettid)), priority);
}

// Runs the thread from start to end. st keeps the State alive on its own, while self may be
// destroyed towards the end.
void CWinThread::Entry(CWinThread* self, std::shared_ptr<State> st) {
  orv::AdoptThreadId(st->id);
  t_queue.queue = st->queue;
  t_thread = self;
  t_state = st.get();

  bool run;
  {
    std::unique_lock lk(st->lock);
    st->tid = static_cast<pid_t>(::syscall(SYS_gettid));
    // A stop without a resume ends the thread with code 0 and runs nothing. If both have come, the
    // body runs and has to notice the stop itself.
    st->cv.wait(lk, [&] { return st->resumed || st->stop.load(); });
    run = st->resumed;
  }

  DWORD code = 0;
  std::exception_ptr failure;
  bool explicitDelete = false;
  bool deleteObject = false;
  if (run) {
    self->ApplyPriority(st->priority.load());
    try {
      if (self->m_proc)
        code = self->m_proc(self->m_param);
      else if (self->InitInstance())
        code = static_cast<DWORD>(self->Run());
      else
        code = static_cast<DWORD>(self->ExitInstance());
    } catch (const ThreadEndUnwind& end) {
      // AfxEndThread ends up here after the destructors on the thread's stack have run.
      code = end.exitCode;
      explicitDelete = true;
      deleteObject = end.deleteObject;
    } catch (...) {
      // Kept for GetFailure; an exception leaving the thread function would terminate the program.
      failure = std::current_exception();
      code = 0xFFFFFFFFu;
    }
  }

  t_queue.Release();  // posts fail from here on; queued payloads are destroyed
  t_thread = nullptr;
  t_state = nullptr;

  {
    // Decided under the lock that ~CWinThread takes to set objectGone. That flag wins over both
    // m_bAutoDelete and the choice given to AfxEndThread.
    std::lock_guard lk(st->lock);
    if (!explicitDelete) deleteObject = !st->objectGone && self->m_bAutoDelete;
    if (st->objectGone) deleteObject = false;
    // Stored before the delete, so a waiting Join knows that it must not touch the object again.
    st->selfDeleted = deleteObject;
  }
  if (deleteObject) delete self;  // runs ~CWinThread on this thread, which detaches
  {
    std::lock_guard lk(st->lock);
    // Only st is used from here on. The end is announced after the delete, so Join does not return
    // while the destructor is still running.
    st->exitCode = code;
    st->failure = failure;
    st->ended = true;
  }
  st->cv.notify_all();
}

CWinThread* AfxBeginThread(AFX_THREADPROC proc, LPVOID param, int priority, UINT stackSize,
                           DWORD createFlags) {
  if (!proc) return nullptr;
  auto* t = new CWinThread(proc, param);
  return AfxBeginThread(t, priority, stackSize, createFlags);
}

// Creates the thread suspended in any case, so the priority is in place before its code runs.
// Unless the caller asked for a suspended start, an auto-deleting object may already be gone when
// the pointer is used.
CWinThread* AfxBeginThread(CWinThread* thread, int priority, UINT stackSize, DWORD createFlags) {
  if (!thread) return nullptr;
  if (!thread->CreateThread(createFlags | CREATE_SUSPENDED, stackSize)) {
    // Only an object that would have deleted itself is deleted here; another stays with its owner.
    if (thread->m_bAutoDelete) delete thread;
    return nullptr;
  }
  thread->SetThreadPriority(priority);
  if ((createFlags & CREATE_SUSPENDED) == 0) thread->ResumeThread();
  return thread;
}

CWinThread* AfxBeginThread(CRuntimeClass* threadClass, int priority, UINT stackSize, DWORD createFlags) {
  // Checked before the object is made, because the static_cast below does not verify the type.
  if (!threadClass || !threadClass->IsDerivedFrom(RUNTIME_CLASS(CWinThread))) return nullptr;
  CObject* object = threadClass->CreateObject();
  if (!object) return nullptr;
  return AfxBeginThread(static_cast<CWinThread*>(object), priority, stackSize, createFlags);
}

CWinThread* AfxGetThread() { return t_thread; }

// Does nothing on a thread that CWinThread did not start. Elsewhere it does not return, and a
// catch (...) in the thread's code has to rethrow, or the thread carries on.
void AfxEndThread(UINT exitCode, BOOL deleteObject) {
  if (!t_thread) return;
  throw ThreadEndUnwind{exitCode, deleteObject != FALSE};
}

// ---------------------------------------------------------------------------------------------
// orv::WorkerThread

namespace orv {

// Adapts a Body to CWinThread: InitInstance returns TRUE, so Entry goes on to Run, which calls the
// body once instead of reading messages.
class WorkerThread::Thread : public CWinThread {
public:
  // The WorkerThread owns this object through a unique_ptr, so it must not delete itself.
  Thread(WorkerThread& owner, Body body) : m_owner(owner), m_body(std::move(body)) { m_bAutoDelete = FALSE; }
  BOOL InitInstance() override { return TRUE; }
  int Run() override { return static_cast<int>(m_body(m_owner)); }

private:
  WorkerThread& m_owner;
  Body m_body;
};

WorkerThread::WorkerThread() = default;

WorkerThread::WorkerThread(Body body, int priority) { Start(std::move(body), priority); }

// Blocks until the body returns, so a body that runs for long has to watch StopRequested or its
// queue.
WorkerThread::~WorkerThread() {
  if (m_thread) {
    m_thread->RequestStop();
    m_thread->Join(INFINITE);
  }
}

// Works once per WorkerThread: m_thread stays set after the body has ended, so a later call
// returns false.
bool WorkerThread::Start(Body body, int priority) {
  if (m_thread || !body) return false;
  auto t = std::make_unique<Thread>(*this, std::move(body));
  if (!t->CreateThread(CREATE_SUSPENDED)) return false;
  t->SetThreadPriority(priority);
  // The body may ask for its thread (StopRequested, ThreadId) as soon as it runs.
  m_thread = std::move(t);
  m_thread->ResumeThread();
  return true;
}

DWORD WorkerThread::ThreadId() const { return m_thread ? m_thread->m_nThreadID : 0; }

bool WorkerThread::Post(UINT message, WPARAM wParam, LPARAM lParam) {
  return m_thread && m_thread->PostThreadMessage(message, wParam, lParam);
}

// Goes through the registry and so fails once the thread has closed its queue. The payload is
// destroyed whenever false is returned.
bool WorkerThread::PostPayload(UINT message, WPARAM wParam, std::unique_ptr<MessagePayload> payload) {
  if (!m_thread) return false;
  return PostThreadPayload(m_thread->m_nThreadID, message, wParam, std::move(payload)) != FALSE;
}

void WorkerThread::RequestStop() {
  if (m_thread) m_thread->RequestStop();
}

bool WorkerThread::StopRequested() const { return m_thread && m_thread->StopRequested(); }

bool WorkerThread::Join(DWORD timeoutMs) { return !m_thread || m_thread->Join(timeoutMs); }

// The exit code changes only when Entry finishes, so a thread that is still suspended counts as
// running.
bool WorkerThread::IsRunning() const { return m_thread && m_thread->GetExitCode() == STILL_ACTIVE; }

DWORD WorkerThread::ExitCode() const { return m_thread ? m_thread->GetExitCode() : STILL_ACTIVE; }

std::exception_ptr WorkerThread::Failure() const { return m_thread ? m_thread->GetFailure() : nullptr; }

}  // namespace orv
