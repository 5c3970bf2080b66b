// The drop-down list and the hint of the grid.
#include "grid/ugpopups.h"

#include "grid/ugctrl.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"
#include "ui/gdi/wnddc.h"

#include <algorithm>

// Places, paints and drives two windows laid over a grid: a list of choices and a one-line hint.
// Open copies the items and the cell's position, sizes the window and takes the focus; mouse and
// key handlers then move m_selected, which OnPaint highlights, until Choose or Close ends it.
// Choose reports to the grid through Notify and writes the cell only if that returns nonzero. The
// hint has no input handling: Show measures, places and displays its text, and Hide removes it.
IMPLEMENT_DYNAMIC(CUGDropList, CWnd)
IMPLEMENT_DYNAMIC(CUGHint, CWnd)

namespace {

// Limits the window's height, not the number of items kept in m_items.
constexpr int kMaxVisibleItems = 10;

}  // namespace

void CUGDropList::Open(int col, long row, const std::vector<CString>& items, int selected, const CRect& cellRect) {
  if (!GetSafeHwnd() || items.empty()) return;
  m_items = items;
  // -1 means that no row is highlighted.
  m_selected = std::clamp(selected, -1, static_cast<int>(items.size()) - 1);
  m_col = col;
  m_row = row;
  {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(m_ctrl->GetDefFont());
    TEXTMETRIC tm{};
    dc.GetTextMetrics(&tm);
    m_itemHeight = std::max(12, static_cast<int>(tm.tmHeight) + 2);
    dc.SelectObject(old);
  }
  const int shown = std::min(kMaxVisibleItems, static_cast<int>(items.size()));
  // The extra 2 pixels are the frame's top and bottom lines: 3 rows of 16 give 50.
  const int height = shown * m_itemHeight + 2;
  CRect client;
  m_ctrl->GetClientRect(&client);
  CRect r(cellRect.left, cellRect.bottom, cellRect.right, cellRect.bottom + height);
  // Flips above the cell only if the list fits there. For a cell from 100 to 120, a height of 50
  // and a client bottom of 150, the list would span 120 to 170, so it moves up 70 to span 50 to
  // 100.
  if (r.bottom > client.bottom && cellRect.top - height >= client.top) r.OffsetRect(0, -(height + cellRect.Height()));
  MoveWindow(&r, FALSE);
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  m_open = TRUE;
  ShowWindow(SW_SHOW);
  SetFocus();
  Invalidate();
}

void CUGDropList::Close() {
  if (!m_open) return;
  // Cleared before hiding, so a focus loss during the hide finds the list already closed.
  m_open = FALSE;
  ShowWindow(SW_HIDE);
}

void CUGDropList::Choose(int index) {
  if (!m_open || index < 0 || index >= static_cast<int>(m_items.size())) return;
  // Text and position are copied first because a handler run by Notify may call Open again and
  // overwrite the members.
  CString text = m_items[static_cast<std::size_t>(index)];
  const int col = m_col;
  const long row = m_row;
  Close();
  if (m_ctrl->m_CUGGrid) m_ctrl->m_CUGGrid->SetFocus();
  if (m_ctrl->Notify(m_ctrl->m_dropListType.get(), col, row, UGCT_DROPLISTSELECT, reinterpret_cast<long>(&text))) {
    m_ctrl->QuickSetText(col, row, text);
    m_ctrl->RedrawCell(col, row);
  }
}

void CUGDropList::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, RGB(255, 255, 255));
  CBrush frame(RGB(0, 0, 0));
  dc.FrameRect(&r, &frame);
  CFont* old = dc.SelectObject(m_ctrl->GetDefFont());
  dc.SetBkMode(TRANSPARENT);
  for (int i = 0; i < static_cast<int>(m_items.size()); ++i) {
    const CRect item(1, 1 + i * m_itemHeight, r.right - 1, 1 + (i + 1) * m_itemHeight);
    if (item.top >= r.bottom) break;
    const bool sel = i == m_selected;
    if (sel) dc.FillSolidRect(&item, RGB(49, 106, 197));
    dc.SetTextColor(sel ? RGB(255, 255, 255) : RGB(0, 0, 0));
    CRect text(item);
    text.left += 3;
    dc.DrawText(m_items[static_cast<std::size_t>(i)], &text, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  dc.SelectObject(old);
}

void CUGDropList::OnLButtonDown(UINT, CPoint point) {
  CRect r;
  GetClientRect(&r);
  if (!r.PtInRect(point)) {
    Close();
    return;
  }
  // Undoes the one-pixel frame offset used in OnPaint: with rows of 16, y = 17 gives index 1.
  Choose((point.y - 1) / std::max(1, m_itemHeight));
}

void CUGDropList::OnMouseMove(UINT, CPoint point) {
  const int i = (point.y - 1) / std::max(1, m_itemHeight);
  if (i != m_selected && i >= 0 && i < static_cast<int>(m_items.size())) {
    m_selected = i;
    Invalidate(FALSE);
  }
}

void CUGDropList::OnKeyDown(UINT nChar, UINT, UINT) {
  const int n = static_cast<int>(m_items.size());
  switch (nChar) {
    // With nothing selected (-1), both Up and Down land on item 0.
    case VK_UP: m_selected = std::max(0, m_selected - 1); break;
    case VK_DOWN: m_selected = std::min(n - 1, m_selected + 1); break;
    case VK_HOME: m_selected = 0; break;
    case VK_END: m_selected = n - 1; break;
    case VK_RETURN: Choose(m_selected); return;
    case VK_ESCAPE:
      Close();
      if (m_ctrl->m_CUGGrid) m_ctrl->m_CUGGrid->SetFocus();
      return;
    default: return;
  }
  Invalidate(FALSE);
}

void CUGDropList::OnKillFocus(CWnd* pNewWnd) {
  CWnd::OnKillFocus(pNewWnd);
  Close();
}

// ---------------------------------------------------------------------------------------------

void CUGHint::Show(const CString& text, CPoint at) {
  if (!GetSafeHwnd()) return;
  m_text = text;
  CSize size;
  {
    CClientDC dc(this);
    CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
    size = dc.GetTextExtent(text);
    dc.SelectObject(old);
  }
  // The 8 and 4 extra pixels leave equal margins around the text, which OnPaint draws at (4, 2) in
  // this same font.
  CRect r(at.x, at.y, at.x + size.cx + 8, at.y + size.cy + 4);
  CWnd* grid = GetParent();
  if (grid) {
    CRect client;
    grid->GetClientRect(&client);
    if (r.right > client.right) r.OffsetRect(client.right - r.right, 0);
    if (r.bottom > client.bottom) r.OffsetRect(0, client.bottom - r.bottom);
    // Left and top are corrected last, so a hint larger than the grid still shows the start of its
    // text.
    if (r.left < 0) r.OffsetRect(-r.left, 0);
    if (r.top < 0) r.OffsetRect(0, -r.top);
  }
  MoveWindow(&r, FALSE);
  SetWindowPos(&CWnd::wndTop, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  ShowWindow(SW_SHOW);
  Invalidate();
}

void CUGHint::Hide() {
  if (orv::grid::Shown(this)) ShowWindow(SW_HIDE);
}

void CUGHint::OnPaint() {
  CPaintDC dc(this);
  CRect r;
  GetClientRect(&r);
  dc.FillSolidRect(&r, GetSysColor(COLOR_INFOBK));
  CBrush frame(RGB(0, 0, 0));
  dc.FrameRect(&r, &frame);
  CFont* old = dc.SelectObject(CFont::FromHandle(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))));
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(GetSysColor(COLOR_INFOTEXT));
  dc.TextOut(4, 2, m_text);
  dc.SelectObject(old);
}
