// Mouse and keys of the grid: clicks on cells and headings, sizing by mouse, selection, the
// current cell, the pop-up menu and hints.
#include "grid/ugctrl.h"

#include "grid/qvscrollbar.h"
#include "grid/ugpopups.h"

#include <algorithm>
#include <climits>

namespace {

// Turns mouse and key messages from the grid's sub-windows into moves of the current cell,
// selections, sizing, menus, hints and drop-down lists. CUGSection forwards mouse messages to
// SectionMouse, which picks a handler by section, while CUGGrid sends keys to GridKeyDown and
// GridChar. Clicks and keys that change the current cell end in MoveTo, which also updates
// m_blocks and the anchor. An empty m_blocks means that the current cell alone is selected. Drags
// and sizing span several messages, with their state kept in members between button down and
// button up.
constexpr UINT_PTR kHintTimer = 1;
constexpr UINT kHintDelayMs = 500;
constexpr int kSizingZone = 3;
constexpr int kMinColWidth = 0;
constexpr int kMinHeading = 4;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sub-windows: everything goes to the grid

void CUGSection::OnLButtonDown(UINT nFlags, CPoint point) { m_ctrl->SectionMouse(m_section, WM_LBUTTONDOWN, nFlags, point); }
void CUGSection::OnLButtonUp(UINT nFlags, CPoint point) { m_ctrl->SectionMouse(m_section, WM_LBUTTONUP, nFlags, point); }
void CUGSection::OnLButtonDblClk(UINT nFlags, CPoint point) {
  m_ctrl->SectionMouse(m_section, WM_LBUTTONDBLCLK, nFlags, point);
}
void CUGSection::OnRButtonDown(UINT nFlags, CPoint point) { m_ctrl->SectionMouse(m_section, WM_RBUTTONDOWN, nFlags, point); }
void CUGSection::OnRButtonUp(UINT nFlags, CPoint point) { m_ctrl->SectionMouse(m_section, WM_RBUTTONUP, nFlags, point); }
void CUGSection::OnMouseMove(UINT nFlags, CPoint point) { m_ctrl->SectionMouse(m_section, WM_MOUSEMOVE, nFlags, point); }

BOOL CUGSection::OnMouseWheel(UINT, short, CPoint) {
  // The grid window's own handler scrolls, so that a grid class's message map sees the wheel.
  const MSG* m = GetCurrentMessage();
  if (m) m_ctrl->SendMessage(WM_MOUSEWHEEL, m->wParam, m->lParam);
  return TRUE;
}

void CUGGrid::OnKeyDown(UINT nChar, UINT, UINT) { m_ctrl->GridKeyDown(nChar); }

void CUGGrid::OnKeyUp(UINT, UINT, UINT) {
  const MSG* m = GetCurrentMessage();
  if (m) m_ctrl->SendMessage(WM_KEYUP, m->wParam, m->lParam);
}

void CUGGrid::OnChar(UINT nChar, UINT, UINT) { m_ctrl->GridChar(nChar); }

void CUGGrid::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent == kHintTimer) {
    // Windows timers repeat, so this one is stopped to give a single hint per stay on a cell.
    KillTimer(kHintTimer);
    m_ctrl->HintTimer();
    return;
  }
  CUGSection::OnTimer(nIDEvent);
}

void CUGGrid::OnSetFocus(CWnd* pOldWnd) {
  CUGSection::OnSetFocus(pOldWnd);
  // Redraws the current cell so that its look can follow the focus.
  if (m_ctrl->m_curCol >= 0 && m_ctrl->m_curRow >= 0) m_ctrl->RedrawCell(m_ctrl->m_curCol, m_ctrl->m_curRow);
}

void CUGGrid::OnKillFocus(CWnd* pNewWnd) {
  CUGSection::OnKillFocus(pNewWnd);
  if (m_ctrl->m_hintWnd) m_ctrl->m_hintWnd->Hide();
}

// ---------------------------------------------------------------------------------------------
// Current cell and selection

void CUGCtrl::MoveTo(int col, long row, bool extend, bool addBlock) {
  const int cols = GetNumberCols();
  const long rows = GetNumberRows();
  // Without cells there is nothing to move to, and the clamps below need an upper bound of at
  // least 0.
  if (cols <= 0 || rows <= 0) return;
  // Callers may aim past the edge: the up key in row 0 asks for row -1 and stays in row 0.
  col = std::clamp(col, 0, cols - 1);
  row = std::clamp(row, 0L, rows - 1);
  const int oldCol = m_curCol;
  const long oldRow = m_curRow;
  bool selectionChanged = false;
  // Extending replaces only the last block with the rectangle between anchor and target: anchor
  // (2, 5) and target (4, 3) give columns 2 to 4 and rows 3 to 5. Earlier blocks stay, and the
  // anchor does not move, so the next step can shrink the block again.
  if (m_multiSelect && extend) {
    if (m_anchorCol < 0) {
      m_anchorCol = std::max(0, oldCol);
      m_anchorRow = std::max(0L, oldRow);
    }
    if (m_blocks.empty()) m_blocks.push_back({});
    m_blocks.back() = {std::min(m_anchorCol, col), std::max(m_anchorCol, col), std::min(m_anchorRow, row),
                       std::max(m_anchorRow, row)};
    selectionChanged = true;
  } else if (m_multiSelect && addBlock) {
    // Until now the current cell was selected without a block. It gets one here, or adding a
    // second cell would drop it from the selection.
    if (m_blocks.empty() && oldCol >= 0 && oldRow >= 0) m_blocks.push_back({oldCol, oldCol, oldRow, oldRow});
    m_blocks.push_back({col, col, row, row});
    m_anchorCol = col;
    m_anchorRow = row;
    selectionChanged = true;
  } else {
    selectionChanged = !m_blocks.empty();
    m_blocks.clear();
    m_anchorCol = col;
    m_anchorRow = row;
  }
  // The new position is stored and scrolled into view before the callbacks, so that they already
  // see the grid in its new state.
  m_curCol = col;
  m_curRow = row;
  EnsureVisible(col, row);
  if (oldCol != col) OnColChange(oldCol, col);
  if (oldRow != row) OnRowChange(oldRow, row);
  if (oldCol != col || oldRow != row) OnCellChange(oldCol, col, oldRow, row);
  // Redraws as little as will do: the whole section if blocks changed, two rows if the current row
  // is highlighted, otherwise the old and new cell. The old position is checked again because the
  // callbacks may have removed rows or columns.
  if (selectionChanged) {
    RedrawSection(UG_GRID);
  } else if (m_highlightRow && oldRow != row) {
    if (oldRow >= 0 && oldRow < GetNumberRows()) RedrawRow(oldRow);
    RedrawRow(row);
  } else {
    if (oldCol >= 0 && oldRow >= 0 && oldRow < GetNumberRows() && oldCol < GetNumberCols()) RedrawCell(oldCol, oldRow);
    RedrawCell(col, row);
  }
}

int CUGCtrl::GotoCell(int col, long row) {
  // Refuses a position outside the grid, where MoveTo would clamp it.
  if (col < 0 || col >= GetNumberCols() || row < 0 || row >= GetNumberRows()) return UG_ERROR;
  // An edit in another cell is ended first with its text kept; an edit in the target cell goes on.
  if (m_editInProgress && (col != m_editCol || row != m_editRow)) EditEnded(m_activeEdit, FALSE, 0);
  MoveTo(col, row, false, false);
  return UG_SUCCESS;
}

// Before there is a current column it is -1, so column 0 is used.
int CUGCtrl::GotoRow(long row) { return GotoCell(std::max(0, m_curCol), row); }

int CUGCtrl::GotoCol(int col) { return GotoCell(col, std::max(0L, m_curRow)); }

int CUGCtrl::SetMultiSelectMode(int mode) {
  m_multiSelect = mode;
  if (!mode) ClearSelections();
  return UG_SUCCESS;
}

int CUGCtrl::ClearSelections() {
  const bool had = !m_blocks.empty();
  m_blocks.clear();
  // The next extended selection then starts from the current cell.
  m_anchorCol = m_curCol;
  m_anchorRow = m_curRow;
  if (had) RedrawSection(UG_GRID);
  return UG_SUCCESS;
}

int CUGCtrl::SelectRange(int startCol, long startRow, int endCol, long endRow) {
  const int cols = GetNumberCols();
  const long rows = GetNumberRows();
  if (cols <= 0 || rows <= 0) return UG_ERROR;
  // The corners may come in any order and may lie outside: in a grid of 4 columns and 20 rows, (5,
  // 9) to (2, 3) becomes columns 2 to 3 and rows 3 to 9. The current cell and the anchor stay
  // where they are.
  Block b{std::clamp(std::min(startCol, endCol), 0, cols - 1), std::clamp(std::max(startCol, endCol), 0, cols - 1),
          std::clamp(std::min(startRow, endRow), 0L, rows - 1), std::clamp(std::max(startRow, endRow), 0L, rows - 1)};
  if (!m_multiSelect) m_blocks.clear();
  m_blocks.push_back(b);
  RedrawSection(UG_GRID);
  return UG_SUCCESS;
}

// Reports the first block that holds the cell, so of two overlapping blocks the older one wins.
// With no blocks, the current cell counts as block 0.
BOOL CUGCtrl::IsSelected(int col, long row, int* blockNum) const {
  for (std::size_t i = 0; i < m_blocks.size(); ++i) {
    const Block& b = m_blocks[i];
    if (col >= b.col1 && col <= b.col2 && row >= b.row1 && row <= b.row2) {
      if (blockNum) *blockNum = static_cast<int>(i);
      return TRUE;
    }
  }
  if (m_blocks.empty() && col == m_curCol && row == m_curRow && col >= 0 && row >= 0) {
    if (blockNum) *blockNum = 0;
    return TRUE;
  }
  return FALSE;
}

// Starts a walk whose position is kept in members, so only one can run at a time. With no blocks
// it yields the current cell, and m_enumCurrent makes the next call end the walk.
int CUGCtrl::EnumFirstSelected(int* col, long* row) {
  if (!col || !row) return UG_ERROR;
  m_enumBlock = 0;
  m_enumCurrent = m_blocks.empty();
  if (m_enumCurrent) {
    if (m_curCol < 0 || m_curRow < 0) return UG_ERROR;
    *col = m_curCol;
    *row = m_curRow;
    return UG_SUCCESS;
  }
  m_enumCol = m_blocks[0].col1;
  m_enumRow = m_blocks[0].row1;
  *col = m_enumCol;
  *row = m_enumRow;
  return UG_SUCCESS;
}

// UG_ERROR marks the end of the walk. A block of columns 1 to 2 and rows 4 to 5 gives (1,4),
// (1,5), (2,4), (2,5). A cell in two overlapping blocks is reported twice, so callers that need it
// once must filter. The blocks must not change between calls.
int CUGCtrl::EnumNextSelected(int* col, long* row) {
  if (!col || !row || m_enumCurrent || m_enumBlock >= m_blocks.size()) return UG_ERROR;
  // Column by column within a block, rows top to bottom within a column.
  const Block& b = m_blocks[m_enumBlock];
  if (m_enumRow < b.row2) {
    ++m_enumRow;
  } else if (m_enumCol < b.col2) {
    ++m_enumCol;
    m_enumRow = b.row1;
  } else {
    ++m_enumBlock;
    if (m_enumBlock >= m_blocks.size()) return UG_ERROR;
    m_enumCol = m_blocks[m_enumBlock].col1;
    m_enumRow = m_blocks[m_enumBlock].row1;
  }
  *col = m_enumCol;
  *row = m_enumRow;
  return UG_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Mouse

void CUGCtrl::SectionMouse(int section, UINT message, UINT flags, CPoint point) {
  // An old list or hint goes away before the click is handled, so a list that is open afterwards
  // was opened by this click.
  if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) {
    if (m_dropList && m_dropList->IsOpen()) m_dropList->Close();
    if (m_hintWnd) m_hintWnd->Hide();
  }
  switch (section) {
    case UG_GRID: GridMouse(message, flags, point); break;
    case UG_TOPHEADING: TopHeadingMouse(message, flags, point); break;
    case UG_SIDEHEADING: SideHeadingMouse(message, flags, point); break;
    case UG_CORNERBUTTON: CornerMouse(message, flags, point); break;
    default: break;
  }
}

void CUGCtrl::GridMouse(UINT message, UINT flags, CPoint point) {
  int col = -1;
  long row = -1;
  const bool onCell = GetCellFromPoint(point.x, point.y, &col, &row) == UG_SUCCESS;
  RECT rect{0, 0, 0, 0};
  if (onCell) GetCellRect(col, row, &rect);
  POINT pt = point;
  // Stays null when the point is on no cell, so each branch must test onCell before using it.
  CUGCellType* type = nullptr;
  if (onCell) {
    CUGCell cell;
    GetCell(col, row, &cell);
    type = GetCellType(cell.GetCellType());
  }
  switch (message) {
    case WM_LBUTTONDOWN: {
      if (m_CUGGrid && CWnd::GetFocus() != m_CUGGrid) m_CUGGrid->SetFocus();
      if (!onCell) return;
      // Shift and Ctrl count only in multi-select mode; with both held, MoveTo extends and adds no
      // block.
      MoveTo(col, row, m_multiSelect && (flags & MK_SHIFT), m_multiSelect && (flags & MK_CONTROL));
      GetCellRect(col, row, &rect);  // the move may have scrolled
      const BOOL processed = type->OnLClicked(col, row, 1, &rect, &pt);
      // If the click opened a drop-down list, no drag starts: capturing the mouse here would keep
      // it from the list.
      if (m_multiSelect && m_CUGGrid && !(m_dropList && m_dropList->IsOpen())) {
        m_dragSelecting = true;
        m_CUGGrid->SetCapture();
      }
      OnLClicked(col, row, 1, &rect, &pt, processed);
      break;
    }
    case WM_LBUTTONUP: {
      // Comes before the onCell test, so that a drag also ends when the button is released beside
      // the cells.
      if (m_dragSelecting) {
        m_dragSelecting = false;
        if (CWnd::GetCapture() == m_CUGGrid) ReleaseCapture();
      }
      if (!onCell) return;
      const BOOL processed = type->OnLClicked(col, row, 0, &rect, &pt);
      OnLClicked(col, row, 0, &rect, &pt, processed);
      break;
    }
    case WM_LBUTTONDBLCLK: {
      if (!onCell) return;
      const BOOL processed = type->OnDClicked(col, row, &rect, &pt);
      OnDClicked(col, row, &rect, &pt, processed);
      break;
    }
    case WM_RBUTTONDOWN: {
      if (m_CUGGrid && CWnd::GetFocus() != m_CUGGrid) m_CUGGrid->SetFocus();
      if (!onCell) return;
      // The clicked cell becomes the current one, so that the menu's commands act where the user
      // clicked; a click inside the selection keeps it, for commands on every selected cell.
      if (!IsSelected(col, row)) {
        GotoCell(col, row);
        GetCellRect(col, row, &rect);  // the move may have scrolled
      }
      OnRClicked(col, row, 1, &rect, &pt, FALSE);
      break;
    }
    case WM_RBUTTONUP: {
      if (onCell) OnRClicked(col, row, 0, &rect, &pt, FALSE);
      // The menu also opens beside the cells, with -1 for both column and row.
      if (!m_menuEnabled) return;
      CPoint screen = point;
      m_CUGGrid->ClientToScreen(&screen);
      StartMenu(onCell ? col : -1, onCell ? row : -1, &screen, UG_GRID);
      break;
    }
    case WM_MOUSEMOVE: {
      if (m_dragSelecting && (flags & MK_LBUTTON)) {
        // The selection follows the mouse, even outside the cell area.
        const CRect area = CellAreaRect();
        // With the mouse captured, points may lie outside the window: in an area of 300 by 200,
        // (350, -10) becomes (299, 0).
        const CPoint inside(std::clamp(static_cast<int>(point.x), 0, std::max(0, area.right - 1)),
                            std::clamp(static_cast<int>(point.y), 0, std::max(0, area.bottom - 1)));
        int c = -1;
        long r = -1;
        // Moves only when another cell is reached, which saves a redraw for each pixel.
        if (GetCellFromPoint(inside.x, inside.y, &c, &r) == UG_SUCCESS && (c != m_curCol || r != m_curRow))
          MoveTo(c, r, true, false);
        return;
      }
      if (!m_hints || !m_CUGGrid) return;
      m_hintPoint = point;
      // -2 stands for no cell, since -1 already means a heading. Entering another cell restarts
      // the timer, so the hint waits 500 ms from then, while m_hintPoint keeps following the
      // mouse.
      if (!onCell || col != m_hintCol || row != m_hintRow) {
        if (m_hintWnd) m_hintWnd->Hide();
        m_hintCol = onCell ? col : -2;
        m_hintRow = onCell ? row : -2;
        if (onCell) m_CUGGrid->SetTimer(kHintTimer, kHintDelayMs, nullptr);
      }
      break;
    }
    default: break;
  }
}

// Returns the column under x, or -1, and through border the column whose right edge lies within 3
// pixels. A later match replaces an earlier one, so a column of width 0 can be dragged open again:
// with widths 50, 0 and 40, x = 51 gives border 1, not 0.
int CUGCtrl::TopHeadingColAt(int x, int* border) const {
  if (border) *border = -1;
  int cx = 0;
  int found = -1;
  auto visit = [&](int c) {
    const int w = m_model.ColWidth(c);
    if (border && std::abs(x - (cx + w)) <= kSizingZone) *border = c;
    if (found < 0 && x >= cx && x < cx + w) found = c;
    cx += w;
  };
  for (int c = 0; c < m_lockedCols; ++c) visit(c);
  for (int c = m_leftCol; c < GetNumberCols(); ++c) visit(c);
  return found;
}

long CUGCtrl::SideHeadingRowAt(int y) const {
  long ry = 0;
  for (long r = m_topRow; r < GetNumberRows(); ++r) {
    ry += m_model.RowHeight(r);
    if (y < ry) return r;
    // Stops once the sum is well past the visible area, so a long grid isn't walked to its end on
    // each mouse move.
    if (ry > CellAreaRect().Height() + 1000) break;
  }
  return -1;
}

void CUGCtrl::TopHeadingMouse(UINT message, UINT flags, CPoint point) {
  int border = -1;
  const int col = TopHeadingColAt(point.x, &border);
  RECT rect{0, 0, 0, 0};
  if (col >= 0) GetCellRect(col, -1, &rect);
  POINT pt = point;
  switch (message) {
    case WM_LBUTTONDOWN: {
      const int height = m_model.TopHeadingHeight();
      // Tested before the click on a cell, so a press near a column edge starts sizing and neither
      // moves the current cell nor reports a click.
      if (border >= 0 && OnCanSizeCol(border)) {
        m_sizing = Sizing::Column;
        m_sizingCol = border;
        m_sizingStart = point.x;
        m_sizingOrigin = m_model.ColWidth(border);
        m_CUGTopHdg->SetCapture();
        return;
      }
      if (point.y >= height - kSizingZone && OnCanSizeTopHdg()) {
        m_sizing = Sizing::TopHeading;
        m_sizingStart = point.y;
        m_sizingOrigin = height;
        m_CUGTopHdg->SetCapture();
        return;
      }
      if (col < 0) return;
      // Without rows no cell can become current, but the click is still reported below.
      if (GetNumberRows() > 0) GotoCol(col);
      CUGCell cell;
      GetCell(col, -1, &cell);
      const BOOL processed = GetCellType(cell.GetCellType())->OnLClicked(col, -1, 1, &rect, &pt);
      OnTH_LClicked(col, -1, 1, &rect, &pt, processed);
      break;
    }
    case WM_MOUSEMOVE:
      if (m_sizing == Sizing::Column && (flags & MK_LBUTTON)) {
        // Computed from the width at the press, so rounding at the limit can't build up: 80 wide,
        // pressed at 200, the mouse at 230 gives 110, and at 100 gives 0.
        m_model.SetColWidth(m_sizingCol, std::max(kMinColWidth, m_sizingOrigin + point.x - m_sizingStart));
        // m_fillBase must take the dragged width before Relayout runs, or it would still hold the
        // old one.
        if (m_sizingCol == m_fillCol) m_fillBase = m_model.ColWidth(m_sizingCol);
        Relayout();
        RedrawAll();
      } else if (m_sizing == Sizing::TopHeading && (flags & MK_LBUTTON)) {
        // A drag leaves at least 4 pixels, so the heading keeps an edge to grab. Only
        // OnTopHdgSized can bring it down to 0 on release.
        m_model.SetTopHeadingHeight(std::max(kMinHeading, m_sizingOrigin + point.y - m_sizingStart));
        Relayout();
        RedrawAll();
      }
      break;
    case WM_LBUTTONUP: {
      // The release that ends sizing is not reported as a click.
      if (m_sizing != Sizing::None) {
        if (CWnd::GetCapture() == m_CUGTopHdg) ReleaseCapture();
        if (m_sizing == Sizing::Column) {
          int width = m_model.ColWidth(m_sizingCol);
          // The program may change the width through the pointer; its answer is stored with
          // negative values raised to 0, and only then is the grid laid out again.
          OnColSized(m_sizingCol, &width);
          m_model.SetColWidth(m_sizingCol, std::max(0, width));
          if (m_sizingCol == m_fillCol) m_fillBase = m_model.ColWidth(m_sizingCol);
        } else if (m_sizing == Sizing::TopHeading) {
          int height = m_model.TopHeadingHeight();
          OnTopHdgSized(&height);
          m_model.SetTopHeadingHeight(std::max(0, height));
        }
        m_sizing = Sizing::None;
        Relayout();
        RedrawAll();
        return;
      }
      if (col < 0) return;
      CUGCell cell;
      GetCell(col, -1, &cell);
      const BOOL processed = GetCellType(cell.GetCellType())->OnLClicked(col, -1, 0, &rect, &pt);
      OnTH_LClicked(col, -1, 0, &rect, &pt, processed);
      break;
    }
    case WM_LBUTTONDBLCLK:
      // Double clicks on a column edge are not reported, as the edge belongs to sizing.
      if (col >= 0 && border < 0) OnTH_DClicked(col, -1, &rect, &pt, FALSE);
      break;
    case WM_RBUTTONDOWN:
      if (col < 0) return;
      // As a left click: the column becomes the current one (the current row's cell), unless
      // that cell lies in the selection.
      if (GetNumberRows() > 0 && !IsSelected(col, std::max(0L, m_curRow))) GotoCol(col);
      OnTH_RClicked(col, -1, 1, &rect, &pt, FALSE);
      break;
    case WM_RBUTTONUP: {
      if (col >= 0) OnTH_RClicked(col, -1, 0, &rect, &pt, FALSE);
      if (!m_menuEnabled) return;
      CPoint screen = point;
      m_CUGTopHdg->ClientToScreen(&screen);
      // Right of the last column, col is -1 here.
      StartMenu(col, -1, &screen, UG_TOPHEADING);
      break;
    }
    default: break;
  }
}

void CUGCtrl::SideHeadingMouse(UINT message, UINT flags, CPoint point) {
  const long row = SideHeadingRowAt(point.y);
  RECT rect{0, 0, 0, 0};
  if (row >= 0) GetCellRect(-1, row, &rect);
  POINT pt = point;
  switch (message) {
    case WM_LBUTTONDOWN: {
      const int width = m_model.SideHeadingWidth();
      // The last 3 pixels size the heading: at a width of 40, that is x from 37 on. Unlike in the
      // top heading, this is the only sizing here; row heights can't be dragged.
      if (point.x >= width - kSizingZone && OnCanSizeSideHdg()) {
        m_sizing = Sizing::SideHeading;
        m_sizingStart = point.x;
        m_sizingOrigin = width;
        m_CUGSideHdg->SetCapture();
        return;
      }
      if (row < 0) return;
      // The row becomes current in the column that is current now, or in column 0 if there is none
      // yet.
      if (GetNumberCols() > 0) GotoRow(row);
      OnSH_LClicked(-1, row, 1, &rect, &pt, FALSE);
      break;
    }
    case WM_MOUSEMOVE:
      if (m_sizing == Sizing::SideHeading && (flags & MK_LBUTTON)) {
        // Measured from the width at the press, with the same lower limit of 4 as the top heading.
        m_model.SetSideHeadingWidth(std::max(kMinHeading, m_sizingOrigin + point.x - m_sizingStart));
        Relayout();
        RedrawAll();
      }
      break;
    case WM_LBUTTONUP:
      if (m_sizing == Sizing::SideHeading) {
        if (CWnd::GetCapture() == m_CUGSideHdg) ReleaseCapture();
        int width = m_model.SideHeadingWidth();
        OnSideHdgSized(&width);
        // OnSideHdgSized may have changed the width; a negative one becomes 0.
        m_model.SetSideHeadingWidth(std::max(0, width));
        m_sizing = Sizing::None;
        Relayout();
        RedrawAll();
        return;
      }
      if (row >= 0) OnSH_LClicked(-1, row, 0, &rect, &pt, FALSE);
      break;
    case WM_LBUTTONDBLCLK:
      if (row >= 0) OnSH_DClicked(-1, row, &rect, &pt, FALSE);
      break;
    case WM_RBUTTONDOWN:
      if (row < 0) return;
      // A right click inside the selection keeps it, so a menu command can act on all of it.
      if (GetNumberCols() > 0 && !IsSelected(std::max(0, m_curCol), row)) GotoRow(row);
      OnSH_RClicked(-1, row, 1, &rect, &pt, FALSE);
      break;
    case WM_RBUTTONUP: {
      if (row >= 0) OnSH_RClicked(-1, row, 0, &rect, &pt, FALSE);
      if (!m_menuEnabled) return;
      CPoint screen = point;
      m_CUGSideHdg->ClientToScreen(&screen);
      StartMenu(-1, row, &screen, UG_SIDEHEADING);
      break;
    }
    default: break;
  }
}

void CUGCtrl::CornerMouse(UINT message, UINT, CPoint point) {
  RECT rect;
  // The corner is one cell, so the whole client area serves as its rectangle.
  m_CUGCnrBtn->GetClientRect(&rect);
  POINT pt = point;
  switch (message) {
    case WM_LBUTTONDOWN: OnCB_LClicked(1, &rect, &pt, FALSE); break;
    case WM_LBUTTONUP: OnCB_LClicked(0, &rect, &pt, FALSE); break;
    case WM_LBUTTONDBLCLK: OnCB_DClicked(&rect, &pt, FALSE); break;
    case WM_RBUTTONDOWN: OnCB_RClicked(1, &rect, &pt, FALSE); break;
    case WM_RBUTTONUP: {
      OnCB_RClicked(0, &rect, &pt, FALSE);
      if (!m_menuEnabled) return;
      CPoint screen = point;
      m_CUGCnrBtn->ClientToScreen(&screen);
      StartMenu(-1, -1, &screen, UG_CORNERBUTTON);
      break;
    }
    default: break;
  }
}

// ---------------------------------------------------------------------------------------------
// Keys

void CUGCtrl::GridKeyDown(UINT key) {
  UINT vk = key;
  // The program sees the key first and may replace it or set it to 0 to swallow it. The cell's
  // type comes next, and only what is left moves the current cell.
  OnKeyDown(&vk, FALSE);
  if (vk == 0 || GetNumberRows() <= 0 || GetNumberCols() <= 0) return;
  if (m_curCol >= 0 && m_curRow >= 0) {
    CUGCell cell;
    GetCell(m_curCol, m_curRow, &cell);
    // A true result means the type has dealt with the key; it may also have changed vk, which is
    // why 0 is tested again.
    if (GetCellType(cell.GetCellType())->OnKeyDown(m_curCol, m_curRow, &vk)) return;
    if (vk == 0) return;
  }
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool control = GetKeyState(VK_CONTROL) < 0;
  const bool extend = m_multiSelect && shift;
  const int col = std::max(0, m_curCol);
  const long row = std::max(0L, m_curRow);
  // One row stays in sight when paging: with rows 10 to 29 visible, a page is 19 rows. The minimum
  // of 1 makes the keys move even if a single row fits.
  const long page = std::max(1L, GetBottomRow() - m_topRow);
  switch (vk) {
    // Targets past the edge are fine in all these cases, because MoveTo clamps them.
    case VK_UP: MoveTo(col, row - 1, extend, false); break;
    case VK_DOWN: MoveTo(col, row + 1, extend, false); break;
    case VK_LEFT: MoveTo(col - 1, row, extend, false); break;
    case VK_RIGHT: MoveTo(col + 1, row, extend, false); break;
    case VK_PRIOR: MoveTo(col, row - page, extend, false); break;
    case VK_NEXT: MoveTo(col, row + page, extend, false); break;
    case VK_HOME: MoveTo(0, control ? 0 : row, extend, false); break;
    case VK_END: MoveTo(GetNumberCols() - 1, control ? GetNumberRows() - 1 : row, extend, false); break;
    default: break;
  }
}

void CUGCtrl::GridChar(UINT ch) {
  // Characters do nothing by themselves here; it is up to OnCharDown to start an edit, for
  // example.
  UINT key = ch;
  OnCharDown(&key, FALSE);
}

// ---------------------------------------------------------------------------------------------
// Menu and hints

int CUGCtrl::StartMenu(int col, long row, POINT* screenPoint, int section) {
  // Asked before the items are counted, so the program can fill the menu in this callback or
  // refuse it.
  if (!OnMenuStart(col, row, section)) return UG_ERROR;
  if (m_menu.GetMenuItemCount() == 0) return UG_ERROR;
  const CPoint at = screenPoint ? CPoint(*screenPoint) : CPoint(0, 0);
  const UINT item = m_menu.Track(at, this);
  // No choice is not an error: the menu was shown, only no command follows.
  if (item == 0) return UG_SUCCESS;
  const CUGMenuItem* chosen = m_menu.FindCommand(item);
  if (!chosen || chosen->IsGrayed()) return UG_SUCCESS;
  OnMenuCommand(col, row, section, static_cast<int>(item));
  return UG_SUCCESS;
}

void CUGCtrl::HintTimer() {
  if (!m_hints || !m_hintWnd || !m_CUGGrid) return;
  int col = -1;
  long row = -1;
  // Looked up afresh, as the grid may have scrolled or changed since the timer was set.
  if (GetCellFromPoint(m_hintPoint.x, m_hintPoint.y, &col, &row) != UG_SUCCESS) return;
  CString text;
  if (!OnHint(col, row, UG_GRID, &text) || text.IsEmpty()) return;
  // Placed below and right of the pointer, in the grid window's coordinates: pointer (100, 50) in
  // a sub-window at (60, 20) gives (172, 88).
  const CPoint at = orv::grid::ClientOffsetIn(m_CUGGrid, this) + CSize(m_hintPoint.x + 12, m_hintPoint.y + 18);
  m_hintWnd->Show(text, at);
}

// ---------------------------------------------------------------------------------------------
// Drop-down lists

void CUGCtrl::OpenDropList(int col, long row) {
  if (!m_dropList || !m_CUGGrid) return;
  CUGCell cell;
  if (GetCell(col, row, &cell) != UG_SUCCESS || cell.GetReadOnly()) return;
  // The program can keep the list shut by answering UGCT_DROPLISTSTART with 0.
  if (!Notify(m_dropListType.get(), col, row, UGCT_DROPLISTSTART, 0)) return;
  const std::vector<CString> items = CUGDropListType::Items(cell.GetLabelText());
  if (items.empty()) return;
  int selected = -1;
  for (std::size_t i = 0; i < items.size(); ++i) {
    // If an item occurs twice, the last match is selected; without a match the index stays -1.
    if (items[i] == cell.GetText()) selected = static_cast<int>(i);
  }
  RECT r;
  if (GetCellRect(col, row, &r) != UG_SUCCESS) return;
  CRect inGrid(r);
  // The cell's rectangle is relative to the sub-window, while the list is placed relative to the
  // whole grid window.
  inGrid.OffsetRect(orv::grid::ClientOffsetIn(m_CUGGrid, this));
  m_dropList->Open(col, row, items, selected, inGrid);
}
