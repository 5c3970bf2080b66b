// The focused control is marked: the dotted focus rectangle on buttons, check boxes and the
// current item of a list, the selected text of a drop-down list.
#include "ctrl_test_util.h"

#include "ui/controls/controls.h"
#include "ui/core/qtwindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QImage>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

using uitest::CreateParent;
using uitest::NotifyParent;
using uitest::UiTest;

namespace {

class FocusMarkTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(CreateParent(parent));
  }
  // The control's picture.
  QImage Picture(CWnd& control) {
    orv::PumpPendingMessages();
    control.UpdateWindow();
    CRect r;
    control.GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return orv::ComposeWindowImage(parent).copy(r.left, r.top, r.Width(), r.Height());
  }
  NotifyParent parent;
};

// Pixels of the dotted line: in the colour of the text they lie on (dark on the face, light on a
// selected item), where the picture without the focus had another.
int DotPixels(const QImage& before, const QImage& after) {
  int n = 0;
  for (int y = 0; y < std::min(before.height(), after.height()); ++y) {
    for (int x = 0; x < std::min(before.width(), after.width()); ++x) {
      const int was = qGray(before.pixel(x, y)), is = qGray(after.pixel(x, y));
      n += (is < 80 && was >= 80) || (is > 230 && was <= 200) ? 1 : 0;
    }
  }
  return n;
}

TEST_F(FocusMarkTest, ButtonsCheckBoxesAndListsShowTheDottedRectangleWhileTheyHaveTheFocus) {
  const struct {
    const char* kind;
    std::function<std::unique_ptr<CWnd>(CWnd&)> make;
  } cases[] = {
      {"botón",
       [](CWnd& p) {
         auto b = std::make_unique<CButton>();
         b->Create("Aceptar", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, CRect(10, 10, 110, 36), &p, 1);
         return std::unique_ptr<CWnd>(std::move(b));
       }},
      {"casilla",
       [](CWnd& p) {
         auto b = std::make_unique<CButton>();
         b->Create("Volumen", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, CRect(10, 10, 150, 30), &p, 1);
         return std::unique_ptr<CWnd>(std::move(b));
       }},
      {"lista",
       [](CWnd& p) {
         auto l = std::make_unique<CListBox>();
         l->Create(WS_VISIBLE | WS_TABSTOP | WS_BORDER | LBS_NOTIFY, CRect(10, 10, 200, 120), &p, 1);
         for (const char* s : {"010001SAN", "010001BBVA", "010001TEF"}) l->AddString(s);
         l->SetCurSel(1);
         return std::unique_ptr<CWnd>(std::move(l));
       }},
  };
  for (const auto& c : cases) {
    std::unique_ptr<CWnd> control = c.make(parent);
    ASSERT_NE(control->GetSafeHwnd(), nullptr) << c.kind;
    parent.SetFocus();
    const QImage before = Picture(*control);
    control->SetFocus();
    const QImage focused = Picture(*control);
    EXPECT_GT(DotPixels(before, focused), 20) << c.kind;
    control->DestroyWindow();
  }
}

TEST_F(FocusMarkTest, ADropDownListWithTheFocusShowsItsTextSelected) {
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(10, 10, 160, 200), &parent, 1));
  for (const char* s : {"Diaria", "Semanal"}) combo.AddString(s);
  combo.SetCurSel(0);
  parent.SetFocus();
  const QImage before = Picture(combo);
  combo.SetFocus();
  const QImage focused = Picture(combo);
  const QColor highlight = QPalette().color(QPalette::Highlight);
  const auto highlighted = [&](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) n += QColor(image.pixel(x, y)) == highlight ? 1 : 0;
    return n;
  };
  EXPECT_EQ(highlighted(before), 0);
  EXPECT_GT(highlighted(focused), 100);
}

TEST_F(FocusMarkTest, AnActivatedWindowKeepsTheKeyboardItselfRatherThanItsFirstControl) {
  // A window without a focus of its own gets it, not the first control that takes Tab (which
  // would then take the arrows and the letters meant for the window).
  NotifyParent other;
  ASSERT_TRUE(CreateParent(other, RECT{600, 100, 800, 300}));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(10, 10, 160, 200), &parent, 1));
  other.SetFocus();
  orv::PumpPendingMessages();
  ::SetFocus(nullptr);
  parent.SetActiveWindow();
  orv::PumpPendingMessages();
  EXPECT_NE(::GetFocus(), combo.GetSafeHwnd());
}

TEST_F(FocusMarkTest, TheActivationOfItsWindowGivesAControlTheKeyboardOnlyWhenTheWindowHadItThere) {
  // The toolkit hands the keyboard to the control it last knew (or to the first that takes Tab)
  // as the window is activated again, after a box: the keyboard stays with the window the
  // program gave it to, and goes there in the toolkit too. A click still gives it to the control.
  CWnd vista;
  ASSERT_TRUE(vista.Create(nullptr, "vista", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 5));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(10, 220, 160, 300), &parent, 7));
  QComboBox* lista = combo.GetQtWindow() ? combo.GetQtWindow()->findChild<QComboBox*>() : nullptr;
  ASSERT_NE(lista, nullptr);
  for (const auto& [razon, queda] : std::vector<std::pair<Qt::FocusReason, CWnd*>>{
           {Qt::ActiveWindowFocusReason, &vista}, {Qt::MouseFocusReason, &combo}}) {
    parent.SetActiveWindow();
    vista.SetFocus();
    orv::PumpPendingMessages();
    ASSERT_EQ(::GetFocus(), vista.GetSafeHwnd());
    QFocusEvent entra(QEvent::FocusIn, razon);
    QCoreApplication::sendEvent(lista, &entra);
    orv::PumpPendingMessages();
    EXPECT_EQ(::GetFocus(), queda->GetSafeHwnd()) << razon;
    if (queda == &vista) EXPECT_TRUE(vista.GetQtWindow()->hasFocus()) << razon;
  }
}

TEST_F(FocusMarkTest, AHiddenControlWithTheKeyboardHandsItToItsParentNotToTheNextControl) {
  // The in-place editor of a chart object goes away when the edit ends: the keyboard goes back to
  // the window it lay on, not to the next control that takes Tab.
  CWnd vista;
  ASSERT_TRUE(vista.Create(nullptr, "vista", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &parent, 5));
  CEdit edit;
  ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE, CRect(10, 10, 150, 40), &vista, 6));
  CComboBox combo;
  ASSERT_TRUE(combo.Create(WS_VISIBLE | WS_TABSTOP | CBS_DROPDOWNLIST, CRect(10, 220, 160, 300), &parent, 7));
  parent.SetActiveWindow();
  edit.SetFocus();
  orv::PumpPendingMessages();
  ASSERT_EQ(::GetFocus(), edit.GetSafeHwnd());
  edit.ShowWindow(SW_HIDE);
  orv::PumpPendingMessages();
  EXPECT_EQ(::GetFocus(), vista.GetSafeHwnd());
}

}  // namespace
