// The object manager bar in a frame: made as the main frame makes it, docked, shown on command,
// laid out at its size on either edge, and listing what the chart engine hands it.
#include "chartengine/ogmanagerbar.h"

#include "ui/docview/frame.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Given to Create in the fixture and to GetControlBar in the first test, so both must use the same
// value for the lookup to find the bar.
constexpr UINT kIdBarra = 59436;

// Each test starts with a new 800 by 600 frame and a bar that is created but neither docked nor
// shown; a test docks it first, then shows it, then measures it.
class OGManagerBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    m_frame = new CFrameWnd;
    // The test keeps its own share of the flag, so TearDown can read it without touching a frame
    // that may already be gone.
    m_vivo = m_frame->m_alive;
    ASSERT_TRUE(m_frame->Create(nullptr, "Marco", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600)));
    m_frame->EnableDocking(CBRS_ALIGN_ANY);
    m_frame->ShowWindow(SW_SHOW);
    // The style leaves out WS_VISIBLE, so the bar stays hidden until ShowControlBar.
    ASSERT_TRUE(m_barra.Create("Object Manager", m_frame, CSize(200, 200), TRUE, kIdBarra, WS_CHILD | CBRS_LEFT));
    m_barra.EnableDocking(CBRS_ALIGN_ANY);
  }
  void TearDown() override {
    if (*m_vivo) m_frame->DestroyWindow();
    // Runs what the destruction left queued while m_barra, a member of the fixture, still exists.
    orv::PumpPendingMessages();
  }
  // The bar's rectangle in the frame's client coordinates.
  CRect Rect() const {
    CRect r;
    m_barra.GetWindowRect(&r);
    m_frame->ScreenToClient(&r);
    return r;
  }

  CFrameWnd* m_frame = nullptr;
  std::shared_ptr<bool> m_vivo;
  COGManagerBar m_barra;
};

TEST_F(OGManagerBarTest, MadeAsTheFrameMakesItTheBarIsHiddenEmptyAndFoundByItsId) {
  CString titulo;
  m_barra.GetWindowText(titulo);
  EXPECT_EQ(titulo, "Object Manager");
  EXPECT_EQ(m_frame->GetControlBar(kIdBarra), &m_barra);
  EXPECT_FALSE(m_barra.IsVisible());
  EXPECT_TRUE(m_barra.GetBarStyle() & CBRS_GRIPPER);
  // CBRS_LEFT carries a border bit besides the alignment, so only the alignment bits are compared.
  EXPECT_EQ(m_barra.GetBarStyle() & CBRS_ALIGN_ANY, static_cast<DWORD>(CBRS_ALIGN_LEFT));
  EXPECT_EQ(m_barra.GetLista().GetCount(), 0);
  EXPECT_TRUE(m_barra.GetObjetos().empty());
}

TEST_F(OGManagerBarTest, DockedAtTheBottomItKeepsItsSizeAndShowsOnCommand) {
  m_frame->DockControlBar(&m_barra, AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(m_frame->GetDockSide(&m_barra), AFX_IDW_DOCKBAR_BOTTOM);
  const auto filas = m_frame->GetDockRows(AFX_IDW_DOCKBAR_BOTTOM);
  ASSERT_EQ(filas.size(), 1u);
  EXPECT_EQ(filas[0], std::vector<CControlBar*>{&m_barra});
  // Docking gives the bar a place in a row but does not show it.
  EXPECT_FALSE(m_barra.IsVisible());

  // The last FALSE asks for no delay, so the rectangles below can be read at once.
  m_frame->ShowControlBar(&m_barra, TRUE, FALSE);
  EXPECT_TRUE(m_barra.IsVisible());
  CRect cliente;
  m_frame->GetClientRect(&cliente);
  const CRect r = Rect();
  EXPECT_EQ(r.Height(), 200);
  EXPECT_EQ(r.Width(), 200);
  EXPECT_EQ(r.bottom, cliente.bottom);
  EXPECT_EQ(r.left, cliente.left);
  // The list fills the bar right of the gripper, inside the borders.
  CRect lista;
  m_barra.GetLista().GetWindowRect(&lista);
  m_barra.ScreenToClient(&lista);
  // Of the 200 pixels of height, the borders may take fewer than 20; the gripper's room comes off
  // the left.
  EXPECT_GT(lista.left, 4);
  EXPECT_GT(lista.Height(), 180);

  m_frame->ShowControlBar(&m_barra, FALSE, FALSE);
  EXPECT_FALSE(m_barra.IsVisible());
}

TEST_F(OGManagerBarTest, DockedAtASideItKeepsItsWidthAndPutsTheGripperOnTop) {
  m_frame->DockControlBar(&m_barra, AFX_IDW_DOCKBAR_LEFT);
  m_frame->ShowControlBar(&m_barra, TRUE, FALSE);
  EXPECT_EQ(m_frame->GetDockSide(&m_barra), AFX_IDW_DOCKBAR_LEFT);
  const CRect r = Rect();
  EXPECT_EQ(r.Width(), 200);
  EXPECT_EQ(r.Height(), 200);
  CRect lista;
  m_barra.GetLista().GetWindowRect(&lista);
  m_barra.ScreenToClient(&lista);
  // The axes swap here: the gripper's room comes off the top, and the width keeps more than 180 of
  // its 200 pixels.
  EXPECT_GT(lista.top, 4);
  EXPECT_GT(lista.Width(), 180);
}

TEST_F(OGManagerBarTest, TheListShowsWhatTheEngineHandsItAndNothingAfterAnEmptyList) {
  const std::vector<CString> objetos = {"Línea de tendencia 1", "Retrocesos de Fibonacci", "Canal de regresión"};
  m_barra.SetObjetos(objetos);
  EXPECT_EQ(m_barra.GetObjetos(), objetos);
  // Selects a row first, so that LB_ERR below shows that refilling dropped the selection.
  m_barra.GetLista().SetCurSel(1);
  m_barra.SetObjetos({"Texto"});
  EXPECT_EQ(m_barra.GetObjetos(), std::vector<CString>{"Texto"});
  EXPECT_EQ(m_barra.GetLista().GetCurSel(), LB_ERR);
  m_barra.SetObjetos({});
  // Counts the rows of the list control itself, not the stored names.
  EXPECT_EQ(m_barra.GetLista().GetCount(), 0);
}

}  // namespace
