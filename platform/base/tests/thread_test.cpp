/*
 * Exercises threads and their message queues through orv::WorkerThread, CWinThread and the raw
 * queue calls. Messages enter by Post or PostThreadMessage and leave in the body's GetMessage
 * loop, which ends when a stop request or WM_QUIT makes GetMessage return false. Several bodies
 * fill plain variables that the test reads only after Join, which is what makes those reads valid.
 * Payloads travel through lParam as owned objects, and a live counter shows that none is left
 * behind.
 */
#include "base/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

namespace {

constexpr UINT WM_PRUEBA = WM_USER + 1;
// Equal to WM_PRUEBA + 1, which the first test posts with a zero lParam; only the payload tests
// treat this number as carrying an object.
constexpr UINT WM_TEXTO = WM_USER + 2;

// Counts live instances so tests can see that payloads are destroyed exactly once.
struct Counted : orv::MessagePayload {
  // Atomic because payloads are created on the test thread and may be destroyed on the worker. It
  // outlives each test, so the payload tests set it to zero first.
  static inline std::atomic<int> live{0};
  explicit Counted(std::string t) : text(std::move(t)) { ++live; }
  // The base destructor is virtual, so this also runs when a queue frees a payload without knowing
  // its type.
  ~Counted() override { --live; }
  std::string text;
};

// Unrelated to Counted, for the TakePayload call that asks for the wrong type.
struct Other : orv::MessagePayload {};

TEST(WorkerThread, ReceivesPostedMessagesInOrderAndStopsWithinItsBound) {
  std::vector<std::pair<UINT, WPARAM>> seen;
  // Manual reset: once set it stays set, so it does not matter whether the worker signals before
  // the wait begins.
  CEvent done(FALSE, TRUE);
  orv::WorkerThread worker([&](orv::WorkerThread&) -> DWORD {
    MSG m;
    while (::GetMessage(&m, nullptr, 0, 0)) {
      seen.emplace_back(m.message, m.wParam);
      if (seen.size() == 100) done.SetEvent();
    }
    // After the loop m holds the quit message, whose wParam becomes the exit code; a stop request
    // gives 0.
    return static_cast<DWORD>(m.wParam);
  });
  ASSERT_TRUE(worker.IsStarted());
  EXPECT_NE(worker.ThreadId(), 0u);
  EXPECT_NE(worker.ThreadId(), GetCurrentThreadId());
  for (WPARAM i = 0; i < 50; ++i) ASSERT_TRUE(worker.Post(WM_PRUEBA, i, 0));
  // The second half goes by thread id instead of through the object. Both routes must feed one
  // queue, so number 50 has to follow 49.
  for (WPARAM i = 50; i < 100; ++i) ASSERT_TRUE(::PostThreadMessage(worker.ThreadId(), WM_PRUEBA + 1, i, 0));
  ASSERT_EQ(done.Wait(5000), WAIT_OBJECT_0);

  EXPECT_TRUE(worker.IsRunning());
  EXPECT_EQ(worker.ExitCode(), STILL_ACTIVE);
  worker.RequestStop();
  EXPECT_TRUE(worker.StopRequested());
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_FALSE(worker.IsRunning());
  EXPECT_EQ(worker.ExitCode(), 0u);

  ASSERT_EQ(seen.size(), 100u);
  for (WPARAM i = 0; i < 100; ++i) {
    EXPECT_EQ(seen[i].first, i < 50 ? WM_PRUEBA : WM_PRUEBA + 1);
    EXPECT_EQ(seen[i].second, i);
  }
}

TEST(WorkerThread, PollingBodySeesStopFlag) {
  orv::WorkerThread worker([](orv::WorkerThread& self) -> DWORD {
    // AfxGetThread must find a thread object here although the test creates no CWinThread itself.
    EXPECT_EQ(AfxGetThread() != nullptr, true);
    while (!self.StopRequested()) Sleep(1);
    // The loop read the flag through self; this asks for it without the object, and exit code 7
    // means that both agree.
    return orv::CurrentThreadStopRequested() ? 7 : 8;
  });
  EXPECT_FALSE(worker.Join(20)) << "still running: the bounded join gives up";
  worker.RequestStop();
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_EQ(worker.ExitCode(), 7u);
}

TEST(WorkerThread, SleepUnlessStoppedWakesOnStop) {
  std::atomic<bool> shortSleepDone{false};
  orv::WorkerThread worker([&](orv::WorkerThread&) -> DWORD {
    // The exit code tells the paths apart: 1 if the short sleep was cut, 2 if the endless one
    // ended without a stop, 3 for the expected course.
    if (!orv::SleepUnlessStopped(1)) return 1;  // a short sleep runs to its end
    shortSleepDone = true;
    return orv::SleepUnlessStopped(INFINITE) ? 2 : 3;  // ends only through the stop
  });
  // The stop comes only once the worker is past its short sleep, however slowly it starts.
  while (!shortSleepDone) Sleep(1);
  EXPECT_FALSE(worker.Join(20));
  worker.RequestStop();
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_EQ(worker.ExitCode(), 3u);

  bool plain = false;
  std::thread([&] { plain = orv::SleepUnlessStopped(1); }).join();
  EXPECT_TRUE(plain) << "a thread this layer did not start sleeps plainly";
}

TEST(WorkerThread, PostingToEndedThreadFails) {
  DWORD id;
  {
    orv::WorkerThread worker([](orv::WorkerThread&) -> DWORD { return 3; });
    // Kept outside the scope so that the id can be tried again after the worker object is gone.
    id = worker.ThreadId();
    ASSERT_TRUE(worker.Join(5000));
    EXPECT_EQ(worker.ExitCode(), 3u);
    EXPECT_FALSE(worker.Post(WM_PRUEBA));
  }
  EXPECT_FALSE(::PostThreadMessage(id, WM_PRUEBA, 0, 0));
  EXPECT_FALSE(::PostThreadMessage(0x7FFFFFF0u, WM_PRUEBA, 0, 0)) << "no thread ever had this id";
}

TEST(WorkerThread, DestructorStopsAndWaitsForMessageLoop) {
  std::atomic<bool> ended{false};
  {
    // Nothing calls RequestStop or Join here. Leaving the scope has to do both, or ended could
    // still be false when it is checked.
    orv::WorkerThread worker([&](orv::WorkerThread&) -> DWORD {
      MSG m;
      while (::GetMessage(&m, nullptr, 0, 0)) {
      }
      ended = true;
      return 0;
    });
  }
  EXPECT_TRUE(ended.load());
}

TEST(WorkerThread, ExceptionEscapingBodyIsKept) {
  // The exception must not leave the thread, which would end the process. It is stored instead,
  // and Failure hands it to the joining thread to rethrow.
  orv::WorkerThread worker([](orv::WorkerThread&) -> DWORD { throw std::runtime_error("fallo"); });
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_EQ(worker.ExitCode(), 0xFFFFFFFFu);
  ASSERT_TRUE(worker.Failure());
  EXPECT_THROW(std::rethrow_exception(worker.Failure()), std::runtime_error);
}

TEST(MessagePayload, ReceiverOwnsDeliveredPayload) {
  Counted::live = 0;
  std::string received;
  orv::WorkerThread worker([&](orv::WorkerThread&) -> DWORD {
    MSG m;
    while (::GetMessage(&m, nullptr, 0, 0)) {
      if (m.message == WM_TEXTO) {
        // The returned pointer owns the object, so the payload is destroyed as soon as its text
        // has been appended.
        if (auto p = orv::TakePayload<Counted>(m.lParam)) received += p->text;
      } else if (m.message == WM_TEXTO + 1) {
        EXPECT_EQ(orv::TakePayload<Counted>(m.lParam), nullptr);  // wrong type: destroyed
      }
    }
    return 0;
  });
  ASSERT_TRUE(worker.PostPayload(WM_TEXTO, 0, std::make_unique<Counted>("Código ")));
  ASSERT_TRUE(orv::PostThreadPayload(worker.ThreadId(), WM_TEXTO, 0, std::make_unique<Counted>("Año")));
  ASSERT_TRUE(worker.PostPayload(WM_TEXTO + 1, 0, std::make_unique<Other>()));
  // Requested right after the posts, yet the full text is expected below: messages queued before
  // the stop are still delivered.
  worker.RequestStop();
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_EQ(received, "Código Año");
  EXPECT_EQ(Counted::live.load(), 0);
}

TEST(MessagePayload, FailedPostAndUndeliveredMessagesFreeThePayload) {
  Counted::live = 0;
  // The caller gives up the object before the outcome is known, so a refused post has to destroy
  // it.
  EXPECT_FALSE(orv::PostThreadPayload(0x7FFFFFF0u, WM_TEXTO, 0, std::make_unique<Counted>("perdido")));
  EXPECT_EQ(Counted::live.load(), 0);

  CEvent go(FALSE, TRUE);
  orv::WorkerThread worker([&](orv::WorkerThread&) -> DWORD {
    // Keeps the worker, and so its queue, alive until both posts are made and the count of 2 has
    // been read.
    go.Wait(INFINITE);
    return 0;  // ends without reading its queue
  });
  ASSERT_TRUE(worker.PostPayload(WM_TEXTO, 0, std::make_unique<Counted>("uno")));
  ASSERT_TRUE(worker.PostPayload(WM_TEXTO, 0, std::make_unique<Counted>("dos")));
  EXPECT_EQ(Counted::live.load(), 2);
  go.SetEvent();
  ASSERT_TRUE(worker.Join(5000));
  EXPECT_EQ(Counted::live.load(), 0) << "the closed queue destroyed what was still queued";
  EXPECT_FALSE(worker.PostPayload(WM_TEXTO, 0, std::make_unique<Counted>("tarde")));
  EXPECT_EQ(Counted::live.load(), 0);

  auto generic = orv::MakePayload(std::string("valor"));
  // MakePayload wraps a plain value, so the receiver must ask for ValuePayload<std::string> rather
  // than std::string. No queue is involved: the object goes into an LPARAM and straight back out.
  auto taken = orv::TakePayload<orv::ValuePayload<std::string>>(orv::PayloadToLParam(std::move(generic)));
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->value, "valor");
}

TEST(MessageQueue, PeekFiltersQuitAndWaitMessage) {
  // The checks run in the body because a thread peeks at its own queue. Their order matters, as
  // each step depends on what the earlier ones left queued.
  orv::WorkerThread worker([](orv::WorkerThread&) -> DWORD {
    MSG m;
    // Nothing yet.
    EXPECT_FALSE(::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    ::PostThreadMessage(GetCurrentThreadId(), WM_USER + 10, 1, 0);
    ::PostThreadMessage(GetCurrentThreadId(), WM_USER + 20, 2, 0);
    // PM_NOREMOVE leaves the message in place.
    EXPECT_TRUE(::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 10);
    // A range filter skips the first message.
    EXPECT_TRUE(::PeekMessage(&m, nullptr, WM_USER + 15, WM_USER + 25, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 20);
    // Window filter (-1: thread messages only) still sees the thread message.
    EXPECT_TRUE(::PeekMessage(&m, reinterpret_cast<HWND>(-1), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_USER + 10);
    // The number range matches, but a thread message belongs to no window, so a filter on a
    // specific handle rejects it.
    EXPECT_FALSE(::PeekMessage(&m, reinterpret_cast<HWND>(0x1234), WM_USER + 10, WM_USER + 10, PM_NOREMOVE));
    ::PostQuitMessage(42);
    // WM_QUIT passes any filter.
    EXPECT_TRUE(::PeekMessage(&m, reinterpret_cast<HWND>(0x1234), WM_USER + 10, WM_USER + 10, PM_NOREMOVE));
    EXPECT_EQ(m.message, WM_QUIT);
    // WM_QUIT comes after the remaining message.
    EXPECT_TRUE(::GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_USER + 10);
    EXPECT_EQ(m.wParam, 1u);
    EXPECT_FALSE(::GetMessage(&m, nullptr, 0, 0));
    EXPECT_EQ(m.message, WM_QUIT);
    EXPECT_EQ(m.wParam, 42u);
    // The second GetMessage consumed the quit, so the queue is empty again and WaitMessage has
    // something to wait for.
    EXPECT_FALSE(::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));

    // WaitMessage returns for a message posted by another thread.
    ::WaitMessage();
    EXPECT_TRUE(::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, WM_USER + 30);
    return 0;
  });
  // Gives the worker time to reach WaitMessage; a message arriving earlier would upset the peeks
  // that expect an empty queue.
  Sleep(30);
  ASSERT_TRUE(worker.Post(WM_USER + 30));
  ASSERT_TRUE(worker.Join(5000));
}

TEST(MessageQueue, QueueOfOrdinaryThreadIsCreatedOnFirstUseAndClosedAtEnd) {
  std::atomic<DWORD> id{0};
  CEvent haveQueue(FALSE, TRUE), finish(FALSE, TRUE);
  std::atomic<UINT> got{0};
  std::thread plain([&] {
    id = GetCurrentThreadId();
    EXPECT_FALSE(::PostThreadMessage(id, WM_PRUEBA, 0, 0)) << "no queue before the first queue call";
    MSG m;
    ::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE);  // creates the queue
    haveQueue.SetEvent();
    if (::GetMessage(&m, nullptr, 0, 0)) got = m.message;
    // Holds the thread, and with it the queue, open until the other side has checked its post.
    finish.Wait(INFINITE);
  });
  haveQueue.Wait(INFINITE);
  EXPECT_TRUE(::PostThreadMessage(id, WM_PRUEBA, 0, 0));
  finish.SetEvent();
  plain.join();
  EXPECT_EQ(got.load(), WM_PRUEBA);
  // The thread has ended and its queue closed with it, so the same id is now refused.
  EXPECT_FALSE(::PostThreadMessage(id, WM_PRUEBA, 0, 0));
}

TEST(MessageQueue, WakeHookRunsOnEveryPost) {
  // Used directly and on one thread, so the hook can count in a plain int.
  orv::MessageQueue q(GetCurrentThreadId());
  int wakes = 0;
  q.SetWakeHook([&] { ++wakes; });
  EXPECT_TRUE(q.Post(MSG{nullptr, WM_PRUEBA, 0, 0, 0, {0, 0}}));
  EXPECT_TRUE(q.PostQuit(0));
  EXPECT_EQ(wakes, 2);
  MSG m;
  // WM_QUIT passes any filter; the filtered-out message stays queued.
  EXPECT_TRUE(q.Get(m, nullptr, WM_APP, WM_APP + 1, 10));
  EXPECT_EQ(m.message, WM_QUIT);
  // The quit was taken, while WM_PRUEBA lies outside the WM_APP range and remains.
  EXPECT_EQ(q.Size(), 1u);
  EXPECT_FALSE(q.Get(m, nullptr, WM_APP, WM_APP + 1, 10)) << "times out";
  q.Close();
  EXPECT_FALSE(q.Post(MSG{nullptr, WM_PRUEBA, 0, 0, 0, {0, 0}}));
  // A closed queue refuses the post without running the hook, so the count stays at 2.
  EXPECT_EQ(wakes, 2);
}

// The object form: InitInstance, a message loop with a handler, ExitInstance.
class CHiloCalculo : public CWinThread {
public:
  std::vector<WPARAM> handled;
  std::atomic<bool> exited{false};
  BOOL InitInstance() override { return TRUE; }
  BOOL OnThreadMessage(MSG& msg) override {
    // FALSE reports the message as not handled, which keeps other numbers out of the list.
    if (msg.message != WM_PRUEBA) return FALSE;
    handled.push_back(msg.wParam);
    return TRUE;
  }
  int ExitInstance() override {
    exited = true;
    // The base result carries the quit code: the WM_QUIT posted with 9 gives exit code 9.
    return CWinThread::ExitInstance();
  }
};

TEST(CWinThread, ObjectFormSuspendedStartMessageLoopAndQuitCode) {
  CHiloCalculo* t = new CHiloCalculo;
  // The test reads the object after the thread has ended and deletes it itself, so it must not
  // delete itself.
  t->m_bAutoDelete = FALSE;
  ASSERT_EQ(AfxBeginThread(t, THREAD_PRIORITY_TIME_CRITICAL, 0, CREATE_SUSPENDED), t);
  EXPECT_EQ(t->GetThreadPriority(), THREAD_PRIORITY_TIME_CRITICAL);
  EXPECT_TRUE(t->PostThreadMessage(WM_PRUEBA, 1, 0)) << "the queue exists before the thread runs";
  EXPECT_TRUE(t->PostThreadMessage(WM_PRUEBA, 2, 0));
  EXPECT_FALSE(t->Join(20)) << "suspended";
  // The result is the suspend count before the call: 1 while suspended, then 0 once running.
  EXPECT_EQ(t->ResumeThread(), 1u);
  EXPECT_EQ(t->ResumeThread(), 0u);
  EXPECT_TRUE(t->PostThreadMessage(WM_QUIT, 9, 0));  // a posted WM_QUIT also ends the loop
  ASSERT_TRUE(t->Join(5000));
  EXPECT_EQ(t->GetExitCode(), 9u);
  EXPECT_TRUE(t->exited.load());
  EXPECT_EQ(t->handled, (std::vector<WPARAM>{1, 2}));
  EXPECT_FALSE(t->PostThreadMessage(WM_PRUEBA, 3, 0));
  delete t;
}

TEST(CWinThread, WorkerFunctionAutoDeleteAndEndThread) {
  // The thread function is a captureless lambda, so it reaches these only as statics. They keep
  // their state if the test is repeated in one process, hence the reset.
  static CEvent finished(FALSE, TRUE);
  static std::atomic<DWORD> exitSeen{0};
  static int value = 0;
  finished.ResetEvent();
  CWinThread* t = AfxBeginThread(
      [](LPVOID param) -> UINT {
        *static_cast<int*>(param) = 5;
        exitSeen = 1;
        finished.SetEvent();
        AfxEndThread(77, TRUE);
        exitSeen = 2;  // never reached
        return 0;
      },
      &value, THREAD_PRIORITY_IDLE);
  ASSERT_NE(t, nullptr);
  const DWORD id = t->m_nThreadID;
  ASSERT_EQ(finished.Wait(5000), WAIT_OBJECT_0);
  // The object deletes itself; wait for the queue to close rather than touching it.
  for (int i = 0; i < 500 && ::PostThreadMessage(id, WM_PRUEBA, 0, 0); ++i) Sleep(2);
  // The loop above also ends after 500 tries 2 ms apart, about a second, so the closed queue is
  // confirmed here.
  EXPECT_FALSE(::PostThreadMessage(id, WM_PRUEBA, 0, 0));
  EXPECT_EQ(exitSeen.load(), 1u);
  EXPECT_EQ(value, 5);
}

TEST(CWinThread, StoppedWhileSuspendedNeverRuns) {
  std::atomic<bool> ran{false};
  static std::atomic<bool>* flag;
  // The captureless thread function reaches the local flag through this static pointer.
  flag = &ran;
  CWinThread t(
      [](LPVOID) -> UINT {
        *flag = true;
        return 0;
      },
      nullptr);
  // The object lives on the stack, so deleting itself would be invalid.
  t.m_bAutoDelete = FALSE;
  ASSERT_TRUE(t.CreateThread(CREATE_SUSPENDED));
  // There is no ResumeThread: the stop alone must let the suspended thread finish, without
  // entering its function.
  t.RequestStop();
  ASSERT_TRUE(t.Join(5000));
  EXPECT_FALSE(ran.load());
}

}  // namespace

// A thread class created by name, as the calculation threads are.
class CHiloPorNombre : public CWinThread {
  // With IMPLEMENT_DYNCREATE below, this lets AfxBeginThread construct the object from its runtime
  // class alone.
  DECLARE_DYNCREATE(CHiloPorNombre)
public:
  static inline std::atomic<int> ran{0};
  BOOL InitInstance() override {
    ++ran;
    return FALSE;  // ends at once through ExitInstance
  }
  int ExitInstance() override { return 12; }
};
IMPLEMENT_DYNCREATE(CHiloPorNombre, CWinThread)

namespace {

TEST(CWinThread, StartedFromRuntimeClass) {
  CHiloPorNombre::ran = 0;
  CWinThread* t = AfxBeginThread(RUNTIME_CLASS(CHiloPorNombre), THREAD_PRIORITY_NORMAL, 0, CREATE_SUSPENDED);
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->IsKindOf(RUNTIME_CLASS(CWinThread)));
  EXPECT_EQ(t->GetRuntimeClass(), RUNTIME_CLASS(CHiloPorNombre));
  // Possible only because the thread was started suspended; once running, it could end and delete
  // the object before this line.
  t->m_bAutoDelete = FALSE;
  t->ResumeThread();
  ASSERT_TRUE(t->Join(5000));
  EXPECT_EQ(t->GetExitCode(), 12u);
  EXPECT_EQ(CHiloPorNombre::ran.load(), 1);
  delete t;

  EXPECT_EQ(AfxBeginThread(RUNTIME_CLASS(CObject)), nullptr) << "not a thread class";
}

}  // namespace
