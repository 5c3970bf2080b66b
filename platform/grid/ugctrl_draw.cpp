// Drawing the grid: cells, headings, lines, focus, redraws and Pintar.
#include "grid/ugctrl.h"

#include "grid/gridpaint.h"
#include "grid/qvscrollbar.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

#include <climits>

namespace {

// Paints cells, headings and unused areas, whether for a sub-window's paint message, at once after
// a change, or into another window's DC through Pintar. DrawSection lays out the visible columns
// and rows of one sub-window and hands each cell to DrawCell or DrawHeadingCell. These let
// ResolveCell settle colours and alignment, and then the cell's type does the drawing. The Redraw
// methods skip drawing while m_updateEnabled is off, whereas paint messages and Pintar ignore that
// switch.
const COLORREF kHeadingLight = orv::grid::kButtonLight;
const COLORREF kHeadingShadow = orv::grid::kButtonShadow;

}  // namespace

CUGSection* CUGCtrl::SectionWindow(int section) const {
  switch (section) {
    case UG_GRID: return m_CUGGrid;
    case UG_TOPHEADING: return m_CUGTopHdg;
    case UG_SIDEHEADING: return m_CUGSideHdg;
    case UG_CORNERBUTTON: return m_CUGCnrBtn;
    default: return nullptr;
  }
}

// The cell's own font id wins if it is 0 or more, then the heading or default font. When printing
// at a scale other than 1, a scaled copy is interned: a height of -16 at 1.5 becomes -24. If the
// font's description can't be had, the unscaled font is used.
CFont* CUGCtrl::FontOf(const CUGCell& cell, bool heading) const {
  const int own = cell.GetFontId();
  const int id = own >= 0 ? own : (heading ? m_hdgFont : m_defFont);
  if (m_printing && m_printScale != 1.0) {
    LOGFONT lf{};
    if (orv::grid::FontLogFont(id, &lf)) {
      lf.lfHeight = static_cast<LONG>(lf.lfHeight * m_printScale);
      lf.lfWidth = static_cast<LONG>(lf.lfWidth * m_printScale);
      return orv::grid::FontObject(orv::grid::InternFont(lf));
    }
  }
  return orv::grid::FontObject(id);
}

// Starts from the model's merged cell and fills in what it leaves open. A negative column or row
// means a heading, which is never selected or current; printing also leaves out both states. The
// two result pointers may be null.
void CUGCtrl::ResolveCell(int col, long row, CUGCell* cell, bool* selected, bool* current) const {
  m_model.Merged(col, row, cell);
  const bool heading = col < 0 || row < 0;
  bool sel = false;
  if (!heading && !m_printing) {
    for (const Block& b : m_blocks) {
      if (col >= b.col1 && col <= b.col2 && row >= b.row1 && row <= b.row2) {
        sel = true;
        break;
      }
    }
  }
  const bool cur = !heading && !m_printing && col == m_curCol && row == m_curRow;
  // Defaults go only where the cell has no colour of its own. The selection colours follow and
  // replace even the cell's own colours.
  if (!cell->IsPropertySet(CUGCell::PropTextColor)) cell->SetTextColor(heading ? m_hdgText : m_defText);
  if (!cell->IsPropertySet(CUGCell::PropBackColor)) cell->SetBackColor(heading ? m_hdgBack : m_defBack);
  if (sel || (m_highlightRow && !heading && !m_printing && row == m_curRow)) {
    cell->SetBackColor(m_selBack);
    cell->SetTextColor(m_selText);
  }
  short align = cell->GetAlignment();
  // Each direction gets its default separately, so a cell that sets only UG_ALIGNRIGHT stays
  // right-aligned and is centred vertically.
  if (!(align & (UG_ALIGNLEFT | UG_ALIGNRIGHT | UG_ALIGNCENTER))) align |= heading ? UG_ALIGNCENTER : UG_ALIGNLEFT;
  if (!(align & (UG_ALIGNTOP | UG_ALIGNBOTTOM | UG_ALIGNVCENTER))) align |= UG_ALIGNVCENTER;
  cell->SetAlignment(align);
  if (selected) *selected = sel;
  if (current) *current = cur;
}

void CUGCtrl::DrawGridLines(CDC* dc, const CRect& r) {
  bool vertical = true, horizontal = true;
  // With Excel borders on, both lines are drawn whatever the border mode says.
  if (!m_excelBorders) {
    vertical = m_borderMode != UG_BORDER_NONE && m_borderMode != UG_BORDER_HORIZONTAL;
    horizontal = m_borderMode != UG_BORDER_NONE && m_borderMode != UG_BORDER_VERTICAL;
  }
  // Each cell draws only its right and bottom edge, inside its own rectangle, so neighbours share
  // one line instead of showing two.
  if (vertical) dc->FillSolidRect(r.right - 1, r.top, 1, r.Height(), m_lineColour);
  if (horizontal) dc->FillSolidRect(r.left, r.bottom - 1, r.Width(), 1, m_lineColour);
}

void CUGCtrl::DrawCell(CDC* dc, int col, long row, const CRect& rect) {
  if (col < 0 || row < 0) {
    DrawHeadingCell(dc, col, row, rect);
    return;
  }
  CUGCell cell;
  bool selected = false, current = false;
  ResolveCell(col, row, &cell, &selected, &current);
  // The previous font goes back into the DC after drawing, since the DC belongs to the caller.
  CFont* old = dc->SelectObject(FontOf(cell, false));
  CRect r(rect);
  GetCellType(cell.GetCellType())->OnDraw(dc, &r, col, row, &cell, selected, current);
  dc->SelectObject(old);
  // The cell type was given the full rectangle, so the lines must come after it or it could paint
  // over them. The focus frame goes last.
  DrawGridLines(dc, rect);
  if (current) {
    RECT focus = rect;
    OnDrawFocusRect(dc, &focus);
  }
}

void CUGCtrl::DrawHeadingCell(CDC* dc, int col, long row, const CRect& rect) {
  CUGCell cell;
  ResolveCell(col, row, &cell, nullptr, nullptr);
  CFont* old = dc->SelectObject(FontOf(cell, true));
  CRect r(rect);
  GetCellType(cell.GetCellType())->OnDraw(dc, &r, col, row, &cell, FALSE, FALSE);
  dc->SelectObject(old);
  // Headings get a raised edge in place of the grid lines and focus frame of ordinary cells.
  dc->Draw3dRect(&rect, kHeadingLight, kHeadingShadow);
}

void CUGCtrl::OnDrawFocusRect(CDC* dc, RECT* rect) {
  CRect r(*rect);
  // Leaves out the last pixel column and row, where DrawGridLines puts its lines: a cell of 50 by
  // 20 gets a frame of 49 by 19.
  r.right -= 1;
  r.bottom -= 1;
  CBrush black(RGB(0, 0, 0));
  dc->FrameRect(&r, &black);
}

void CUGCtrl::DrawSection(CDC* dc, int section, const RECT* only) {
  CUGSection* w = SectionWindow(section);
  if (!dc || !w || !w->GetSafeHwnd()) return;
  CRect area;
  w->GetClientRect(&area);
  // The limit picks whole cells and does not clip: a cell that touches it is drawn in full.
  // Without a limit, the whole client area counts.
  const CRect limit = only ? CRect(*only) : area;
  auto wanted = [&](const CRect& r) {
    CRect i;
    return i.IntersectRect(&r, &limit) != FALSE;
  };

  // The visible columns with their left edges.
  std::vector<std::pair<int, int>> cols;
  // Locked columns come first, then the scrolled ones from m_leftCol: with one locked column and
  // m_leftCol at 4, the list starts 0, 4, 5. This relies on m_leftCol not being less than
  // m_lockedCols, or a column would be listed twice.
  if (section == UG_GRID || section == UG_TOPHEADING) {
    int x = 0;
    for (int c = 0; c < m_lockedCols && x < area.right; ++c) {
      cols.emplace_back(c, x);
      x += m_model.ColWidth(c);
    }
    for (int c = m_leftCol; c < GetNumberCols() && x < area.right; ++c) {
      cols.emplace_back(c, x);
      x += m_model.ColWidth(c);
    }
  }
  const int colsRight = cols.empty() ? 0 : cols.back().second + m_model.ColWidth(cols.back().first);

  switch (section) {
    case UG_GRID: {
      long y = 0;
      for (long r = m_topRow; r < GetNumberRows() && y < area.bottom; ++r) {
        const int h = m_model.RowHeight(r);
        for (const auto& [c, x] : cols) {
          const CRect cellRect(x, static_cast<int>(y), x + m_model.ColWidth(c), static_cast<int>(y) + h);
          if (wanted(cellRect)) DrawCell(dc, c, r, cellRect);
        }
        y += h;
      }
      // The last row may reach past the window, so y is capped: in an area 100 high, four rows of
      // 30 end at 120, and the rectangle below them becomes empty instead of inverted.
      const CRect right(colsRight, 0, area.right, static_cast<int>(std::min<long>(y, area.bottom)));
      if (!right.IsRectEmpty() && wanted(right)) dc->FillSolidRect(&right, m_areaBack);
      const CRect below(0, static_cast<int>(std::min<long>(y, area.bottom)), area.right, area.bottom);
      if (!below.IsRectEmpty() && wanted(below)) dc->FillSolidRect(&below, m_areaBack);
      break;
    }
    case UG_TOPHEADING: {
      for (const auto& [c, x] : cols) {
        const CRect cellRect(x, 0, x + m_model.ColWidth(c), area.bottom);
        if (wanted(cellRect)) DrawHeadingCell(dc, c, -1, cellRect);
      }
      const CRect rest(colsRight, 0, area.right, area.bottom);
      if (!rest.IsRectEmpty() && wanted(rest)) dc->FillSolidRect(&rest, m_hdgBack);
      break;
    }
    case UG_SIDEHEADING: {
      long y = 0;
      for (long r = m_topRow; r < GetNumberRows() && y < area.bottom; ++r) {
        const int h = m_model.RowHeight(r);
        const CRect cellRect(0, static_cast<int>(y), area.right, static_cast<int>(y) + h);
        if (wanted(cellRect)) DrawHeadingCell(dc, -1, r, cellRect);
        y += h;
      }
      const CRect rest(0, static_cast<int>(std::min<long>(y, area.bottom)), area.right, area.bottom);
      if (!rest.IsRectEmpty() && wanted(rest)) dc->FillSolidRect(&rest, m_hdgBack);
      break;
    }
    // The corner is a single heading cell at (-1, -1) that fills its sub-window.
    case UG_CORNERBUTTON: DrawHeadingCell(dc, -1, -1, area); break;
    default: break;
  }
}

void CUGCtrl::OnPaint() {
  // Fills only the background of the grid window itself; the sub-windows paint themselves through
  // CUGSection::OnPaint.
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  dc.FillSolidRect(&client, m_hdgBack);
}

void CUGSection::OnPaint() {
  CPaintDC dc(this);
  m_ctrl->DrawSection(&dc, m_section);
}

// ---------------------------------------------------------------------------------------------
// Redraws

void CUGCtrl::RedrawSection(int section) {
  if (!m_updateEnabled) return;
  CUGSection* w = SectionWindow(section);
  if (!orv::grid::Shown(w)) return;
  orv::grid::WindowDrawDC dc(w, GetParent(), m_dcCallback);
  DrawSection(dc.Get(), section);
}

// Takes headings as well: (3, -1) lies in the top heading, (-1, 5) in the side heading and (-1,
// -1) in the corner. It does not look at m_updateEnabled, so callers must check that first.
void CUGCtrl::RedrawCellNow(int col, long row) {
  const int section = row < 0 ? (col < 0 ? UG_CORNERBUTTON : UG_TOPHEADING) : (col < 0 ? UG_SIDEHEADING : UG_GRID);
  CUGSection* w = SectionWindow(section);
  if (!orv::grid::Shown(w)) return;
  RECT r;
  if (GetCellRect(col, row, &r) != UG_SUCCESS) return;
  CRect area;
  w->GetClientRect(&area);
  CRect rect(r);
  // Heading cells are stretched to the sub-window's edge, as DrawSection does, so that both routes
  // paint the same rectangle.
  if (section == UG_TOPHEADING) rect.bottom = area.bottom;
  if (section == UG_SIDEHEADING) rect.right = area.right;
  if (section == UG_CORNERBUTTON) rect = area;
  if (rect.top >= area.bottom || rect.left >= area.right) return;
  orv::grid::WindowDrawDC dc(w, GetParent(), m_dcCallback);
  // DrawCell uses the DC unchecked, unlike DrawSection, so a null one is caught here.
  if (dc.Get()) DrawCell(dc.Get(), col, row, rect);
}

int CUGCtrl::RedrawAll() {
  if (!GetSafeHwnd() || !m_updateEnabled) return UG_SUCCESS;
  for (int s : {UG_CORNERBUTTON, UG_TOPHEADING, UG_SIDEHEADING, UG_GRID}) RedrawSection(s);
  if (m_CUGVScroll) m_CUGVScroll->Repintar();
  if (m_CUGHScroll) m_CUGHScroll->Repintar();
  // The editor lies over its cell, so it is repainted after the cells.
  if (m_editInProgress && m_activeEdit) m_activeEdit->Repintar();
  return UG_SUCCESS;
}

int CUGCtrl::RedrawCell(int col, long row) {
  // An invalid cell is an error even with updates off; a valid one then counts as success without
  // being drawn.
  if (!m_model.ValidCell(col, row)) return UG_ERROR;
  if (!GetSafeHwnd() || !m_updateEnabled) return UG_SUCCESS;
  RedrawCellNow(col, row);
  if (m_editInProgress && m_activeEdit && col == m_editCol && row == m_editRow) m_activeEdit->Repintar();
  return UG_SUCCESS;
}

int CUGCtrl::RedrawRow(long row) {
  if (row < -1 || row >= GetNumberRows()) return UG_ERROR;
  if (!GetSafeHwnd() || !m_updateEnabled) return UG_SUCCESS;
  // Row -1 is the heading row, which covers the top heading and the corner.
  if (row == -1) {
    RedrawSection(UG_TOPHEADING);
    RedrawSection(UG_CORNERBUTTON);
    return UG_SUCCESS;
  }
  RECT r;
  // A row without a rectangle needs no drawing and is not an error.
  if (GetCellRect(-1, row, &r) != UG_SUCCESS) return UG_SUCCESS;
  RedrawCellNow(-1, row);
  if (orv::grid::Shown(m_CUGGrid)) {
    CRect area;
    m_CUGGrid->GetClientRect(&area);
    // One DC serves the whole row: DrawSection walks its usual layout but draws only what touches
    // this band.
    const CRect band(0, r.top, area.right, r.bottom);
    orv::grid::WindowDrawDC dc(m_CUGGrid, GetParent(), m_dcCallback);
    DrawSection(dc.Get(), UG_GRID, &band);
  }
  if (m_editInProgress && m_activeEdit && row == m_editRow) m_activeEdit->Repintar();
  return UG_SUCCESS;
}

int CUGCtrl::RedrawCol(int col) {
  if (col < -1 || col >= GetNumberCols()) return UG_ERROR;
  // Column -1 works too: the loop then redraws the side heading cells, and the last call asks for
  // the corner.
  for (long r = m_topRow; r <= GetBottomRow(); ++r) RedrawCell(col, r);
  return RedrawCell(col, -1);
}

int CUGCtrl::RedrawRange(int startCol, long startRow, int endCol, long endRow) {
  if (!GetSafeHwnd() || !m_updateEnabled) return UG_SUCCESS;
  // Only visible rows are visited: a range of 0 to 1000 with rows 20 to 45 on screen redraws 26
  // rows. Columns are not cut here, because RedrawCellNow returns early for a cell with no
  // rectangle or one right of the window.
  const long top = std::max(startRow, m_topRow);
  const long bottom = std::min(endRow, GetBottomRow());
  for (long r = top; r <= bottom; ++r)
    for (int c = startCol; c <= endCol; ++c) RedrawCellNow(c, r);
  return UG_SUCCESS;
}

int CUGCtrl::EnableUpdate(BOOL enable) {
  m_updateEnabled = enable;
  // Layout work held back while updates were off is made up now. Cell changes made meanwhile are
  // not tracked here, so the caller redraws what it changed.
  if (enable && m_layoutPending) Relayout();
  return UG_SUCCESS;
}

int CUGCtrl::EnableExcelBorders(BOOL enable) {
  m_excelBorders = enable;
  return UG_SUCCESS;
}

int CUGCtrl::SetBorderMode(int mode) {
  m_borderMode = mode;
  return UG_SUCCESS;
}

int CUGCtrl::SetHighlightRow(BOOL on) {
  m_highlightRow = on;
  return UG_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Pintar: the whole grid into another window's DC

void CUGCtrl::Pintar(CDC* pDC) {
  // The DC must use the client coordinates of the grid's parent, since every offset below is
  // measured against that window.
  if (!pDC || !GetSafeHwnd()) return;
  CWnd* host = GetParent();
  const int saved = pDC->SaveDC();
  if (GetStyle() & WS_BORDER) {
    CRect frame;
    GetWindowRect(&frame);
    if (host) host->ScreenToClient(&frame);
    CBrush black(RGB(0, 0, 0));
    pDC->FrameRect(&frame, &black);
  }
  // Moves the origin so that a sub-window's own coordinates land at its place in the host: with
  // the window at (60, 20), its point (5, 5) is drawn at (65, 25). The clip rectangle is in
  // logical coordinates and so must be set after the move; it keeps a partly visible last row or
  // column off the neighbours. RestoreDC undoes both.
  auto drawAt = [&](CWnd* w, auto&& draw) {
    if (!orv::grid::Shown(w)) return;
    const CPoint at = orv::grid::ClientOffsetIn(w, host);
    CRect client;
    w->GetClientRect(&client);
    const int level = pDC->SaveDC();
    pDC->OffsetViewportOrg(at.x, at.y);
    pDC->IntersectClipRect(&client);
    draw();
    pDC->RestoreDC(level);
  };
  {
    // The grid's own background shows in the square between the scroll bars.
    CRect client;
    GetClientRect(&client);
    const CPoint at = orv::grid::ClientOffsetIn(this, host);
    client.OffsetRect(at);
    pDC->FillSolidRect(&client, m_hdgBack);
  }
  for (int s : {UG_CORNERBUTTON, UG_TOPHEADING, UG_SIDEHEADING, UG_GRID}) {
    CUGSection* w = SectionWindow(s);
    drawAt(w, [&] { DrawSection(pDC, s); });
  }
  drawAt(m_CUGVScroll, [&] { m_CUGVScroll->Draw(pDC); });
  drawAt(m_CUGHScroll, [&] { m_CUGHScroll->Draw(pDC); });
  // Drawn last, or the grid section would cover the open editor.
  if (m_editInProgress && m_activeEdit) drawAt(m_activeEdit, [&] { m_activeEdit->Draw(pDC); });
  pDC->RestoreDC(saved);
}
