// The editor's shell off screen: its command bars as the host finds them, their rendering in the
// window, the events, and what its commands do to the projects.
#include "vbaeditor/editorvba.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/msgbox.h"
#include "testsupport/app_folders.h"
#include "testsupport/scratch_folder.h"
#include "ui/controls/toolbarctrl.h"
#include "ui/core/menu.h"
#include "ui/core/modaldriver.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"
#include "ui/core/winuser.h"
#include "vbaeditor/barras.h"
#include "vbaeditor/inmediato.h"
#include "vbaeditor/panelcodigo.h"
#include "vbaeditor/ventana.h"

namespace orv::vbaeditor {
namespace {

using orv::vba::ComponentType;
using orv::vba::VBComponent;
using orv::vba::VBProject;

// The registry store and the profile point into a scratch folder (Make registers what it makes).
class EditorVbaTest : public orv::test::AppFolders {
 protected:
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
  }
  // The order counts: the editor goes first, then the messages its window left behind are handled,
  // and only then does the base class undo its set-up.
  void TearDown() override {
    editor.reset();
    orv::PumpPendingMessages();
    AppFolders::TearDown();
  }

  // A project "MiMedia" with a standard module of `code`.
  VBProject& Project(const std::string& code, const std::string& name = "MiMedia") {
    // The module gets no name, and tests rely on the default "Module1". Captions are refreshed by
    // hand because activating a project in the model does not change them by itself.
    VBProject& p = editor->Vbe().VBProjects().Add();
    p.SetName(name);
    VBComponent& m = p.VBComponents().Add(ComponentType::StdModule);
    m.CodeModule().AddFromString(code);
    editor->Vbe().SetActiveVBProject(&p);
    editor->RefreshCaptions();
    return p;
  }
  CommandBarControls& Menu(const char* name) {
    return *editor->CommandBars().Item("Menu Bar").Controls().Item(name).Controls();
  }
  CommandBarControls& Standard() { return editor->CommandBars().Item("Standard").Controls(); }
  // The shown texts of the items of a pop-up of the rendered menu bar.
  std::vector<std::string> RenderedItems(const char* popup) {
    // Reads the window's real menu rather than the command bars, so a test can tell whether a
    // change of the model reached the screen. Without a rendering the list is empty.
    std::vector<std::string> items;
    CBarrasEditor* rendering = Rendering();
    if (!rendering) return items;
    HMENU bar = rendering->GetMenu();
    for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
      char text[256] = {};
      ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
      // The menu's text still has its access-key marks, so they are stripped before comparing with
      // the plain name.
      if (CommandBars::StripAccessKeys(text) != popup) continue;
      HMENU sub = ::GetSubMenu(bar, i);
      for (int j = 0; j < ::GetMenuItemCount(sub); ++j) {
        ::GetMenuString(sub, static_cast<UINT>(j), text, sizeof text, MF_BYPOSITION);
        std::string shown = CommandBars::StripAccessKeys(text);
        // A shortcut follows the caption after a tab: "Run &Macro\tF5" becomes "Run Macro".
        // Without a tab, find gives npos and the whole text stays.
        items.push_back(shown.substr(0, shown.find('\t')));
      }
    }
    return items;
  }
  CBarrasEditor* Rendering() { return editor->Rendering(); }

  orv::test::ScratchFolder dir;
  // Gives the scripted answers to message boxes and file dialogs, so no test waits for a user. It
  // stands before the next two members because that one refers to it, and members are destroyed in
  // reverse order: the editor goes while the driver still exists.
  orv::ScriptedUiDriver driver;
  orv::ScopedModalDriver use{driver};
  // Constructed with the fixture, before SetUp. It has command bars and projects from the start,
  // but no window until a test shows it or calls something that does.
  std::unique_ptr<EditorVba> editor = std::make_unique<EditorVba>();
};

TEST_F(EditorVbaTest, TheHostFindsTheBarsAndControlsByTheirEnglishNames) {
  Project("Sub Main()\nEnd Sub\n");
  CommandBars& bars = editor->CommandBars();
  CommandBarControls& file = Menu("File");
  for (const char* name : {"New Project", "Open Project...", "Save ", "Save As...", "Remove", "Close Project", "Make..."})
    EXPECT_NE(file.Find(name), nullptr) << name;
  EXPECT_NE(Menu("Insert").Find("Class Module"), nullptr);
  EXPECT_NE(Menu("Insert").Find("Module"), nullptr);
  EXPECT_NE(Menu("Run").Find("Run Project"), nullptr);
  EXPECT_NE(Menu("Run").Find("Reset"), nullptr);
  for (const char* name : {"Edit", "Tools", "Add-Ins"})
    EXPECT_NE(bars.Item("Menu Bar").Controls().Find(name), nullptr) << name;
  for (const char* name : {"Save ", "Run Project", "Reset", "Run Macro", "Find..."})
    EXPECT_NE(Standard().Find(name), nullptr) << name;
  EXPECT_EQ(bars.Find("Barra de menús"), nullptr);

  // The captions follow the active project and its file.
  EXPECT_EQ(file.Item("Save ").ShownCaption(), "Save MiMedia");
  EXPECT_EQ(Menu("Debug").Item("Compile ").ShownCaption(), "Compile MiMedia");
  VBProject& p = *editor->Vbe().ActiveVBProject();
  // Once the project has a file, the Save captions show the file's name, while Compile goes on
  // showing the project's.
  p.SaveAs(dir.path() + "MiMedia.vba");
  editor->RefreshCaptions();
  EXPECT_EQ(file.Item("Save ").ShownCaption(), "Save MiMedia.vba");
  EXPECT_EQ(Standard().Item("Save ").ShownCaption(), "Save MiMedia.vba");
  // With no project left the caption is just "Save ", its blank kept. A lookup of "Save "
  // therefore still finds this control before it gets to "Save As...".
  editor->Vbe().VBProjects().Remove(p);
  editor->RefreshCaptions();
  EXPECT_EQ(file.Item("Save ").ShownCaption(), "Save ");
  EXPECT_EQ(file.Find("Save ")->Id(), kIdSave) << "never Save As...";
}

TEST_F(EditorVbaTest, TheWindowBringsTheCaptionsUpToDateAtIdleTime) {
  VBProject& one = Project("", "Uno");
  Project("", "Dos");
  editor->SetVisible(true);
  EXPECT_EQ(Standard().Item("Save ").ShownCaption(), "Save Dos");
  // The program activates and saves a project without a word to the editor.
  editor->Vbe().SetActiveVBProject(&one);
  one.SaveAs(dir.path() + "Uno.vba");
  // Still the old caption: neither activating nor saving through the model refreshes it, only the
  // idle pass below does.
  EXPECT_EQ(Standard().Item("Save ").ShownCaption(), "Save Dos");
  CToolBar* standard = Rendering()->GetBarra("Standard");
  ASSERT_NE(standard, nullptr);
  // Called directly on the tool bar, since no idle time comes by itself in a test.
  standard->OnUpdateCmdUI(editor->Window(), TRUE);  // an idle pass of the window
  orv::PumpPendingMessages();
  EXPECT_EQ(Standard().Item("Save ").ShownCaption(), "Save Uno.vba");
  EXPECT_EQ(Menu("Debug").Item("Compile ").ShownCaption(), "Compile Uno");
  std::vector<std::string> file = RenderedItems("File");
  // A count of exactly one shows that the item was renamed in place, neither lost nor added a
  // second time.
  EXPECT_EQ(std::count(file.begin(), file.end(), "Save Uno.vba"), 1);
}

TEST_F(EditorVbaTest, AddingTwoButtonsFirstInAMenuLeavesThemInReverseOrderOnScreenToo) {
  editor->SetVisible(true);
  CommandBarControls& debug = Menu("Debug");
  debug.Add(kControlButton, kCustomControlId, 1, true).SetCaption("Publish");
  debug.Add(kControlButton, kCustomControlId, 1, true).SetCaption("Other");
  EXPECT_EQ(debug.Item(1).Caption(), "Other");
  EXPECT_EQ(debug.Item(2).Caption(), "Publish");
  // "Compile " has nothing after its blank because there is no active project.
  EXPECT_EQ(RenderedItems("Debug"), (std::vector<std::string>{"Other", "Publish", "Compile "}));
}

TEST_F(EditorVbaTest, ShortcutsShowInTheMenusAndBecomeTheWindowsAccelerators) {
  struct Case {
    const char* text;
    bool valid;
    BYTE virt;
    WORD key;
  };
  // Function keys are counted from VK_F1, so F5 is VK_F1 + 4 and F12 is VK_F1 + 11. Keys must be
  // upper case, F13 is out of range, and a modifier needs a known name and a key after it.
  const Case cases[] = {
      {"Ctrl+S", true, FVIRTKEY | FCONTROL, 'S'},
      {"F5", true, FVIRTKEY, VK_F1 + 4},
      {"Shift+F12", true, FVIRTKEY | FSHIFT, VK_F1 + 11},
      {"Ctrl+Alt+1", true, FVIRTKEY | FCONTROL | FALT, '1'},
      {"", false, 0, 0},
      {"Ctrl+", false, 0, 0},
      {"F13", false, 0, 0},
      {"Ctrl+s", false, 0, 0},
      {"Hyper+S", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    ACCEL a{};
    // The structure is compared only for accepted texts; for a refused one the test expects
    // nothing of its contents.
    EXPECT_EQ(CBarrasEditor::LeerAtajo(c.text, a), c.valid);
    if (c.valid) {
      EXPECT_EQ(a.fVirt, c.virt);
      EXPECT_EQ(a.key, c.key);
    }
  }

  editor->SetVisible(true);
  CBarrasEditor* rendering = Rendering();
  ASSERT_NE(rendering, nullptr);
  // The window holds the address of the rendering's own list, so changes to that list take effect
  // without handing it over again.
  EXPECT_EQ(editor->Window()->m_hAccelTable, &rendering->GetAceleradores());
  // Command numbers are asked of the rendering for each control, never written down, so the test
  // does not depend on how they are dealt out.
  UINT save = rendering->GetComando(Menu("File").Item("Save "));
  UINT runMacro = rendering->GetComando(Menu("Run").Item("Run Macro"));
  bool saveFound = false;
  bool runFound = false;
  for (const ACCEL& a : rendering->GetAceleradores()) {
    if (a.cmd == save) saveFound = a.key == 'S' && a.fVirt == (FVIRTKEY | FCONTROL);
    if (a.cmd == runMacro) runFound = a.key == VK_F1 + 4 && a.fVirt == FVIRTKEY;
  }
  EXPECT_TRUE(saveFound);
  EXPECT_TRUE(runFound);
  char text[64] = {};
  ::GetMenuString(rendering->GetMenu(), runMacro, text, sizeof text, MF_BYCOMMAND);
  // The raw text keeps its access-key mark and has the shortcut after a tab, the form that
  // RenderedItems cuts apart.
  EXPECT_STREQ(text, "Run &Macro\tF5");

  // A hidden control has no key either.
  Menu("Run").Item("Run Macro").SetVisible(false);
  for (const ACCEL& a : rendering->GetAceleradores()) EXPECT_NE(a.cmd, runMacro);
}

TEST_F(EditorVbaTest, HidingAControlHidesWhatShowsIt) {
  editor->SetVisible(true);
  ASSERT_TRUE(editor->Visible());
  CBarrasEditor* rendering = Rendering();
  ASSERT_NE(rendering, nullptr);
  CToolBar* standard = rendering->GetBarra("Standard");
  ASSERT_NE(standard, nullptr);

  CommandBarControl& runMacro = Standard().Item("Run Macro");
  UINT id = rendering->GetComando(runMacro);
  ASSERT_NE(id, 0u);
  // A tool bar keeps the button and only marks it hidden, so the same command number can be asked
  // about before, during and after.
  EXPECT_FALSE(standard->IsButtonHidden(static_cast<int>(id)));
  runMacro.SetVisible(false);
  EXPECT_TRUE(standard->IsButtonHidden(static_cast<int>(id)));
  runMacro.SetVisible(true);
  EXPECT_FALSE(standard->IsButtonHidden(static_cast<int>(id)));

  // A menu's control: its item leaves the menu and comes back.
  ASSERT_EQ(RenderedItems("File").size(), 7u);
  // A menu differs from a tool bar here: the item is really taken out. The count of 1 afterwards
  // would catch an item that stayed away as well as one put in twice.
  Menu("File").Item("Remove").SetVisible(false);
  std::vector<std::string> file = RenderedItems("File");
  EXPECT_EQ(std::count(file.begin(), file.end(), "Remove"), 0);
  Menu("File").Item("Remove").SetVisible(true);
  file = RenderedItems("File");
  EXPECT_EQ(std::count(file.begin(), file.end(), "Remove"), 1);

  // A whole pop-up of the menu bar.
  editor->CommandBars().Item("Menu Bar").Controls().Item("Add-Ins").SetVisible(false);
  // Fetched after the change and walked by position, as a hidden pop-up is expected to be gone
  // from the bar altogether.
  HMENU bar = rendering->GetMenu();
  for (int i = 0; i < ::GetMenuItemCount(bar); ++i) {
    char text[64] = {};
    ::GetMenuString(bar, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    EXPECT_NE(CommandBars::StripAccessKeys(text), "Add-Ins");
  }

  // Disabled and pressed states reach the button.
  runMacro.SetEnabled(false);
  EXPECT_FALSE(standard->IsButtonEnabled(static_cast<int>(id)));
  runMacro.SetEnabled(true);
  EXPECT_TRUE(standard->IsButtonEnabled(static_cast<int>(id)));
  CommandBarControl& run = Menu("Run").Item("Run Project");
  UINT runId = rendering->GetComando(run);
  run.SetState(kButtonDown);
  // The same pressed state has two looks: a check mark on a menu item and a checked button on a
  // tool bar.
  EXPECT_TRUE(::GetMenuState(rendering->GetMenu(), runId, MF_BYCOMMAND) & MF_CHECKED);
  run.SetState(kButtonUp);
  EXPECT_FALSE(::GetMenuState(rendering->GetMenu(), runId, MF_BYCOMMAND) & MF_CHECKED);
  CommandBarControl& runButton = Standard().Item("Run Project");
  runButton.SetState(kButtonDown);
  EXPECT_TRUE(standard->IsButtonChecked(static_cast<int>(rendering->GetComando(runButton))));
}

TEST_F(EditorVbaTest, ACommandOfTheWindowExecutesItsControlAndItsSinks) {
  VBProject& p = Project("Sub Main()\nEnd Sub\n");
  // Gives the project a file, so that the Save below can write it without a file dialog, for which
  // no answer is queued.
  p.SaveAs(dir.path() + "MiMedia.vba");
  editor->SetVisible(true);
  CommandBarControl& save = Menu("File").Item("Save ");
  int clicks = 0;
  // Captured by reference, so one sink can cancel the first command and let the second through.
  bool cancel = true;
  std::uint32_t cookie = save.Events().Connect([&](CommandBarControl& c, bool&, bool& cancelDefault) {
    EXPECT_EQ(&c, &save);
    ++clicks;
    cancelDefault = cancel;
  });
  p.VBComponents().Item(1).CodeModule().InsertLines(1, "' changed");
  ASSERT_FALSE(p.Saved());
  UINT id = Rendering()->GetComando(save);
  // Sends the message a menu or button sends, so the whole way from the window through the control
  // and its sinks to the default action is tested.
  editor->Window()->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(p.Saved()) << "the sink cancelled the default action";
  cancel = false;
  editor->Window()->SendMessage(WM_COMMAND, id, 0);
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(p.Saved());
  // The sink refers to local variables of this test, while the editor lives on until TearDown.
  save.Events().Disconnect(cookie);
}

TEST_F(EditorVbaTest, AWindowMadeAgainRenewsTheBarsAndTellsTheShellsSinks) {
  int renewals = 0;
  editor->ConnectShellSink([&] { ++renewals; });
  editor->SetVisible(true);
  EXPECT_EQ(renewals, 0) << "the first window is no renewal";
  // These controls belong to the first set of bars. After the renewal the test looks everything up
  // again by name, as any holder of controls must.
  CommandBarControls& debug = Menu("Debug");
  debug.Add(kControlButton, kCustomControlId, 1, true).SetCaption("Publish");
  Standard().Item("Run Macro").SetVisible(false);
  CommandBarControl& publish = debug.Item(1);
  (void)publish;

  editor->SetVisible(false);
  editor->SetVisible(true);
  EXPECT_EQ(renewals, 0) << "hidden and shown again: the same window";

  // Hiding keeps the window; only destroying it leads to a renewal. The editor notices and then
  // answers null from Window().
  editor->Window()->DestroyWindow();
  orv::PumpPendingMessages();
  EXPECT_EQ(editor->Window(), nullptr);
  EXPECT_FALSE(editor->Visible());
  editor->SetVisible(true);
  ASSERT_NE(editor->Window(), nullptr);
  // Showing the editor makes a new window and builds the bars afresh, so the added button is gone,
  // Run Macro is visible again, and the sink hears of it once.
  EXPECT_EQ(renewals, 1);
  EXPECT_EQ(editor->Renewals(), 1);
  EXPECT_EQ(Menu("Debug").Find("Publish"), nullptr) << "temporary controls are not kept";
  EXPECT_TRUE(Standard().Item("Run Macro").Visible());
  EXPECT_EQ(RenderedItems("Debug"), (std::vector<std::string>{"Compile "}));
}

TEST_F(EditorVbaTest, RemovingAProjectRaisesTheCollectionsRemovedEvent) {
  VBProject& one = Project("", "Uno");
  VBProject& two = Project("", "Dos");
  std::vector<std::pair<int, std::string>> heard;
  std::uint32_t cookie = editor->ConnectProjectsSink([&](int dispatchId, VBProject& p) {
    // The sink runs before the project leaves the collection, so it can still read the name and
    // reach the collection through it.
    EXPECT_GE(p.Collection().Count(), 1) << "the project is still there";
    heard.emplace_back(dispatchId, p.Name());
  });
  // Removing through the collection asks nothing, whereas CloseProject below asks about unsaved
  // work. Both end in the same event.
  editor->Vbe().VBProjects().Remove(one);
  editor->Vbe().SetActiveVBProject(&two);
  editor->SetVisible(true);
  driver.Answer(IDNO);  // "Dos" never saved: do not save it
  EXPECT_TRUE(editor->CloseProject());
  EXPECT_EQ(heard, (std::vector<std::pair<int, std::string>>{{kProjectRemoved, "Uno"}, {kProjectRemoved, "Dos"}}));
  EXPECT_EQ(editor->Vbe().VBProjects().Count(), 0);
  // As with control sinks, a cookie is good for one Disconnect.
  EXPECT_TRUE(editor->Disconnect(cookie));
  EXPECT_FALSE(editor->Disconnect(cookie));
}

TEST_F(EditorVbaTest, CompileReportsTheModuleAndLineOfAnErrorAndWritesNothing) {
  VBProject& p = Project("Sub Main()\n  Dim x As Long\n  x = (1 +\nEnd Sub\n");
  // Names a target that Compile could write to, so the check that no such file exists means
  // something.
  p.SetBuildFileName(dir.path() + "MIMEDIA.DLL");
  editor->SetVisible(true);
  driver.Answer(IDOK);
  Menu("Debug").Item("Compile ").Execute();
  ASSERT_EQ(driver.Count(), 1u);
  // The box breaks the text after the place of the error; the status bar shows the same message on
  // one line.
  EXPECT_EQ(driver.LastText(), "Error de compilación en Module1, línea 3:\n\nSe esperaba: expresión");
  EXPECT_STREQ(editor->Window()->GetTextoEstado(), "Error de compilación en Module1, línea 3: Se esperaba: expresión");
  CPanelCodigo* pane = editor->Window()->GetPanelActivo();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetModulo(), &p.VBComponents().Item("Module1"));
  // The caret and the mark are separate: the caret may move on while the mark shows where the
  // error is. Both count lines from 1, and "x = (1 +" is the third.
  EXPECT_EQ(pane->GetLinea(), 3);
  EXPECT_EQ(pane->GetLineaMarcada(), 3);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "MIMEDIA.DLL"));

  // Mended, it compiles, still without writing the library.
  p.VBComponents().Item("Module1").CodeModule().ReplaceLine(3, "  x = (1 + 2)");
  // Clear forgets the earlier box, so the count of 0 below belongs to the second compilation
  // alone.
  driver.Clear();
  EXPECT_TRUE(editor->Compile());
  EXPECT_EQ(driver.Count(), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir.path() + "MIMEDIA.DLL"));
}

TEST_F(EditorVbaTest, RunMacroRunsASubAndItsDebugPrintLinesReachTheImmediatePane) {
  Project(
      "Private Sub Hidden()\nEnd Sub\n"
      "Sub WithArgs(n As Long)\nEnd Sub\n"
      "Function Value() As Long\nEnd Function\n"
      "Public Sub Hello()\n  Debug.Print \"hello\"; 1 + 1\n  Debug.Print \"bye\"\nEnd Sub\n");
  // Only a Sub that is not private and takes no arguments counts as a macro, which leaves out the
  // first three procedures.
  EXPECT_EQ(EditorVba::Macros(*editor->Vbe().ActiveVBProject()), (std::vector<std::string>{"Module1.Hello"}));
  editor->SetVisible(true);

  EXPECT_TRUE(editor->RunMacro("Hello"));
  // The semicolon joins without a gap; the blank before the 2 is the place of its sign and another
  // follows each number, hence "hello 2 " with a blank at the end.
  EXPECT_EQ(editor->ImmediateLines(), (std::vector<std::string>{"hello 2 ", "bye"}));
  EXPECT_EQ(editor->Window()->GetInmediato().GetLineas(), (std::vector<std::string>{"hello 2 ", "bye"}));

  // From the tool bar with the caret in the macro: that one, no question.
  VBComponent& module = editor->Vbe().ActiveVBProject()->VBComponents().Item("Module1");
  editor->ShowCode(module);
  CPanelCodigo* pane = editor->Window()->GetPanel(module);
  ASSERT_NE(pane, nullptr);
  // One line below the heading puts the caret inside Hello, which is what makes the command run it
  // without a menu.
  pane->IrALinea(module.CodeModule().ProcBodyLine("Hello") + 1);
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver useMenus(menus);
  Standard().Item("Run Macro").Execute();
  // Each run adds two lines and the earlier ones stay: 2, then 4 here, and 6 after the run from
  // the menu.
  EXPECT_EQ(editor->ImmediateLines().size(), 4u);
  EXPECT_TRUE(menus.History().empty());

  // With the caret elsewhere: the only macro, chosen from the list.
  pane->IrALinea(1);
  // Items of this list are numbered from 0x100, so this picks the first. The list is shown even
  // though it holds a single macro.
  menus.Choose(0x100);
  Menu("Run").Item("Run Macro").Execute();
  EXPECT_EQ(editor->ImmediateLines().size(), 6u);
  ASSERT_EQ(menus.History().size(), 1u);

  // A macro that is not there is told, nothing runs.
  driver.Answer(IDOK);
  // The procedure exists but is private, so by name it is refused like one that is missing.
  EXPECT_FALSE(editor->RunMacro("Hidden"));
  EXPECT_EQ(driver.Count(), 1u);
  EXPECT_EQ(editor->ImmediateLines().size(), 6u);
}

TEST_F(EditorVbaTest, AMacroThatNeverEndsIsStoppedByReset) {
  Project("Sub Forever()\n  Debug.Print \"start\"\n  Do\n  Loop\nEnd Sub\n");
  editor->SetVisible(true);
  CommandBarControl& reset = Standard().Item("Reset");
  // Once the macro printed its line, Reset is clicked: the windows work while the macro runs.
  QTimer clicker;
  // RunMacro does not return while the macro loops, so Reset has to come from a timer handled in
  // the meantime. It waits for the first printed line, proof that the macro has started, and stops
  // itself so that it clicks once.
  QObject::connect(&clicker, &QTimer::timeout, [&] {
    if (editor->ImmediateLines().empty()) return;
    clicker.stop();
    editor->Window()->SendMessage(WM_COMMAND, Rendering()->GetComando(reset), 0);
  });
  clicker.start(5);
  // While it runs the program cannot end.
  bool closeRefused = false;
  QTimer closer;
  // Fires once, at the first chance after RunMacro begins to handle events. The answer is queued
  // inside, just before the box that needs it.
  closer.setSingleShot(true);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    driver.Answer(IDOK);
    closeRefused = !editor->QueryClose();
  });
  closer.start(0);
  // Returns only after Reset, and with false, since the macro was stopped and did not finish.
  EXPECT_FALSE(editor->RunMacro("Forever"));
  EXPECT_TRUE(closeRefused);
  // This answers the question about saving, a different one from the refusal before. The list of
  // texts below shows that the first attempt never got as far as asking it.
  driver.Answer(IDNO);
  EXPECT_TRUE(editor->QueryClose()) << "nothing runs now; the project is not saved, as the user said";
  EXPECT_FALSE(editor->RunningMacro());
  EXPECT_EQ(editor->ImmediateLines(), (std::vector<std::string>{"start"}));
  EXPECT_EQ(driver.Texts(), (std::vector<std::string>{"Se está ejecutando una macro. Deténgala con Reset antes de cerrar.",
                                                      "¿Desea guardar los cambios de MiMedia?"}));
  EXPECT_STREQ(editor->Window()->GetTextoEstado(), "Macro Forever detenida");
}

TEST_F(EditorVbaTest, AMacrosMessageBoxesAreAskedOnTheWindowsThread) {
  Project("Sub Ask()\n  Debug.Print MsgBox(\"Go on?\", vbYesNo)\nEnd Sub\n");
  editor->SetVisible(true);
  // Queued before the run, because RunMacro returns only when the macro has ended, and the macro
  // waits for its box.
  driver.Answer(IDNO);
  EXPECT_TRUE(editor->RunMacro("Ask"));
  EXPECT_EQ(driver.Texts(), (std::vector<std::string>{"Go on?"}));
  // IDNO is 7, and a positive number prints with a blank on either side.
  EXPECT_EQ(editor->ImmediateLines(), (std::vector<std::string>{" 7 "}));  // vbNo, as the language prints numbers
}

TEST_F(EditorVbaTest, AMacroThatFailsIsStoppedAtItsLine) {
  VBProject& p = Project("Sub Fails()\n  Dim a As Long\n  Debug.Print \"before\"\n  a = 1 / 0\nEnd Sub\n");
  editor->SetVisible(true);
  driver.Answer(IDOK);
  EXPECT_FALSE(editor->RunMacro("Fails"));
  // What was printed before the error stays in the list.
  EXPECT_EQ(editor->ImmediateLines(), (std::vector<std::string>{"before"}));
  ASSERT_EQ(driver.Count(), 1u);
  // Error 11 is the division by zero of the fourth line, which is also the line marked in the code
  // pane below.
  EXPECT_NE(driver.LastText().find("Se ha producido el error '11' en tiempo de ejecución"), std::string::npos) << driver.LastText();
  CPanelCodigo* pane = editor->Window()->GetPanelActivo();
  ASSERT_NE(pane, nullptr);
  EXPECT_EQ(pane->GetModulo(), &p.VBComponents().Item("Module1"));
  EXPECT_EQ(pane->GetLineaMarcada(), 4);
}

TEST_F(EditorVbaTest, ImmediateLinesWaitForTheWindow) {
  // No window exists yet, so the editor keeps the line itself and hands it to the pane when the
  // window is made.
  editor->AppendImmediate("before the window");
  editor->SetVisible(true);
  EXPECT_EQ(editor->Window()->GetInmediato().GetLineas(), (std::vector<std::string>{"before the window"}));
}

TEST_F(EditorVbaTest, RunProjectAndResetGoThroughTheHostAndShowTheRunningState) {
  VBProject& p = Project("Sub Main()\nEnd Sub\n");
  std::vector<std::string> calls;
  // The hook returns this value and so decides whether the project counts as running. It is
  // captured by reference, so the test can change the host's answer between clicks.
  bool starts = false;
  editor->SetRunHook([&](VBProject& project) {
    calls.push_back("run " + project.Name());
    return starts;
  });
  editor->SetResetHook([&](VBProject& project) { calls.push_back("reset " + project.Name()); });
  CommandBarControl& run = Menu("Run").Item("Run Project");
  CommandBarControl& runButton = Standard().Item("Run Project");

  run.Execute();
  EXPECT_FALSE(editor->Running()) << "the host could not start it";
  EXPECT_EQ(run.State(), kButtonUp);

  starts = true;
  // Started from the tool bar, yet the menu item goes down as well: both controls show one running
  // state.
  runButton.Execute();
  EXPECT_TRUE(editor->Running());
  EXPECT_EQ(run.State(), kButtonDown);
  EXPECT_EQ(runButton.State(), kButtonDown);

  Menu("Run").Item("Reset").Execute();
  EXPECT_FALSE(editor->Running());
  EXPECT_EQ(run.State(), kButtonUp);
  Standard().Item("Reset").Execute();  // nothing runs: nothing to reset

  // A project removed while it runs is reset first.
  run.Execute();
  // The reset hook is called although nobody clicked Reset, and the project still has its name at
  // that moment.
  editor->Vbe().VBProjects().Remove(p);
  EXPECT_FALSE(editor->Running());
  // In order: the start that failed, the start from the tool bar, its reset, the last start, and
  // the reset caused by the removal. The second click on Reset leaves no entry.
  EXPECT_EQ(calls, (std::vector<std::string>{"run MiMedia", "run MiMedia", "reset MiMedia", "run MiMedia",
                                             "reset MiMedia"}));
}

TEST_F(EditorVbaTest, TheCloseAsksPerModifiedProjectYesSavesNoGoesOnCancelStops) {
  // Saved and not changed since, so no question about it may appear in the rounds below.
  VBProject& saved = Project("Sub A()\nEnd Sub\n", "Guardado");
  saved.SaveAs(dir.path() + "Guardado.vba");
  VBProject& one = Project("Sub A()\nEnd Sub\n", "Uno");
  one.SaveAs(dir.path() + "Uno.vba");
  one.VBComponents().Item(1).CodeModule().InsertLines(1, "' edited");
  VBProject& two = Project("Sub B()\nEnd Sub\n", "Dos");  // never saved

  // Cancel at the first question: the program stays, nothing is saved.
  driver.Answer(IDCANCEL);
  EXPECT_FALSE(editor->QueryClose());
  EXPECT_EQ(driver.Texts(), (std::vector<std::string>{"¿Desea guardar los cambios de Uno?"}));
  EXPECT_FALSE(one.Saved());

  // No, then Cancel at the second.
  driver.Clear();
  // No lets the close go on but saves nothing and does not mark the project as saved, so Uno is
  // asked about again in the next round.
  driver.Answer(IDNO);
  driver.Answer(IDCANCEL);
  EXPECT_FALSE(editor->QueryClose());
  EXPECT_EQ(driver.Texts(), (std::vector<std::string>{"¿Desea guardar los cambios de Uno?",
                                                      "¿Desea guardar los cambios de Dos?"}));

  // Yes to both: the one with a file is saved there, the other where the user says.
  driver.Clear();
  driver.Answer(IDYES);
  driver.Answer(IDYES);
  // Only Dos needs a file name, having none; Uno is written to the file it already has.
  driver.AnswerFile(dir.path() + "Dos.vba");
  EXPECT_TRUE(editor->QueryClose());
  EXPECT_TRUE(one.Saved());
  EXPECT_TRUE(two.Saved());
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "Dos.vba"));
  EXPECT_EQ(driver.Count(), 2u) << "saved projects are not asked about";

  // Yes with the file dialog cancelled: the program must not end.
  two.VBComponents().Item(1).CodeModule().InsertLines(1, "' again");
  VBProject& three = Project("", "Tres");
  (void)three;
  driver.Clear();
  // No is for Dos, edited again just above; Yes is for Tres, which has no file and so opens the
  // dialog that is cancelled. A save that did not happen counts like Cancel.
  driver.Answer(IDNO);
  driver.Answer(IDYES);
  driver.CancelCommonDialog();
  EXPECT_FALSE(editor->QueryClose());

  // No to every one: the program may end.
  driver.Clear();
  // Answers every box alike, so the test need not know how many projects are asked about.
  driver.SetResponder([](const orv::MessageBoxRequest&) { return IDNO; });
  EXPECT_TRUE(editor->QueryClose());
}

TEST_F(EditorVbaTest, NewProjectOffersTheThreeKindsToTheHost) {
  editor->SetVisible(true);
  std::vector<int> kinds;
  editor->SetNewProjectHook([&](int kind) { kinds.push_back(kind); });
  orv::ScriptedMenuDriver menus;
  orv::ScopedMenuDriver useMenus(menus);
  // The first click takes the second item, 0x101, which reaches the hook as kind 1, counted from
  // 0. The second click closes the menu with 0, and the hook is not called.
  menus.Choose(0x101);
  menus.Choose(0);
  Menu("File").Item("New Project").Execute();
  Menu("File").Item("New Project").Execute();
  EXPECT_EQ(kinds, (std::vector<int>{1}));
  ASSERT_EQ(menus.History().size(), 2u);
  EXPECT_EQ(menus.History()[0].items.size(), 3u);
}

TEST_F(EditorVbaTest, InsertAndRemoveModulesOfTheActiveProject) {
  VBProject& p = Project("Sub A()\nEnd Sub\n");
  editor->SetVisible(true);
  Menu("Insert").Item("Class Module").Execute();
  Menu("Insert").Item("Module").Execute();
  ASSERT_EQ(p.VBComponents().Count(), 3);
  // New components go to the end, so the class is at 2 and the module at 3; the last one inserted
  // becomes the current module.
  EXPECT_EQ(p.VBComponents().Item(2).Type(), ComponentType::ClassModule);
  EXPECT_EQ(editor->Window()->GetModuloActual(), &p.VBComponents().Item(3));

  // Remove works on the current module and asks first: No leaves all three, Yes leaves two.
  driver.Answer(IDNO);
  Menu("File").Item("Remove").Execute();
  EXPECT_EQ(p.VBComponents().Count(), 3);
  driver.Answer(IDYES);
  Menu("File").Item("Remove").Execute();
  EXPECT_EQ(p.VBComponents().Count(), 2);
}

TEST_F(EditorVbaTest, OpenProjectOpensAFileOnceAndRefusesADamagedOne) {
  {
    // The braces end the life of this reference along with the project, which is removed so that
    // the file can be opened from disk.
    VBProject& p = Project("Sub A()\nEnd Sub\n");
    p.SaveAs(dir.path() + "MiMedia.vba");
    editor->Vbe().VBProjects().Remove(p);
  }
  orv::test::WriteFile(dir.path() + "roto.vba", "not a project");
  editor->SetVisible(true);
  driver.AnswerFile(dir.path() + "MiMedia.vba");
  VBProject* opened = editor->OpenProject();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->Name(), "MiMedia");
  driver.AnswerFile(dir.path() + "MiMedia.vba");
  // A file already open gives back the project that holds it, so edits are not split between two
  // copies.
  EXPECT_EQ(editor->OpenProject(), opened);
  // The comparison must be of files, not of path texts: "./" makes the text differ while the file
  // is the same.
  driver.AnswerFile(dir.path() + "./MiMedia.vba");  // the same file by another path
  EXPECT_EQ(editor->OpenProject(), opened);
  EXPECT_EQ(editor->Vbe().VBProjects().Count(), 1);
  EXPECT_EQ(Menu("File").Item("Save ").ShownCaption(), "Save MiMedia.vba");

  driver.AnswerFile(dir.path() + "roto.vba");
  driver.Answer(IDOK);
  // The damaged file is reported in a box that names it and adds no project. Its contents are read
  // back below to show that the attempt wrote nothing into it.
  EXPECT_EQ(editor->OpenProject(), nullptr);
  EXPECT_NE(driver.LastText().find("roto.vba"), std::string::npos);
  EXPECT_EQ(orv::test::ReadFile(dir.path() + "roto.vba"), "not a project");
}

TEST_F(EditorVbaTest, MakeWritesTheLibraryAtTheBuildFileName) {
  VBProject& p = Project("Sub A()\nEnd Sub\n");
  // The path comes from the project, so Make needs no dialog, and it also works without a window
  // having been shown.
  p.SetBuildFileName(dir.path() + "MIMEDIA.DLL");
  EXPECT_TRUE(editor->Make());
  EXPECT_TRUE(std::filesystem::exists(dir.path() + "MIMEDIA.DLL"));
}

TEST_F(EditorVbaTest, TheWindowIsATopLevelWindowOfItsOwnNotOwnedByTheProgram) {
  CWnd programa;
  ASSERT_TRUE(programa.CreateEx(0, nullptr, "Orvantis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
  editor->SetHostWindow(&programa);
  editor->SetVisible(true);
  CVentanaEditor* w = editor->Window();
  ASSERT_NE(w, nullptr);
  // Both are checked because Windows tells them apart: a window without a parent may still have an
  // owner, and an owned window is hidden when its owner is minimised.
  EXPECT_EQ(::GetParent(w->GetSafeHwnd()), nullptr);
  EXPECT_EQ(::GetWindow(w->GetSafeHwnd(), GW_OWNER), nullptr);
  // Minimised, it goes alone.
  w->SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  EXPECT_TRUE(w->IsIconic());
  EXPECT_FALSE(programa.IsIconic());
  EXPECT_TRUE(programa.IsWindowVisible());
  // The editor was given a pointer to this window, so it goes first, while the window still
  // exists.
  editor.reset();
  programa.DestroyWindow();
}

TEST_F(EditorVbaTest, WhateverShowsUserCodeBringsTheWindowBackToTheFrontWithTheKeyboardInTheCode) {
  CWnd programa;
  ASSERT_TRUE(programa.CreateEx(0, nullptr, "Orvantis", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, 0));
  editor->SetHostWindow(&programa);
  VBProject& p = Project("Sub A()\n  x = 1\n  y = 2\nEnd Sub\n");
  struct Caso {
    const char* nombre;
    std::function<void()> mostrar;
  };
  // The order matters for the first entry: no window exists yet, so ShowCode has to make it. The
  // two Mark calls also return whether they found the place.
  const Caso casos[] = {
      {"ShowCode", [&] { editor->ShowCode(p.VBComponents().Item(1)); }},
      {"SetVisible", [&] { editor->SetVisible(true); }},
      {"MarkCompileError", [&] { EXPECT_TRUE(editor->MarkCompileError("MiMedia", "Module1", 2, "x")); }},
      {"MarkRunTimeError", [&] { EXPECT_TRUE(editor->MarkRunTimeError("MiMedia", "Module1", "A", 3, "Overflow")); }},
  };
  for (const Caso& caso : casos) {
    for (const bool minimizado : {false, true}) {
      SCOPED_TRACE(std::string(caso.nombre) + (minimizado ? ", minimised" : ", behind the program"));
      // The test for null covers the time before the first call; by the first minimised round the
      // window has been made.
      if (CVentanaEditor* w = editor->Window(); w && minimizado) w->ShowWindow(SW_MINIMIZE);
      // Without this the editor might still be active from the round before, and a call that did
      // nothing would pass.
      programa.SetFocus();  // the user works in the program
      ASSERT_EQ(CWnd::GetActiveWindow(), &programa);
      caso.mostrar();
      CVentanaEditor* w = editor->Window();
      ASSERT_NE(w, nullptr);
      EXPECT_TRUE(w->IsWindowVisible());
      EXPECT_FALSE(w->IsIconic());
      EXPECT_EQ(CWnd::GetActiveWindow(), w);
      ASSERT_NE(w->GetPanelActivo(), nullptr);
      // It is not enough that the window is active: the keyboard has to be in the code pane, so
      // that typing goes into the code.
      EXPECT_EQ(::GetFocus(), w->GetPanelActivo()->GetSafeHwnd());
    }
  }
  // A project the editor does not hold shows nothing and leaves the window where it is.
  programa.SetFocus();
  // An unknown project is refused before anything is shown, so the user is not taken away from the
  // program.
  EXPECT_FALSE(editor->MarkRunTimeError("Otro", "", "A", 3, "x"));
  EXPECT_EQ(CWnd::GetActiveWindow(), &programa);
  editor.reset();
  programa.DestroyWindow();
}

TEST_F(EditorVbaTest, OpenProjectAndSaveAsOfANewProjectStartInTheHostsProjectsFolder) {
  std::filesystem::create_directories(dir.path() + "Indicadores");
  // The folder is given with a slash at its end, and the editor has to join file names to it
  // without doubling that slash.
  editor->SetProjectsFolderHook([this] { return dir.path() + "Indicadores/"; });
  editor->SetVisible(true);
  driver.CancelCommonDialog();
  EXPECT_EQ(editor->OpenProject(), nullptr);
  Project("Sub A()\nEnd Sub\n");
  driver.CancelCommonDialog();
  EXPECT_FALSE(editor->SaveAs());
  // Cancelled dialogs are recorded too, so what each one proposed can be read afterwards.
  const auto dialogs = driver.CommonDialogs();
  ASSERT_EQ(dialogs.size(), 2u);
  // The last character is cut off before comparing, as it is the separator at the end of the
  // folder.
  EXPECT_EQ(dialogs[0].initialFolder.substr(0, dialogs[0].initialFolder.size() - 1), dir.path() + "Indicadores");
  // For a project without a file the proposal is a whole path: the folder, the project's name and
  // ".vba".
  EXPECT_EQ(dialogs[1].fileName, dir.path() + "Indicadores/MiMedia.vba");
}

TEST_F(EditorVbaTest, ACompileErrorOfTheHostsBuildPutsTheCaretOnItsLine) {
  Project("Sub A()\n  x = 1\n  y = 2\n  z = \nEnd Sub\n");
  EXPECT_TRUE(editor->MarkCompileError("MiMedia", "Module1", 4, "Se esperaba una expresión"));
  CVentanaEditor* w = editor->Window();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(editor->Visible());
  CPanelCodigo* panel = w->GetPanelActivo();
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->GetLinea(), 4);
  EXPECT_EQ(panel->GetLineaMarcada(), 4);
  // Find gives -1 when the text is absent; the check leaves the rest of the message free.
  EXPECT_NE(w->GetTextoEstado().Find("Se esperaba una expresión"), -1);
  // The project is known but the module is not, which is refused as well.
  EXPECT_FALSE(editor->MarkCompileError("MiMedia", "NoEsta", 1, "x"));
  // Replaces the error message in the status bar rather than adding to it.
  editor->SetStatusText("Generado C:/MIMEDIA.DLL");
  EXPECT_EQ(w->GetTextoEstado(), "Generado C:/MIMEDIA.DLL");
}

}  // namespace
}  // namespace orv::vbaeditor
