// Command routing through view, document, template, frame and application, and the update of
// menu items, indicators and commands through CCmdUI.
#include "doc_fixture.h"

#include "ui/core/qtwindow.h"

using namespace doctest;

namespace {

class RoutingTest : public DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_NE(MakeMainFrame(), nullptr);
    doc = static_cast<CNotaDoc*>(NotaTemplate()->OpenDocumentFile(nullptr));
    ASSERT_NE(doc, nullptr);
    Log().clear();
  }
  // The menu as it stands after WM_INITMENUPOPUP of the "&Nota" pop-up.
  CMenu* OpenNotaMenu() {
    CMenu* bar = m_main->GetMenu();
    CMenu* popup = bar ? bar->GetSubMenu(1) : nullptr;
    if (popup) m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup->GetSafeHmenu()), 1);
    return popup;
  }
  static UINT State(CMenu* menu, UINT id) { return menu->GetMenuState(id, MF_BYCOMMAND); }

  CNotaDoc* doc = nullptr;
};

TEST_F(RoutingTest, MenuCommandsReachEachTargetOfTheRouting) {
  const struct {
    UINT id;
    const char* handler;
  } cases[] = {
      {ID_NOTA_MARCAR, "vista:marcar"}, {ID_NOTA_BORRAR, "doc:borrar"},
      {ID_NOTA_PLANTILLA, "plantilla"}, {ID_MARCO, "marco"},
      {ID_APLICACION, "aplicacion"},
  };
  for (const auto& c : cases) {
    Log().clear();
    m_main->SendMessage(WM_COMMAND, MAKEWPARAM(c.id, 0), 0);
    EXPECT_EQ(Log(), std::vector<std::string>{c.handler}) << c.id;
  }
  Log().clear();
  EXPECT_EQ(m_main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_SIN_MANEJADOR, 0), 0), 0);
  EXPECT_TRUE(Log().empty());
}

TEST_F(RoutingTest, TheActiveChildsViewIsAskedBeforeTheFrameAndTheApplication) {
  // Two documents: the command reaches the active one only.
  auto* second = static_cast<CNotaDoc*>(NotaTemplate()->OpenDocumentFile(nullptr));
  ASSERT_NE(second, nullptr);
  m_main->SendMessage(WM_COMMAND, ID_NOTA_MARCAR, 0);
  EXPECT_TRUE(second->IsModified());
  EXPECT_FALSE(doc->IsModified());
  POSITION pos = doc->GetFirstViewPosition();
  m_main->MDIActivate(doc->GetNextView(pos)->GetParentFrame());
  m_main->SendMessage(WM_COMMAND, ID_NOTA_MARCAR, 0);
  EXPECT_TRUE(doc->IsModified());
}

TEST_F(RoutingTest, PopupItemsTakeTheStateTheirHandlersAsk) {
  CMenu* popup = OpenNotaMenu();
  ASSERT_NE(popup, nullptr);
  EXPECT_FALSE(State(popup, ID_NOTA_MARCAR) & (MF_GRAYED | MF_CHECKED));
  CString text;
  popup->GetMenuString(ID_NOTA_MARCAR, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "&Marcar");
  EXPECT_TRUE(State(popup, ID_SIN_MANEJADOR) & MF_GRAYED);      // no handler anywhere
  EXPECT_TRUE(State(popup, ID_VISTA_DESACTIVADA) & MF_GRAYED);  // disabled by its update handler
  EXPECT_FALSE(State(popup, ID_APLICACION) & MF_GRAYED);        // the application handles it

  doc->SetModifiedFlag();
  popup = OpenNotaMenu();
  EXPECT_TRUE(State(popup, ID_NOTA_MARCAR) & MF_CHECKED);
  popup->GetMenuString(ID_NOTA_MARCAR, text, MF_BYCOMMAND);
  EXPECT_EQ(text, "&Marcada");
  // The pop-up "&Más" follows its first command, which is enabled.
  EXPECT_FALSE(popup->GetMenuState(7, MF_BYPOSITION) & MF_GRAYED);
}

TEST_F(RoutingTest, WithoutAutomaticEnablingItemsWithoutHandlersStayEnabled) {
  m_main->m_bAutoMenuEnable = FALSE;
  CMenu* popup = OpenNotaMenu();
  EXPECT_FALSE(State(popup, ID_SIN_MANEJADOR) & MF_GRAYED);
}

TEST_F(RoutingTest, ACommandItsUpdateHandlerDisabledIsIgnored) {
  m_main->SendMessage(WM_COMMAND, MAKEWPARAM(ID_VISTA_DESACTIVADA, 0), 0);
  EXPECT_TRUE(Log().empty());
  // A control's notification with the same id is not a menu command and is not blocked.
  CView* view = m_main->MDIGetActive()->GetActiveView();
  view->SendMessage(WM_COMMAND, MAKEWPARAM(ID_VISTA_DESACTIVADA, 0), 0);
  EXPECT_EQ(Log(), std::vector<std::string>{"vista:desactivada"});
}

TEST_F(RoutingTest, AcceleratorsOfTheMainFrameSendTheirCommands) {
  CView* view = m_main->MDIGetActive()->GetActiveView();
  orv::SetKeyDown(VK_CONTROL, true);
  MSG msg{view->GetSafeHwnd(), WM_KEYDOWN, 'M', 1, 0, {}};
  EXPECT_TRUE(CWnd::WalkPreTranslateTree(m_main->GetSafeHwnd(), &msg));
  EXPECT_EQ(Log(), std::vector<std::string>{"vista:marcar"});
  // The disabled command's accelerator is taken but does nothing.
  Log().clear();
  MSG disabled{view->GetSafeHwnd(), WM_KEYDOWN, 'D', 1, 0, {}};
  EXPECT_TRUE(CWnd::WalkPreTranslateTree(m_main->GetSafeHwnd(), &disabled));
  EXPECT_TRUE(Log().empty());
  orv::SetKeyDown(VK_CONTROL, false);
  MSG plain{view->GetSafeHwnd(), WM_KEYDOWN, 'M', 1, 0, {}};
  EXPECT_FALSE(CWnd::WalkPreTranslateTree(m_main->GetSafeHwnd(), &plain));
}

TEST_F(RoutingTest, TheStatusBarToggleIsCheckedWhileTheBarShowsAndHidesIt) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(m_main));
  const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS};
  ASSERT_TRUE(status.SetIndicators(indicators, 2));
  m_main->RecalcLayout();
  CMenu* ver = CMenu::FromHandle(::GetSubMenu(m_main->m_hMenuDefault, 1));  // "&Ver"
  ASSERT_NE(ver, nullptr);
  ASSERT_NE(ver->GetMenuState(ID_VIEW_STATUS_BAR, MF_BYCOMMAND), 0xFFFFFFFFu);
  // The child frame answers first; its own bar list has no status bar, so it lets the main
  // frame decide.
  m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(ver->GetSafeHmenu()), 1);
  EXPECT_TRUE(ver->GetMenuState(ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
  m_main->SendMessage(WM_COMMAND, ID_VIEW_STATUS_BAR, 0);
  EXPECT_FALSE(status.IsWindowVisible());
  m_main->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(ver->GetSafeHmenu()), 1);
  EXPECT_FALSE(ver->GetMenuState(ID_VIEW_STATUS_BAR, MF_BYCOMMAND) & MF_CHECKED);
  status.DestroyWindow();
}

TEST_F(RoutingTest, IdleTimeUpdatesTheIndicatorsOfTheStatusBar) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(m_main));
  const UINT indicators[] = {ID_SEPARATOR, ID_ESTADO, ID_INDICATOR_CAPS};
  ASSERT_TRUE(status.SetIndicators(indicators, 3));
  EXPECT_EQ(status.GetPaneText(1), "ESTADO");
  m_main->m_estado = 7;
  m_app->OnIdle(0);
  EXPECT_EQ(status.GetPaneText(1), "E7");
  // The caps indicator is disabled while the lock is off (its pane shows no text).
  EXPECT_TRUE(status.GetPaneStyle(2) & SBPS_DISABLED);
  status.DestroyWindow();
}

TEST_F(RoutingTest, MenuItemPromptsGoToTheMessagePane) {
  CStatusBar status;
  ASSERT_TRUE(status.Create(m_main));
  const UINT indicators[] = {ID_SEPARATOR};
  ASSERT_TRUE(status.SetIndicators(indicators, 1));
  m_main->SendMessage(WM_MENUSELECT, MAKEWPARAM(ID_NOTA_MARCAR, MF_HILITE), 1);
  EXPECT_EQ(status.GetPaneText(0), "Marca la nota");
  m_main->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  EXPECT_EQ(status.GetPaneText(0), "Listo");
  m_main->SetMessageText("Cargando...");
  CString text;
  status.GetWindowText(text);
  EXPECT_EQ(text, "Cargando...");
  status.DestroyWindow();
}

}  // namespace
