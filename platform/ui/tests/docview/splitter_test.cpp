// Static splitters: views made by runtime class in their panes, the layout of rows and columns,
// dragging a bar and the active pane.
#include "doc_fixture.h"

using namespace doctest;

namespace {

class SplitterTest : public DocTest {
protected:
  // Gives the tests a main frame, a new document from the template and the child frame that holds
  // the splitter. The frame is reached through the document's first view, and the static_cast
  // relies on the template making a CGraficoFrame.
  void SetUp() override {
    DocTest::SetUp();
    ASSERT_NE(MakeMainFrame(), nullptr);
    m_main->MoveWindow(0, 0, 800, 600);
    doc = GraficoTemplate()->OpenDocumentFile(nullptr);
    ASSERT_NE(doc, nullptr);
    POSITION pos = doc->GetFirstViewPosition();
    frame = static_cast<CGraficoFrame*>(doc->GetNextView(pos)->GetParentFrame());
    ASSERT_NE(frame, nullptr);
  }
  CDocument* doc = nullptr;
  CGraficoFrame* frame = nullptr;
};

TEST_F(SplitterTest, EachPaneHoldsAViewOfTheDocument) {
  CSplitterWnd& s = frame->m_splitter;
  EXPECT_EQ(s.GetRowCount(), 2);
  EXPECT_EQ(s.GetColumnCount(), 1);
  CWnd* top = s.GetPane(0, 0);
  CWnd* bottom = s.GetPane(1, 0);
  ASSERT_TRUE(top && bottom);
  EXPECT_EQ(top->GetRuntimeClass(), RUNTIME_CLASS(CNotaView));
  EXPECT_EQ(static_cast<CView*>(bottom)->GetDocument(), doc);
  EXPECT_EQ(static_cast<UINT>(top->GetDlgCtrlID()), AFX_IDW_PANE_FIRST);
  EXPECT_EQ(bottom->GetDlgCtrlID(), s.IdFromRowCol(1, 0));
  // Pane ids count 16 to a row: id = first + row * 16 + column, so row 1, column 0 is first + 16.
  EXPECT_EQ(s.IdFromRowCol(1, 0), static_cast<int>(AFX_IDW_PANE_FIRST) + 16);
  EXPECT_EQ(s.GetPane(2, 0), nullptr);
  // The first pane is the frame's active view; both views got their initial update.
  EXPECT_EQ(frame->GetActiveView(), top);
  EXPECT_EQ(static_cast<CNotaView*>(top)->m_initialUpdates, 1);
  EXPECT_EQ(static_cast<CNotaView*>(bottom)->m_initialUpdates, 1);
}

TEST_F(SplitterTest, RowsTakeTheirIdealSizeAndTheLastTheRest) {
  CSplitterWnd& s = frame->m_splitter;
  CRect client;
  s.GetClientRect(&client);
  int cur = 0, min = 0;
  s.GetRowInfo(0, cur, min);
  EXPECT_EQ(cur, 120);
  s.GetRowInfo(1, cur, min);
  // The last row's ideal size is not used: it gets the client height less the 120 pixels of row 0
  // and the gap between them.
  EXPECT_EQ(cur, client.Height() - 120 - s.m_cySplitterGap);
  CRect top, bottom;
  s.GetPane(0, 0)->GetWindowRect(&top);
  s.GetPane(1, 0)->GetWindowRect(&bottom);
  // GetWindowRect answers in screen coordinates, so both rectangles are brought into the
  // splitter's client area before they are compared.
  s.ScreenToClient(&top);
  s.ScreenToClient(&bottom);
  EXPECT_EQ(top, CRect(0, 0, client.Width(), 120));
  EXPECT_EQ(bottom, CRect(0, 120 + s.m_cySplitterGap, client.Width(), client.Height()));
  // A row too big for the window leaves the next one below its minimum: hidden.
  s.SetRowInfo(0, 5000, 10);
  // SetRowInfo stores the sizes; the panes are moved, hidden or shown when the layout is
  // recalculated.
  s.RecalcLayout();
  EXPECT_FALSE(s.GetPane(1, 0)->IsWindowVisible());
  s.SetRowInfo(0, 100, 10);
  s.RecalcLayout();
  EXPECT_TRUE(s.GetPane(1, 0)->IsWindowVisible());
}

TEST_F(SplitterTest, DraggingTheBarMovesIt) {
  CSplitterWnd& s = frame->m_splitter;
  // Row 0 is 120 pixels high, so the bar starts at y = 120 and this point lies two pixels inside
  // it.
  const int barY = 120 + 2;
  s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, barY));
  s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, barY + 50));
  s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, barY + 50));
  int cur = 0, min = 0;
  s.GetRowInfo(0, cur, min);
  // The row grows by the distance the mouse travelled, 120 + 50 = 170, not to the mouse position
  // of 172: the offset of the press within the bar is kept.
  EXPECT_EQ(cur, 170);
  // A click that misses the bar moves nothing.
  s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 5));
  // The press at y = 5 fell inside row 0, so no drag began and this move must leave the height at
  // 170.
  s.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 60));
  s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(10, 60));
  s.GetRowInfo(0, cur, min);
  EXPECT_EQ(cur, 170);
}

TEST_F(SplitterTest, AClickedPaneBecomesTheActiveView) {
  CSplitterWnd& s = frame->m_splitter;
  CWnd* bottom = s.GetPane(1, 0);
  // The low word of the parameter is the hit-test code and the high word the mouse message, as the
  // system sends them before a click reaches a window.
  bottom->SendMessage(WM_MOUSEACTIVATE, 0, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(frame->GetActiveView(), bottom);
  // Starting from -1 shows that both indices are really written, the column's 0 included.
  int row = -1, col = -1;
  EXPECT_EQ(s.GetActivePane(&row, &col), bottom);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(col, 0);
  s.SetActivePane(0, 0);
  EXPECT_EQ(frame->GetActiveView(), s.GetPane(0, 0));
}

TEST_F(SplitterTest, BadRequestsAreRefused) {
  CSplitterWnd& s = frame->m_splitter;
  // Hands the document to a view made by CreateView.
  CCreateContext context;
  context.m_pCurrentDoc = doc;
  EXPECT_FALSE(s.CreateView(0, 0, RUNTIME_CLASS(CNotaView), CSize(10, 10), &context));  // taken
  EXPECT_FALSE(s.CreateView(3, 0, RUNTIME_CLASS(CNotaView), CSize(10, 10), &context));  // no such pane
  CSplitterWnd other;
  EXPECT_FALSE(other.CreateStatic(frame, 0, 1));
  // A row holds at most 16 columns, the same 16 that separate the pane ids of two rows.
  EXPECT_FALSE(other.CreateStatic(frame, 1, 17));
  EXPECT_FALSE(s.CreateStatic(frame, 1, 1));  // already made
  // A view deleted from a pane leaves it free for another.
  s.DeleteView(1, 0);
  EXPECT_EQ(s.GetPane(1, 0), nullptr);
  EXPECT_TRUE(s.CreateView(1, 0, RUNTIME_CLASS(CNotaView), CSize(10, 200), &context));
  EXPECT_NE(s.GetPane(1, 0), nullptr);
}

TEST_F(SplitterTest, ColumnsSplitAcross) {
  // Made with new and not deleted here: a CFrameWnd deletes itself once its window is destroyed,
  // which DestroyWindow at the end brings about.
  CFrameWnd* plain = new CFrameWnd;
  ASSERT_TRUE(plain->Create(nullptr, "Columnas", WS_OVERLAPPEDWINDOW, CRect(0, 0, 420, 300)));
  CSplitterWnd s;
  ASSERT_TRUE(s.CreateStatic(plain, 1, 3));
  for (int col = 0; col < 3; ++col)
    ASSERT_TRUE(s.CreateView(0, col, RUNTIME_CLASS(CNotaView), CSize(100, 50), nullptr));
  // Fits the splitter to the frame's client area, which in turn lays out the columns, so it must
  // come before the sizes are read.
  plain->RecalcLayout();
  CRect client;
  s.GetClientRect(&client);
  int cur = 0, min = 0;
  s.GetColumnInfo(2, cur, min);
  // The first two columns keep their ideal 100 pixels, 200 together; the third takes what is left
  // after them and the two gaps.
  EXPECT_EQ(cur, client.Width() - 200 - 2 * s.m_cxSplitterGap);
  EXPECT_EQ(static_cast<CView*>(s.GetPane(0, 1))->GetDocument(), nullptr);  // no document in this frame
  plain->DestroyWindow();
}

}  // namespace
