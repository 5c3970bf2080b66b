// The kit's workspace: the bars' state through the profile, the keyboard manager's tables,
// context menus, user tools, the mouse manager and the clean-up.
#include "kit_fixture.h"

#include "profile/profile.h"
#include "ui/core/qtwindow.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <fstream>

using namespace kittest;

namespace {

// Exercises what the kit's workspace keeps from one frame to the next, and the managers reached
// through it. The persistence tests build a frame, change something, close it so that the state
// goes to the profile, then load again and compare. m_workspace and its managers outlive the
// frame, so tests reset them in memory before loading; otherwise a match would prove nothing about
// the profile. Commands are checked through Log() only after the pending messages have been
// pumped.
class WorkspaceTest : public KitTest {
protected:
  // Closes the kit frame as the user would (the workspace saves its state).
  void CloseFrame() {
    m_kit->SendMessage(WM_CLOSE);
    orv::PumpPendingMessages();
    DropQuit();
    // The frame is gone once the close has been pumped, so a test must call MakeKitFrame again
    // before it uses m_kit.
    m_kit = nullptr;
  }
  // Lists one id per button in bar order, separators included, so equal vectors mean the same
  // commands in the same places. Texts are not covered and need their own check.
  std::vector<UINT> Ids(const CBCGToolBar& bar) const {
    std::vector<UINT> ids;
    for (int i = 0; i < bar.GetCount(); ++i) ids.push_back(bar.GetItemID(i));
    return ids;
  }
  // Sends a key through the pre-translation tree as the message loop would and returns whether a
  // window took it. WM_KEYDOWN carries no modifiers, so the simulated Ctrl state must be set
  // before the walk and released after it, or it would leak into the next key. A key nobody takes
  // is not dispatched further.
  static bool PressKey(CWnd* frame, UINT vk, bool control) {
    orv::SetKeyDown(VK_CONTROL, control);
    MSG msg{frame->GetSafeHwnd(), WM_KEYDOWN, vk, 1, 0, {}};
    const bool taken = CWnd::WalkPreTranslateTree(frame->GetSafeHwnd(), &msg);
    orv::SetKeyDown(VK_CONTROL, false);
    orv::PumpPendingMessages();
    return taken;
  }
};

TEST_F(WorkspaceTest, TheBarsComeBackAsTheUserLeftThem) {
  ASSERT_NE(MakeKitFrame(), nullptr);
  EXPECT_EQ(m_workspace->m_preloads, 1);
  EXPECT_FALSE(m_workspace->IsStateExists());
  m_kit->ShowControlBar(&m_kit->m_dibujo, FALSE, FALSE);
  // One button goes and another comes, so the count stays at the resource's 6. Only the ids and
  // the text can show that the user's buttons were restored.
  m_kit->m_principal.RemoveButton(m_kit->m_principal.CommandToIndex(ID_KIT_SIN));
  m_kit->m_principal.InsertButton(CBCGToolbarButton(ID_KIT_MARCADO, -1, "Marcar"), 0);
  CBCGToolBar* user = m_kit->CreateNewToolBar("Mis botones");
  ASSERT_NE(user, nullptr);
  user->InsertButton(CBCGToolbarButton(ID_KIT_UNO, -1));
  m_kit->DockControlBar(&m_kit->m_principal, AFX_IDW_DOCKBAR_LEFT);
  m_kit->DockControlBarLeftOf(user, &m_kit->m_menuBar);
  // Copied before the close, because the bar is destroyed with its frame.
  const std::vector<UINT> principal = Ids(m_kit->m_principal);
  CloseFrame();
  EXPECT_TRUE(m_workspace->IsStateExists());

  ASSERT_NE(MakeKitFrame(), nullptr);
  EXPECT_EQ(m_workspace->m_preloads, 1);  // registered once
  EXPECT_FALSE(m_kit->m_dibujo.IsVisible());
  EXPECT_TRUE(m_kit->m_principal.IsVisible());
  EXPECT_EQ(Ids(m_kit->m_principal), principal);
  EXPECT_EQ(m_kit->m_principal.GetButtonText(0), "Marcar");
  EXPECT_EQ(m_kit->GetDockSide(&m_kit->m_principal), AFX_IDW_DOCKBAR_LEFT);
  CBCGToolBar* again = m_kit->GetUserBarByIndex(0);
  ASSERT_NE(again, nullptr);
  CString caption;
  again->GetWindowText(caption);
  EXPECT_EQ(caption, "Mis botones");
  EXPECT_EQ(Ids(*again), std::vector<UINT>{ID_KIT_UNO});
  const auto top = m_kit->GetDockRows(AFX_IDW_DOCKBAR_TOP);
  ASSERT_FALSE(top.empty());
  EXPECT_EQ(top[0], (std::vector<CControlBar*>{again, &m_kit->m_menuBar}));
  // The restored buttons work like the resource's.
  Idle();
  CRect r;
  m_kit->m_principal.GetItemRect(0, &r);
  Click(&m_kit->m_principal, r);
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:marcado"});
}

TEST_F(WorkspaceTest, UnreadableStateLeavesTheProgramsBars) {
  ASSERT_NE(MakeKitFrame(), nullptr);
  m_kit->ShowControlBar(&m_kit->m_dibujo, FALSE, FALSE);
  CloseFrame();
  // The valid state, with the Dibujo bar hidden, is the raw material for the truncated block
  // below.
  std::vector<BYTE> good;
  const CString section = m_workspace->GetRegSectionPath("Barras");
  ASSERT_TRUE(orv::AppProfile().GetProfileBinary(section, "Estado", good));
  // A block cut short and one of another version are refused as a whole.
  for (const std::vector<BYTE>& bad :
       {std::vector<BYTE>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
        std::vector<BYTE>{7, 0, 0, 0, 1, 0, 0, 0}, std::vector<BYTE>{1, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F}}) {
    // Written before the frame is made, since making the frame loads the state.
    ASSERT_TRUE(orv::AppProfile().WriteProfileBinary(section, "Estado", bad.data(), static_cast<UINT>(bad.size())));
    ASSERT_NE(MakeKitFrame(), nullptr);
    // The first half of the valid block comes from a state that hides this bar. Finding it visible
    // shows that a refused block is not applied in part.
    EXPECT_TRUE(m_kit->m_dibujo.IsVisible());
    EXPECT_EQ(m_kit->m_principal.GetCount(), 6);
    EXPECT_FALSE(m_workspace->LoadState(m_kit));
    m_kit->DestroyWindow();
    orv::PumpPendingMessages();
    DropQuit();
  }
  // The last pass leaves m_kit pointing at a destroyed frame.
  m_kit = nullptr;
}

TEST_F(WorkspaceTest, ButtonsThatCannotBeReadLeaveOnlyTheirBarAlone) {
  ASSERT_NE(MakeKitFrame(), nullptr);
  m_kit->m_principal.RemoveButton(0);
  m_kit->ShowControlBar(&m_kit->m_dibujo, FALSE, FALSE);
  // Taken with the main bar down to 5 buttons and the other bar hidden, so both differ from a
  // fresh frame and the checks below can tell stored state from the program's own.
  const std::vector<BYTE> block = orv::SaveBarState(m_kit);
  std::vector<BYTE> bytes = block;
  // The first stored button (of the main bar) names a class the program does not know.
  const std::string name = "CBCGToolbarButton";
  // Changing the second letter gives "CXCGToolbarButton". The length stays the same, so the rest
  // of the block still lines up and only the class lookup fails.
  const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
  ASSERT_NE(at, bytes.end());
  *(at + 1) = 'X';
  // The close has to come before the write: it saves the frame's own state and would overwrite the
  // altered block.
  CloseFrame();
  const CString section = m_workspace->GetRegSectionPath("Barras");
  ASSERT_TRUE(orv::AppProfile().WriteProfileBinary(section, "Estado", bytes.data(), static_cast<UINT>(bytes.size())));
  ASSERT_NE(MakeKitFrame(), nullptr);
  // 6 is the resource's count; the stored bar had 5.
  EXPECT_EQ(m_kit->m_principal.GetCount(), 6);  // its own buttons
  EXPECT_FALSE(m_kit->m_dibujo.IsVisible());    // the rest was applied
}

TEST_F(WorkspaceTest, TheUsersKeysReplaceTheTablesAndComeBack) {
  ASSERT_NE(MakeKitFrame(), nullptr);
  CBCGKeyboardManager* keys = m_workspace->GetKeyboardManager();
  CString text;
  ASSERT_TRUE(keys->FindDefaultAccelerator(ID_KIT_UNO, text, m_kit));
  EXPECT_EQ(text, "Ctrl+U");
  EXPECT_TRUE(PressKey(m_kit, 'U', true));
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:uno"});
  // VK_F1 + 11 is VK_F12 (0x70 + 0x0B = 0x7B). This table replaces the frame's table and is not
  // merged with it, so Ctrl+U, which it lacks, stops working.
  const ACCEL mine[] = {{FVIRTKEY | FCONTROL, 'K', static_cast<WORD>(ID_KIT_UNO)},
                        {FVIRTKEY | FCONTROL | FSHIFT, VK_F1 + 11, static_cast<WORD>(ID_KIT_MARCADO)}};
  ASSERT_TRUE(keys->UpdateAcellTable(nullptr, mine, 2, m_kit));
  Log().clear();
  EXPECT_FALSE(PressKey(m_kit, 'U', true));
  EXPECT_TRUE(PressKey(m_kit, 'K', true));
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:uno"});
  ASSERT_TRUE(keys->FindDefaultAccelerator(ID_KIT_MARCADO, text, m_kit));
  EXPECT_EQ(text, "Ctrl+Mayús+F12");
  // A document template's table: its windows, also those opened later, use the user's keys.
  const ACCEL nota[] = {{FVIRTKEY | FCONTROL, 'J', static_cast<WORD>(ID_KIT_UNO)}};
  ASSERT_TRUE(keys->UpdateAcellTable(NotaTemplate(), nota, 1));
  ASSERT_NE(NotaTemplate()->OpenDocumentFile(nullptr), nullptr);
  ASSERT_TRUE(keys->FindDefaultAccelerator(ID_KIT_UNO, text, m_kit->MDIGetActive()));
  EXPECT_EQ(text, "Ctrl+J");
  Log().clear();
  // The key goes to the frame, yet Ctrl+J is only in the template's table: the active child's keys
  // are consulted too.
  EXPECT_TRUE(PressKey(m_kit, 'J', true));
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:uno"});
  // The tables are saved with the workspace and set again at the next start.
  CloseFrame();
  // The manager still holds the user's tables after the close. Emptying it first means Ctrl+K can
  // only come back from the profile.
  keys->ResetAll();
  ASSERT_NE(MakeKitFrame(), nullptr);
  Log().clear();
  EXPECT_TRUE(PressKey(m_kit, 'K', true));
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:uno"});
  // Resetting gives back the program's keys.
  keys->ResetAll();
  EXPECT_FALSE(PressKey(m_kit, 'K', true));
  EXPECT_TRUE(PressKey(m_kit, 'U', true));
  // A table with too many keys, or none given, is refused.
  EXPECT_FALSE(keys->UpdateAcellTable(IDR_KIT, nullptr, 3));
  // The u suffix selects the overload taking a resource id; a plain 0 would convert equally well
  // to a null template pointer and make the call ambiguous.
  EXPECT_FALSE(keys->UpdateAcellTable(0u, mine, 1));
}

TEST_F(WorkspaceTest, KeyTexts) {
  // The command is 0 throughout because the text depends only on the flags and the key. An entry
  // without FVIRTKEY holds a character, and 'a' is shown as "A".
  const struct {
    ACCEL accel;
    const char* text;
  } cases[] = {
      {{FVIRTKEY | FALT, 'P', 0}, "Alt+P"},
      {{FVIRTKEY | FCONTROL, VK_F1 + 11, 0}, "Ctrl+F12"},
      {{FVIRTKEY, VK_DELETE, 0}, "Supr"},
      {{FVIRTKEY | FSHIFT, VK_INSERT, 0}, "Mayús+Insert"},
      {{FVIRTKEY | FCONTROL | FALT, 'R', 0}, "Ctrl+Alt+R"},
      {{0, 'a', 0}, "A"},
      {{FVIRTKEY, VK_NUMPAD0 + 5, 0}, "Num 5"},
  };
  for (const auto& c : cases) EXPECT_EQ(CBCGKeyboardManager::KeyText(c.accel), c.text) << c.text;
}

TEST_F(WorkspaceTest, ContextMenusShowTheFirstPopupOfARegisteredMenu) {
  ASSERT_NE(MakeKitFrame(), nullptr);
  CBCGContextMenuManager* menus = m_workspace->GetContextMenuManager();
  EXPECT_FALSE(menus->AddMenu("Nada", 9998));
  EXPECT_EQ(menus->GetMenuNames(), std::vector<CString>{"Contexto"});
  UINT id = 0;
  EXPECT_EQ(menus->GetMenuByName("Contexto", &id), menus->GetMenuById(IDR_KIT_CONTEXTO));
  EXPECT_EQ(id, IDR_KIT_CONTEXTO);
  // The answer is set beforehand, because the pop-up has already returned its choice when
  // ShowPopupMenu comes back.
  m_menus.Choose(ID_KIT_MARCADO);
  EXPECT_TRUE(m_workspace->ShowPopupMenu(IDR_KIT_CONTEXTO, CPoint(40, 50), m_kit));
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:marcado"});
  const auto shown = m_menus.History();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].point, CPoint(40, 50));
  ASSERT_EQ(shown[0].items.size(), 2u);
  EXPECT_EQ(shown[0].items[0].text, "Uno");
  // The check of the update shows in the menu.
  EXPECT_EQ(shown[0].items[1].state & MF_CHECKED, 0u);
  EXPECT_FALSE(m_workspace->ShowPopupMenu(9998, CPoint(0, 0), m_kit));
  // Tracking returns the choice without sending it.
  Log().clear();
  m_menus.Choose(ID_KIT_UNO);
  // ShowPopupMenu takes the registered id and finds the first pop-up itself; here the caller must
  // pass that pop-up.
  EXPECT_EQ(menus->TrackPopupMenu(::GetSubMenu(menus->GetMenuById(IDR_KIT_CONTEXTO), 0), 1, 1, m_kit), ID_KIT_UNO);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Log().empty());
}

TEST_F(WorkspaceTest, UserToolsFillTheMenuAndRunTheirPrograms) {
  ASSERT_NE(MakeKitFrame(), nullptr);
  CBCGUserToolsManager* tools = m_workspace->GetUserToolsManager();
  CBCGUserTool* shell = tools->CreateNewTool();
  ASSERT_NE(shell, nullptr);
  shell->m_strLabel = "Escribir";
  shell->m_strCommand = "sh";
  // The double quotes make the whole script one argument for -c; the single quotes are left for
  // the shell, as the file name has spaces. The name is relative, so finding the file in the
  // scratch directory also proves the initial directory was used.
  shell->m_strArguments = "-c \"echo hecho > 'salida del tool.txt'\"";
  shell->m_strInitialDirectory = scratch_.path().c_str();
  CBCGUserTool* missing = tools->CreateNewTool();
  missing->m_strLabel = "Falta";
  missing->m_strCommand = "programa-que-no-existe";
  ASSERT_NE(tools->CreateNewTool(), nullptr);
  EXPECT_EQ(tools->CreateNewTool(), nullptr);  // three commands only
  tools->RemoveTool(tools->GetUserTools()[2]);
  EXPECT_EQ(shell->GetCommandId(), ID_KIT_TOOL_FIRST);
  // The placeholder of the Tools menu became one item per tool.
  m_menus.Choose(ID_KIT_TOOL_FIRST);
  m_kit->m_menuBar.OpenItem(2);
  orv::PumpPendingMessages();
  const auto shown = m_menus.History();
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_GE(shown[0].items.size(), 2u);
  EXPECT_EQ(shown[0].items[0].text, "Escribir");
  EXPECT_EQ(shown[0].items[0].id, ID_KIT_TOOL_FIRST);
  EXPECT_EQ(shown[0].items[1].text, "Falta");
  EXPECT_EQ(shown[0].items[0].state & MF_GRAYED, 0u);
  const QString out = QDir(QString::fromUtf8(scratch_.path().c_str())).filePath("salida del tool.txt");
  // The tool runs as a separate process, so its file may appear after the command returns. The
  // test polls every 20 ms and gives up after 10 s.
  QElapsedTimer waited;
  waited.start();
  while (!QFile::exists(out) && waited.elapsed() < 10000) QThread::msleep(20);
  ASSERT_TRUE(QFile::exists(out));
  // A program that cannot start is reported.
  m_boxes.Clear();
  EXPECT_FALSE(tools->InvokeTool(ID_KIT_TOOL_FIRST + 1));
  EXPECT_EQ(m_boxes.LastText(), "No se pudo ejecutar \"programa-que-no-existe\".");
  EXPECT_FALSE(tools->InvokeTool(ID_KIT_TOOL_LAST));
  // Moving changes the commands; the list is kept with the workspace.
  EXPECT_TRUE(tools->MoveToolDown(shell));
  // A tool's command follows its place in the list: moving from index 0 to 1 adds one to the id,
  // and the other tool takes the first.
  EXPECT_EQ(shell->GetCommandId(), ID_KIT_TOOL_FIRST + 1);
  CloseFrame();
  // The tools are created anew by LoadState, so the shell and missing pointers must not be used
  // from here on.
  tools->RemoveAllTools();
  ASSERT_TRUE(tools->LoadState(m_workspace->GetRegSectionPath("Herramientas")));
  ASSERT_EQ(tools->GetUserTools().size(), 2u);
  EXPECT_EQ(tools->GetUserTools()[1]->m_strArguments, "-c \"echo hecho > 'salida del tool.txt'\"");
  EXPECT_EQ(tools->FindTool(ID_KIT_TOOL_FIRST)->m_strLabel, "Falta");
}

TEST_F(WorkspaceTest, ViewsKeepTheirDoubleClickCommands) {
  ASSERT_NE(MakeKitFrame(), nullptr);
  CBCGMouseManager* mouse = m_workspace->GetMouseManager();
  // Id 100 and the name "Graficador" are already registered, and a repeat of either one is enough
  // for a refusal.
  EXPECT_FALSE(mouse->AddView(100, "Otra"));
  EXPECT_FALSE(mouse->AddView(101, "Graficador"));
  EXPECT_EQ(mouse->GetViewIdByName("Graficador"), 100);
  EXPECT_EQ(mouse->GetViewIconId(100), 100u);
  EXPECT_TRUE(mouse->SetCommandForDblClick(100, ID_KIT_UNO));
  EXPECT_FALSE(mouse->SetCommandForDblClick(5, ID_KIT_UNO));
  CloseFrame();
  // Clears the command in memory, so the value checked below must have been loaded with the new
  // frame.
  mouse->SetCommandForDblClick(100, 0);
  ASSERT_NE(MakeKitFrame(), nullptr);
  EXPECT_EQ(mouse->GetViewDblClickCommand(100), ID_KIT_UNO);
}

TEST_F(WorkspaceTest, TheCleanUpReleasesTheKitsObjects) {
  CBCGVisualManager::SetDefaultManager(RUNTIME_CLASS(CBCGVisualManagerXP));
  CBCGVisualManagerXP::SetLook2000(TRUE);
  EXPECT_TRUE(CBCGVisualManager::GetInstance()->IsKindOf(RUNTIME_CLASS(CBCGVisualManagerXP)));
  BCGCBCleanUp();
  // After the clean-up these getters return null, so code that may run later has to check them.
  EXPECT_EQ(m_workspace->GetContextMenuManager(), nullptr);
  EXPECT_EQ(m_workspace->GetUserToolsManager(), nullptr);
  EXPECT_EQ(CBCGToolBar::GetImages()->GetCount(), 0);
  EXPECT_EQ(CBCGToolBar::GetCmdImage(ID_KIT_UNO), -1);
  // GetInstance still supplies a manager after the clean-up, but no longer of the class set as
  // default above.
  EXPECT_FALSE(CBCGVisualManager::GetInstance()->IsKindOf(RUNTIME_CLASS(CBCGVisualManagerXP)));
}

}  // namespace
