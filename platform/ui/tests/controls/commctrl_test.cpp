// The common controls: the operations the program uses and the notifications its windows handle.
#include "ctrl_test_util.h"

#include "ui/controls/commctrl.h"
#include "ui/controls/ctrlclass.h"
#include "ui/gdi/gdi.h"
#include "ui/core/shell.h"
#include "ui/core/surface.h"
#include "ui/core/timers.h"
#include "ui/core/userinput.h"

#include <QAbstractItemView>
#include <QCalendarWidget>

using uitest::CreateParent;
using uitest::NotifyParent;
using uitest::UiTest;
namespace input = orv::input;

namespace {

// Gives each test a fresh parent window that records the notifications its controls send. Tests
// clear parent.notes before a step whose messages they count.
class CommonControlTest : public UiTest {
protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(CreateParent(parent, RECT{100, 100, 700, 600}));
  }
  NotifyParent parent;
};

TEST_F(CommonControlTest, ProgressBarTakesItsRangeAndStepFromMessagesAndStartsOverPastTheEnd) {
  CProgressCtrl bar;
  ASSERT_TRUE(bar.Create(WS_VISIBLE, CRect(10, 10, 210, 30), &parent, 0));
  bar.SendMessage(PBM_SETRANGE32, 10, 40);
  bar.SendMessage(PBM_SETSTEP, 10);
  int lo = 0, hi = 0;
  bar.GetRange(lo, hi);
  EXPECT_EQ(std::make_pair(lo, hi), std::make_pair(10, 40));
  // The position starts at 0, below the new range, so setting the range lifts it to the lower
  // bound.
  EXPECT_EQ(bar.GetPos(), 10);
  std::vector<int> seen;
  for (int i = 0; i < 4; ++i) {
    bar.StepIt();
    seen.push_back(bar.GetPos());
  }
  // From 40 a step of 10 would reach 50, past the end, so the bar goes back to 10 instead of
  // stopping at 40.
  EXPECT_EQ(seen, (std::vector<int>{20, 30, 40, 10}));
  EXPECT_EQ(bar.SetPos(99), 10);  // the previous position; the new one is clamped
  EXPECT_EQ(bar.GetPos(), 40);
  // OffsetPos also returns the position before the move: 40 comes back and 40 - 25 = 15 is the new
  // one.
  EXPECT_EQ(bar.OffsetPos(-25), 40);
  EXPECT_EQ(bar.GetPos(), 15);
}

TEST_F(CommonControlTest, SliderReportsTheUsersMovesWithTheNewPosition) {
  CSliderCtrl slider;
  ASSERT_TRUE(slider.Create(WS_VISIBLE | TBS_HORZ, CRect(10, 10, 210, 40), &parent, 7));
  slider.SetRange(0, 50);
  slider.SetPos(10);
  EXPECT_EQ(slider.GetPos(), 10);
  EXPECT_EQ(slider.GetPageSize(), 10);  // a fifth of the range
  slider.SetFocus();
  input::Key(VK_RIGHT);
  EXPECT_EQ(slider.GetPos(), 11);
  // Stops the test here if a note is missing, as the lines below index the first two.
  ASSERT_GE(parent.notes.size(), 2u);
  EXPECT_EQ(parent.notes[0].message, WM_HSCROLL);
  // On a horizontal slider the right arrow counts as a line down; the end of tracking follows as a
  // message of its own.
  EXPECT_EQ(parent.notes[0].code, static_cast<int>(TB_LINEDOWN));
  EXPECT_EQ(parent.notes[1].code, static_cast<int>(TB_ENDTRACK));
}

// A spin that refuses steps past a limit of its own, through the reflected notification.
class CSpinVelocidad : public CSpinButtonCtrl {
public:
  // Lies far above the test's range of 10 to 50, so nothing is refused until the test lowers it.
  int refuseAbove = 1000;
  int deltas = 0;

protected:
  // Runs before the position changes, with iPos the present value and iDelta the step proposed; a
  // nonzero result cancels the step. With refuseAbove at 45, a step up from 45 gives 46 and is
  // refused, while a step down gives 44 and passes.
  void OnDeltaPos(NMHDR* nm, LRESULT* result) {
    auto* ud = reinterpret_cast<NMUPDOWN*>(nm);
    ++deltas;
    *result = ud->iPos + ud->iDelta > refuseAbove ? 1 : 0;
  }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSpinVelocidad, CSpinButtonCtrl)
ON_NOTIFY_REFLECT(UDN_DELTAPOS, &CSpinVelocidad::OnDeltaPos)
END_MESSAGE_MAP()

TEST_F(CommonControlTest, UpDownStepsWithinItsRangeShowsInItsBuddyAndCanBeRefused) {
  // The edit has to exist before the spin, because UDS_AUTOBUDDY takes the window created just
  // before it as the buddy.
  CEdit buddy;
  ASSERT_TRUE(buddy.Create(WS_VISIBLE | WS_BORDER, CRect(10, 10, 110, 32), &parent, 5));
  CSpinVelocidad spin;
  ASSERT_TRUE(
      spin.Create(WS_VISIBLE | UDS_AUTOBUDDY | UDS_SETBUDDYINT | UDS_ALIGNRIGHT, CRect(0, 0, 16, 22), &parent, 1));
  EXPECT_EQ(spin.GetBuddy(), &buddy);
  CRect b, s;
  buddy.GetWindowRect(&b);
  spin.GetWindowRect(&s);
  // The edit was 100 wide and the spin is 16, which leaves 84.
  EXPECT_EQ(b.Width(), 84);  // the arrows took the buddy's right edge
  EXPECT_EQ(s.left, b.right);
  spin.SetRange(10, 50);
  spin.SetPos(48);
  CString text;
  buddy.GetWindowText(text);
  EXPECT_EQ(text, "48");
  // The spin is 22 high, so y = 3 falls on the upper arrow and y = 19 on the lower one.
  auto up = [&] { input::Click(spin, POINT{8, 3}); };
  auto down = [&] { input::Click(spin, POINT{8, 19}); };
  up();
  EXPECT_EQ(spin.GetPos32(), 49);
  buddy.GetWindowText(text);
  EXPECT_EQ(text, "49");
  EXPECT_EQ(spin.deltas, 1);
  ASSERT_FALSE(parent.notes.empty());
  EXPECT_EQ(parent.notes.back().message, WM_VSCROLL);
  up();
  up();  // the upper bound stops it
  // The first click goes from 49 to 50 and the second finds the bound.
  EXPECT_EQ(spin.GetPos32(), 50);
  spin.refuseAbove = 45;
  // SetPos also rewrites the buddy's text, so the next steps start from 45.
  spin.SetPos(45);
  up();
  EXPECT_EQ(spin.GetPos32(), 45);
  down();
  EXPECT_EQ(spin.GetPos32(), 44);
  // A buddy text that is no number reports an error and keeps the position.
  buddy.SetWindowText("abc");
  BOOL error = FALSE;
  EXPECT_EQ(spin.GetPos32(&error), 44);
  EXPECT_TRUE(error);
  // GetPos packs the error flag into its high word, with the position in the low one.
  EXPECT_EQ(HIWORD(static_cast<DWORD>(spin.GetPos())), 1);
}

TEST_F(CommonControlTest, TabControlAsksBeforeChangingAndTellsAfter) {
  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(10, 10, 410, 210), &parent, 3));
  tab.InsertItem(0, "STATUS");
  tab.InsertItem(1, "#bolsa");
  tab.InsertItem(2, "pedro");
  EXPECT_EQ(tab.GetItemCount(), 3);
  EXPECT_EQ(tab.GetCurSel(), 0);
  // SetCurSel returns the tab selected before, here the first one.
  EXPECT_EQ(tab.SetCurSel(2), 0);
  EXPECT_EQ(parent.notes.size(), 0u);  // the program's choice tells nothing
  CRect area(0, 0, 400, 200);
  // With FALSE the rectangle of the whole control becomes the area for the page, so its top moves
  // down below the row of tabs.
  tab.AdjustRect(FALSE, &area);
  EXPECT_GT(area.top, 10);
  CRect second;
  ASSERT_TRUE(tab.GetItemRect(1, &second));
  input::Click(tab, second.CenterPoint());
  EXPECT_EQ(parent.Count(WM_NOTIFY, 3, static_cast<int>(TCN_SELCHANGING)), 1);
  EXPECT_EQ(parent.Count(WM_NOTIFY, 3, static_cast<int>(TCN_SELCHANGE)), 1);
  EXPECT_EQ(tab.GetCurSel(), 1);
  // The selected tab slides from index 1 to 0 as the one before it goes; the text checked below
  // shows that it is still the same tab.
  EXPECT_TRUE(tab.DeleteItem(0));
  EXPECT_EQ(tab.GetCurSel(), 0);
  EXPECT_EQ(tab.GetItemText(0), "#bolsa");
}

// A parent that keeps the current tab.
class KeepTab : public NotifyParent {
protected:
  // The TRUE in pResult refuses the change, while the TRUE returned says the notification was
  // handled. Other notifications go on to NotifyParent, which lets the test count them.
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
    if (reinterpret_cast<NMHDR*>(lParam)->code == TCN_SELCHANGING) {
      *pResult = TRUE;
      return TRUE;
    }
    return NotifyParent::OnNotify(wParam, lParam, pResult);
  }
};

TEST_F(CommonControlTest, TabControlKeepsItsTabWhenTheParentRefuses) {
  KeepTab keeper;
  ASSERT_TRUE(CreateParent(keeper));
  CTabCtrl tab;
  ASSERT_TRUE(tab.Create(WS_VISIBLE, CRect(10, 10, 410, 210), &keeper, 3));
  tab.InsertItem(0, "Uno");
  tab.InsertItem(1, "Dos");
  CRect second;
  tab.GetItemRect(1, &second);
  input::Click(tab, second.CenterPoint());
  EXPECT_EQ(tab.GetCurSel(), 0);
  // A refused change must not be announced: the second notification is sent after a change that
  // really took place.
  EXPECT_EQ(keeper.Count(WM_NOTIFY, 3, static_cast<int>(TCN_SELCHANGE)), 0);
}

TEST_F(CommonControlTest, ReportListKeepsColumnsItemsChecksAndReportsChanges) {
  CListCtrl list;
  ASSERT_TRUE(list.Create(WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, CRect(10, 10, 410, 310), &parent, 20));
  list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
  EXPECT_EQ(list.InsertColumn(0, "Código", LVCFMT_LEFT, 80), 0);
  EXPECT_EQ(list.InsertColumn(1, "Nombre", LVCFMT_LEFT, 150), 1);
  // Rows go in as C3, C2, C1 with the data 103, 102, 101, the reverse of the order the sort below
  // has to produce.
  for (int i = 0; i < 3; ++i) {
    CString code;
    code.Format("C%d", 3 - i);
    const int at = list.InsertItem(i, code);
    list.SetItemText(at, 1, CString("Nombre ") + code);
    list.SetItemData(at, static_cast<DWORD_PTR>(100 + (3 - i)));
  }
  EXPECT_EQ(list.GetItemCount(), 3);
  EXPECT_EQ(list.GetItemText(0, 0), "C3");
  EXPECT_EQ(list.GetItemText(2, 1), "Nombre C1");
  EXPECT_EQ(list.GetColumnWidth(1), 150);
  // A column inserted first moves the texts to the right.
  list.InsertColumn(0, "Sel", LVCFMT_CENTER, 30);
  EXPECT_EQ(list.GetColumnCount(), 3);
  EXPECT_EQ(list.GetItemText(0, 1), "C3");
  EXPECT_EQ(list.GetItemText(0, 2), "Nombre C3");
  // Back to the two columns, so that the column indexes and the click position further down hold.
  list.DeleteColumn(0);

  parent.notes.clear();
  EXPECT_FALSE(list.GetCheck(1));
  list.SetCheck(1);
  EXPECT_TRUE(list.GetCheck(1));
  EXPECT_EQ(parent.Count(WM_NOTIFY, 20, static_cast<int>(LVN_ITEMCHANGED)), 1);

  // Sorting by the items' data.
  list.SortItems([](LPARAM a, LPARAM b, LPARAM) { return static_cast<int>(a - b); }, 0);
  // Ascending data puts 101 (C1) first and 103 (C3) last. C2 with 102 is in the middle both before
  // and after, so its check is looked up at row 1 again.
  EXPECT_EQ(list.GetItemText(0, 0), "C1");
  EXPECT_EQ(list.GetItemData(2), 103u);
  EXPECT_TRUE(list.GetCheck(1));  // C2 kept its check

  // The user clicks the first row.
  parent.notes.clear();
  CRect row;
  ASSERT_TRUE(list.GetItemRect(0, &row));
  // With the first column 80 wide, x = 100 lies in the second one, clear of the check box. The
  // click selects the row there because of LVS_EX_FULLROWSELECT.
  const CPoint at(100, row.CenterPoint().y);
  ASSERT_EQ(list.HitTest(at), 0);
  input::Click(list, at);
  EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 0);
  EXPECT_EQ(list.GetSelectedCount(), 1u);
  EXPECT_EQ(parent.Count(WM_NOTIFY, 20, static_cast<int>(NM_CLICK)), 1);
  EXPECT_GE(parent.Count(WM_NOTIFY, 20, static_cast<int>(LVN_ITEMCHANGED)), 1);
  list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
  // The search starts after the index given, so it passes over row 0, which is selected as well;
  // starting from -1, as above, includes row 0.
  EXPECT_EQ(list.GetNextItem(0, LVNI_SELECTED), 2);

  parent.notes.clear();
  EXPECT_TRUE(list.DeleteItem(0));
  EXPECT_EQ(parent.Count(WM_NOTIFY, 20, static_cast<int>(LVN_DELETEITEM)), 1);
  EXPECT_EQ(list.GetItemCount(), 2);
  // An index past the end is refused and leaves the list as it is.
  EXPECT_FALSE(list.DeleteItem(7));
}

TEST_F(CommonControlTest, TreeKeepsItsHierarchyAndReportsSelection) {
  CTreeCtrl tree;
  ASSERT_TRUE(tree.Create(WS_VISIBLE | TVS_HASBUTTONS | TVS_LINESATROOT, CRect(10, 10, 310, 310), &parent, 30));
  // The children are inserted as bolsa, Análisis, cotizaciones; TVI_SORT places each among its
  // siblings, so the links below must read a, b, c.
  HTREEITEM favoritos = tree.InsertItem("Favoritos");
  HTREEITEM b = tree.InsertItem("bolsa", favoritos, TVI_SORT);
  HTREEITEM a = tree.InsertItem("Análisis", favoritos, TVI_SORT);
  HTREEITEM c = tree.InsertItem("cotizaciones", favoritos, TVI_SORT);
  HTREEITEM otros = tree.InsertItem("Otros");
  EXPECT_EQ(tree.GetCount(), 5u);
  EXPECT_EQ(tree.GetRootItem(), favoritos);
  EXPECT_EQ(tree.GetChildItem(favoritos), a);
  EXPECT_EQ(tree.GetNextSiblingItem(a), b);
  EXPECT_EQ(tree.GetNextSiblingItem(b), c);
  EXPECT_EQ(tree.GetPrevSiblingItem(b), a);
  EXPECT_EQ(tree.GetParentItem(c), favoritos);
  // The next sibling of a root item is the next root, not its first child.
  EXPECT_EQ(tree.GetNextSiblingItem(favoritos), otros);
  EXPECT_TRUE(tree.ItemHasChildren(favoritos));
  EXPECT_FALSE(tree.ItemHasChildren(otros));
  tree.SetItemData(b, 77);
  EXPECT_EQ(tree.GetItemData(b), 77u);

  parent.notes.clear();
  EXPECT_TRUE(tree.SelectItem(b));
  EXPECT_EQ(tree.GetSelectedItem(), b);
  EXPECT_EQ(parent.Count(WM_NOTIFY, 30, static_cast<int>(TVN_SELCHANGED)), 1);
  EXPECT_TRUE(tree.GetItemState(favoritos, TVIS_EXPANDED) & TVIS_EXPANDED);  // opened to show b
  tree.Expand(favoritos, TVE_COLLAPSE);
  EXPECT_FALSE(tree.GetItemState(favoritos, TVIS_EXPANDED));

  parent.notes.clear();
  EXPECT_TRUE(tree.DeleteItem(favoritos));
  EXPECT_EQ(parent.Count(WM_NOTIFY, 30, static_cast<int>(TVN_DELETEITEM)), 4);  // the item and its three
  // Deleting the branch takes its three children along, and Otros alone remains of the five.
  EXPECT_EQ(tree.GetCount(), 1u);
  EXPECT_EQ(tree.GetItemText(b), "");  // a stale handle finds nothing
  EXPECT_FALSE(tree.SelectItem(b));
}

TEST_F(CommonControlTest, MonthCalendarSizesItselfAndReportsMovesAndPicks) {
  CMonthCalCtrl cal;
  // Created from a point alone, so the control has to choose its own size, which must equal the
  // minimum it reports.
  ASSERT_TRUE(cal.Create(WS_CHILD | WS_VISIBLE, CPoint(0, 0), &parent, 1432));
  CRect r, req;
  cal.GetWindowRect(&r);
  cal.GetMinReqRect(&req);
  EXPECT_EQ(r.Size(), req.Size());
  EXPECT_GT(req.Width(), 100);
  ASSERT_TRUE(cal.SetCurSel(COleDateTime(2004, 3, 15, 0, 0, 0)));
  COleDateTime got;
  ASSERT_TRUE(cal.GetCurSel(got));
  EXPECT_EQ(got.GetDay(), 15);
  // Setting the date from the program sends no notification; the moves and picks of the user below
  // do.
  EXPECT_EQ(parent.notes.size(), 0u);
  cal.SetFocus();
  input::Key(VK_RIGHT);
  cal.GetCurSel(got);
  EXPECT_EQ(got.GetDay(), 16);
  EXPECT_EQ(parent.Count(WM_NOTIFY, 1432, static_cast<int>(MCN_SELCHANGE)), 1);
  // The user clicks the 20th.
  auto* widget = qobject_cast<QCalendarWidget*>(orv::FindControl(cal)->Widget());
  ASSERT_NE(widget, nullptr);
  auto* view = widget->findChild<QAbstractItemView*>();
  ASSERT_NE(view, nullptr);
  QModelIndex twentieth;
  // Cells that hold text instead of a number convert to 0 and never match. The days of February
  // and April that fill up the grid for March 2004 lie near the month's edges, so a single cell
  // reads 20.
  for (int row = 0; row < view->model()->rowCount() && !twentieth.isValid(); ++row)
    for (int col = 0; col < view->model()->columnCount(); ++col) {
      const QModelIndex i = view->model()->index(row, col);
      if (i.data().toInt() == 20) twentieth = i;
    }
  ASSERT_TRUE(twentieth.isValid());
  // The cell's rectangle is relative to the view's viewport, whereas the click is given relative
  // to the whole control.
  const QPoint at = view->viewport()->mapTo(widget, view->visualRect(twentieth).center());
  input::Click(cal, POINT{at.x(), at.y()});
  cal.GetCurSel(got);
  EXPECT_EQ(got.GetDay(), 20);
  EXPECT_EQ(got.GetMonth(), 3);
  // Choosing a day with the mouse sends MCN_SELECT, in addition to the change notification that a
  // move by key gives.
  EXPECT_EQ(parent.Count(WM_NOTIFY, 1432, static_cast<int>(MCN_SELECT)), 1);
}

TEST_F(CommonControlTest, DateTimePickerGivesAndTakesItsTime) {
  CDateTimeCtrl picker;
  ASSERT_TRUE(picker.Create(WS_VISIBLE | DTS_SHORTDATEFORMAT, CRect(10, 10, 200, 34), &parent, 9));
  ASSERT_TRUE(picker.SetTime(COleDateTime(2003, 12, 15, 10, 30, 0)));
  COleDateTime t;
  ASSERT_TRUE(picker.GetTime(t));
  EXPECT_EQ(t.GetYear(), 2003);
  EXPECT_EQ(t.GetMonth(), 12);
  EXPECT_EQ(t.GetDay(), 15);
  // As with the calendar, a time set by the program is not reported to the parent.
  EXPECT_EQ(parent.notes.size(), 0u);
  picker.SetFocus();
  input::Key(VK_UP);
  COleDateTime after;
  picker.GetTime(after);
  EXPECT_EQ(after.GetDay(), 16);  // the day section went up
  EXPECT_EQ(parent.Count(WM_NOTIFY, 9, static_cast<int>(DTN_DATETIMECHANGE)), 1);
  // The quoted slashes are literal characters of the format rather than date separators.
  EXPECT_TRUE(picker.SetFormat("dd'/'MM'/'yyyy HH:mm"));
}

TEST_F(CommonControlTest, AnimationLoopsItsOwnFramesOnTheWindowTimers) {
  // Time stands still except for Advance, which makes the frame timers repeatable. The clock is
  // declared before the scope that uses it, so it outlives that scope.
  orv::ManualClock clock;
  orv::ScopedUiClock useClock(clock);
  orv::RegisterAnimation(20517, orv::WorkingAnimation(QSize(32, 32), 4, 100));
  CAnimateCtrl anim;
  ASSERT_TRUE(anim.Create(WS_VISIBLE | ACS_CENTER, CRect(10, 10, 50, 50), &parent, 20519));
  // No animation was registered under this number, so opening it fails.
  EXPECT_FALSE(anim.Open(30000));
  ASSERT_TRUE(anim.Open(20517));
  EXPECT_EQ(anim.GetCurrentFrame(), 0);
  // An end of -1 means the last frame and a repeat count of -1 means without end.
  ASSERT_TRUE(anim.Play(0, static_cast<UINT>(-1), static_cast<UINT>(-1)));
  EXPECT_EQ(parent.Count(WM_COMMAND, 20519, ACN_START), 1);
  std::vector<int> frames;
  for (int i = 0; i < 6; ++i) {
    clock.Advance(100);
    // Advancing the clock only makes the timer due; the frame changes when the pending messages
    // are pumped.
    orv::PumpPendingMessages();
    frames.push_back(anim.GetCurrentFrame());
  }
  // Four frames of 100 ms: six ticks from frame 0 give 1, 2, 3, then round to 0, 1, 2.
  EXPECT_EQ(frames, (std::vector<int>{1, 2, 3, 0, 1, 2}));
  ASSERT_TRUE(anim.Stop());
  EXPECT_EQ(parent.Count(WM_COMMAND, 20519, ACN_STOP), 1);
  clock.Advance(500);
  orv::PumpPendingMessages();
  // The 500 ms after Stop would have been five more frames; the animation stays on the one it was
  // stopped at.
  EXPECT_EQ(anim.GetCurrentFrame(), 2);
  anim.Seek(0);
  EXPECT_EQ(anim.GetCurrentFrame(), 0);
  EXPECT_FALSE(anim.IsPlaying());
  // Twice through frames 1 to 2, then it stops by itself.
  anim.Play(1, 2, 2);
  // The two passes show 1, 2, 1, 2, so five ticks of 100 ms are enough to get past the end.
  for (int i = 0; i < 5; ++i) {
    clock.Advance(100);
    orv::PumpPendingMessages();
  }
  EXPECT_FALSE(anim.IsPlaying());
  EXPECT_EQ(anim.GetCurrentFrame(), 2);
  // The picture shows the frame.
  orv::Surface* s = anim.GetSurface();
  // Counts the pixels that are neither white nor the button face colour, that is, those the frame
  // itself painted.
  int inked = 0;
  for (int y = 0; y < s->Height(); ++y)
    for (int x = 0; x < s->Width(); ++x)
      inked += s->Pixel(x, y) != RGB(255, 255, 255) && s->Pixel(x, y) != GetSysColor(COLOR_BTNFACE) ? 1 : 0;
  EXPECT_GT(inked, 10);
  // The registration is made apart from the control, so the test takes it back itself.
  orv::UnregisterAnimation(20517);
}

TEST_F(CommonControlTest, ToolTipShowsAfterAPauseOverItsToolAndHidesOnAClick) {
  orv::ManualClock clock;
  orv::ScopedUiClock useClock(clock);
  CButton target;
  ASSERT_TRUE(target.Create("Ir", WS_VISIBLE, CRect(10, 10, 90, 34), &parent, 4));
  CToolTipCtrl tip;
  ASSERT_TRUE(tip.Create(&parent));
  ASSERT_TRUE(tip.AddTool(&target, "Ir a la página"));
  EXPECT_EQ(tip.GetToolCount(), 1);
  CString text;
  tip.GetText(text, &target);
  EXPECT_EQ(text, "Ir a la página");
  // The tool tip sees the mouse through RelayEvent alone, so the messages are built by hand. The
  // point (5, 5) is in the button's client coordinates, inside its 80 by 24 pixels.
  MSG move{target.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5), 0, {}};
  tip.RelayEvent(&move);
  // The move merely starts the pause; the tip appears once the clock has run 500 ms and the timer
  // message is pumped.
  EXPECT_FALSE(tip.IsWindowVisible());
  clock.Advance(500);
  orv::PumpPendingMessages();
  EXPECT_TRUE(tip.IsWindowVisible());
  EXPECT_EQ(tip.GetShownText(), "Ir a la página");
  // The new text has to reach a tip that is already on screen, without another move or pause.
  tip.UpdateTipText("Otra", &target);
  EXPECT_EQ(tip.GetShownText(), "Otra");
  MSG click{target.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5), 0, {}};
  tip.RelayEvent(&click);
  EXPECT_FALSE(tip.IsWindowVisible());
  // Moving over something else shows nothing.
  MSG elsewhere{parent.m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(300, 300), 0, {}};
  tip.RelayEvent(&elsewhere);
  // Twice the pause that was enough above, so the tip stays hidden for lack of a tool there and
  // not for lack of time.
  clock.Advance(1000);
  orv::PumpPendingMessages();
  EXPECT_FALSE(tip.IsWindowVisible());
}

TEST_F(CommonControlTest, BandBarLaysOutItsBandsAndPassesNotificationsOn) {
  CReBar bar;
  ASSERT_TRUE(bar.Create(&parent));
  CStatic tools;
  ASSERT_TRUE(tools.Create("", WS_VISIBLE | SS_GRAYRECT, CRect(0, 0, 270, 28), &parent, 59392));
  CAnimateCtrl anim;
  ASSERT_TRUE(anim.Create(WS_VISIBLE, CRect(0, 0, 40, 30), &parent, 59394));
  CComboBoxEx address;
  ASSERT_TRUE(address.Create(WS_VISIBLE | CBS_DROPDOWN, CRect(0, 0, 200, 120), &parent, 59393));
  // One structure serves all three bands: each insertion changes just the fields that differ, and
  // the rest carry over from the band before.
  REBARBANDINFO band{};
  band.cbSize = sizeof band;
  band.fMask = RBBIM_STYLE | RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
  band.fStyle = RBBS_GRIPPERALWAYS | RBBS_FIXEDBMP;
  band.hwndChild = tools;
  band.cxMinChild = 30;
  band.cyMinChild = 28;
  band.cx = band.cxIdeal = 270;
  // An index of -1 appends the band at the end.
  ASSERT_TRUE(bar.InsertBand(static_cast<UINT>(-1), &band));
  band.fStyle = RBBS_FIXEDSIZE | RBBS_FIXEDBMP;
  band.hwndChild = anim;
  band.cxMinChild = 40;
  band.cyMinChild = 30;
  band.cx = band.cxIdeal = 0;
  ASSERT_TRUE(bar.InsertBand(static_cast<UINT>(-1), &band));
  // The box's own height, read before the bar takes it over, sets the minimum height of its band,
  // with 10 pixels to spare.
  CRect edit;
  address.GetWindowRect(&edit);
  band.fMask |= RBBIM_TEXT;
  band.fStyle = RBBS_BREAK | RBBS_FIXEDBMP;
  band.lpText = const_cast<char*>("Dirección");
  band.hwndChild = address;
  band.cxMinChild = 0;
  band.cyMinChild = static_cast<UINT>(edit.Height() + 10);
  band.cxIdeal = 200;
  ASSERT_TRUE(bar.InsertBand(static_cast<UINT>(-1), &band));
  EXPECT_EQ(bar.GetBandCount(), 3u);
  // The first two bands share a row; RBBS_BREAK makes the third start a new one.
  EXPECT_EQ(bar.GetRowCount(), 2u);
  // The control was created as a child of the parent, and inserting its band moved it into the
  // bar.
  EXPECT_EQ(tools.GetParent(), &bar);
  CRect barRect, first, third;
  bar.GetWindowRect(&barRect);
  EXPECT_EQ(static_cast<UINT>(barRect.Height()), bar.GetBarHeight());
  bar.GetRect(0, &first);
  bar.GetRect(2, &third);
  EXPECT_EQ(first.left, 0);
  EXPECT_GE(third.top, first.bottom);
  EXPECT_EQ(third.Width(), barRect.Width());  // alone in its row, it takes the whole width
  CRect label;
  bar.GetBandBorders(2, &label);
  EXPECT_GT(label.left, 40);  // the label "Dirección" before the box
  REBARBANDINFO read{};
  read.fMask = RBBIM_TEXT;
  char text[32] = {};
  // The caller supplies the buffer and its size in cch, and the bar writes the label into it.
  read.lpText = text;
  read.cch = sizeof text;
  bar.GetBandInfo(2, &read);
  EXPECT_STREQ(text, "Dirección");

  // Enter in the address box ends its edit; the frame hears CBEN_ENDEDIT and command IDOK.
  parent.notes.clear();
  COMBOBOXEXITEM item{};
  item.mask = CBEIF_TEXT;
  // An item index of -1 appends; the list was empty, so the new item gets index 0.
  item.iItem = -1;
  item.pszText = const_cast<char*>("http://127.0.0.1/");
  EXPECT_EQ(address.InsertItem(&item), 0);
  input::Fill(address, "www.ejemplo.es");
  CString typed;
  address.GetEditCtrl()->GetWindowText(typed);
  EXPECT_EQ(typed, "www.ejemplo.es");
  input::Key(VK_RETURN);
  EXPECT_EQ(parent.Count(WM_NOTIFY, 59393, static_cast<int>(CBEN_ENDEDIT)), 1);
  EXPECT_EQ(parent.Count(WM_COMMAND, IDOK, 0), 1);
  // Ending the edit leaves the typed address out of the list, which still holds the one item
  // inserted above.
  EXPECT_EQ(address.GetCount(), 1);
}

TEST_F(CommonControlTest, LinkButtonOpensItsUrlAndFitsItsText) {
  std::vector<std::string> opened;
  // Stands in for the real opener and records the addresses, so no browser starts. It holds a
  // reference to the local vector, so it must be taken out again before the test ends.
  orv::SetUrlOpener([&](const std::string& url) {
    opened.push_back(url);
    return true;
  });
  // Made 300 by 50, far larger than its text needs, so that the shrinking by SizeToContent shows
  // in the limits of 200 and 40 below.
  CButton plain;
  ASSERT_TRUE(plain.Create("www.ejemplo.es", WS_VISIBLE | BS_PUSHBUTTON, CRect(10, 10, 310, 60), &parent, 24516));
  CBCGURLLinkButton link;
  // The link takes over the window of the existing button and so keeps its text and its command
  // id.
  ASSERT_TRUE(link.SubclassDlgItem(24516, &parent));
  link.SetURLPrefix("http://");
  link.SizeToContent();
  CRect r;
  link.GetWindowRect(&r);
  EXPECT_LT(r.Width(), 200);
  EXPECT_LT(r.Height(), 40);
  input::Click(link);
  // No address was set yet, so the button's text serves as one, with the prefix in front.
  EXPECT_EQ(opened, (std::vector<std::string>{"http://www.ejemplo.es"}));
  EXPECT_EQ(parent.Count(WM_COMMAND, 24516, BN_CLICKED), 1);
  link.SetURL("orvantis.example/info");
  input::Click(link);
  // An address set explicitly replaces the text and gets the same prefix.
  EXPECT_EQ(opened.back(), "http://orvantis.example/info");
  orv::SetUrlOpener(nullptr);
}

}  // namespace
