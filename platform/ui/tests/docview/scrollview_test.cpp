// The scrolling view: its bars, the position and the DC origin it gives its drawing.
#include "doc_fixture.h"
#include "ui_test_util.h"

#include "ui/gdi/dc.h"
#include "ui/gdi/wnddc.h"

using namespace doctest;

namespace {

// A drawing of 1000 x 800 that records the viewport origin of its last paint.
class Lienzo : public CScrollView {
  DECLARE_DYNCREATE(Lienzo)
public:
  // No test here expects (-1, -1), so a view that was never painted fails the origin check.
  CPoint origin{-1, -1};
  void OnInitialUpdate() override {
    // The last size is the line step, 10 across and 15 down; the scrolling test counts its
    // positions from it.
    SetScrollSizes(MM_TEXT, CSize(1000, 800), CSize(100, 90), CSize(10, 15));
    CScrollView::OnInitialUpdate();
  }
  void OnDraw(CDC* pDC) override { origin = pDC->GetViewportOrg(); }
};
IMPLEMENT_DYNCREATE(Lienzo, CScrollView)

class ScrollViewTest : public uitest::UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    frame = new CFrameWnd;
    ASSERT_TRUE(frame->Create(nullptr, "Lienzo", WS_OVERLAPPEDWINDOW, CRect(0, 0, 420, 340)));
    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(Lienzo);
    view = static_cast<Lienzo*>(frame->CreateView(&context));
    ASSERT_NE(view, nullptr);
    frame->RecalcLayout();
    // Sent by hand because no document template opens this frame. It runs OnInitialUpdate, which
    // sets the scroll sizes, and comes after RecalcLayout so that the view already has its place
    // in the frame.
    view->SendMessage(WM_INITIALUPDATE);
  }
  void TearDown() override {
    // No delete follows: a CFrameWnd frees itself once its window is destroyed.
    frame->DestroyWindow();
    UiTest::TearDown();
  }
  CSize ViewSize() const {
    CRect r;
    view->GetViewRect(&r);
    return r.Size();
  }
  CFrameWnd* frame = nullptr;
  Lienzo* view = nullptr;
};

TEST_F(ScrollViewTest, ScrollingMovesThePositionWithinTheDrawing) {
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
  CRect client;
  view->GetClientRect(&client);
  // The client rectangle still includes the bars here, 16 pixels each, while GetViewRect leaves
  // them out.
  EXPECT_EQ(ViewSize(), CSize(client.Width() - 16, client.Height() - 16));  // both bars show
  view->SendMessage(WM_VSCROLL, SB_LINEDOWN);
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 15));
  view->SendMessage(WM_VSCROLL, SB_PAGEDOWN);
  // A page is the visible height, not the 90 given to SetScrollSizes.
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 15 + ViewSize().cy));
  view->SendMessage(WM_HSCROLL, SB_BOTTOM);
  EXPECT_EQ(view->GetScrollPosition().x, 1000 - ViewSize().cx);
  view->SendMessage(WM_VSCROLL, SB_TOP);
  EXPECT_EQ(view->GetScrollPosition().y, 0);
  view->SendMessage(WM_VSCROLL, SB_LINEUP);  // nothing above the top
  EXPECT_EQ(view->GetScrollPosition().y, 0);
  view->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(static_cast<short>(-WHEEL_DELTA))), 0);
  // From 0, one notch towards the user gives 3 * 15 = 45.
  EXPECT_EQ(view->GetScrollPosition().y, 45);  // three lines per notch
  view->ScrollToPosition(CPoint(5000, 5000));
  // Far targets stop where the drawing's last edge meets the view's.
  EXPECT_EQ(view->GetScrollPosition(), CPoint(1000 - ViewSize().cx, 800 - ViewSize().cy));
}

TEST_F(ScrollViewTest, TheDrawingIsPaintedAtTheScrolledOrigin) {
  view->ScrollToPosition(CPoint(30, 40));
  view->UpdateWindow();
  orv::PumpPendingMessages();
  // Scrolling to (30, 40) shifts the origin by the opposite amount, so drawing code keeps using
  // the drawing's own coordinates.
  EXPECT_EQ(view->origin, CPoint(-30, -40));
}

TEST_F(ScrollViewTest, AViewLargerThanItsDrawingHasNoBarsAndNoScroll) {
  // Scrolled away first, so that the return to (0, 0) below comes from the new sizes.
  view->ScrollToPosition(CPoint(200, 300));
  view->SetScrollSizes(MM_TEXT, CSize(100, 100));
  CRect client;
  view->GetClientRect(&client);
  EXPECT_EQ(ViewSize(), client.Size());
  EXPECT_EQ(view->GetScrollPosition(), CPoint(0, 0));
  EXPECT_FALSE(view->OnScrollBy(CSize(10, 10)));
}

}  // namespace
