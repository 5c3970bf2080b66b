// A window that a modal dialog disabled shows its controls as they were once it is enabled again:
// its children are repainted with it, so a picture taken then has no greyed control left.
#include "ctrl_test_util.h"

#include "ui/controls/controls.h"
#include "ui/core/qtwindow.h"
#include "ui/core/surface.h"

#include <QImage>

using uitest::CreateParent;
using uitest::NotifyParent;
using uitest::UiTest;

namespace {

class EnableTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(CreateParent(parent));
  }
  NotifyParent parent;
};

TEST_F(EnableTest, EnablingTheOwnerAgainRepaintsItsControls) {
  CButton button;
  CStatic label;
  CEdit edit;
  ASSERT_TRUE(button.Create("Aceptar", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 110, 40), &parent, 1));
  ASSERT_TRUE(label.Create("Etiqueta", WS_VISIBLE | SS_LEFT, CRect(10, 50, 150, 70), &parent, 2));
  ASSERT_TRUE(edit.Create(WS_VISIBLE | WS_BORDER, CRect(10, 80, 150, 104), &parent, 3));
  edit.SetWindowText("Texto");
  orv::PumpPendingMessages();
  const QImage antes = orv::ComposeWindowImage(parent);

  parent.EnableWindow(FALSE);  // as a modal dialog does to its owner
  orv::PumpPendingMessages();
  const QImage desactivada = orv::ComposeWindowImage(parent);
  EXPECT_NE(desactivada, antes) << "a disabled owner's controls look disabled";

  parent.EnableWindow(TRUE);
  orv::PumpPendingMessages();
  EXPECT_EQ(orv::ComposeWindowImage(parent), antes);
}

}  // namespace
