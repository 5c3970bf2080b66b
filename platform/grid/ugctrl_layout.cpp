// The grid's layout: where its windows lie, which rows and columns show, and scrolling.
#include "grid/ugctrl.h"

#include "grid/qvscrollbar.h"
#include "grid/ugpopups.h"

#include <algorithm>
#include <climits>

namespace {

// Moves a window only when its place changed; hides it when it has no area. A window whose size
// changed paints itself again: what a larger one gained was never drawn (a grid made at one size
// and then maximised would show its first rows only).
void Place(CWnd* w, const CRect& r) {
  // Relayout passes its component pointers without testing most of them, so a window that does not
  // exist yet is simply skipped here.
  if (!w || !w->GetSafeHwnd()) return;
  const bool show = r.Width() > 0 && r.Height() > 0;
  CRect now;
  w->GetWindowRect(&now);
  // GetWindowRect answers in screen coordinates while r is in the parent's client coordinates.
  // Without the conversion the comparison below would find a move nearly every time.
  if (CWnd* parent = w->GetParent()) parent->ScreenToClient(&now);
  if (now != r) w->MoveWindow(&r, now.Size() != r.Size());
  // SW_SHOWNA shows the window without activating it, so a layout pass does not pull the
  // activation away from where the user is working.
  if (show != orv::grid::Shown(w)) w->ShowWindow(show ? SW_SHOWNA : SW_HIDE);
}

}  // namespace

// The client area of the cell window alone; headings and scroll bars are separate windows. Before
// that window exists the rectangle is empty, so callers measure a width and height of 0.
CRect CUGCtrl::CellAreaRect() const {
  CRect r(0, 0, 0, 0);
  if (m_CUGGrid && m_CUGGrid->GetSafeHwnd()) m_CUGGrid->GetClientRect(&r);
  return r;
}

// Gives the x of a column inside the cell area, or INT_MIN when it does not exist or is scrolled
// off to the left. With one locked column 50 wide, m_leftCol 3 and widths of 80, column 4 lies at
// 50 + 80 = 130 and column 2 gives INT_MIN. A column beyond the right edge still gets its x.
int CUGCtrl::ColLeft(int col) const {
  if (col < 0 || col >= GetNumberCols()) return INT_MIN;
  int x = 0;
  if (col < m_lockedCols) {
    for (int c = 0; c < col; ++c) x += m_model.ColWidth(c);
    return x;
  }
  if (col < m_leftCol) return INT_MIN;
  for (int c = 0; c < m_lockedCols; ++c) x += m_model.ColWidth(c);
  for (int c = m_leftCol; c < col; ++c) x += m_model.ColWidth(c);
  return x;
}

long CUGCtrl::RowTop(long row) const {
  if (row < m_topRow || row >= GetNumberRows()) return LONG_MIN;
  // The sum stops once it passes the area's height, so asking for a row far below does not walk
  // through all the rows between.
  const long limit = std::max(0, CellAreaRect().Height());
  long y = 0;
  for (long r = m_topRow; r < row; ++r) {
    y += m_model.RowHeight(r);
    if (y > limit) return y;  // below the area; the exact value no longer matters
  }
  return y;
}

// The highest useful top row, found by stacking rows upwards from the last one until the next does
// not fit. With 10 rows of 30 in a height of 100, rows 9, 8 and 7 use 90 and a fourth would need
// 120, so the result is 7. A grid without rows gives 0.
long CUGCtrl::MaxTopRow() const {
  const long rows = GetNumberRows();
  const int height = CellAreaRect().Height();
  long top = rows;
  long used = 0;
  while (top > 0) {
    const int h = m_model.RowHeight(top - 1);
    if (used + h > height) break;
    used += h;
    --top;
  }
  // When not even the last row fits, it still gets to the top.
  return std::max(0L, std::min(top, rows - 1));
}

// Works like MaxTopRow, but locked columns do not scroll, so their widths come off the room first
// and the walk stops at them.
int CUGCtrl::MaxLeftCol() const {
  const int cols = GetNumberCols();
  int room = CellAreaRect().Width();
  for (int c = 0; c < m_lockedCols; ++c) room -= m_model.ColWidth(c);
  int left = cols;
  int used = 0;
  while (left > m_lockedCols) {
    const int w = m_model.ColWidth(left - 1);
    if (used + w > room) break;
    used += w;
    --left;
  }
  // The lower bound wins when every column is locked: cols - 1 would then point at a locked
  // column, which m_leftCol must not do.
  return std::max(m_lockedCols, std::min(left, cols - 1));
}

// The last row that shows at least in part. With rows of 30 from row 0 and a height of 100, the
// sums are 30, 60, 90 and 120, so row 3 is returned although it is cut off. An empty grid gives
// -1.
long CUGCtrl::GetBottomRow() const {
  const int height = CellAreaRect().Height();
  long y = 0;
  long r = m_topRow;
  const long rows = GetNumberRows();
  if (r >= rows) return rows - 1;
  for (; r < rows; ++r) {
    y += m_model.RowHeight(r);
    if (y >= height) break;
  }
  // When the rows end before the area does, the loop leaves r equal to rows, one past the last
  // valid row.
  return std::min(r, rows - 1);
}

// The last column that shows at least in part, counting the locked ones first and then those from
// m_leftCol. It is -1 when the area has no width or there are no columns.
int CUGCtrl::GetRightCol() const {
  const int width = CellAreaRect().Width();
  const int cols = GetNumberCols();
  int x = 0;
  int last = -1;
  for (int c = 0; c < m_lockedCols && x < width; ++c) {
    x += m_model.ColWidth(c);
    last = c;
  }
  for (int c = m_leftCol; c < cols && x < width; ++c) {
    x += m_model.ColWidth(c);
    last = c;
  }
  return last;
}

void CUGCtrl::Relayout() {
  if (!GetSafeHwnd() || !m_CUGGrid) return;
  // While updating is off the request is only noted in m_layoutPending; no window moves and no
  // column width changes.
  if (!m_updateEnabled) {
    m_layoutPending = TRUE;
    return;
  }
  m_layoutPending = FALSE;
  CRect client;
  GetClientRect(&client);
  const int sb = GetSystemMetrics(SM_CXVSCROLL);
  const int sh = m_model.SideHeadingWidth();
  const int th = m_model.TopHeadingHeight();
  long rowsHeight = 0;
  // Only whether the rows overflow matters, so the sum stops as soon as it exceeds the client
  // height. In a long grid rowsHeight is therefore not the full height.
  for (long r = 0; r < GetNumberRows() && rowsHeight <= client.Height(); ++r) rowsHeight += m_model.RowHeight(r);
  if (m_fillCol >= 0 && m_fillCol < GetNumberCols()) {
    // The filling column takes what the others leave of the cell area (beside the vertical scroll
    // bar when the rows will not all show).
    int others = 0;
    for (int c = 0; c < GetNumberCols(); ++c) others += c == m_fillCol ? 0 : m_model.ColWidth(c);
    const int room = client.Width() - sh - (rowsHeight > client.Height() - th ? sb : 0) - others;
    // The width never falls below m_fillBase, however little room is left. This has to come before
    // colsWidth is summed, because that sum decides on the horizontal bar.
    m_model.SetColWidth(m_fillCol, std::max(m_fillBase, room));
  }
  int colsWidth = 0;
  for (int c = 0; c < GetNumberCols(); ++c) colsWidth += m_model.ColWidth(c);
  bool showV = false, showH = false;
  // One bar takes room from the other direction, so a second pass is needed. Without headings, in
  // a 300 x 200 client with bars of 17, rows of 210 and columns of 290 first call for the vertical
  // bar only; the second pass has a width of 283 and adds the horizontal one.
  for (int pass = 0; pass < 2; ++pass) {
    const int areaW = client.Width() - sh - (showV ? sb : 0);
    const int areaH = client.Height() - th - (showH ? sb : 0);
    showV = rowsHeight > areaH;
    showH = colsWidth > areaW;
  }
  m_showVScroll = showV;
  m_showHScroll = showH;
  const int right = client.Width() - (showV ? sb : 0);
  const int bottom = client.Height() - (showH ? sb : 0);
  // The min and max calls keep each rectangle from turning inside out when the client is smaller
  // than the headings; it shrinks to no area instead, and Place hides the window.
  Place(m_CUGCnrBtn, CRect(0, 0, std::min(sh, right), std::min(th, bottom)));
  Place(m_CUGTopHdg, CRect(sh, 0, std::max(sh, right), std::min(th, bottom)));
  Place(m_CUGSideHdg, CRect(0, th, std::min(sh, right), std::max(th, bottom)));
  Place(m_CUGGrid, CRect(sh, th, std::max(sh, right), std::max(th, bottom)));
  Place(m_CUGVScroll, showV ? CRect(right, 0, client.Width(), bottom) : CRect(0, 0, 0, 0));
  Place(m_CUGHScroll, showH ? CRect(0, bottom, right, client.Height()) : CRect(0, 0, 0, 0));
  // The scroll position is clamped only after the windows are placed, because MaxTopRow and
  // MaxLeftCol measure the cell window at its new size. The scroll bars and the editor then rely
  // on the clamped values.
  m_topRow = std::clamp(m_topRow, 0L, MaxTopRow());
  m_leftCol = std::clamp(m_leftCol, m_lockedCols, std::max(m_lockedCols, MaxLeftCol()));
  UpdateScrollBars();
  if (m_editInProgress) PlaceEditor();
}

void CUGCtrl::AdjustComponentSizes() {
  Relayout();
  RedrawAll();
}

void CUGCtrl::UpdateScrollBars() {
  if (!m_CUGVScroll || !m_CUGHScroll) return;
  const long maxTop = MaxTopRow();
  const int vPage = static_cast<int>(std::max(1L, GetBottomRow() - m_topRow + 1));
  m_CUGVScroll->SetPageSize(vPage, FALSE);
  // The range ends a page beyond the last top row, less one, for a thumb that covers a whole page.
  // With maxTop 7 and a page of 4 it is 0 to 10, and a thumb at 7 covers 7 to 10.
  m_CUGVScroll->SetScrollRange(0, static_cast<int>(maxTop) + vPage - 1, FALSE);
  m_CUGVScroll->SetScrollPos(static_cast<int>(m_topRow), FALSE);
  const int maxLeft = std::max(m_lockedCols, MaxLeftCol());
  const int hPage = std::max(1, GetRightCol() - m_leftCol + 1);
  m_CUGHScroll->SetPageSize(hPage, FALSE);
  m_CUGHScroll->SetScrollRange(0, maxLeft - m_lockedCols + hPage - 1, FALSE);
  // Horizontal positions count from the first unlocked column; ScrollLines adds m_lockedCols back
  // when it reads the thumb.
  m_CUGHScroll->SetScrollPos(m_leftCol - m_lockedCols, FALSE);
  if (m_updateEnabled) {
    m_CUGVScroll->Repintar();
    m_CUGHScroll->Repintar();
  }
}

int CUGCtrl::SetTopRow(long row) {
  // The max lets row 0 through in an empty grid. A valid row near the end may still not become the
  // top one, since ScrollTo clamps it to MaxTopRow.
  if (row < 0 || row >= std::max(1L, GetNumberRows())) return UG_ERROR;
  ScrollTo(row, m_leftCol);
  return UG_SUCCESS;
}

int CUGCtrl::SetLeftCol(int col) {
  if (col < 0 || col >= std::max(1, GetNumberCols())) return UG_ERROR;
  ScrollTo(m_topRow, col);
  return UG_SUCCESS;
}

// The setters, EnsureVisible, the scroll bars and the wheel all scroll through here. The new
// position is stored before the editor and the bars are updated, because both work from it.
void CUGCtrl::ScrollTo(long topRow, int leftCol) {
  // Without a window there is no area to measure, so only the lower bound is applied; Relayout
  // clamps the rest once the window exists.
  const long top = GetSafeHwnd() ? std::clamp(topRow, 0L, MaxTopRow()) : std::max(0L, topRow);
  const int left = GetSafeHwnd() ? std::clamp(leftCol, m_lockedCols, std::max(m_lockedCols, MaxLeftCol()))
                                 : std::max(m_lockedCols, leftCol);
  if (top == m_topRow && left == m_leftCol) return;
  const bool rowsMoved = top != m_topRow;
  const bool colsMoved = left != m_leftCol;
  m_topRow = top;
  m_leftCol = left;
  if (m_hintWnd) m_hintWnd->Hide();
  if (m_dropList) m_dropList->Close();
  if (m_editInProgress) PlaceEditor();
  UpdateScrollBars();
  // With updating off the position has already changed but nothing is drawn.
  if (!m_updateEnabled) return;
  RedrawSection(UG_GRID);
  if (colsMoved) RedrawSection(UG_TOPHEADING);
  if (rowsMoved) RedrawSection(UG_SIDEHEADING);
}

// Scrolls as little as needed to show a cell. An index outside the grid, such as -1, leaves its
// direction alone.
void CUGCtrl::EnsureVisible(int col, long row) {
  if (!GetSafeHwnd()) return;
  long top = m_topRow;
  int left = m_leftCol;
  if (row >= 0 && row < GetNumberRows()) {
    if (row < top) {
      top = row;
    } else {
      // The highest top row that still shows the whole row (or puts it at the top).
      const int height = CellAreaRect().Height();
      long first = row;
      long used = m_model.RowHeight(row);
      while (first > 0 && used + m_model.RowHeight(first - 1) <= height) used += m_model.RowHeight(--first);
      // The max leaves the view still when the row already shows whole. With rows of 30 in a
      // height of 100, row 9 needs a top of at least 7: a top of 0 becomes 7, a top of 8 stays.
      top = std::max(top, first);
    }
  }
  // Locked columns do not scroll, so they need no move.
  if (col >= m_lockedCols && col < GetNumberCols()) {
    if (col < left) {
      left = col;
    } else {
      int room = CellAreaRect().Width();
      for (int c = 0; c < m_lockedCols; ++c) room -= m_model.ColWidth(c);
      int first = col;
      int used = m_model.ColWidth(col);
      while (first > m_lockedCols && used + m_model.ColWidth(first - 1) <= room) used += m_model.ColWidth(--first);
      left = std::max(left, first);
    }
  }
  ScrollTo(top, left);
}

void CUGCtrl::ScrollLines(int bar, UINT code, int pos) {
  const bool vertical = bar == SB_VERT;
  CQV_ScrollBar* sb = vertical ? m_CUGVScroll : m_CUGHScroll;
  const int mode = vertical ? m_vScrollMode : m_hScrollMode;
  if (vertical) {
    // One less than the rows in view, so the bottom row, which may be cut off, becomes the top
    // one. With rows 10 to 15 showing, a page down goes to 15.
    const long page = std::max(1L, GetBottomRow() - m_topRow);
    long top = m_topRow;
    switch (code) {
      case SB_LINEUP: --top; break;
      case SB_LINEDOWN: ++top; break;
      case SB_PAGEUP: top -= page; break;
      case SB_PAGEDOWN: top += page; break;
      case SB_TOP: top = 0; break;
      case SB_BOTTOM: top = MaxTopRow(); break;
      case SB_THUMBTRACK:
        // Outside tracking mode the drag is ignored and the grid moves only on SB_THUMBPOSITION.
        if (mode != UG_SCROLLTRACKING) return;
        top = sb ? sb->GetTrackPos() : pos;
        break;
      case SB_THUMBPOSITION: top = sb ? sb->GetTrackPos() : pos; break;
      default: return;
    }
    ScrollTo(std::max(0L, top), m_leftCol);
  } else {
    int left = m_leftCol;
    switch (code) {
      case SB_LINEUP: --left; break;
      case SB_LINEDOWN: ++left; break;
      case SB_PAGEUP: left -= std::max(1, GetRightCol() - m_leftCol); break;
      case SB_PAGEDOWN: left += std::max(1, GetRightCol() - m_leftCol); break;
      case SB_TOP: left = m_lockedCols; break;
      case SB_BOTTOM: left = MaxLeftCol(); break;
      case SB_THUMBTRACK:
        if (mode != UG_SCROLLTRACKING) return;
        left = (sb ? sb->GetTrackPos() : pos) + m_lockedCols;
        break;
      case SB_THUMBPOSITION: left = (sb ? sb->GetTrackPos() : pos) + m_lockedCols; break;
      default: return;
    }
    ScrollTo(m_topRow, std::max(m_lockedCols, left));
  }
}

void CUGCtrl::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollLines(SB_VERT, nSBCode, static_cast<int>(nPos)); }

void CUGCtrl::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar*) { ScrollLines(SB_HORZ, nSBCode, static_cast<int>(nPos)); }

BOOL CUGCtrl::OnMouseWheel(UINT, short zDelta, CPoint) {
  // One wheel notch (120) scrolls three rows, and turning away from the user scrolls up. The
  // division truncates: a delta of -60 gives one row, and less than 40 either way gives none.
  const long lines = -static_cast<long>(zDelta) * 3 / WHEEL_DELTA;
  if (lines != 0) ScrollTo(std::max(0L, m_topRow + lines), m_leftCol);
  return TRUE;
}

int CUGCtrl::SetVScrollMode(int mode) {
  m_vScrollMode = mode;
  return UG_SUCCESS;
}

int CUGCtrl::SetHScrollMode(int mode) {
  m_hScrollMode = mode;
  return UG_SUCCESS;
}

// Index -1 stands for a heading: the side heading as a column, the top heading as a row, both for
// the corner. Each rectangle is relative to its own component window, which is why a heading's
// offset is 0. A cell scrolled off to the left or above gives UG_ERROR and leaves rect untouched.
int CUGCtrl::GetCellRect(int col, long row, RECT* rect) const {
  if (!rect || !m_model.ValidCell(col, row)) return UG_ERROR;
  int x = 0, w = 0;
  long y = 0;
  int h = 0;
  if (col == -1) {
    w = m_model.SideHeadingWidth();
  } else {
    x = ColLeft(col);
    if (x == INT_MIN) return UG_ERROR;
    w = m_model.ColWidth(col);
  }
  if (row == -1) {
    h = m_model.TopHeadingHeight();
  } else {
    y = RowTop(row);
    if (y == LONG_MIN) return UG_ERROR;
    h = m_model.RowHeight(row);
  }
  *rect = CRect(x, static_cast<int>(std::min<long>(y, INT_MAX / 2)), x + w,
                static_cast<int>(std::min<long>(y, INT_MAX / 2)) + h);
  return UG_SUCCESS;
}

int CUGCtrl::GetCellFromPoint(int x, int y, int* col, long* row) const {
  if (!col || !row || x < 0 || y < 0) return UG_ERROR;
  int c = -1;
  int cx = 0;
  for (int i = 0; i < m_lockedCols && c < 0; ++i) {
    if (x < cx + m_model.ColWidth(i)) c = i;
    cx += m_model.ColWidth(i);
  }
  // The unlocked columns go on from the x where the locked ones ended. With a locked column 50
  // wide, x = 49 hits it and x = 50 hits m_leftCol. Columns of no width are never hit.
  for (int i = m_leftCol; i < GetNumberCols() && c < 0; ++i) {
    if (x < cx + m_model.ColWidth(i)) c = i;
    cx += m_model.ColWidth(i);
  }
  long r = -1;
  long ry = 0;
  for (long i = m_topRow; i < GetNumberRows(); ++i) {
    ry += m_model.RowHeight(i);
    if (y < ry) {
      r = i;
      break;
    }
  }
  // A point right of the last column or below the last row belongs to no cell; col and row then
  // keep the caller's values.
  if (c < 0 || r < 0) return UG_ERROR;
  *col = c;
  *row = r;
  return UG_SUCCESS;
}
