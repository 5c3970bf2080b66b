// The flow designer's tool bars: their resources belong to the library and load into its tool-bar
// class, in a frame, as a frame loads its bars.
#include "flowdesigner/hobtoolbar.h"

#include "flowdesigner/flowdoc.h"

#include "ui/docview/frame.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/resources.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A frame that records which tool-bar resources its bars took.
class Marco : public CFrameWnd {
public:
  std::vector<UINT> reinicios;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    if (message == BCGM_RESETTOOLBAR) reinicios.push_back(static_cast<UINT>(wParam));
    return CFrameWnd::WindowProc(message, wParam, lParam);
  }
};

class HobToolBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    m_frame = new Marco;
    m_vivo = m_frame->m_alive;
    ASSERT_TRUE(m_frame->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    if (*m_vivo) m_frame->DestroyWindow();
    orv::PumpPendingMessages();
  }

  Marco* m_frame = nullptr;
  std::shared_ptr<bool> m_vivo;
};

TEST_F(HobToolBarTest, TheDesignersBarsAreResourcesOfTheLibrary) {
  for (UINT id : {IDR_HOB_ALINEAR, IDR_HOB_DISENO_VISUAL}) {
    EXPECT_EQ(orv::FindResourceLibrary(orv::ResourceKind::ToolBar, id), "flowdesigner") << id;
    const orv::ToolBarTemplate* t = orv::FindToolBar(id);
    ASSERT_NE(t, nullptr) << id;
    EXPECT_EQ(t->buttonWidth, 16);
    EXPECT_EQ(t->buttonHeight, 15);
  }
  // "Alinear" waits for a diagram editor; "Diseño visual" generates and compiles.
  EXPECT_TRUE(orv::FindToolBar(IDR_HOB_ALINEAR)->buttons.empty());
  EXPECT_EQ(orv::FindToolBar(IDR_HOB_DISENO_VISUAL)->buttons, std::vector<UINT>{ID_HOB_GENERAR_COMPILAR});
}

TEST_F(HobToolBarTest, BothBarsLoadInAFrameDockAtTheBottomAndRestoreTheirResource) {
  // As the main frame makes them: "Alinear" at the bottom, "Diseño visual" left of it.
  CHobToolBar alinear, diseno;
  ASSERT_TRUE(alinear.Create(m_frame, dwDefaultToolbarStyle, 59429));
  ASSERT_TRUE(alinear.LoadToolBar(IDR_HOB_ALINEAR));
  alinear.SetWindowText("Alinear");
  ASSERT_TRUE(diseno.Create(m_frame, dwDefaultToolbarStyle, 59428));
  ASSERT_TRUE(diseno.LoadToolBar(IDR_HOB_DISENO_VISUAL));
  diseno.SetWindowText("Diseño visual");
  EXPECT_EQ(m_frame->reinicios, (std::vector<UINT>{IDR_HOB_ALINEAR, IDR_HOB_DISENO_VISUAL}));
  EXPECT_EQ(alinear.GetResourceID(), IDR_HOB_ALINEAR);
  EXPECT_EQ(diseno.GetResourceID(), IDR_HOB_DISENO_VISUAL);
  EXPECT_EQ(alinear.GetCount(), 0);
  EXPECT_EQ(diseno.GetCount(), 1);

  alinear.EnableDocking(CBRS_ALIGN_ANY);
  diseno.EnableDocking(CBRS_ALIGN_ANY);
  m_frame->DockControlBar(&alinear, AFX_IDW_DOCKBAR_BOTTOM);
  m_frame->DockControlBarNextTo(&diseno, &alinear, TRUE);
  const auto filas = m_frame->GetDockRows(AFX_IDW_DOCKBAR_BOTTOM);
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0], (std::vector<CControlBar*>{&diseno, &alinear}));
  // An empty bar still has its gripper and the room of one button, so the user can find it.
  const CSize s = alinear.CalcFixedLayout(FALSE, TRUE);
  EXPECT_GT(s.cx, alinear.GetButtonSize().cx);
  EXPECT_GE(s.cy, alinear.GetButtonSize().cy);

  m_frame->reinicios.clear();
  EXPECT_TRUE(alinear.RestoreOriginalstate());
  EXPECT_EQ(m_frame->reinicios, std::vector<UINT>{IDR_HOB_ALINEAR});
  alinear.DestroyWindow();
  diseno.DestroyWindow();
}

TEST_F(HobToolBarTest, TheClassIsCreatableByItsRuntimeClassAsTheKitCreatesBars) {
  std::unique_ptr<CObject> objeto(RUNTIME_CLASS(CHobToolBar)->CreateObject());
  ASSERT_NE(objeto, nullptr);
  EXPECT_TRUE(objeto->IsKindOf(RUNTIME_CLASS(CBCGToolBar)));
  EXPECT_STREQ(objeto->GetRuntimeClass()->m_lpszClassName, "CHobToolBar");
}

}  // namespace
