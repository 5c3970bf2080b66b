#include "ui_test_util.h"

#include "ui/core/syserror.h"
#include "ui/core/timers.h"
#include "ui/core/winuser.h"

#include "base/regmsg.h"
#include "base/sync.h"
#include "base/thread.h"

#include <QEventLoop>
#include <QTimer>

#include <atomic>
#include <thread>

using uitest::CreateChild;
using uitest::CreateTop;
using uitest::RecorderWnd;
using uitest::UiTest;

namespace {

constexpr UINT WM_PRUEBA = WM_USER + 0x121;
constexpr UINT WM_REENVIO = WM_USER + 0x122;
constexpr UINT WM_CON_DATOS = WM_USER + 0x123;

struct Texto : orv::MessagePayload {
  std::string s;
};
std::string g_received;  // what WM_CON_DATOS brought
const UINT s_msgRegistrado = RegisterWindowMessage("RegMsg_ChangeProgramOption");

// Answers WM_PRUEBA with wParam * 10 and records the thread it ran on.
class Answering : public RecorderWnd {
public:
  std::atomic<DWORD> handlerThread{0};
  std::atomic<int> calls{0};
  HWND forwardTo = nullptr;

protected:
  LRESULT OnPrueba(WPARAM w, LPARAM) {
    handlerThread = GetCurrentThreadId();
    ++calls;
    return static_cast<LRESULT>(w * 10);
  }
  // Sends on to forwardTo (another thread's window) while its sender waits.
  LRESULT OnReenvio(WPARAM w, LPARAM) { return ::SendMessage(forwardTo, WM_PRUEBA, w, 0) + 1; }
  LRESULT OnConDatos(WPARAM, LPARAM l) {
    if (auto p = orv::TakePayload<Texto>(l)) g_received = p->s;
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(Answering, RecorderWnd)
ON_MESSAGE(WM_PRUEBA, &Answering::OnPrueba)
ON_MESSAGE(WM_REENVIO, &Answering::OnReenvio)
ON_MESSAGE(WM_CON_DATOS, &Answering::OnConDatos)
END_MESSAGE_MAP()

// A window living on its own thread. The thread creates it, reports it, and pumps only after
// Release() (so a test can hold it "hung"), until WM_QUIT.
class WindowThread {
public:
  WindowThread() {
    thread_ = std::thread([this] {
      tid_ = GetCurrentThreadId();
      Answering w;
      EXPECT_TRUE(w.CreateEx(0, nullptr, "hilo", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
      wnd_ = &w;
      hwnd_ = w.m_hWnd;
      ready_.SetEvent();
      go_.Lock();
      while (orv::PumpMessage()) {}
      wnd_ = nullptr;
    });
    ready_.Lock();
  }
  ~WindowThread() {
    Release();
    ::PostThreadMessage(tid_, WM_QUIT, 0, 0);
    thread_.join();
  }
  void Release() { go_.SetEvent(); }
  HWND hwnd() const { return hwnd_; }
  DWORD tid() const { return tid_; }
  Answering& wnd() { return *wnd_; }

private:
  CEvent ready_{FALSE, TRUE};
  CEvent go_{FALSE, TRUE};
  std::atomic<DWORD> tid_{0};
  Answering* wnd_ = nullptr;
  HWND hwnd_ = nullptr;
  std::thread thread_;
};

}  // namespace

TEST_F(UiTest, SendRunsAtOnceAndPostsKeepTheirOrder) {
  Answering w;
  ASSERT_TRUE(CreateTop(w));
  orv::PumpPendingMessages();
  w.log.clear();
  ASSERT_TRUE(w.PostMessage(WM_USER + 1));
  ASSERT_TRUE(w.PostMessage(WM_USER + 2));
  EXPECT_EQ(w.SendMessage(WM_PRUEBA, 4), 40);  // before the posted ones
  ASSERT_TRUE(w.PostMessage(WM_USER + 3));
  EXPECT_EQ(w.log, (std::vector<UINT>{WM_PRUEBA}));
  orv::PumpPendingMessages();
  EXPECT_EQ(w.Only({WM_PRUEBA, WM_USER + 1, WM_USER + 2, WM_USER + 3}),
            (std::vector<UINT>{WM_PRUEBA, WM_USER + 1, WM_USER + 2, WM_USER + 3}));
  DWORD_PTR r = 0;
  EXPECT_EQ(SendMessageTimeout(w.m_hWnd, WM_PRUEBA, 3, 0, SMTO_ABORTIFHUNG, 100, &r), 1);
  EXPECT_EQ(r, 30u);
}

TEST_F(UiTest, SendFromAnotherThreadRunsOnTheOwnerAndBlocksTheSender) {
  Answering w;
  ASSERT_TRUE(CreateTop(w));
  const DWORD owner = GetCurrentThreadId();
  std::atomic<LRESULT> result{-1};
  std::atomic<bool> returned{false};
  std::thread sender([&] {
    result = ::SendMessage(w.m_hWnd, WM_PRUEBA, 7, 0);
    returned = true;
  });
  // One carrier message arrives per sent call; pumping it runs the call here.
  while (w.calls.load() == 0) orv::PumpMessage();
  sender.join();
  EXPECT_TRUE(returned);
  EXPECT_EQ(result.load(), 70);
  EXPECT_EQ(w.handlerThread.load(), owner);
}

TEST_F(UiTest, SendTimeoutGivesUpAndTheAbandonedCallNeverRuns) {
  WindowThread t;  // not pumping yet
  DWORD_PTR r = 5;
  SetLastError(0);
  EXPECT_EQ(SendMessageTimeout(t.hwnd(), WM_PRUEBA, 1, 0, SMTO_NORMAL, 20, &r), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_EQ(r, 5u);
  t.Release();
  EXPECT_EQ(SendMessageTimeout(t.hwnd(), WM_PRUEBA, 2, 0, SMTO_NORMAL, 60000, &r), 1);
  EXPECT_EQ(r, 20u);
  EXPECT_EQ(t.wnd().calls.load(), 1);  // the timed-out call was dropped
  EXPECT_EQ(t.wnd().handlerThread.load(), t.tid());
}

TEST_F(UiTest, AbortIfHungAnswersAtOnceWhenTheOwnerLeftACallWaiting) {
  orv::ManualClock clock;
  orv::ScopedUiClock use(clock);
  WindowThread t;
  DWORD_PTR r = 0;
  EXPECT_EQ(SendMessageTimeout(t.hwnd(), WM_PRUEBA, 1, 0, SMTO_BLOCK, 10, &r), 0);
  clock.Advance(6000);  // the call above has now waited more than 5 s
  // Without the hung check this would wait for the minute (the thread pumps only later).
  EXPECT_EQ(SendMessageTimeout(t.hwnd(), WM_PRUEBA, 1, 0, SMTO_ABORTIFHUNG, 60000, &r), 0);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  t.Release();
  // Once the thread pumps again (this send waits for it), it is no longer hung.
  EXPECT_EQ(SendMessageTimeout(t.hwnd(), WM_NULL, 0, 0, SMTO_NORMAL, 60000, nullptr), 1);
  EXPECT_EQ(SendMessageTimeout(t.hwnd(), WM_PRUEBA, 9, 0, SMTO_ABORTIFHUNG, 60000, &r), 1);
  EXPECT_EQ(r, 90u);
}

TEST_F(UiTest, AWaitingSenderServesCallsSentBackToIt) {
  Answering mine;
  ASSERT_TRUE(CreateTop(mine));
  WindowThread t;
  t.Release();
  // The other thread's handler sends back to this thread while this thread waits for it.
  ASSERT_EQ(SendMessageTimeout(t.hwnd(), WM_NULL, 0, 0, SMTO_NORMAL, 60000, nullptr), 1);  // t is pumping
  t.wnd().forwardTo = mine.m_hWnd;
  EXPECT_EQ(::SendMessage(t.hwnd(), WM_REENVIO, 6, 0), 61);
  EXPECT_EQ(mine.handlerThread.load(), GetCurrentThreadId());
  EXPECT_FALSE(InSendMessage());
}

TEST_F(UiTest, PostsReachAWindowOnAnotherThreadWithTheirPayload) {
  g_received.clear();
  {
    WindowThread t;
    auto p = std::make_unique<Texto>();
    p->s = "cotización";
    EXPECT_TRUE(orv::PostPayload(t.hwnd(), WM_CON_DATOS, 3, std::move(p)));
    auto lost = std::make_unique<Texto>();  // destroyed by the failing post, never leaked
    EXPECT_FALSE(orv::PostPayload(reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x7FFF0000)), WM_CON_DATOS, 0,
                                  std::move(lost)));
  }  // the thread pumps its queue up to WM_QUIT, which comes after the post
  EXPECT_EQ(g_received, "cotización");
}

namespace {

// A payload that says when it is destroyed.
struct Marcado : orv::MessagePayload {
  explicit Marcado(bool* d) : destruido(d) {}
  ~Marcado() override { *destruido = true; }
  bool* destruido;
};

}  // namespace

// A payload posted to a window that is destroyed before the message's turn comes has nobody left
// to reclaim it: the queue function that takes the message frees it, whichever the pump uses.
TEST_F(UiTest, APayloadForAWindowDestroyedBeforeItsTurnIsFreedWhenTaken) {
  for (const bool conGetMessage : {false, true}) {
    SCOPED_TRACE(conGetMessage ? "GetMessage" : "PeekMessage");
    bool destruido = false;
    bool vivo = false;
    Answering muere;
    Answering sigue;
    ASSERT_TRUE(CreateTop(muere));
    ASSERT_TRUE(CreateTop(sigue));
    ASSERT_TRUE(orv::PostPayload(muere.m_hWnd, WM_CON_DATOS, 0, std::make_unique<Marcado>(&destruido)));
    ASSERT_TRUE(orv::PostPayload(sigue.m_hWnd, WM_CON_DATOS, 0, std::make_unique<Marcado>(&vivo)));
    ASSERT_TRUE(muere.DestroyWindow());
    EXPECT_FALSE(destruido);  // still queued
    MSG m;
    if (conGetMessage) {
      PostQuitMessage(0);
      while (::GetMessage(&m, nullptr, 0, 0) > 0) ::DispatchMessage(&m);
    } else {
      while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) ::DispatchMessage(&m);
    }
    EXPECT_TRUE(destruido);
    EXPECT_TRUE(vivo);  // the live window's handler took its own and freed it
    sigue.DestroyWindow();
  }
}

// ---------------------------------------------------------------------------------------------
// Message maps

namespace {

constexpr UINT ID_ABRIR = 30001;
constexpr UINT ID_VISTA_PRIMERA = 30101;
constexpr UINT ID_VISTA_ULTIMA = 30110;
constexpr UINT ID_SIN_MANEJADOR = 30500;
constexpr UINT ID_SOLO_COMANDO = 30600;
constexpr UINT IDC_BARRA = 500;
constexpr UINT TBN_PRUEBA = static_cast<UINT>(-702);

class BaseMapWnd : public CWnd {
public:
  std::vector<std::string> calls;

protected:
  LRESULT OnRegistrado(WPARAM w, LPARAM) {
    calls.push_back("registrado " + std::to_string(w));
    return 5;
  }
  void OnAbrir() { calls.push_back("abrir base"); }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(BaseMapWnd, CWnd)
ON_REGISTERED_MESSAGE(s_msgRegistrado, &BaseMapWnd::OnRegistrado)
ON_COMMAND(ID_ABRIR, &BaseMapWnd::OnAbrir)
END_MESSAGE_MAP()

class DerivedMapWnd : public BaseMapWnd {
public:
  BOOL abrirEnabled = FALSE;
  int sizeCalls = 0;

protected:
  void OnAbrir() { calls.push_back("abrir derivada"); }
  void OnUpdateAbrir(CCmdUI* ui) {
    ui->Enable(abrirEnabled);
    ui->SetCheck(1);
  }
  void OnVista(UINT id) { calls.push_back("vista " + std::to_string(id)); }
  void OnSoloComando() {}
  void OnDropDown(NMHDR* nm, LRESULT* result) {
    calls.push_back("notify " + std::to_string(nm->idFrom));
    *result = 3;
  }
  void OnSize(UINT, int, int) override { ++sizeCalls; }
  LRESULT OnTomarTamano(WPARAM, LPARAM) {
    calls.push_back("tamaño por mapa");
    return 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(DerivedMapWnd, BaseMapWnd)
ON_WM_SIZE()
ON_COMMAND(ID_ABRIR, &DerivedMapWnd::OnAbrir)
ON_UPDATE_COMMAND_UI(ID_ABRIR, &DerivedMapWnd::OnUpdateAbrir)
ON_COMMAND_RANGE(ID_VISTA_PRIMERA, ID_VISTA_ULTIMA, &DerivedMapWnd::OnVista)
ON_COMMAND(ID_SOLO_COMANDO, &DerivedMapWnd::OnSoloComando)
ON_NOTIFY(TBN_PRUEBA, IDC_BARRA, &DerivedMapWnd::OnDropDown)
ON_MESSAGE(WM_USER + 0x99, &DerivedMapWnd::OnTomarTamano)
END_MESSAGE_MAP()

}  // namespace

TEST_F(UiTest, MessageMapsDispatchCommandsNotificationsAndRegisteredMessages) {
  DerivedMapWnd w;
  ASSERT_TRUE(CreateTop(w));
  EXPECT_GE(w.sizeCalls, 1);                        // the cracked virtual handler
  EXPECT_EQ(w.SendMessage(s_msgRegistrado, 4), 5);  // found in the base map
  EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(ID_ABRIR, 0), 0), 1);
  EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(30105, 0), 0), 1);
  EXPECT_EQ(w.SendMessage(WM_COMMAND, MAKEWPARAM(30111, 0), 0), 0);  // outside the range: not handled
  NMHDR nm{nullptr, IDC_BARRA, TBN_PRUEBA};
  EXPECT_EQ(w.SendMessage(WM_NOTIFY, IDC_BARRA, reinterpret_cast<LPARAM>(&nm)), 3);
  EXPECT_EQ(w.calls, (std::vector<std::string>{"registrado 4", "abrir derivada", "vista 30105", "notify 500"}));

  CCmdUI ui;
  ui.m_nID = ID_ABRIR;
  EXPECT_TRUE(ui.DoUpdate(&w, TRUE));
  EXPECT_FALSE(ui.m_bEnabled);
  EXPECT_EQ(ui.m_nCheck, 1);
  CCmdUI none;
  none.m_nID = ID_SIN_MANEJADOR;
  EXPECT_FALSE(none.DoUpdate(&w, TRUE));
  EXPECT_FALSE(none.m_bEnabled);  // no handler at all: disabled
  CCmdUI onlyCommand;
  onlyCommand.m_nID = ID_SOLO_COMANDO;
  onlyCommand.DoUpdate(&w, TRUE);
  EXPECT_TRUE(onlyCommand.m_bEnabled);  // a command handler enables it
}

TEST_F(UiTest, PreTranslateMessageWalksFromTheTargetUpToItsTopLevelWindow) {
  struct Eater : RecorderWnd {
    std::vector<HWND> offered;
    bool eat = false;
    BOOL PreTranslateMessage(MSG* m) override {
      if (m->message == WM_KEYDOWN || m->message == WM_KEYUP) offered.push_back(m->hwnd);
      return eat && m->message == WM_KEYDOWN;
    }
  };
  Eater top, child;
  ASSERT_TRUE(CreateTop(top));
  ASSERT_TRUE(CreateChild(child, top, 1));
  orv::PumpPendingMessages();
  child.log.clear();
  top.eat = true;
  child.PostMessage(WM_KEYDOWN, VK_RETURN, 1);
  child.PostMessage(WM_KEYUP, VK_RETURN, 1);
  orv::PumpPendingMessages();
  EXPECT_EQ(child.Only({WM_KEYDOWN, WM_KEYUP}), (std::vector<UINT>{WM_KEYUP}));
  // The key-down went child -> top (eaten there); the key-up too, then reached the child.
  EXPECT_EQ(child.offered, (std::vector<HWND>{child.m_hWnd, child.m_hWnd}));
  EXPECT_EQ(top.offered, (std::vector<HWND>{child.m_hWnd, child.m_hWnd}));
}

TEST_F(UiTest, AQtEventLoopDrainsPostsFromThisAndOtherThreads) {
  // Any Qt loop (here a bare QEventLoop, as inside a QMessageBox) delivers our posted messages.
  struct Quitter : CWnd {
    QEventLoop* loop = nullptr;
    std::vector<WPARAM> got;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == WM_PRUEBA) {
        got.push_back(w);
        if (w == 2) loop->quit();
      }
      return CWnd::WindowProc(m, w, l);
    }
  } w;
  ASSERT_TRUE(CreateTop(w));
  QEventLoop loop;
  w.loop = &loop;
  w.PostMessage(WM_PRUEBA, 1);
  std::thread other([h = w.m_hWnd] { ::PostMessage(h, WM_PRUEBA, 2, 0); });
  other.join();
  bool stuck = false;
  QTimer::singleShot(30000, &loop, [&] {  // a safety net only: the posts arrive at once
    stuck = true;
    loop.quit();
  });
  loop.exec();
  EXPECT_FALSE(stuck);
  EXPECT_EQ(w.got, (std::vector<WPARAM>{1, 2}));
}

TEST_F(UiTest, AModalLoopOpenedWhileOurLoopWaitsStillGetsPosts) {
  // Our loop waits inside Qt; Qt calls something that opens a modal loop (a message box would);
  // posts made meanwhile must reach their windows inside that modal loop.
  struct Quitter : CWnd {
    QEventLoop* loop = nullptr;
    int got = 0;
    LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
      if (m == WM_PRUEBA) {
        ++got;
        if (loop) loop->quit();
      }
      return CWnd::WindowProc(m, w, l);
    }
  } w;
  ASSERT_TRUE(CreateTop(w));
  orv::PumpPendingMessages();
  bool stuck = false;
  QTimer::singleShot(0, [&] {
    QEventLoop modal;
    w.loop = &modal;
    w.PostMessage(WM_PRUEBA);
    QTimer::singleShot(30000, &modal, [&] {  // a safety net only
      stuck = true;
      modal.quit();
    });
    modal.exec();
    w.loop = nullptr;
    w.PostMessage(WM_NULL);  // lets the outer loop return
  });
  ASSERT_TRUE(orv::PumpMessage());
  EXPECT_FALSE(stuck);
  EXPECT_EQ(w.got, 1);
}

namespace {

constexpr UINT NM_PRUEBA_CLICK = static_cast<UINT>(-2);
constexpr WORD CN_CAMBIO = 5;

class ReflectingControl : public CWnd {
public:
  int notifies = 0;
  int changes = 0;
  BOOL passOn = FALSE;

protected:
  BOOL OnClickReflect(NMHDR*, LRESULT* r) {
    ++notifies;
    *r = 9;
    return !passOn;
  }
  void OnCambio() { ++changes; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ReflectingControl, CWnd)
ON_NOTIFY_REFLECT_EX(NM_PRUEBA_CLICK, &ReflectingControl::OnClickReflect)
ON_CONTROL_REFLECT(CN_CAMBIO, &ReflectingControl::OnCambio)
END_MESSAGE_MAP()

class ParentOfControl : public CWnd {
public:
  int parentNotifies = 0;

protected:
  void OnClick(NMHDR*, LRESULT* r) {
    ++parentNotifies;
    *r = 4;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(ParentOfControl, CWnd)
ON_NOTIFY(NM_PRUEBA_CLICK, 77, &ParentOfControl::OnClick)
END_MESSAGE_MAP()

}  // namespace

TEST_F(UiTest, NotificationsAreReflectedToTheControlFirst) {
  ParentOfControl parent;
  ReflectingControl control;
  ASSERT_TRUE(CreateTop(parent));
  ASSERT_TRUE(CreateChild(control, parent, 77));
  NMHDR nm{control.m_hWnd, 77, NM_PRUEBA_CLICK};
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&nm)), 9);
  EXPECT_EQ(control.notifies, 1);
  EXPECT_EQ(parent.parentNotifies, 0);
  control.passOn = TRUE;  // the _EX handler lets the parent handle it as well
  EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 77, reinterpret_cast<LPARAM>(&nm)), 4);
  EXPECT_EQ(control.notifies, 2);
  EXPECT_EQ(parent.parentNotifies, 1);
  EXPECT_EQ(parent.SendMessage(WM_COMMAND, MAKEWPARAM(77, CN_CAMBIO), reinterpret_cast<LPARAM>(control.m_hWnd)), 1);
  EXPECT_EQ(control.changes, 1);
}

TEST_F(UiTest, PumpingOneWindowLeavesTheOthersMessagesQueued) {
  RecorderWnd a, b;
  ASSERT_TRUE(CreateTop(a));
  ASSERT_TRUE(CreateTop(b));
  orv::PumpPendingMessages();
  a.log.clear();
  b.log.clear();
  a.PostMessage(WM_USER + 1);
  b.PostMessage(WM_USER + 2);
  a.PostMessage(WM_USER + 3);
  EXPECT_EQ(orv::PumpWindowMessages(a.m_hWnd), 2);
  EXPECT_EQ(a.Only({WM_USER + 1, WM_USER + 3}), (std::vector<UINT>{WM_USER + 1, WM_USER + 3}));
  EXPECT_TRUE(b.log.empty());
  orv::PumpPendingMessages();
  EXPECT_EQ(b.Only({WM_USER + 2}), (std::vector<UINT>{WM_USER + 2}));
}
