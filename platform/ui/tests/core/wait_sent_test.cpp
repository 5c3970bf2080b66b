// The GUI thread's wait for another thread: only sent calls are served meanwhile, a wake from the
// other thread ends it at once, and a function sent to the GUI thread runs there.
#include "ui_test_util.h"

#include "ui/core/sentcalls.h"
#include "ui/core/winuser.h"

#include "base/sync.h"

#include <atomic>
#include <cstdlib>
#include <thread>

using uitest::RecorderWnd;
using uitest::UiTest;

namespace {

constexpr UINT WM_PRUEBA = WM_USER + 0x131;

class Contador : public RecorderWnd {
public:
  std::atomic<int> llamadas{0};
  std::atomic<DWORD> hilo{0};

protected:
  LRESULT OnPrueba(WPARAM w, LPARAM) {
    ++llamadas;
    hilo = GetCurrentThreadId();
    return static_cast<LRESULT>(w + 1);
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Contador, RecorderWnd)
ON_MESSAGE(WM_PRUEBA, &Contador::OnPrueba)
END_MESSAGE_MAP()

using WaitSent = UiTest;

TEST_F(WaitSent, ServesSentCallsOnlyAndEndsWhenWoken) {
  Contador w;
  ASSERT_TRUE(uitest::CreateTop(w, "espera", WS_POPUP));
  const HWND h = w.GetSafeHwnd();
  const DWORD gui = GetCurrentThreadId();
  ::PostMessage(h, WM_PRUEBA, 100, 0);  // a posted message waits for a loop
  std::atomic<bool> listo{false};
  LRESULT enviado = 0;
  std::thread otro([&] {
    enviado = ::SendMessage(h, WM_PRUEBA, 1, 0);  // served while the GUI waits
    listo = true;
    orv::WakeSentCallWaiter(gui);
  });
  EXPECT_TRUE(orv::WaitServingSentCalls([&] { return listo.load(); }, 10000));
  otro.join();
  EXPECT_EQ(enviado, 2);
  EXPECT_EQ(w.llamadas.load(), 1);
  EXPECT_EQ(w.hilo.load(), gui);
  // Nothing else ran: the posted message is still there.
  orv::PumpPendingMessages();
  EXPECT_EQ(w.llamadas.load(), 2);
  // A wait whose condition never comes ends at its time.
  EXPECT_FALSE(orv::WaitServingSentCalls([] { return false; }, 20));
  w.DestroyWindow();
}

TEST_F(WaitSent, AFunctionSentToTheGuiThreadRunsThereWhileItWaits) {
  const DWORD gui = GetCurrentThreadId();
  std::atomic<bool> listo{false};
  DWORD donde = 0;
  LRESULT r = 0;
  bool enviado = false;
  // A thread that never pumped serves no sent calls: the GUI thread has pumped before the other
  // thread sends, however soon that thread runs.
  orv::PumpPendingMessages();
  std::thread otro([&] {
    enviado = orv::SendCallToThread(gui, [&] {
      donde = GetCurrentThreadId();
      return LRESULT{42};
    }, &r);
    listo = true;
    orv::WakeSentCallWaiter(gui);
  });
  EXPECT_TRUE(orv::WaitServingSentCalls([&] { return listo.load(); }, 10000));
  otro.join();
  EXPECT_TRUE(enviado);
  EXPECT_EQ(r, 42);
  EXPECT_EQ(donde, gui);
  // On the calling thread itself it runs at once; to a thread that serves nothing it fails.
  EXPECT_TRUE(orv::SendCallToThread(gui, [] { return LRESULT{7}; }, &r));
  EXPECT_EQ(r, 7);
  DWORD sinBuzon = 0;
  std::thread mudo([&] { sinBuzon = GetCurrentThreadId(); });
  mudo.join();
  EXPECT_FALSE(orv::SendCallToThread(sinBuzon, [] { return LRESULT{1}; }, &r));
}

// A static that waits for another thread while it goes at the program's exit (a chart's user item
// stopping its worker), after the main thread's thread-local objects went: the wait works and the
// other thread's wake ends it.
struct EsperaAlSalir {
  ~EsperaAlSalir() {
    std::atomic<bool> hecho{false};
    const DWORD yo = GetCurrentThreadId();
    std::thread otro([&] {
      ::Sleep(50);
      hecho = true;
      orv::WakeSentCallWaiter(yo);
    });
    const bool despierta = orv::WaitServingSentCalls([&] { return hecho.load(); }, 5000);
    otro.join();
    if (!despierta) std::_Exit(3);
  }
};

TEST_F(WaitSent, AWaitAtTheProgramsExitAfterTheThreadsOwnObjectsWentStillWorks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        static EsperaAlSalir espera;
        orv::WaitServingSentCalls([] { return true; }, 0);  // the thread's own objects are made
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
