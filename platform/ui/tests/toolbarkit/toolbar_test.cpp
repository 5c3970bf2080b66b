// Tool bars and the menu bar of the kit: commands through the routing, CCmdUI, the buttons'
// operations, resets, the right-click message and the pop-ups a kit frame prepares.
#include "kit_fixture.h"

#include "ui/core/qtwindow.h"

#include <functional>

using namespace kittest;

namespace {

class ToolBarTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_NE(MakeKitFrame(), nullptr);
  }
  CRect ButtonRect(CBCGToolBar& bar, UINT id) const {
    CRect r;
    bar.GetItemRect(bar.CommandToIndex(id), &r);
    return r;
  }
  std::vector<std::string> MenuTexts(std::size_t shown) const {
    std::vector<std::string> texts;
    const auto history = m_menus.History();
    for (const orv::MenuItemView& v : history.at(shown).items) texts.push_back(v.text.GetString());
    return texts;
  }
};

TEST_F(ToolBarTest, ButtonsComeFromTheResourceWithTheirPictures) {
  CBCGToolBar& bar = m_kit->m_principal;
  EXPECT_EQ(bar.GetResourceID(), IDR_KIT);
  ASSERT_EQ(bar.GetCount(), 6);
  EXPECT_TRUE(bar.GetButton(2)->IsSeparator());
  EXPECT_EQ(bar.GetItemID(3), ID_KIT_UNO);
  EXPECT_EQ(bar.CommandToIndex(ID_KIT_SIN), 5);
  EXPECT_EQ(bar.CommandToIndex(9999), -1);
  // Every command of the strip has a picture in the collection; buttons show it.
  EXPECT_GE(CBCGToolBar::GetCmdImage(ID_KIT_UNO), 0);
  EXPECT_EQ(bar.GetButton(3)->GetImage(), CBCGToolBar::GetCmdImage(ID_KIT_UNO));
  EXPECT_FALSE(CBCGToolBar::GetImages()->GetImage(CBCGToolBar::GetCmdImage(ID_KIT_UNO)).isNull());
  // Buttons lie side by side, 23 x 22 for 16 x 15 pictures, the separator 8 wide.
  CRect first, second, separator;
  bar.GetItemRect(0, &first);
  bar.GetItemRect(1, &second);
  bar.GetItemRect(2, &separator);
  EXPECT_EQ(first.Size(), CSize(23, 22));
  EXPECT_EQ(second.left, first.right);
  EXPECT_EQ(separator.Width(), 8);
  // The bar was docked beside the other, in one row below the menu bar's.
  const auto rows = m_kit->GetDockRows(AFX_IDW_DOCKBAR_TOP);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], std::vector<CControlBar*>{&m_kit->m_menuBar});
  EXPECT_EQ(rows[1], (std::vector<CControlBar*>{&m_kit->m_dibujo, &m_kit->m_principal}));
  // Loading a resource told the frame (the frame installs its special buttons then).
  EXPECT_EQ(m_kit->m_resets, (std::vector<UINT>{IDR_KIT, IDR_KIT_DIBUJO, IDR_KIT_LINEAS}));
}

TEST_F(ToolBarTest, ClicksSendCommandsThatTheUpdatesEnableAndCheck) {
  CBCGToolBar& bar = m_kit->m_principal;
  Idle();
  // Without a handler a command is disabled; checked by its handler's update.
  EXPECT_FALSE(bar.GetButton(bar.CommandToIndex(ID_KIT_SIN))->IsEnabled());
  EXPECT_TRUE(bar.GetButton(bar.CommandToIndex(ID_KIT_UNO))->IsEnabled());
  EXPECT_FALSE(bar.GetButton(bar.CommandToIndex(ID_KIT_MARCADO))->IsChecked());
  Click(&bar, ButtonRect(bar, ID_KIT_UNO));
  Click(&bar, ButtonRect(bar, ID_KIT_SIN));
  Click(&bar, ButtonRect(bar, ID_KIT_MARCADO));
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), (std::vector<std::string>{"marco:uno", "marco:marcado"}));
  Idle();
  EXPECT_TRUE(bar.GetButton(bar.CommandToIndex(ID_KIT_MARCADO))->IsChecked());
  // A press released outside the button sends nothing.
  Log().clear();
  const CPoint c = ButtonRect(bar, ID_KIT_UNO).CenterPoint();
  bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
  bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(600, 5));
  orv::PumpPendingMessages();
  EXPECT_TRUE(Log().empty());
  // In customisation mode buttons send nothing.
  CBCGToolBar::SetCustomizeMode(TRUE);
  Click(&bar, ButtonRect(bar, ID_KIT_UNO));
  CBCGToolBar::SetCustomizeMode(FALSE);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Log().empty());
}

TEST_F(ToolBarTest, AButtonReachesTheActiveViewThroughTheRouting) {
  CBCGToolBar& bar = m_kit->m_principal;
  bar.InsertButton(CBCGToolbarButton(doctest::ID_NOTA_MARCAR, -1, "Marcar"));
  const int index = bar.CommandToIndex(doctest::ID_NOTA_MARCAR);
  Idle();
  EXPECT_FALSE(bar.GetButton(index)->IsEnabled());  // no window handles it yet
  // Once a view handles it, it is enabled again, although the view's update only checks it.
  ASSERT_NE(NotaTemplate()->OpenDocumentFile(nullptr), nullptr);
  Log().clear();
  Idle();
  EXPECT_TRUE(bar.GetButton(index)->IsEnabled());
  EXPECT_FALSE(bar.GetButton(index)->IsChecked());
  Click(&bar, ButtonRect(bar, doctest::ID_NOTA_MARCAR));
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), std::vector<std::string>{"vista:marcar"});
  Idle();
  EXPECT_TRUE(bar.GetButton(index)->IsChecked());  // the view's update: the note is modified
  m_kit->MDIGetActive()->GetActiveDocument()->SetModifiedFlag(FALSE);
}

TEST_F(ToolBarTest, FlyByShowsTheCommandPromptInTheStatusBar) {
  CBCGToolBar& bar = m_kit->m_principal;
  const CPoint c = ButtonRect(bar, ID_KIT_UNO).CenterPoint();
  bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
  EXPECT_EQ(bar.GetHotButton(), bar.CommandToIndex(ID_KIT_UNO));
  EXPECT_EQ(m_kit->m_status.GetPaneText(0), "Ejecuta el uno");
  EXPECT_EQ(bar.GetButton(bar.GetHotButton())->GetToolTip(), "Uno");
  bar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(2, 2));
  EXPECT_EQ(bar.GetHotButton(), -1);
  EXPECT_EQ(m_kit->m_status.GetPaneText(0), "Listo");
}

TEST_F(ToolBarTest, ReplaceInsertAndRemoveButtons) {
  CBCGToolBar& bar = m_kit->m_principal;
  CBCGToolbarButton text(ID_KIT_SIN, -1, "Texto");
  EXPECT_EQ(bar.ReplaceButton(ID_KIT_UNO, text), 1);
  EXPECT_EQ(bar.CommandToIndex(ID_KIT_UNO), -1);
  EXPECT_EQ(bar.CommandToIndex(ID_KIT_SIN), 3);
  EXPECT_EQ(bar.GetButtonText(3), "Texto");
  EXPECT_EQ(bar.ReplaceButton(9999, text), 0);
  // Two buttons with one command: the first only, or every one.
  EXPECT_EQ(bar.CommandToIndex(ID_KIT_SIN, 4), 5);
  CBCGToolbarButton uno(ID_KIT_UNO, -1);
  EXPECT_EQ(bar.ReplaceButton(ID_KIT_SIN, uno, TRUE), 2);
  EXPECT_EQ(bar.CommandToIndex(ID_KIT_SIN), -1);
  // Inserting past the end appends; the bar holds a copy.
  const int count = bar.GetCount();
  {
    CBCGToolbarButton temporary(ID_KIT_MARCADO, -1);
    EXPECT_EQ(bar.InsertButton(temporary, 99), count);
  }
  EXPECT_EQ(bar.GetItemID(count), ID_KIT_MARCADO);
  EXPECT_EQ(bar.InsertButton(CBCGToolbarButton(ID_FILE_SAVE, -1), 0), 0);
  EXPECT_EQ(bar.InsertSeparator(1), 1);
  EXPECT_EQ(bar.GetCount(), count + 3);
  EXPECT_TRUE(bar.RemoveButton(0));
  EXPECT_FALSE(bar.RemoveButton(99));
  EXPECT_TRUE(bar.GetButton(0)->IsSeparator());
  // The layout follows: the inserted text button is wider than a picture button.
  CRect last;
  bar.GetItemRect(bar.GetCount() - 1, &last);
  CRect client;
  bar.GetClientRect(&client);
  EXPECT_LE(last.right, client.right);
  // The resource's buttons come back with a reset, and the frame hears of it.
  m_kit->m_resets.clear();
  EXPECT_TRUE(bar.RestoreOriginalstate());
  EXPECT_EQ(bar.GetCount(), 6);
  EXPECT_EQ(bar.CommandToIndex(ID_KIT_UNO), 3);
  EXPECT_EQ(m_kit->m_resets, std::vector<UINT>{IDR_KIT});
}

TEST_F(ToolBarTest, ButtonsAreDraggedWhileCustomising) {
  CBCGToolBar& bar = m_kit->m_principal;
  const auto drag = [&](int from, CPoint to) {
    CRect r;
    bar.GetItemRect(from, &r);
    const CPoint c = r.CenterPoint();
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(to.x), static_cast<WORD>(to.y)));
  };
  CRect first;
  bar.GetItemRect(0, &first);
  // Without customisation a drag is a click.
  drag(3, first.CenterPoint());
  EXPECT_EQ(bar.GetItemID(3), ID_KIT_UNO);
  CBCGToolBar::SetCustomizeMode(TRUE);
  drag(3, first.CenterPoint());  // onto the first button: it goes there
  EXPECT_EQ(bar.GetItemID(0), ID_KIT_UNO);
  EXPECT_EQ(bar.GetItemID(1), ID_FILE_NEW);
  drag(0, CPoint(-20, 200));  // off the bar: removed
  EXPECT_EQ(bar.CommandToIndex(ID_KIT_UNO), -1);
  EXPECT_EQ(bar.GetCount(), 5);
  // The menu bar is not customised so.
  const int items = m_kit->m_menuBar.GetCount();
  CRect item;
  m_kit->m_menuBar.GetItemRect(0, &item);
  m_kit->m_menuBar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(item.CenterPoint().x), 5));
  m_kit->m_menuBar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(static_cast<WORD>(-20), 200));
  EXPECT_EQ(m_kit->m_menuBar.GetCount(), items);
  CBCGToolBar::SetCustomizeMode(FALSE);
  // With quick customisation, Alt does the same at any time.
  CBCGToolBar::EnableQuickCustomization(TRUE);
  orv::SetKeyDown(VK_MENU, true);
  drag(0, CPoint(-20, 200));
  orv::SetKeyDown(VK_MENU, false);
  CBCGToolBar::EnableQuickCustomization(FALSE);
  EXPECT_EQ(bar.CommandToIndex(ID_FILE_NEW), -1);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Log().empty());
}

TEST_F(ToolBarTest, ARightClickOverABarAsksTheFrameForItsMenu) {
  m_kit->m_recordBarMenus = true;
  RightClick(&m_kit->m_principal, CPoint(5, 6));
  CPoint screen(5, 6);
  m_kit->m_principal.ClientToScreen(&screen);
  EXPECT_EQ(m_kit->m_barMenus, std::vector<CPoint>{screen});
  // Unless the program answers, the kit's own menu lists the bars; a choice shows or hides one.
  m_kit->m_recordBarMenus = false;
  m_menus.Choose(ID_BAR_DIBUJO);
  RightClick(&m_kit->m_principal, CPoint(5, 6));
  orv::PumpPendingMessages();
  // The drop-down bar is never listed.
  EXPECT_EQ(MenuTexts(0), (std::vector<std::string>{"Menu Principal", "Principal", "Dibujo"}));
  EXPECT_EQ(m_menus.History()[0].items[1].state & MF_CHECKED, MF_CHECKED);
  EXPECT_FALSE(m_kit->m_dibujo.IsVisible());
}

TEST_F(ToolBarTest, TheMenuBarShowsTheFramesMenuAndFollowsTheActiveChild) {
  CBCGMenuBar& bar = m_kit->m_menuBar;
  EXPECT_EQ(m_kit->GetMenuBar(), &bar);
  EXPECT_FALSE(orv::IsShown(m_kit->GetPlainMenuBar()));
  ASSERT_EQ(bar.GetCount(), 4);
  EXPECT_EQ(bar.GetButtonText(1), "&Ver");
  // The bar takes its whole row.
  CRect r;
  bar.GetWindowRect(&r);
  CRect frame;
  m_kit->GetClientRect(&frame);
  EXPECT_EQ(r.Width(), frame.Width());
  // Opening an item shows its pop-up with the frame as owner; the choice reaches the handler and
  // the items were brought up to date through CCmdUI.
  m_menus.Choose(ID_KIT_UNO);
  bar.OpenItem(1);
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:uno"});
  ASSERT_EQ(m_menus.Count(), 1u);
  EXPECT_EQ(m_menus.History()[0].owner, m_kit->GetSafeHwnd());
  // A command without a handler is greyed in the pop-up.
  m_menus.Choose(ID_KIT_SIN);
  bar.OpenItem(2);
  orv::PumpPendingMessages();
  EXPECT_EQ(m_menus.History()[1].chosen, 0u);
  // A document window brings its own menu; the bar follows at idle time.
  ASSERT_NE(NotaTemplate()->OpenDocumentFile(nullptr), nullptr);
  Idle();
  EXPECT_EQ(bar.GetMenu(), m_kit->GetMenuHandle());
  EXPECT_EQ(bar.GetButtonText(1), "&Nota");
  // A maximized child adds its restore and close buttons.
  m_kit->MDIGetActive()->MDIMaximize();
  EXPECT_FALSE(bar.ChildButtonRect(1).IsRectEmpty());
  Click(&bar, bar.ChildButtonRect(0));
  orv::PumpPendingMessages();
  EXPECT_FALSE(m_kit->MDIGetActive()->IsZoomed());
  EXPECT_TRUE(bar.ChildButtonRect(1).IsRectEmpty());
}

TEST_F(ToolBarTest, TheMaximizedChildsButtonsShowOnTheBarWhileItIsMaximizedAndNoLonger) {
  CBCGMenuBar& bar = m_kit->m_menuBar;
  ASSERT_NE(NotaTemplate()->OpenDocumentFile(nullptr), nullptr);
  Idle();
  orv::PumpPendingMessages();
  CRect client;
  bar.GetClientRect(&client);
  // The dark pixels where the close button's cross is drawn, as the bar shows now.
  const auto cruz = [&bar, &client] {
    const CRect r = orv::ChildSysButtonRect(client, 1);
    orv::Surface* s = bar.GetSurface();
    int n = 0;
    for (int y = r.top; s && y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += GetRValue(s->Pixel(x, y)) < 64 ? 1 : 0;
    return n;
  };
  ASSERT_EQ(cruz(), 0);
  // Maximized by each way the user has, the buttons show at once; restored, they go.
  const std::vector<std::pair<const char*, std::function<void(CMDIChildWnd*)>>> maneras = {
      {"MDIMaximize", [](CMDIChildWnd* c) { c->MDIMaximize(); }},
      {"SC_MAXIMIZE", [](CMDIChildWnd* c) { c->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0); }},
      {"a new child",
       [this](CMDIChildWnd* c) {
         c->MDIMaximize();
         c->MDIRestore();
         ASSERT_NE(NotaTemplate()->OpenDocumentFile(nullptr), nullptr);
         m_kit->MDIGetActive()->MDIMaximize();
       }},
  };
  for (const auto& [como, maximizar] : maneras) {
    maximizar(m_kit->MDIGetActive());
    Idle();
    orv::PumpPendingMessages();
    EXPECT_GT(cruz(), 10) << como;
    m_kit->MDIGetActive()->SendMessage(WM_SYSCOMMAND, SC_RESTORE, 0);
    Idle();
    orv::PumpPendingMessages();
    EXPECT_EQ(cruz(), 0) << como;
  }
}

TEST_F(ToolBarTest, PopupsStartFromTheirOwnItemsEachTimeTheyOpen) {
  // The bars menu's placeholder becomes the bars menu with the user tool bars the frame has, each
  // time the sub-menu opens.
  HMENU ver = ::GetSubMenu(m_kit->GetMenuHandle(), 1);
  HMENU barras = ::GetSubMenu(ver, 2);
  m_kit->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(barras), 2);
  std::vector<orv::MenuItemView> items = orv::SnapshotMenu(barras);
  ASSERT_EQ(items.size(), 2u);  // status bar and the main bar: no user tool bar yet
  EXPECT_EQ(items[1].id, ID_BAR_PRINCIPAL);
  EXPECT_EQ(items[1].state & MF_CHECKED, MF_CHECKED);
  ASSERT_NE(m_kit->CreateNewToolBar("Mis botones"), nullptr);
  m_kit->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(barras), 2);
  items = orv::SnapshotMenu(barras);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].text, "Mis botones");
  EXPECT_EQ(items[2].id, ID_KIT_USUARIO_1);
  // A refusal keeps the pop-up as it stood before the program's changes.
  m_kit->m_refusePopups = true;
  m_kit->SendMessage(WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(barras), 2);
  items = orv::SnapshotMenu(barras);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].id, ID_KIT_BARRAS);
}

TEST_F(ToolBarTest, UserToolBarsTakeTheIdsOfTheirRange) {
  CBCGToolBar* a = m_kit->CreateNewToolBar("A");
  CBCGToolBar* b = m_kit->CreateNewToolBar("B");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->GetDlgCtrlID(), static_cast<int>(ID_BAR_USER_FIRST));
  EXPECT_EQ(b->GetDlgCtrlID(), static_cast<int>(ID_BAR_USER_FIRST + 1));
  EXPECT_TRUE(a->IsUserDefined());
  EXPECT_EQ(m_kit->GetUserBarByIndex(1), b);
  ASSERT_NE(m_kit->CreateNewToolBar("C"), nullptr);
  EXPECT_EQ(m_kit->CreateNewToolBar("D"), nullptr);  // the range is full
  EXPECT_FALSE(m_kit->DeleteToolBar(&m_kit->m_principal));
  EXPECT_TRUE(m_kit->DeleteToolBar(a));
  EXPECT_EQ(m_kit->GetUserBarByIndex(0), b);
  EXPECT_EQ(m_kit->CreateNewToolBar("E")->GetDlgCtrlID(), static_cast<int>(ID_BAR_USER_FIRST));
  // A user bar is shown and hidden by its command, checked while shown.
  m_kit->SendMessage(WM_COMMAND, ID_BAR_USER_FIRST + 1, 0);
  EXPECT_FALSE(b->IsVisible());
  CCmdUI probe;
  probe.m_nID = ID_BAR_USER_FIRST + 1;
  EXPECT_TRUE(m_kit->OnCmdMsg(probe.m_nID, CN_UPDATE_COMMAND_UI, &probe, nullptr));
  EXPECT_EQ(probe.m_nCheck, 0);
}

TEST_F(ToolBarTest, DockedLeftABarStacksItsButtons) {
  m_kit->DockControlBar(&m_kit->m_principal, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_FALSE(m_kit->m_principal.IsHorizontal());
  CRect first, second;
  m_kit->m_principal.GetItemRect(0, &first);
  m_kit->m_principal.GetItemRect(1, &second);
  EXPECT_EQ(second.top, first.bottom);
  EXPECT_EQ(second.left, first.left);
  CRect r;
  m_kit->m_principal.GetWindowRect(&r);
  EXPECT_LT(r.Width(), r.Height());
}

TEST_F(ToolBarTest, TheBarsPictureShowsEnabledAndDisabledButtons) {
  Idle();
  orv::PumpPendingMessages();
  m_kit->m_principal.UpdateWindow();
  const QImage picture = orv::ComposeWindowImage(m_kit->m_principal.GetSafeHwnd());
  ASSERT_FALSE(picture.isNull());
  // Some ink inside the enabled button, only grey ink inside the disabled one.
  const auto inkIn = [&](const CRect& r, bool greyOnly) {
    int dark = 0;
    for (int y = r.top + 3; y < r.bottom - 3; ++y) {
      for (int x = r.left + 3; x < r.right - 3; ++x) {
        const QRgb c = picture.pixel(x, y);
        if (qGray(c) < 100) ++dark;
        if (greyOnly && qGray(c) < 100) return false;
      }
    }
    return greyOnly || dark > 0;
  };
  EXPECT_TRUE(inkIn(ButtonRect(m_kit->m_principal, ID_KIT_UNO), false));
  EXPECT_TRUE(inkIn(ButtonRect(m_kit->m_principal, ID_KIT_SIN), true));
}

}  // namespace
