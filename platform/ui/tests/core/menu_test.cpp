// Menus: the handle table and its operations, menus from the resource tables, and pop-up menus
// whose commands reach their owner.
#include "doc_fixture.h"
#include "ui_test_util.h"

#include "ui/core/menupicture.h"

#include <QAction>
#include <QMenu>

using namespace doctest;

namespace {

constexpr UINT kUno = 100, kDos = 101, kTres = 102, kSub = 103;

// An owner that records the pop-ups it is told about and the commands it gets.
class Owner : public CWnd {
public:
  std::vector<HMENU> initPopups;
  std::vector<UINT> commands;
  std::function<void(HMENU)> onInit;

protected:
  BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (message == WM_INITMENUPOPUP) {
      initPopups.push_back(reinterpret_cast<HMENU>(wParam));
      if (onInit) onInit(reinterpret_cast<HMENU>(wParam));
      *pResult = 0;
      return TRUE;
    }
    if (message == WM_COMMAND) {
      commands.push_back(LOWORD(wParam));
      *pResult = 0;
      return TRUE;
    }
    return CWnd::OnWndMsg(message, wParam, lParam, pResult);
  }
};

class MenuTest : public uitest::UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    RegisterResources();
    ASSERT_TRUE(uitest::CreateTop(owner, "Dueño"));
  }
  void TearDown() override {
    owner.DestroyWindow();
    UiTest::TearDown();
  }
  // "Uno", "Dos", a separator, a pop-up "Más" holding "Tres" and "Sub".
  static HMENU Sample() {
    HMENU sub = CreatePopupMenu();
    AppendMenu(sub, MF_STRING, kTres, "&Tres");
    AppendMenu(sub, MF_STRING, kSub, "&Sub");
    HMENU m = CreatePopupMenu();
    AppendMenu(m, MF_STRING, kUno, "&Uno\tCtrl+U");
    AppendMenu(m, MF_STRING, kDos, "&Dos");
    AppendMenu(m, MF_SEPARATOR, 0, nullptr);
    AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Más");
    return m;
  }
  Owner owner;
  orv::ScriptedMenuDriver driver;
  orv::ScopedMenuDriver use{driver};
};

TEST_F(MenuTest, ItemsByPositionAndByCommand) {
  HMENU m = Sample();
  EXPECT_EQ(GetMenuItemCount(m), 4);
  EXPECT_EQ(GetMenuItemID(m, 0), kUno);
  EXPECT_EQ(GetMenuItemID(m, 2), 0u);           // the separator
  EXPECT_EQ(GetMenuItemID(m, 3), 0xFFFFFFFFu);  // the pop-up
  EXPECT_EQ(GetMenuItemID(m, 9), 0xFFFFFFFFu);
  HMENU sub = GetSubMenu(m, 3);
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(GetMenuState(m, 3, MF_BYPOSITION), (2u << 8) | MF_POPUP);
  // By command, the search goes into the pop-ups.
  EXPECT_EQ(CheckMenuItem(m, kSub, MF_BYCOMMAND | MF_CHECKED), 0u);
  EXPECT_EQ(GetMenuState(sub, 1, MF_BYPOSITION) & MF_CHECKED, MF_CHECKED);
  EXPECT_EQ(CheckMenuItem(m, kSub, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(EnableMenuItem(m, kTres, MF_BYCOMMAND | MF_GRAYED), 0u);
  EXPECT_EQ(EnableMenuItem(m, kTres, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m, 999, MF_BYCOMMAND), 0xFFFFFFFFu);
  char text[64];
  EXPECT_EQ(GetMenuString(m, kUno, text, sizeof text, MF_BYCOMMAND), 11);
  EXPECT_STREQ(text, "&Uno\tCtrl+U");
  EXPECT_EQ(GetMenuString(m, 0, text, 4, MF_BYPOSITION), 3);  // cut to the buffer
  EXPECT_STREQ(text, "&Un");
  EXPECT_EQ(orv::MenuDisplayText("&Uno && dos\tCtrl+U"), "Uno & dos");
  // Inserting before a command, and at a position.
  EXPECT_TRUE(InsertMenu(m, kDos, MF_BYCOMMAND | MF_STRING, 200, "Antes de dos"));
  EXPECT_EQ(GetMenuItemID(m, 1), 200u);
  EXPECT_TRUE(InsertMenu(m, 0, MF_BYPOSITION | MF_STRING, 201, "Primero"));
  EXPECT_EQ(GetMenuItemID(m, 0), 201u);
  EXPECT_TRUE(ModifyMenu(m, 201, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 202, "Cambiado"));
  EXPECT_EQ(GetMenuItemID(m, 0), 202u);
  EXPECT_EQ(GetMenuState(m, 202, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_TRUE(CheckMenuRadioItem(m, kUno, kDos, kDos, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuState(m, kDos, MF_BYCOMMAND), MF_CHECKED | MF_RADIOCHECK);
  EXPECT_EQ(GetMenuState(m, kUno, MF_BYCOMMAND), 0u);
  DestroyMenu(m);
}

TEST_F(MenuTest, SubMenusLiveAndDieWithTheirParentUnlessRemoved) {
  HMENU m = Sample();
  HMENU sub = GetSubMenu(m, 3);
  EXPECT_TRUE(RemoveMenu(m, 3, MF_BYPOSITION));
  EXPECT_TRUE(IsMenu(sub));  // removed, not destroyed: the caller owns it now
  EXPECT_TRUE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Otra vez"));
  // A menu cannot hold itself, even through a sub-menu.
  EXPECT_FALSE(AppendMenu(sub, MF_POPUP, reinterpret_cast<UINT_PTR>(m), "Ciclo"));
  EXPECT_FALSE(AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(m), "Ciclo"));
  // A sub-menu destroyed on its own leaves its parent.
  HMENU other = CreatePopupMenu();
  AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(other), "Efímero");
  const int before = GetMenuItemCount(m);
  DestroyMenu(other);
  EXPECT_EQ(GetMenuItemCount(m), before - 1);
  EXPECT_TRUE(DeleteMenu(m, kTres, MF_BYCOMMAND));
  EXPECT_EQ(GetMenuItemCount(sub), 1);
  DestroyMenu(m);
  EXPECT_FALSE(IsMenu(sub));
  // A stale handle is refused everywhere.
  EXPECT_EQ(GetMenuItemCount(m), -1);
  EXPECT_FALSE(AppendMenu(m, MF_STRING, 1, "x"));
  EXPECT_EQ(GetSubMenu(m, 0), nullptr);
  EXPECT_EQ(CMenu::FromHandle(m), nullptr);
  EXPECT_FALSE(DestroyMenu(m));
}

// A pop-up's state carries its item count in its high byte; one of eight items or more is still
// drawn as a sub-menu with its items, not taken for a separator.
TEST_F(MenuTest, ASubMenuOfEightItemsOrMoreShowsAsASubMenu) {
  HMENU sub = CreatePopupMenu();
  for (UINT i = 0; i < 9; ++i) AppendMenu(sub, MF_STRING, 200 + i, "Barra");
  HMENU m = CreatePopupMenu();
  AppendMenu(m, MF_POPUP, reinterpret_cast<UINT_PTR>(sub), "&Barras");
  AppendMenu(m, MF_STRING, kUno, "&Uno");
  ASSERT_TRUE(GetMenuState(m, 0, MF_BYPOSITION) & MF_SEPARATOR);  // the count, 9 << 8
  orv::PopupMenuRequest request;
  request.menu = m;
  QMenu shown;
  orv::FillQMenu(shown, m, request, 0);
  const QList<QAction*> actions = shown.actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_FALSE(actions[0]->isSeparator());
  ASSERT_NE(actions[0]->menu(), nullptr);
  EXPECT_EQ(actions[0]->text(), QString("&Barras"));
  emit actions[0]->menu()->aboutToShow();
  EXPECT_EQ(actions[0]->menu()->actions().size(), 9);
  DestroyMenu(m);
}

TEST_F(MenuTest, MenusLoadFromTheResourceTables) {
  CMenu menu;
  ASSERT_TRUE(menu.LoadMenu(IDR_NOTA));
  ASSERT_EQ(menu.GetMenuItemCount(), 3u);
  CString text;
  menu.GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, "&Nota");
  CMenu* nota = menu.GetSubMenu(1);
  ASSERT_NE(nota, nullptr);
  EXPECT_EQ(nota, menu.GetSubMenu(1));  // one wrapper for the life of the sub-menu
  EXPECT_EQ(nota->GetMenuItemID(0), ID_NOTA_MARCAR);
  EXPECT_EQ(nota->GetSubMenu(7)->GetMenuItemID(0), ID_NOTA_MARCAR);
  EXPECT_FALSE(CMenu().LoadMenu(6999));
  // Detach keeps the menu; the CMenu that holds it destroys it.
  HMENU kept = nullptr;
  {
    CMenu other;
    other.LoadMenu(IDR_MAIN);
    kept = other.Detach();
  }
  EXPECT_TRUE(IsMenu(kept));
  HMENU gone = nullptr;
  {
    CMenu other;
    other.LoadMenu(IDR_MAIN);
    gone = other.GetSafeHmenu();
    EXPECT_EQ(CMenu::FromHandle(gone), &other);
  }
  EXPECT_FALSE(IsMenu(gone));
  DestroyMenu(kept);
}

TEST_F(MenuTest, APopupTellsItsOwnerAndPostsTheChosenCommand) {
  HMENU m = Sample();
  owner.onInit = [&](HMENU h) {
    if (h == m) EnableMenuItem(m, kDos, MF_BYCOMMAND | MF_GRAYED);  // brought up to date on opening
  };
  driver.Choose(kUno);
  EXPECT_TRUE(TrackPopupMenu(m, TPM_RIGHTBUTTON, 50, 60, 0, owner.GetSafeHwnd(), nullptr));
  EXPECT_EQ(owner.initPopups, std::vector<HMENU>{m});
  ASSERT_EQ(driver.Count(), 1u);
  const auto shown = driver.History()[0];
  EXPECT_EQ(shown.point, CPoint(50, 60));
  EXPECT_EQ(shown.items[1].state & MF_GRAYED, MF_GRAYED);
  EXPECT_EQ(shown.items[3].text, "&Más");
  EXPECT_EQ(shown.items[4].depth, 1);
  EXPECT_TRUE(owner.commands.empty());  // posted, not sent
  orv::PumpPendingMessages();
  EXPECT_EQ(owner.commands, std::vector<UINT>{kUno});
  // A disabled command cannot be chosen; nothing is posted.
  driver.Choose(kDos);
  TrackPopupMenu(m, 0, 0, 0, 0, owner.GetSafeHwnd(), nullptr);
  orv::PumpPendingMessages();
  EXPECT_EQ(owner.commands.size(), 1u);
  // A command inside a pop-up opens it first (its owner is told).
  owner.initPopups.clear();
  driver.Choose(kSub);
  TrackPopupMenu(m, 0, 0, 0, 0, owner.GetSafeHwnd(), nullptr);
  orv::PumpPendingMessages();
  EXPECT_EQ(owner.initPopups, (std::vector<HMENU>{m, GetSubMenu(m, 3)}));
  EXPECT_EQ(owner.commands.back(), kSub);
  DestroyMenu(m);
}

TEST_F(MenuTest, ReturnCommandGivesTheChoiceBackWithoutPosting) {
  HMENU m = Sample();
  driver.Choose(kTres);
  CMenu* menu = CMenu::FromHandle(m);
  EXPECT_EQ(static_cast<UINT>(menu->TrackPopupMenu(TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, &owner)), kTres);
  EXPECT_TRUE(owner.initPopups.empty());  // TPM_NONOTIFY
  orv::PumpPendingMessages();
  EXPECT_TRUE(owner.commands.empty());
  EXPECT_EQ(menu->TrackPopupMenu(TPM_RETURNCMD, 0, 0, &owner), 0);  // the script is exhausted
  DestroyMenu(m);
}

TEST_F(MenuTest, StaleMenusOwnersAndNestedPopupsAreRefused) {
  HMENU m = Sample();
  CWnd gone;
  ASSERT_TRUE(uitest::CreateTop(gone));
  const HWND stale = gone.GetSafeHwnd();
  gone.DestroyWindow();
  EXPECT_FALSE(TrackPopupMenu(m, 0, 0, 0, 0, stale, nullptr));
  HMENU dead = CreatePopupMenu();
  DestroyMenu(dead);
  EXPECT_FALSE(TrackPopupMenu(dead, 0, 0, 0, 0, owner.GetSafeHwnd(), nullptr));
  BOOL nested = TRUE;
  owner.onInit = [&](HMENU) { nested = TrackPopupMenu(m, 0, 0, 0, 0, owner.GetSafeHwnd(), nullptr); };
  EXPECT_TRUE(TrackPopupMenu(m, 0, 0, 0, 0, owner.GetSafeHwnd(), nullptr));
  EXPECT_FALSE(nested);  // one pop-up at a time
  EXPECT_EQ(driver.Count(), 1u);
  DestroyMenu(m);
}

TEST_F(MenuTest, OffScreenWithoutADriverNothingIsChosen) {
  orv::MenuDriver* previous = orv::SetMenuDriver(nullptr);
  HMENU m = Sample();
  EXPECT_TRUE(TrackPopupMenu(m, 0, 0, 0, 0, owner.GetSafeHwnd(), nullptr));
  orv::PumpPendingMessages();
  EXPECT_TRUE(owner.commands.empty());
  orv::SetMenuDriver(previous);
  DestroyMenu(m);
}

}  // namespace
