// The kit's special buttons: the drop-down bar button and the colour menu with its torn-off bar.
#include "kit_fixture.h"

#include "ui/core/qtwindow.h"

using namespace kittest;

namespace {

class SpecialButtonTest : public KitTest {
protected:
  void SetUp() override {
    KitTest::SetUp();
    ASSERT_NE(MakeKitFrame(), nullptr);
    Idle();
  }
  CBCGToolBar& Dibujo() { return m_kit->m_dibujo; }
  CBCGDropDownToolbarButton* DropDown() {
    for (int i = 0; i < Dibujo().GetCount(); ++i) {
      if (auto* b = dynamic_cast<CBCGDropDownToolbarButton*>(Dibujo().GetButton(i))) return b;
    }
    return nullptr;
  }
  CBCGColorMenuButton* Color() {
    return dynamic_cast<CBCGColorMenuButton*>(Dibujo().GetButton(Dibujo().CommandToIndex(ID_KIT_COLOR)));
  }
};

TEST_F(SpecialButtonTest, ADropDownButtonRunsItsCommandOrOpensItsBar) {
  CBCGDropDownToolbarButton* button = DropDown();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(Dibujo().CommandToIndex(ID_KIT_LINEAS), -1);  // replaced
  EXPECT_EQ(button->m_nID, ID_KIT_LINEA);                 // the first command of its bar
  EXPECT_EQ(button->GetDropDownToolBar(), &m_kit->m_lineas);
  EXPECT_FALSE(m_kit->m_lineas.AllowShowOnList());
  // The main part runs the current command.
  CRect main = button->Rect();
  main.right = button->ArrowRect().left;
  Click(&Dibujo(), main);
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:dibujo:" + std::to_string(ID_KIT_LINEA)});
  // The arrow opens a pop-up with the bar's buttons.
  Log().clear();
  Click(&Dibujo(), button->ArrowRect());
  CBCGToolBar* popup = button->GetPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(button->IsDroppedDown());
  ASSERT_EQ(popup->GetCount(), 2);
  EXPECT_EQ(popup->GetItemID(1), ID_KIT_FLECHA);
  EXPECT_EQ(CWnd::GetCapture(), popup);
  EXPECT_TRUE(Log().empty());
  // Choosing a button runs it and makes it the button's command.
  CRect second;
  popup->GetItemRect(1, &second);
  Click(popup, second);
  orv::PumpPendingMessages();
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:dibujo:" + std::to_string(ID_KIT_FLECHA)});
  EXPECT_EQ(button->GetPopup(), nullptr);
  EXPECT_EQ(button->m_nID, ID_KIT_FLECHA);
  EXPECT_EQ(button->GetImage(), CBCGToolBar::GetCmdImage(ID_KIT_FLECHA));
  // A click outside the pop-up, or Escape, closes it without a command.
  Log().clear();
  Click(&Dibujo(), button->ArrowRect());
  popup = button->GetPopup();
  ASSERT_NE(popup, nullptr);
  popup->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(static_cast<WORD>(-5), static_cast<WORD>(-5)));
  EXPECT_EQ(button->GetPopup(), nullptr);
  Click(&Dibujo(), button->ArrowRect());
  ASSERT_NE(button->GetPopup(), nullptr);
  button->GetPopup()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_EQ(button->GetPopup(), nullptr);
  orv::PumpPendingMessages();
  EXPECT_TRUE(Log().empty());
}

TEST_F(SpecialButtonTest, TheColourMenuChoosesAColourForItsCommand) {
  m_kit->m_usedColors = {RGB(1, 2, 3), RGB(200, 100, 50)};
  CBCGColorMenuButton* button = Color();
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(CBCGColorMenuButton::GetColorByCmdID(ID_KIT_COLOR), CLR_INVALID);
  Click(&Dibujo(), button->Rect());
  const orv::ColorGrid* grid = button->GetPopupGrid();
  ASSERT_NE(grid, nullptr);
  // The strip to tear it off, forty colours in rows of eight, the document colours the frame
  // gave, the other-colours button.
  EXPECT_EQ(grid->palette.size(), 40u);
  EXPECT_EQ(grid->document, m_kit->m_usedColors);
  EXPECT_FALSE(grid->ItemRect(orv::ColorGrid::TearOff).IsRectEmpty());
  EXPECT_EQ(grid->ItemRect(orv::ColorGrid::Palette, 8).top, grid->ItemRect(orv::ColorGrid::Palette, 0).bottom);
  EXPECT_EQ(grid->ItemRect(orv::ColorGrid::Palette, 7).top, grid->ItemRect(orv::ColorGrid::Palette, 0).top);
  EXPECT_FALSE(grid->ItemRect(orv::ColorGrid::Other).IsRectEmpty());
  EXPECT_GT(grid->ItemRect(orv::ColorGrid::Document, 0).top, grid->ItemRect(orv::ColorGrid::Palette, 39).bottom);
  // A document colour is chosen: every button of the command shows it, the command arrives.
  CWnd* popup = button->GetPopup();
  Click(popup, grid->ItemRect(orv::ColorGrid::Document, 1));
  orv::PumpPendingMessages();
  EXPECT_EQ(button->GetPopup(), nullptr);
  EXPECT_EQ(CBCGColorMenuButton::GetColorByCmdID(ID_KIT_COLOR), RGB(200, 100, 50));
  EXPECT_EQ(button->GetColor(), RGB(200, 100, 50));
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:dibujo:" + std::to_string(ID_KIT_COLOR)});
  // The chosen colour is the menu's selection the next time.
  Click(&Dibujo(), button->Rect());
  ASSERT_NE(button->GetPopupGrid(), nullptr);
  EXPECT_EQ(button->GetPopupGrid()->selected, RGB(200, 100, 50));
  EXPECT_EQ(CBCGColorMenuButton::GetColorName(RGB(255, 0, 0)), "Rojo");
  button->GetPopup()->SendMessage(WM_KEYDOWN, VK_ESCAPE, 0);
}

TEST_F(SpecialButtonTest, TearingTheMenuOffMakesOneColourBar) {
  CBCGColorMenuButton* button = Color();
  ASSERT_NE(button, nullptr);
  Click(&Dibujo(), button->Rect());
  Click(button->GetPopup(), button->GetPopupGrid()->ItemRect(orv::ColorGrid::TearOff));
  auto* bar = DYNAMIC_DOWNCAST(CBCGColorBar, m_kit->GetControlBar(ID_BAR_COLORES));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(m_kit->m_tearOffs, 1);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(m_kit->GetDockSide(bar), AFX_IDW_DOCKBAR_TOP);
  EXPECT_EQ(bar->GetCommandID(), ID_KIT_COLOR);
  // Docked on top it lies in two rows of twenty.
  EXPECT_EQ(bar->Grid().columns, 20);
  // The frame gives it the document colours; a colour chosen in the bar is the command's.
  CList<COLORREF, COLORREF> used;
  used.AddTail(RGB(0, 0, 255));
  used.AddTail(RGB(255, 0, 0));
  bar->SetDocumentColors("Colores usados", used, TRUE);
  ASSERT_EQ(bar->Grid().document.size(), 2u);
  EXPECT_EQ(bar->Grid().document[0], RGB(255, 0, 0));  // in the order of their hue
  CRect cell = bar->Grid().ItemRect(orv::ColorGrid::Palette, 3);
  CRect client;
  bar->GetClientRect(&client);
  CRect inside = client;
  bar->CalcInsideRect(inside, TRUE);
  cell.OffsetRect(inside.left + 8, inside.top);
  Click(bar, cell);
  orv::PumpPendingMessages();
  EXPECT_EQ(CBCGColorMenuButton::GetColorByCmdID(ID_KIT_COLOR), button->GetColors()[3]);
  EXPECT_EQ(bar->GetColor(), button->GetColors()[3]);
  EXPECT_EQ(button->GetColor(), button->GetColors()[3]);
  EXPECT_EQ(Log(), std::vector<std::string>{"marco:dibujo:" + std::to_string(ID_KIT_COLOR)});
  // Tearing off again shows the same bar.
  m_kit->ShowControlBar(bar, FALSE, FALSE);
  Click(&Dibujo(), button->Rect());
  Click(button->GetPopup(), button->GetPopupGrid()->ItemRect(orv::ColorGrid::TearOff));
  EXPECT_EQ(m_kit->GetControlBar(ID_BAR_COLORES), bar);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_EQ(m_kit->m_tearOffs, 2);
  // Docked at a side, five columns.
  m_kit->DockControlBar(bar, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(bar->Grid().columns, 5);
}

TEST_F(SpecialButtonTest, SpecialButtonsAreKeptWithTheBarsState) {
  CBCGColorMenuButton* button = Color();
  ASSERT_NE(button, nullptr);
  button->SetColumnsNumber(5);
  Click(&Dibujo(), DropDown()->ArrowRect());
  CRect second;
  DropDown()->GetPopup()->GetItemRect(1, &second);
  Click(DropDown()->GetPopup(), second);
  orv::PumpPendingMessages();
  m_kit->SendMessage(WM_CLOSE);
  orv::PumpPendingMessages();
  DropQuit();
  ASSERT_NE(MakeKitFrame(), nullptr);
  ASSERT_NE(Color(), nullptr);
  EXPECT_EQ(Color()->GetColumnsNumber(), 5);
  EXPECT_EQ(Color()->GetColors().size(), 40u);
  ASSERT_NE(DropDown(), nullptr);
  EXPECT_EQ(DropDown()->m_nID, ID_KIT_FLECHA);
  EXPECT_EQ(DropDown()->GetDropDownToolBar(), &m_kit->m_lineas);
}

}  // namespace
