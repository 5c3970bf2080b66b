// The menu bar from the keyboard: Alt alone and F10, Alt+letter (after the accelerators), the
// arrows along the bar and out of its pop-ups, Escape back to the bar, a letter in menu mode; and
// the keyboard left with the active view by a click on the bars.
#include "kit_fixture.h"

#include "ui/core/cursors.h"
#include "ui/core/menukeys.h"
#include "ui/core/ncmouse.h"

using namespace kittest;

namespace {

constexpr LPARAM kAltFlag = 1L << 29;

class MenuBarKeysTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_NE(MakeKitFrame(), nullptr);
    m_kit->SetActiveWindow();
    Idle();
    Log().clear();
  }
  void Post(UINT message, WPARAM wParam, LPARAM lParam = 0) { m_kit->PostMessage(message, wParam, lParam); }
  void AltAlone() {
    Post(WM_SYSKEYDOWN, VK_MENU, kAltFlag);
    Post(WM_SYSKEYUP, VK_MENU, kAltFlag);
  }
  void AltLetter(char letter) {
    Post(WM_SYSKEYDOWN, static_cast<WPARAM>(letter - 'a' + 'A'), kAltFlag);
    Post(WM_SYSCHAR, static_cast<WPARAM>(letter), kAltFlag);
  }
  void Key(UINT vk) { Post(WM_KEYDOWN, vk); }
  // The first text of each pop-up shown (past the separators), with whether the keyboard opened
  // it.
  std::vector<std::pair<std::string, bool>> Shown() const {
    std::vector<std::pair<std::string, bool>> shown;
    for (const orv::ScriptedMenuDriver::Shown& s : m_menus.History()) {
      std::string first;
      for (const orv::MenuItemView& v : s.items) {
        if (v.text.IsEmpty()) continue;
        first = v.text.GetString();
        break;
      }
      shown.emplace_back(first, s.keyboard);
    }
    return shown;
  }
};

TEST_F(MenuBarKeysTest, AltAloneSelectsTheBarAndTheArrowsWalkItBeforeDownOpens) {
  // Right twice and Left once from "&Archivo" select "&Ver", whose pop-up Down opens with its
  // first item selected.
  AltAlone();
  Key(VK_RIGHT);
  Key(VK_RIGHT);
  Key(VK_LEFT);
  Key(VK_DOWN);
  m_menus.Choose(ID_KIT_UNO);
  orv::PumpPendingMessages();
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, bool>>{{"&Uno\tCtrl+U", true}}));
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:uno"});
}

TEST_F(MenuBarKeysTest, LeftFromTheFirstMenuWrapsToTheLastAndF10SelectsTheBarToo) {
  Key(VK_F10);
  Key(VK_LEFT);
  Key(VK_RETURN);
  m_menus.Choose(ID_WINDOW_CASCADE);
  orv::PumpPendingMessages();
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, bool>>{{"&Cascada", true}}));
}

TEST_F(MenuBarKeysTest, AltLetterOpensTheMenuOfItsMnemonicUnlessAnAcceleratorTakesTheKey) {
  AltLetter('v');
  m_menus.Leave(orv::MenuExit::Closed);
  orv::PumpPendingMessages();
  EXPECT_EQ(Shown(), (std::vector<std::pair<std::string, bool>>{{"&Uno\tCtrl+U", true}}));
  // Alt+H is the frame's accelerator: it runs, and "&Herramientas" does not open.
  AltLetter('h');
  orv::PumpPendingMessages();
  EXPECT_EQ(m_menus.Count(), 1u);
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:marcado"});
  // "Ve&ntana" answers its letter in the middle of its text, whatever the case.
  AltLetter('N');
  m_menus.Leave(orv::MenuExit::Closed);
  orv::PumpPendingMessages();
  ASSERT_EQ(m_menus.Count(), 2u);
  EXPECT_EQ(Shown().back().first, "&Cascada");
  // A letter no item has: a beep and no menu.
  const int beeps = orv::BeepCount();
  AltLetter('q');
  orv::PumpPendingMessages();
  EXPECT_EQ(m_menus.Count(), 2u);
  EXPECT_EQ(orv::BeepCount(), beeps + 1);
}

TEST_F(MenuBarKeysTest, TheArrowsInAPopupLeadToTheNeighbourMenusRoundTheBar) {
  // A click opens "&Archivo"; Right goes on to "&Ver" and "&Herramientas", Left back to "&Ver";
  // Left from "&Archivo" reaches "Ve&ntana", the last.
  m_menus.Leave(orv::MenuExit::Right);
  m_menus.Leave(orv::MenuExit::Right);
  m_menus.Leave(orv::MenuExit::Left);
  m_menus.Choose(ID_KIT_UNO);
  m_kit->m_menuBar.OpenItem(0);
  orv::PumpPendingMessages();
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 4u);
  EXPECT_FALSE(shown[0].second);  // the click's pop-up: nothing selected yet
  EXPECT_EQ(shown[1], (std::pair<std::string, bool>{"&Uno\tCtrl+U", true}));
  EXPECT_EQ(shown[2], (std::pair<std::string, bool>{"&Sin manejador", true}));
  EXPECT_EQ(shown[3].first, "&Uno\tCtrl+U");
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:uno"});
  m_menus.Clear();
  m_menus.Leave(orv::MenuExit::Left);
  m_menus.Leave(orv::MenuExit::Closed);
  m_kit->m_menuBar.OpenItem(0);
  ASSERT_EQ(m_menus.Count(), 2u);
  EXPECT_EQ(Shown()[1].first, "&Cascada");
}

TEST_F(MenuBarKeysTest, EscapeClosesThePopupBackToTheBarWhereALetterOpensAnother) {
  // Escape leaves "&Ver" selected in the bar; "h" there opens "&Herramientas" (the accelerator
  // is Alt+H, not H); Escape twice more leaves menu mode.
  m_menus.Leave(orv::MenuExit::Escape);
  m_menus.Leave(orv::MenuExit::Escape);
  Post(WM_CHAR, 'h');
  Key(VK_ESCAPE);
  m_kit->m_menuBar.OpenItem(1);
  orv::PumpPendingMessages();
  const auto shown = Shown();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[1], (std::pair<std::string, bool>{"&Sin manejador", true}));
  EXPECT_TRUE(Log().empty());
}

TEST_F(MenuBarKeysTest, AClickLeavesMenuModeAndActs) {
  // In menu mode a click on "&Herramientas" leaves the mode and opens it as a click does.
  AltAlone();
  CRect r;
  m_kit->m_menuBar.GetItemRect(2, &r);
  const CPoint c = r.CenterPoint();
  m_kit->m_menuBar.PostMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(c.x, c.y));
  m_kit->m_menuBar.PostMessage(WM_LBUTTONUP, 0, MAKELPARAM(c.x, c.y));
  m_menus.Leave(orv::MenuExit::Closed);
  orv::PumpPendingMessages();
  ASSERT_EQ(m_menus.Count(), 1u);
  EXPECT_EQ(Shown()[0], (std::pair<std::string, bool>{"&Sin manejador", false}));
}

TEST_F(MenuBarKeysTest, ACommandFromTheBarsLeavesTheKeyboardAndTheWheelWithTheActiveView) {
  ASSERT_NE(NotaTemplate()->OpenDocumentFile(nullptr), nullptr);
  CView* view = m_kit->GetActiveFrame()->GetActiveView();
  ASSERT_NE(view, nullptr);
  view->SetFocus();
  Idle();
  Log().clear();
  const auto click = [](CWnd* bar, CRect r) {
    bar->ClientToScreen(&r);
    orv::RouteMouse(bar->GetSafeHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, r.CenterPoint());
    orv::PumpPendingMessages();
    orv::RouteMouse(bar->GetSafeHwnd(), WM_LBUTTONUP, 0, r.CenterPoint());
    orv::PumpPendingMessages();
  };
  CRect button;
  m_kit->m_principal.GetItemRect(m_kit->m_principal.CommandToIndex(ID_KIT_UNO), &button);
  click(&m_kit->m_principal, button);
  EXPECT_EQ(::GetFocus(), view->GetSafeHwnd());
  CRect item;
  m_kit->m_menuBar.GetItemRect(1, &item);  // the document's "&Nota"
  m_menus.Choose(doctest::ID_NOTA_MARCAR);
  click(&m_kit->m_menuBar, item);
  EXPECT_EQ(::GetFocus(), view->GetSafeHwnd());
  EXPECT_EQ(Log(), (std::vector<std::string>{"marco:uno", "vista:marcar"}));
}

TEST(MenuKeyHooks, TheCharacterOfAnAltKeyThatPreTranslationTakesNeverReachesTheMenuBar) {
  const MSG down{nullptr, WM_SYSKEYDOWN, 'G', kAltFlag, 0, {}};
  const MSG letter{nullptr, WM_SYSCHAR, 'g', kAltFlag, 0, {}};
  {
    // An accelerator that runs a modal dialog routes the queue from inside the key's
    // pre-translation: the key has made no character yet.
    orv::PreTranslating scope(down);
    EXPECT_TRUE(orv::NoteMenuKey(letter));
  }
  EXPECT_FALSE(orv::NoteMenuKey(letter));
  // Taken by pre-translation: its character goes; the next Alt+key's stays.
  EXPECT_FALSE(orv::MenuKeyAfterPreTranslate(down, true));
  EXPECT_TRUE(orv::NoteMenuKey(letter));
  EXPECT_FALSE(orv::NoteMenuKey(down));
  EXPECT_FALSE(orv::NoteMenuKey(letter));
}

}  // namespace
