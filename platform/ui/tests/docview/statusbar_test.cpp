// The status bar's panes and the frame's layout of control bars: edges, docking rows, showing
// and hiding.
#include "doc_fixture.h"

#include "ui/gdi/dc.h"
#include "ui/core/qtwindow.h"
#include "ui/gdi/wnddc.h"

using namespace doctest;

namespace {

// A bar of a fixed size (along its edge, across it).
class Barra : public CControlBar {
public:
  CSize m_size;
  using CControlBar::Create;
  BOOL Create(CFrameWnd* frame, DWORD style, UINT id, CSize size) {
    m_size = size;
    return CreateBar(WS_CHILD | WS_VISIBLE | style, frame, id);
  }
  CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override {
    const int along = bStretch ? 32767 : m_size.cx;
    return bHorz ? CSize(along, m_size.cy) : CSize(m_size.cy, along);
  }
  void OnUpdateCmdUI(CFrameWnd*, BOOL) override {}
};

// A window that paints itself one colour (a progress bar stands in a pane this way).
class Relleno : public CWnd {
protected:
  void OnPaint() override {
    CPaintDC dc(this);
    CRect r;
    GetClientRect(&r);
    dc.FillSolidRect(&r, RGB(0, 0, 200));
  }
};

class StatusBarTest : public DocTest {
protected:
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_NE(MakeMainFrame(), nullptr);
    m_main->MoveWindow(0, 0, 640, 480);
    ASSERT_TRUE(status.Create(m_main));
    ASSERT_TRUE(status.SetIndicators(kIndicators, 4));
    m_main->RecalcLayout();
  }
  void TearDown() override {
    status.DestroyWindow();
    DocTest::TearDown();
  }
  CRect RectOf(CWnd* w) const {
    CRect r;
    w->GetWindowRect(&r);
    m_main->ScreenToClient(&r);
    return r;
  }
  static constexpr UINT kIndicators[4] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
  CStatusBar status;
};

TEST_F(StatusBarTest, IndicatorsTakeTheirTextsAndTheMessagePaneStretches) {
  EXPECT_EQ(status.GetCount(), 4);
  EXPECT_EQ(status.GetPaneText(1), "CAP");
  EXPECT_EQ(status.GetPaneText(2), "NUM");
  EXPECT_EQ(status.GetPaneText(3), "SCRL");
  EXPECT_EQ(status.CommandToIndex(ID_INDICATOR_NUM), 2);
  EXPECT_EQ(status.CommandToIndex(9999), -1);
  EXPECT_EQ(status.GetItemID(3), ID_INDICATOR_SCRL);
  EXPECT_EQ(status.GetPaneStyle(0), SBPS_NOBORDERS | SBPS_STRETCH);
  CRect client;
  status.GetClientRect(&client);
  CRect panes[4];
  for (int i = 0; i < 4; ++i) status.GetItemRect(i, &panes[i]);
  // Side by side, two pixels apart; the indicators as wide as their texts; the last one before
  // the size grip.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(panes[i].left, panes[i - 1].right + 2) << i;
  CClientDC dc(&status);
  dc.SelectStockObject(DEFAULT_GUI_FONT);
  EXPECT_EQ(panes[2].Width(), dc.GetTextExtent(CString("NUM")).cx + 8);
  EXPECT_EQ(panes[3].right, client.right - 2 - 14);
  EXPECT_EQ(panes[0].left, 2);
  CRect outside;
  status.GetItemRect(4, &outside);
  EXPECT_TRUE(outside.IsRectEmpty());
  // An indicator whose text no table holds fails.
  CStatusBar other;
  ASSERT_TRUE(other.Create(m_main));
  const UINT bad[] = {ID_SEPARATOR, 6999};
  EXPECT_FALSE(other.SetIndicators(bad, 2));
  EXPECT_EQ(other.GetCount(), 1);
  other.DestroyWindow();
}

TEST_F(StatusBarTest, TheMessagePaneIsTheBarsWindowText) {
  EXPECT_TRUE(status.SetPaneText(0, "Preparado."));
  CString text;
  status.GetWindowText(text);
  EXPECT_EQ(text, "Preparado.");
  status.SetWindowText("Cargando...");
  EXPECT_EQ(status.GetPaneText(0), "Cargando...");
  EXPECT_FALSE(status.SetPaneText(9, "x"));
  status.SetPaneInfo(1, ID_INDICATOR_CAPS, SBPS_NORMAL, 120);
  CRect pane;
  status.GetItemRect(1, &pane);
  EXPECT_EQ(pane.Width(), 128);
}

TEST_F(StatusBarTest, AWindowOverAPaneShowsInThePicture) {
  // As the program places its progress bar: pane 1 from x = 75 to a third of the rest.
  CRect pane;
  status.GetItemRect(1, &pane);
  CRect r = pane;
  r.left = 75;
  r.right = 75 + (pane.right - 75) / 3;
  Relleno progreso;
  ASSERT_TRUE(progreso.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, r, &status, 0));
  orv::PumpPendingMessages();
  const QImage picture = orv::ComposeWindowImage(m_main->GetSafeHwnd());
  CRect bar = RectOf(&status);
  const CRect ins = orv::NonClientInsets(m_main->GetStyle(), m_main->GetExStyle());
  const QPoint at(ins.left + bar.left + r.CenterPoint().x, ins.top + bar.top + r.CenterPoint().y);
  EXPECT_EQ(picture.pixel(at) & 0xFFFFFF, 0x0000C8u);
  progreso.DestroyWindow();
}

TEST_F(StatusBarTest, BarsKeepTheirEdgesAndThePaneTakesTheRest) {
  CRect client;
  m_main->GetClientRect(&client);
  const CRect menu = RectOf(m_main->GetPlainMenuBar());
  const CRect bottom = RectOf(&status);
  EXPECT_EQ(menu, CRect(0, 0, client.right, 22));
  EXPECT_EQ(bottom, CRect(0, client.bottom - 22, client.right, client.bottom));
  EXPECT_EQ(m_main->GetPaneRect(), CRect(0, 22, client.right, client.bottom - 22));
  EXPECT_EQ(RectOf(m_main->GetMDIClient()), m_main->GetPaneRect());
  m_main->ShowControlBar(&status, FALSE, FALSE);
  EXPECT_EQ(m_main->GetPaneRect().bottom, client.bottom);
  // A delayed show waits for idle time.
  m_main->ShowControlBar(&status, TRUE, TRUE);
  EXPECT_FALSE(status.IsWindowVisible());
  EXPECT_TRUE(status.IsVisible());
  m_app->OnIdle(0);
  EXPECT_TRUE(status.IsWindowVisible());
  EXPECT_EQ(m_main->GetPaneRect().bottom, client.bottom - 22);
}

TEST_F(StatusBarTest, DockedBarsLieInRowsInsideTheFixedOnes) {
  m_main->EnableDocking(CBRS_ALIGN_ANY);
  Barra a, b, c, left;
  ASSERT_TRUE(a.Create(m_main, CBRS_TOP, 101, CSize(100, 26)));
  ASSERT_TRUE(b.Create(m_main, CBRS_TOP, 102, CSize(80, 30)));
  // Until docked, a bar keeps its own edge outside the rows (laid out at idle time).
  m_app->OnIdle(0);
  EXPECT_EQ(RectOf(&a), CRect(0, 22, RectOf(&a).right, 48));
  for (Barra* bar : {&a, &b}) bar->EnableDocking(CBRS_ALIGN_ANY);
  m_main->DockControlBar(&a);
  m_main->DockControlBar(&b);
  EXPECT_EQ(m_main->GetDockSide(&a), AFX_IDW_DOCKBAR_TOP);
  // Two rows under the menu bar.
  EXPECT_EQ(RectOf(&a), CRect(0, 22, 100, 48));
  EXPECT_EQ(RectOf(&b), CRect(0, 48, 80, 78));
  // Docked at a place in the first row: beside "a".
  ASSERT_TRUE(c.Create(m_main, CBRS_TOP, 103, CSize(60, 26)));
  c.EnableDocking(CBRS_ALIGN_ANY);
  CRect beside = RectOf(&a);
  beside.OffsetRect(beside.Width() + 5, 0);
  m_main->ClientToScreen(&beside);
  m_main->DockControlBar(&c, AFX_IDW_DOCKBAR_TOP, &beside);
  EXPECT_EQ(m_main->GetDockRows(AFX_IDW_DOCKBAR_TOP).size(), 2u);
  EXPECT_EQ(RectOf(&c), CRect(100, 22, 160, 48));
  ASSERT_TRUE(left.Create(m_main, CBRS_LEFT, 104, CSize(200, 40)));
  left.EnableDocking(CBRS_ALIGN_ANY);
  m_main->DockControlBar(&left, AFX_IDW_DOCKBAR_LEFT);
  EXPECT_EQ(RectOf(&left), CRect(0, 78, 40, 78 + 200));
  EXPECT_EQ(m_main->GetPaneRect().left, 40);
  EXPECT_EQ(m_main->GetPaneRect().top, 78);
  // A hidden bar gives its row back.
  m_main->ShowControlBar(&b, FALSE, FALSE);
  EXPECT_EQ(m_main->GetPaneRect().top, 48);
  // An edge the bar does not accept leaves it where it was.
  a.EnableDocking(CBRS_ALIGN_TOP);
  m_main->DockControlBar(&a, AFX_IDW_DOCKBAR_BOTTOM);
  EXPECT_EQ(m_main->GetDockSide(&a), AFX_IDW_DOCKBAR_TOP);
  // A destroyed bar leaves the layout.
  c.DestroyWindow();
  m_main->RecalcLayout();
  EXPECT_EQ(m_main->GetDockRows(AFX_IDW_DOCKBAR_TOP)[0], std::vector<CControlBar*>{&a});
  EXPECT_EQ(m_main->GetControlBar(103), nullptr);
  EXPECT_EQ(m_main->GetControlBar(101), &a);
  for (Barra* bar : {&a, &b, &left}) bar->DestroyWindow();
}

}  // namespace
