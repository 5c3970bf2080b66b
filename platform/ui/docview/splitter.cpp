/*
 * Divides a window into a fixed grid of child panes with draggable bars between them. Each row and
 * column carries a wanted, a minimum and a current size; layout turns wanted sizes into current
 * ones, and painting, hit testing and dragging all read the current ones. Panes are not stored but
 * found through their control IDs, which encode row and column. CreateStatic must come first,
 * since it sets up the grid and the window that CreateView fills. A drag runs from button down
 * through mouse moves to button up, rewriting wanted sizes and laying out again at each move.
 */
#include "ui/docview/splitter.h"

#include "ui/core/cursors.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/docview/view.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>

namespace {
// Both the limit per direction and the row stride in pane IDs: a column of 16 or more would run
// into the next row's IDs.
constexpr int kMaxPanes = 16;
}

IMPLEMENT_DYNAMIC(CSplitterWnd, CWnd)

CSplitterWnd::CSplitterWnd() = default;

CSplitterWnd::~CSplitterWnd() = default;

// Fails if the window already exists. The row and column tables are filled before CreateEx, so a
// size message that arrives during creation finds the grid in place.
BOOL CSplitterWnd::CreateStatic(CWnd* pParentWnd, int nRows, int nCols, DWORD dwStyle, UINT nID) {
  if (!pParentWnd || nRows < 1 || nCols < 1 || nRows > kMaxPanes || nCols > kMaxPanes || GetSafeHwnd()) return FALSE;
  m_rows.assign(static_cast<std::size_t>(nRows), RowColInfo{});
  m_cols.assign(static_cast<std::size_t>(nCols), RowColInfo{});
  CRect r;
  pParentWnd->GetClientRect(&r);
  return CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, r, pParentWnd, nID);
}

// Row 1, column 2 gives AFX_IDW_PANE_FIRST + 18; IsChildPane reverses this with 18 / 16 = 1 and 18
// % 16 = 2.
int CSplitterWnd::IdFromRowCol(int row, int col) const {
  return static_cast<int>(AFX_IDW_PANE_FIRST) + row * kMaxPanes + col;
}

BOOL CSplitterWnd::CreateView(int row, int col, CRuntimeClass* pViewClass, SIZE sizeInit, CCreateContext* pContext) {
  if (!GetSafeHwnd() || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount() || !pViewClass)
    return FALSE;
  if (GetPane(row, col)) return FALSE;  // the pane is taken
  // Sizes belong to the whole column and row, so the pane created last in a column sets its width,
  // and the one created last in a row its height.
  m_cols[static_cast<std::size_t>(col)].nIdealSize = sizeInit.cx;
  m_rows[static_cast<std::size_t>(row)].nIdealSize = sizeInit.cy;
  // Without a context of its own the view shows the document of the splitter's frame.
  CCreateContext context;
  if (!pContext) {
    if (CFrameWnd* frame = GetParentFrame()) {
      context.m_pCurrentDoc = frame->GetActiveDocument();
      context.m_pCurrentFrame = frame;
    }
    context.m_pNewViewClass = pViewClass;
    pContext = &context;
  }
  const CRect r(0, 0, sizeInit.cx, sizeInit.cy);
  if (!orv::CreatePaneWindow(pViewClass, AFX_WS_DEFAULT_VIEW & ~WS_BORDER, r, this,
                             static_cast<UINT>(IdFromRowCol(row, col)), pContext))
    return FALSE;
  RecalcLayout();
  return TRUE;
}

// Leaves the row and column in place, so the cell is empty and CreateView can fill it again.
void CSplitterWnd::DeleteView(int row, int col) {
  CWnd* pane = GetPane(row, col);
  if (!pane) return;
  // The frame must let go of the view before the window is destroyed, or it would keep pointing at
  // a dead one.
  if (CFrameWnd* frame = GetParentFrame(); frame && frame->GetActiveView() == pane)
    frame->SetActiveView(nullptr, FALSE);
  pane->DestroyWindow();
}

// An index out of range yields zero for both sizes.
void CSplitterWnd::GetInfo(const std::vector<RowColInfo>& line, int index, int& cur, int& min) {
  cur = min = 0;
  if (index < 0 || index >= static_cast<int>(line.size())) return;
  cur = line[static_cast<std::size_t>(index)].nCurSize;
  min = line[static_cast<std::size_t>(index)].nMinSize;
}

// Only records the sizes, with negative ones raised to 0; nothing moves until the next
// RecalcLayout.
void CSplitterWnd::SetInfo(std::vector<RowColInfo>& line, int index, int ideal, int min) {
  if (index < 0 || index >= static_cast<int>(line.size())) return;
  line[static_cast<std::size_t>(index)].nIdealSize = std::max(0, ideal);
  line[static_cast<std::size_t>(index)].nMinSize = std::max(0, min);
}

void CSplitterWnd::GetRowInfo(int row, int& cyCur, int& cyMin) const { GetInfo(m_rows, row, cyCur, cyMin); }
void CSplitterWnd::SetRowInfo(int row, int cyIdeal, int cyMin) { SetInfo(m_rows, row, cyIdeal, cyMin); }
void CSplitterWnd::GetColumnInfo(int col, int& cxCur, int& cxMin) const { GetInfo(m_cols, col, cxCur, cxMin); }
void CSplitterWnd::SetColumnInfo(int col, int cxIdeal, int cxMin) { SetInfo(m_cols, col, cxIdeal, cxMin); }

CWnd* CSplitterWnd::GetPane(int row, int col) const {
  if (!GetSafeHwnd() || row < 0 || col < 0 || row >= GetRowCount() || col >= GetColumnCount()) return nullptr;
  return GetDlgItem(IdFromRowCol(row, col));
}

// Accepts direct children only, so a view nested deeper is not a pane here. The row and column
// outputs are written only on success.
BOOL CSplitterWnd::IsChildPane(CWnd* pWnd, int* pRow, int* pCol) {
  if (!pWnd || pWnd->GetParent() != this) return FALSE;
  const int id = pWnd->GetDlgCtrlID() - static_cast<int>(AFX_IDW_PANE_FIRST);
  const int row = id / kMaxPanes, col = id % kMaxPanes;
  // The sign test is needed because division truncates toward zero: an id of -1 would give row 0
  // and column -1, which pass the upper bounds.
  if (id < 0 || row >= GetRowCount() || col >= GetColumnCount()) return FALSE;
  if (pRow) *pRow = row;
  if (pCol) *pCol = col;
  return TRUE;
}

// Hands out the space from the front, and the last entry takes the rest whatever its ideal size.
// With total 300, gap 5 and ideals 100, 80 and 50, 290 is shared as 100, 80 and 110; with total
// 150 it becomes 100, 40 and 0. Minimums are not applied here: RecalcLayout hides panes that fall
// below them.
void CSplitterWnd::LayoutLine(std::vector<RowColInfo>& line, int total, int gap) {
  int left = total - gap * (static_cast<int>(line.size()) - 1);
  for (std::size_t i = 0; i < line.size(); ++i) {
    RowColInfo& info = line[i];
    if (i + 1 == line.size()) {
      info.nCurSize = std::max(0, left);
    } else {
      info.nCurSize = std::clamp(std::max(info.nIdealSize, 0), 0, std::max(0, left));
    }
    left -= info.nCurSize;
  }
}

void CSplitterWnd::RecalcLayout() {
  if (!GetSafeHwnd() || m_rows.empty() || m_cols.empty()) return;
  CRect client;
  GetClientRect(&client);
  LayoutLine(m_rows, client.Height(), m_cySplitterGap);
  LayoutLine(m_cols, client.Width(), m_cxSplitterGap);
  int y = 0;
  for (int row = 0; row < GetRowCount(); ++row) {
    const RowColInfo& ri = m_rows[static_cast<std::size_t>(row)];
    int x = 0;
    for (int col = 0; col < GetColumnCount(); ++col) {
      const RowColInfo& ci = m_cols[static_cast<std::size_t>(col)];
      if (CWnd* pane = GetPane(row, col)) {
        const bool tooSmall = ri.nCurSize < ri.nMinSize || ci.nCurSize < ci.nMinSize;
        const CRect r(x, y, x + ci.nCurSize, y + ri.nCurSize);
        pane->MoveWindow(&r, TRUE);
        // Visibility is changed only when it differs from what the size calls for, and a pane
        // comes back without being activated. A pane hidden by other code is shown again here if
        // it is large enough.
        if (tooSmall && orv::IsShown(pane))
          pane->ShowWindow(SW_HIDE);
        else if (!tooSmall && !orv::IsShown(pane))
          pane->ShowWindow(SW_SHOWNOACTIVATE);
      }
      x += ci.nCurSize + m_cxSplitterGap;
    }
    y += ri.nCurSize + m_cySplitterGap;
  }
  Invalidate();
}

// Returns null when the frame's active view is not a direct pane of this window.
CWnd* CSplitterWnd::GetActivePane(int* pRow, int* pCol) {
  CFrameWnd* frame = GetParentFrame();
  CWnd* view = frame ? frame->GetActiveView() : nullptr;
  if (!view || !IsChildPane(view, pRow, pCol)) return nullptr;
  return view;
}

// A given pWnd takes precedence over row and col. Views go through the frame so that it tracks the
// active view; other windows just get the focus.
void CSplitterWnd::SetActivePane(int row, int col, CWnd* pWnd) {
  CWnd* pane = pWnd ? pWnd : GetPane(row, col);
  if (!pane) return;
  CFrameWnd* frame = GetParentFrame();
  if (auto* view = DYNAMIC_DOWNCAST(CView, pane); view && frame)
    frame->SetActiveView(view);
  else
    pane->SetFocus();
}

// The index reported is that of the pane before the bar, so a pane at index + 1 always exists. Row
// bars are tested first and win where two bars cross.
bool CSplitterWnd::HitBar(CPoint point, int& index, bool& rowBar) const {
  int y = 0;
  for (int row = 0; row + 1 < GetRowCount(); ++row) {
    y += m_rows[static_cast<std::size_t>(row)].nCurSize;
    if (point.y >= y && point.y < y + m_cySplitterGap) {
      index = row;
      rowBar = true;
      return true;
    }
    y += m_cySplitterGap;
  }
  int x = 0;
  for (int col = 0; col + 1 < GetColumnCount(); ++col) {
    x += m_cols[static_cast<std::size_t>(col)].nCurSize;
    if (point.x >= x && point.x < x + m_cxSplitterGap) {
      index = col;
      rowBar = false;
      return true;
    }
    x += m_cxSplitterGap;
  }
  return false;
}

void CSplitterWnd::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  RecalcLayout();
}

// Reports the background as erased because OnPaint fills the whole client area itself, which
// avoids painting it twice.
BOOL CSplitterWnd::OnEraseBkgnd(CDC* /*pDC*/) { return TRUE; }

void CSplitterWnd::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  dc.FillSolidRect(&client, face);
  // The bars: raised strips between the panes.
  int y = 0;
  for (int row = 0; row + 1 < GetRowCount(); ++row) {
    y += m_rows[static_cast<std::size_t>(row)].nCurSize;
    CRect bar(client.left, y, client.right, y + m_cySplitterGap);
    dc.Draw3dRect(&bar, RGB(255, 255, 255), GetSysColor(COLOR_BTNSHADOW));
    y += m_cySplitterGap;
  }
  int x = 0;
  for (int col = 0; col + 1 < GetColumnCount(); ++col) {
    x += m_cols[static_cast<std::size_t>(col)].nCurSize;
    CRect bar(x, client.top, x + m_cxSplitterGap, client.bottom);
    dc.Draw3dRect(&bar, RGB(255, 255, 255), GetSysColor(COLOR_BTNSHADOW));
    x += m_cxSplitterGap;
  }
}

BOOL CSplitterWnd::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message) {
  POINT p;
  ::GetCursorPos(&p);
  CPoint client(p);
  ScreenToClient(&client);
  int index = 0;
  bool rowBar = false;
  // During a drag the sizing cursor stays even when the mouse is off the bar. Tracking index 0 is
  // a real bar; a negative one means no drag.
  if (nHitTest == HTCLIENT && (m_nTrack >= 0 || HitBar(client, index, rowBar))) {
    const bool rows = m_nTrack >= 0 ? m_bTrackRow : rowBar;
    ::SetCursor(::LoadCursor(nullptr, rows ? IDC_SIZENS : IDC_SIZEWE));
    return TRUE;
  }
  return CWnd::OnSetCursor(pWnd, nHitTest, message);
}

void CSplitterWnd::OnLButtonDown(UINT nFlags, CPoint point) {
  int index = 0;
  bool rowBar = false;
  if (!HitBar(point, index, rowBar)) {
    CWnd::OnLButtonDown(nFlags, point);
    return;
  }
  m_nTrack = index;
  m_bTrackRow = rowBar;
  // Where in the bar the mouse took it.
  int start = 0;
  const auto& line = rowBar ? m_rows : m_cols;
  for (int i = 0; i <= index; ++i)
    start +=
        line[static_cast<std::size_t>(i)].nCurSize + (i < index ? (rowBar ? m_cySplitterGap : m_cxSplitterGap) : 0);
  // Keeping this offset stops the bar from jumping to the mouse. With sizes 100 and 80, gap 5 and
  // bar 1, the bar starts at 185, so a click at 187 gives 2.
  m_nTrackOffset = (rowBar ? point.y : point.x) - start;
  SetCapture();
}

void CSplitterWnd::OnMouseMove(UINT nFlags, CPoint point) {
  if (m_nTrack < 0) {
    CWnd::OnMouseMove(nFlags, point);
    return;
  }
  auto& line = m_bTrackRow ? m_rows : m_cols;
  const int gap = m_bTrackRow ? m_cySplitterGap : m_cxSplitterGap;
  int before = 0;  // where the tracked pane starts
  for (int i = 0; i < m_nTrack; ++i) before += line[static_cast<std::size_t>(i)].nCurSize + gap;
  // Continuing that example, the tracked pane starts at 105, so a mouse at 197 asks for 197 - 2 -
  // 105 = 90.
  const int size = (m_bTrackRow ? point.y : point.x) - m_nTrackOffset - before;
  RowColInfo& info = line[static_cast<std::size_t>(m_nTrack)];
  // Both panes next to the bar keep at least their minimum.
  const int both = info.nCurSize + line[static_cast<std::size_t>(m_nTrack) + 1].nCurSize;
  const int minNext = line[static_cast<std::size_t>(m_nTrack) + 1].nMinSize;
  info.nIdealSize = std::clamp(size, std::min(info.nMinSize, both), std::max(0, both - minNext));
  // The panes after it keep their sizes; the last takes what is left.
  for (std::size_t i = static_cast<std::size_t>(m_nTrack) + 1; i < line.size(); ++i)
    line[i].nIdealSize = line[i].nCurSize;
  // Replaces the size the loop just stored, so the pair's sum is unchanged and later bars stay
  // put: 80 and 110 become 90 and 100.
  line[static_cast<std::size_t>(m_nTrack) + 1].nIdealSize = both - info.nIdealSize;
  RecalcLayout();
}

void CSplitterWnd::OnLButtonUp(UINT nFlags, CPoint point) {
  if (m_nTrack < 0) {
    CWnd::OnLButtonUp(nFlags, point);
    return;
  }
  // The drag is ended before the capture is released, so messages caused by the release find none
  // in progress. The sizes were already applied by the moves.
  m_nTrack = -1;
  ReleaseCapture();
}
