// The separator label: its text in its own colour, an etched line after it, and its object when a
// dialog template names its class.
#include "ctrl_test_util.h"

#include "ui/controls/ctrlseparator.h"
#include "ui/dialogs/dialog.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtwindow.h"
#include "ui/core/resources.h"

#include <QImage>

using uitest::CreateParent;
using uitest::NotifyParent;
using uitest::UiTest;

namespace {

class SeparatorTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(CreateParent(parent, RECT{100, 100, 500, 300}));
  }
  NotifyParent parent;
};

// How many pixels of the picture are of a navy ink: blue well above red and green (the text's
// smoothed edges count, so a thin face counts as much as a bold one).
int CountNavy(const QImage& image) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      n += qBlue(p) >= qRed(p) + 60 && qBlue(p) >= qGreen(p) + 60 ? 1 : 0;
    }
  return n;
}

TEST_F(SeparatorTest, DrawsItsTextInItsColourAndAnEtchedLineToTheRightEnd) {
  CSeparatorLabel label;
  ASSERT_TRUE(label.Create("Mercado", WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 20778));
  EXPECT_EQ(label.GetTextColor(), RGB(0, 0, 0));
  EXPECT_EQ(label.SetTextColor(RGB(0, 0, 128)), RGB(0, 0, 0));
  EXPECT_EQ(label.GetTextColor(), RGB(0, 0, 128));
  CString texto;
  label.GetWindowText(texto);
  EXPECT_EQ(texto, "Mercado");

  orv::PumpPendingMessages();
  const QImage picture = orv::ComposeWindowImage(label.GetSafeHwnd());
  ASSERT_EQ(picture.width(), 200);
  // The text is navy; the line is grey with a white line under it, and reaches the right end.
  EXPECT_GT(CountNavy(picture), 10);
  const int y = picture.height() / 2;
  EXPECT_EQ(picture.pixel(199, y) & 0xFFFFFF, qRgb(128, 128, 128) & 0xFFFFFF);
  EXPECT_EQ(picture.pixel(199, y + 1) & 0xFFFFFF, qRgb(255, 255, 255) & 0xFFFFFF);
  // The line starts after the text: the left end of the middle row is no line.
  EXPECT_NE(picture.pixel(1, y) & 0xFFFFFF, qRgb(128, 128, 128) & 0xFFFFFF);
  // It never takes the focus.
  EXPECT_FALSE(label.SendMessage(WM_GETDLGCODE, 0, 0) & DLGC_WANTALLKEYS);
}

TEST_F(SeparatorTest, ATemplateItemOfItsClassGetsASeparatorObject) {
  constexpr UINT kDialogo = 39071;
  orv::Resources("ui_tests")
      .AddDialog(kDialogo,
                 orv::ModalDialogTemplate("Separador", CRect(0, 0, 120, 40),
                                          {{orv::kSeparatorClass, 101, "Tipo", CRect(4, 4, 116, 14), orv::kHijo, 0}}));
  CDialog dlg;
  ASSERT_TRUE(dlg.Create(kDialogo, &parent));
  auto* label = dynamic_cast<CSeparatorLabel*>(dlg.GetDlgItem(101));
  ASSERT_NE(label, nullptr);
  label->SetTextColor(RGB(0, 0, 128));
  EXPECT_EQ(label->GetTextColor(), RGB(0, 0, 128));
  dlg.DestroyWindow();
}

}  // namespace
