// The tab-view container: pages by runtime class, the active page, hit testing, title editing,
// notifications to the parent, scroll bars, the splitter and the tab drawing hook.
#include "grid/qvscrollbar.h"
#include "grid/tabview.h"
#include "grid_test_util.h"
#include "ui/docview/doc.h"
#include "ui/docview/frame.h"
#include "ui/docview/view.h"
#include "ui/gdi/wnddc.h"

#include <string>
#include <vector>

using gridtest::Char;
using gridtest::Click;
using gridtest::GridTest;
using gridtest::Mouse;
using gridtest::Type;

namespace {

int g_livePages = 0;
void* g_lastContext = nullptr;

// A page that deletes itself with its window, as views do, and records the scroll messages the
// container passes on.
class Pagina : public CWnd {
  DECLARE_DYNCREATE(Pagina)
public:
  Pagina() { ++g_livePages; }
  ~Pagina() override { --g_livePages; }
  std::vector<UINT> scrolls;

protected:
  int OnCreate(LPCREATESTRUCT cs) override {
    g_lastContext = cs->lpCreateParams;
    return CWnd::OnCreate(cs);
  }
  void OnHScroll(UINT code, UINT, CScrollBar*) override { scrolls.push_back(code); }
  void PostNcDestroy() override { delete this; }
};
IMPLEMENT_DYNCREATE(Pagina, CWnd)

class NoWindow : public CObject {
  DECLARE_DYNCREATE(NoWindow)
};
IMPLEMENT_DYNCREATE(NoWindow, CObject)

// A page that is a view.
class Hoja : public CView {
  DECLARE_DYNCREATE(Hoja)
public:
  void OnDraw(CDC*) override {}
};
IMPLEMENT_DYNCREATE(Hoja, CView)

// The parent records the WM_NOTIFY codes it gets.
class Parent : public CWnd {
public:
  std::vector<std::pair<UINT_PTR, UINT>> notes;

protected:
  BOOL OnNotify(WPARAM, LPARAM lParam, LRESULT* result) override {
    const auto* nm = reinterpret_cast<NMHDR*>(lParam);
    notes.emplace_back(nm->idFrom, nm->code);
    *result = 0;
    return TRUE;
  }
};

// Counts the tabs drawn.
class CountingTabs : public COXTabViewContainer {
public:
  std::vector<int> drawn;
  void DrawTabButton(CDC* pDC, int nIndex) override {
    drawn.push_back(nIndex);
    COXTabViewContainer::DrawTabButton(pDC, nIndex);
  }
};

class TabView : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    ASSERT_TRUE(gridtest::CreateHost(parent, 500, 400));
    ASSERT_TRUE(tabs.Create(&parent, CRect(0, 0, 400, 300)));
    CCreateContext context;
    ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Pagina), &context, "Hoja 1"));
    EXPECT_EQ(g_lastContext, &context);
    ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Pagina), nullptr, "Hoja 2"));
    EXPECT_EQ(g_lastContext, nullptr);  // the active page is no view: no document to join
    ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Pagina), nullptr, "Noticias"));
  }
  CPoint TabCentre(int i) const {
    CRect r = tabs.GetTabButtonRect(i);
    r.OffsetRect(tabs.GetTabBtnAreaRect().TopLeft() + CSize(tabs.GetTabOffset(), 0));
    return r.CenterPoint();
  }

  Parent parent;
  CountingTabs tabs;
};

TEST_F(TabView, ANewPageBecomesTheOnlyVisibleOne) {
  EXPECT_EQ(tabs.GetPageCount(), 3);
  EXPECT_EQ(tabs.GetActivePageIndex(), 2);
  EXPECT_EQ(tabs.GetActivePage(), tabs.GetPage(2));
  EXPECT_EQ(g_livePages, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs.GetPage(i)->IsWindowVisible() != FALSE, i == 2) << i;
  ASSERT_TRUE(tabs.SetActivePageIndex(0));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs.GetPage(i)->IsWindowVisible() != FALSE, i == 0) << i;
  EXPECT_FALSE(tabs.SetActivePageIndex(3));
  EXPECT_EQ(tabs.GetPageTitle(1), CString("Hoja 2"));
  EXPECT_TRUE(tabs.SetActivePage(tabs.GetPage(1)));
  EXPECT_EQ(tabs.GetActivePageIndex(), 1);
  // The active page fills the container above the tab strip and left of the vertical bar.
  CRect r;
  tabs.GetPage(1)->GetWindowRect(&r);
  tabs.ScreenToClient(&r);
  EXPECT_EQ(r, CRect(0, 0, 400 - 17, 300 - 17));
  // Only windows can be pages.
  EXPECT_FALSE(tabs.AddPage(RUNTIME_CLASS(NoWindow), nullptr, "x"));
  EXPECT_EQ(tabs.GetPageCount(), 3);
}

TEST_F(TabView, PagesAddedBeforeTheHostShowsStayHiddenButTheActiveOne) {
  CWnd hidden;
  ASSERT_TRUE(hidden.CreateEx(0, nullptr, "oculta", WS_POPUP, 0, 0, 300, 200, nullptr, 0));
  COXTabViewContainer other;
  ASSERT_TRUE(other.Create(&hidden, CRect(0, 0, 300, 200)));
  other.AddPage(RUNTIME_CLASS(Pagina), nullptr, "a");
  other.AddPage(RUNTIME_CLASS(Pagina), nullptr, "b");
  other.SetActivePageIndex(0);
  EXPECT_TRUE(other.GetPage(0)->GetStyle() & WS_VISIBLE);
  EXPECT_FALSE(other.GetPage(1)->GetStyle() & WS_VISIBLE);
}

TEST_F(TabView, HitTestFindsTabsTheEmptyTabAreaAndTheOtherParts) {
  const CRect area = tabs.GetTabBtnAreaRect();
  for (int i = 0; i < 3; ++i) EXPECT_EQ(tabs.HitTest(TabCentre(i)), i);
  const CRect last = tabs.GetTabButtonRect(2);
  ASSERT_LT(area.left + last.right + 5, area.right);
  EXPECT_EQ(tabs.HitTest(CPoint(area.left + last.right + 5, area.CenterPoint().y)), COXTabViewContainer::HT_TABAREA);
  EXPECT_EQ(tabs.HitTest(CPoint(100, 100)), COXTabViewContainer::HT_NOWHERE);
  EXPECT_EQ(tabs.HitTest(CPoint(5, area.CenterPoint().y)), COXTabViewContainer::HT_SCROLLLEFT);
  EXPECT_EQ(tabs.HitTest(CPoint(area.right + 2, area.CenterPoint().y)), COXTabViewContainer::HT_SPLITTER);
  EXPECT_EQ(tabs.HitTest(CPoint(390, area.CenterPoint().y)), COXTabViewContainer::HT_HSCROLL);
  EXPECT_EQ(tabs.HitTest(CPoint(390, 100)), COXTabViewContainer::HT_VSCROLL);
}

TEST_F(TabView, AClickOnAnotherTabActivatesItAndTellsTheParent) {
  const CPoint p = TabCentre(0);
  Click(&tabs, p.x, p.y);
  EXPECT_EQ(tabs.GetActivePageIndex(), 0);
  EXPECT_EQ(parent.notes, (std::vector<std::pair<UINT_PTR, UINT>>{{0xE900, 1}}));
  // A click on the active tab changes nothing.
  Click(&tabs, p.x, p.y);
  EXPECT_EQ(parent.notes.size(), 1u);
  // The program's own activation sends nothing.
  tabs.SetActivePageIndex(2);
  EXPECT_EQ(parent.notes.size(), 1u);
}

TEST_F(TabView, TitlesAreEditedInPlaceWhenAllowed) {
  const CPoint p = TabCentre(1);
  Mouse(&tabs, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
  EXPECT_FALSE(tabs.IsEditingTitle());  // not allowed yet: the double click only activates
  EXPECT_EQ(tabs.GetActivePageIndex(), 1);
  parent.notes.clear();
  tabs.EnableTitleEdit(TRUE);
  Mouse(&tabs, WM_LBUTTONDBLCLK, p.x, p.y, MK_LBUTTON);
  ASSERT_TRUE(tabs.IsEditingTitle());
  CUGEditBase* editor = tabs.GetTitleEditor();
  EXPECT_EQ(CWnd::GetFocus(), editor);
  EXPECT_STREQ(editor->GetText(), "Hoja 2");
  Char(editor, VK_BACK);
  Type(editor, "3");
  Char(editor, VK_RETURN);
  EXPECT_FALSE(tabs.IsEditingTitle());
  EXPECT_EQ(tabs.GetPageTitle(1), CString("Hoja 3"));
  EXPECT_EQ(parent.notes, (std::vector<std::pair<UINT_PTR, UINT>>{{0xE900, 2}}));
  // Escape keeps the old title and tells nothing; an unchanged title tells nothing either.
  ASSERT_TRUE(tabs.EditPageTitle(0));
  Type(tabs.GetTitleEditor(), "x");
  Char(tabs.GetTitleEditor(), VK_ESCAPE);
  EXPECT_EQ(tabs.GetPageTitle(0), CString("Hoja 1"));
  ASSERT_TRUE(tabs.EditPageTitle(0));
  Char(tabs.GetTitleEditor(), VK_RETURN);
  EXPECT_EQ(parent.notes.size(), 1u);
  // Leaving the editor keeps what was typed.
  ASSERT_TRUE(tabs.EditPageTitle(2));
  Type(tabs.GetTitleEditor(), "!");
  tabs.SetFocus();
  EXPECT_EQ(tabs.GetPageTitle(2), CString("Noticias!"));
  EXPECT_FALSE(tabs.EditPageTitle(7));
}

TEST_F(TabView, DeletingPagesDestroysOrHandsThemBack) {
  ASSERT_TRUE(tabs.DeletePage(2, TRUE));
  EXPECT_EQ(g_livePages, 2);
  EXPECT_EQ(tabs.GetActivePageIndex(), 1);
  EXPECT_TRUE(tabs.GetPage(1)->IsWindowVisible());
  CWnd* first = tabs.GetPage(0);
  ASSERT_TRUE(tabs.DeletePage(first, FALSE));
  EXPECT_EQ(tabs.GetPageCount(), 1);
  EXPECT_EQ(tabs.GetActivePageIndex(), 0);
  EXPECT_EQ(g_livePages, 2);
  EXPECT_FALSE(first->IsWindowVisible());
  EXPECT_FALSE(tabs.IsPage(first));
  first->DestroyWindow();  // ours now; it deletes itself
  EXPECT_EQ(g_livePages, 1);
  EXPECT_FALSE(tabs.DeletePage(5));
  tabs.DestroyWindow();
  EXPECT_EQ(g_livePages, 0);
}

TEST_F(TabView, ScrollBarsSplitterAndTheTabDrawingHook) {
  // The horizontal bar's messages go on to the active page.
  CQV_ScrollBar* h = tabs.GetHorzScrollBar();
  ASSERT_TRUE(h->IsWindowVisible());
  h->SetScrollRange(0, 10);
  const CRect right = h->GetArrowRect(false);
  Click(h, right.CenterPoint().x, right.CenterPoint().y);
  auto* page = static_cast<Pagina*>(tabs.GetActivePage());
  EXPECT_EQ(page->scrolls, (std::vector<UINT>{SB_LINEDOWN, SB_ENDSCROLL}));

  int position = 0, width = 0;
  tabs.GetSplitterPosition(position, width);
  EXPECT_EQ(width, 400 - 32);
  EXPECT_EQ(position, tabs.GetTabBtnAreaRect().Width());
  tabs.SetSplitterPosition(100, 200);  // half of the width it was taken at
  tabs.GetSplitterPosition(position, width);
  EXPECT_EQ(position, 184);
  // Dragging the splitter moves it.
  const CRect area = tabs.GetTabBtnAreaRect();
  Mouse(&tabs, WM_LBUTTONDOWN, area.right + 2, area.CenterPoint().y, MK_LBUTTON);
  Mouse(&tabs, WM_MOUSEMOVE, area.right + 22, area.CenterPoint().y, MK_LBUTTON);
  Mouse(&tabs, WM_LBUTTONUP, area.right + 22, area.CenterPoint().y);
  EXPECT_EQ(tabs.GetTabBtnAreaRect().Width(), 204);

  tabs.ShowScrollBar(SB_BOTH, FALSE);
  EXPECT_FALSE(h->IsWindowVisible());
  EXPECT_FALSE(tabs.GetVertScrollBar()->IsWindowVisible());
  EXPECT_EQ(tabs.GetTabBtnAreaRect().right, 400);
  CRect r;
  tabs.GetActivePage()->GetWindowRect(&r);
  tabs.ScreenToClient(&r);
  EXPECT_EQ(r.right, 400);

  tabs.drawn.clear();
  tabs.Invalidate();
  tabs.UpdateWindow();
  // Every tab, the active one last.
  EXPECT_EQ(tabs.drawn, (std::vector<int>{0, 1, 2}));
  tabs.SetActivePageIndex(0);
  tabs.drawn.clear();
  tabs.UpdateWindow();
  EXPECT_EQ(tabs.drawn, (std::vector<int>{1, 2, 0}));
}

TEST_F(TabView, ManyTabsScrollAndTheActiveOneComesIntoView) {
  for (int i = 0; i < 12; ++i) tabs.AddPage(RUNTIME_CLASS(Pagina), nullptr, ("Hoja larga " + std::to_string(i)).c_str());
  EXPECT_LT(tabs.GetTabOffset(), 0);  // the last tab was scrolled into view
  const CRect area = tabs.GetTabBtnAreaRect();
  EXPECT_LE(TabCentre(tabs.GetActivePageIndex()).x, area.right);
  tabs.SetActivePageIndex(0);
  EXPECT_EQ(tabs.GetTabOffset(), 0);
  // The right button shows later tabs one at a time.
  Click(&tabs, 24, area.CenterPoint().y);
  EXPECT_EQ(tabs.GetTabOffset(), -tabs.GetTabButtonRect(1).left);
  Click(&tabs, 8, area.CenterPoint().y);
  EXPECT_EQ(tabs.GetTabOffset(), 0);
}

class TabDocuments : public GridTest {
protected:
  void SetUp() override {
    GridTest::SetUp();
    uno.m_bAutoDelete = FALSE;
    otro.m_bAutoDelete = FALSE;
    ASSERT_TRUE(gridtest::CreateHost(parent, 500, 400));
    ASSERT_TRUE(tabs.Create(&parent, CRect(0, 0, 400, 300)));
  }
  CView* View(int i) const { return dynamic_cast<CView*>(tabs.GetPage(i)); }
  static int Views(const CDocument& doc) {
    int n = 0;
    for (POSITION pos = doc.GetFirstViewPosition(); pos; doc.GetNextView(pos)) ++n;
    return n;
  }

  CDocument uno;
  CDocument otro;
  CWnd parent;
  COXTabViewContainer tabs;
};

TEST_F(TabDocuments, APageAddedWithoutAContextJoinsTheActivePagesDocument) {
  // The first page finds no active page, so no document: the program attaches it.
  ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Hoja), nullptr, "Primera"));
  ASSERT_NE(View(0), nullptr);
  EXPECT_EQ(View(0)->GetDocument(), nullptr);
  uno.AddView(View(0));
  ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Hoja), nullptr, "Segunda"));
  EXPECT_EQ(View(1)->GetDocument(), &uno);
  EXPECT_EQ(Views(uno), 2);
  // A context of the program's own holds over the active page's document.
  CCreateContext context;
  context.m_pCurrentDoc = &otro;
  ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Hoja), &context, "Tercera"));
  EXPECT_EQ(View(2)->GetDocument(), &otro);
  // The document followed is the active page's, whichever page that is.
  ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Hoja), nullptr, "Cuarta"));
  EXPECT_EQ(View(3)->GetDocument(), &otro);
  ASSERT_TRUE(tabs.SetActivePageIndex(0));
  ASSERT_TRUE(tabs.InsertPage(1, RUNTIME_CLASS(Hoja), nullptr, "Quinta"));
  EXPECT_EQ(View(1)->GetDocument(), &uno);
  EXPECT_EQ(Views(uno), 3);
  EXPECT_EQ(Views(otro), 2);
  // A page that is no view leaves the next page without a document.
  ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Pagina), nullptr, "Sexta"));
  ASSERT_TRUE(tabs.AddPage(RUNTIME_CLASS(Hoja), nullptr, "Séptima"));
  EXPECT_EQ(View(6)->GetDocument(), nullptr);
  // A page destroyed leaves its document.
  ASSERT_TRUE(tabs.DeletePage(1, TRUE));
  EXPECT_EQ(Views(uno), 2);
}

}  // namespace

TEST_F(TabView, AfterAResizeTheScrollBarsRepaintOverTheirWholeLength) {
  // A maximised chart grows its container: the bars must be drawn again over their new length,
  // or the old bar stays with its arrow in mid-pane above a blank strip.
  CQV_ScrollBar* v = tabs.GetVertScrollBar();
  CQV_ScrollBar* h = tabs.GetHorzScrollBar();
  tabs.UpdateWindow();
  v->UpdateWindow();
  h->UpdateWindow();
  CRect pendiente;
  ASSERT_FALSE(v->GetUpdateRect(&pendiente));
  tabs.MoveWindow(CRect(0, 0, 480, 390), TRUE);
  CRect cliente;
  v->GetClientRect(&cliente);
  EXPECT_EQ(cliente.Height(), 390 - GetSystemMetrics(SM_CYHSCROLL));
  ASSERT_TRUE(v->GetUpdateRect(&pendiente));
  EXPECT_EQ(pendiente, cliente);
  h->GetClientRect(&cliente);
  ASSERT_TRUE(h->GetUpdateRect(&pendiente));
  EXPECT_EQ(pendiente, cliente);
}
