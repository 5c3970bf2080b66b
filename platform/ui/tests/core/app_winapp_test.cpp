/*
 * Runs a real application loop and checks how idle work, messages and quitting follow one another,
 * then checks which messages count as activity and how command lines are read. TestApp steers the
 * loop through its stage: the end of the first idle series posts a thread message, its handler
 * advances the stage, and the end of the next series posts the quit code that Run returns. Without
 * that chain the loop would have no reason to end.
 */
#include "ui_test_util.h"

#include "ui/core/winapp.h"
#include "ui/core/winuser.h"

using uitest::CreateTop;
using uitest::RecorderWnd;
using uitest::UiTest;

namespace {

constexpr UINT WM_HILO_TRABAJO = 0x7FC;  // a thread message id the system uses

class TestApp : public CWinApp {
public:
  TestApp() : CWinApp("Prueba") {}
  std::vector<LONG> idle;
  // 0 until the first idle series ends, 1 while the posted message is on its way, 2 once it has
  // been handled.
  int stage = 0;
  int threadMessages = 0;
  RecorderWnd* main = nullptr;

  BOOL OnIdle(LONG count) override {
    idle.push_back(count);
    // The base class does its idle work first, and its result decides: the stage moves on only
    // when it reports nothing more to do.
    const BOOL more = CWinApp::OnIdle(count);
    if (!more) {
      if (stage == 0) {
        stage = 1;
        PostThreadMessage(WM_HILO_TRABAJO, 11, 0);  // ends the first idle series
      } else if (stage == 2) {
        PostQuitMessage(7);
      }
    }
    return more;
  }

protected:
  void OnTrabajo(WPARAM w, LPARAM) {
    // Adds the posted value, so one delivery gives 11 and two would give 22.
    threadMessages += static_cast<int>(w);
    stage = 2;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(TestApp, CWinApp)
ON_THREAD_MESSAGE(WM_HILO_TRABAJO, &TestApp::OnTrabajo)
END_MESSAGE_MAP()

}  // namespace

TEST_F(UiTest, RunIdlesThenPumpsThenIdlesAgainAndEndsWithTheQuitCode) {
  TestApp app;
  EXPECT_EQ(AfxGetApp(), &app);
  EXPECT_STREQ(AfxGetAppName(), "Prueba");
  RecorderWnd main;
  ASSERT_TRUE(CreateTop(main, "Principal", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
  app.m_pMainWnd = &main;
  EXPECT_EQ(AfxGetMainWnd(), &main);
  orv::PumpPendingMessages();
  // Forgets what creating and showing the window logged, so that the count at the end covers only
  // Run.
  main.log.clear();
  EXPECT_EQ(app.Run(), 7);
  // Each idle series is OnIdle(0) (more to do), OnIdle(1) (done); a message starts a new one.
  EXPECT_EQ(app.idle, (std::vector<LONG>{0, 1, 0, 1}));
  EXPECT_EQ(app.threadMessages, 11);
  // OnIdle(0) updated the main window's command user interface once per series.
  EXPECT_EQ(main.Only({WM_IDLEUPDATECMDUI}).size(), 2u);
}

TEST_F(UiTest, IdleMessagesDoNotRestartTheIdleSeries) {
  TestApp app;
  MSG paint{nullptr, WM_PAINT, 0, 0, 0, {0, 0}};
  MSG move{nullptr, WM_MOUSEMOVE, 0, 0, 0, {5, 5}};
  MSG key{nullptr, WM_KEYDOWN, 0, 0, 0, {5, 5}};
  EXPECT_FALSE(app.IsIdleMessage(&paint));
  EXPECT_TRUE(app.IsIdleMessage(&move));
  EXPECT_FALSE(app.IsIdleMessage(&move));  // the mouse did not really move
  EXPECT_TRUE(app.IsIdleMessage(&key));
}

TEST(CommandLine, ParsesFilesAndFlagsAsTheShellPassesThem) {
  struct Case {
    std::vector<const char*> args;
    int command;
    const char* file;
    BOOL automated;
    BOOL splash;
  };
  const Case cases[] = {
      {{}, CCommandLineInfo::FileNew, "", FALSE, TRUE},
      {{"Espacio.wsp"}, CCommandLineInfo::FileOpen, "Espacio.wsp", FALSE, TRUE},
      {{"/Automation"}, CCommandLineInfo::FileNew, "", TRUE, FALSE},
      {{"-Embedding", "a.wsp"}, CCommandLineInfo::FileOpen, "a.wsp", FALSE, FALSE},
      {{"/Unregister"}, CCommandLineInfo::AppUnregister, "", FALSE, TRUE},
  };
  for (const Case& c : cases) {
    CWinApp app("x");
    // The list holds only the arguments, without a program name in front. Note the "-Embedding"
    // case: it turns the splash off but does not set the automated flag, unlike "/Automation".
    app.SetCommandLine(static_cast<int>(c.args.size()), c.args.data());
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_nShellCommand, c.command);
    EXPECT_EQ(info.m_strFileName, CString(c.file));
    EXPECT_EQ(info.m_bRunAutomated, c.automated);
    EXPECT_EQ(info.m_bShowSplash, c.splash);
  }
  CWinApp app("x");
  CCommandLineInfo nothing;
  nothing.m_nShellCommand = CCommandLineInfo::FileNothing;
  EXPECT_TRUE(app.ProcessShellCommand(nothing));
}
