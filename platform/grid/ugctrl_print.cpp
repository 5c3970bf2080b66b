// Printing: a range of cells laid out on pages, each page drawn onto a printer's DC.
//
// Sizes follow the printer: a grid pixel is 1/96 inch, scaled to the DC's LOGPIXELSY; the page
// is the DC's printable area (HORZRES x VERTRES) less the margins (options 3 to 6, tenths of a
// millimetre). Columns and rows are cut into bands that fit a page (at least one each); pages go
// down the rows first, then across the columns. Options 1 and 2 repeat the top and the side
// heading on every page.
#include "grid/ugctrl.h"

#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <algorithm>
#include <cmath>

int CUGCtrl::PrintSetOption(int option, long value) {
  if (option < UG_PRINT_TOPHEADING || option > UG_PRINT_BOTTOMMARGIN) return UG_ERROR;
  if (option >= UG_PRINT_LEFTMARGIN && value < 0) return UG_ERROR;
  m_printOptions[option] = value;
  return UG_SUCCESS;
}

long CUGCtrl::PrintGetOption(int option) const {
  if (option < UG_PRINT_TOPHEADING || option > UG_PRINT_BOTTOMMARGIN) return 0;
  return m_printOptions[option];
}

int CUGCtrl::PrintInit(CDC* pDC, int startCol, long startRow, int endCol, long endRow) {
  m_printPages.clear();
  if (!pDC || GetNumberCols() <= 0 || GetNumberRows() <= 0) return 0;
  startCol = std::max(0, startCol);
  startRow = std::max(0L, startRow);
  endCol = std::min(endCol, GetNumberCols() - 1);
  endRow = std::min(endRow, GetNumberRows() - 1);
  if (startCol > endCol || startRow > endRow) return 0;
  int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
  if (dpi <= 0) dpi = 96;
  m_printScale = dpi / 96.0;
  auto marginPx = [&](int option) { return static_cast<int>(m_printOptions[option] * dpi / 254); };
  const int pageW = pDC->GetDeviceCaps(HORZRES) - marginPx(UG_PRINT_LEFTMARGIN) - marginPx(UG_PRINT_RIGHTMARGIN);
  const int pageH = pDC->GetDeviceCaps(VERTRES) - marginPx(UG_PRINT_TOPMARGIN) - marginPx(UG_PRINT_BOTTOMMARGIN);
  long availW = static_cast<long>(pageW / m_printScale);
  long availH = static_cast<long>(pageH / m_printScale);
  if (m_printOptions[UG_PRINT_SIDEHEADING]) availW -= GetSH_Width();
  if (m_printOptions[UG_PRINT_TOPHEADING]) availH -= GetTH_Height();

  std::vector<std::pair<int, int>> colBands;
  for (int c = startCol; c <= endCol;) {
    const int first = c;
    long used = 0;
    while (c <= endCol && (c == first || used + GetColWidth(c) <= availW)) used += GetColWidth(c++);
    colBands.emplace_back(first, c - 1);
  }
  std::vector<std::pair<long, long>> rowBands;
  for (long r = startRow; r <= endRow;) {
    const long first = r;
    long used = 0;
    while (r <= endRow && (r == first || used + GetRowHeight(r) <= availH)) used += GetRowHeight(r++);
    rowBands.emplace_back(first, r - 1);
  }
  for (const auto& [c1, c2] : colBands)
    for (const auto& [r1, r2] : rowBands) m_printPages.push_back({c1, c2, r1, r2});
  return static_cast<int>(m_printPages.size());
}

int CUGCtrl::PrintPage(CDC* pDC, int pageNum) {
  if (!pDC || pageNum < 1 || pageNum > static_cast<int>(m_printPages.size())) return UG_ERROR;
  const PrintPageRange& page = m_printPages[static_cast<std::size_t>(pageNum - 1)];
  int dpi = pDC->GetDeviceCaps(LOGPIXELSY);
  if (dpi <= 0) dpi = 96;
  const int x0 = static_cast<int>(m_printOptions[UG_PRINT_LEFTMARGIN] * dpi / 254);
  const int y0 = static_cast<int>(m_printOptions[UG_PRINT_TOPMARGIN] * dpi / 254);
  auto S = [&](long v) { return static_cast<int>(std::lround(v * m_printScale)); };
  auto at = [&](long x, long y, long w, long h) { return CRect(x0 + S(x), y0 + S(y), x0 + S(x + w), y0 + S(y + h)); };

  const int saved = pDC->SaveDC();
  m_printing = true;
  const bool side = m_printOptions[UG_PRINT_SIDEHEADING] != 0;
  const bool top = m_printOptions[UG_PRINT_TOPHEADING] != 0;
  const long left = side ? GetSH_Width() : 0;
  long y = 0;
  if (top) {
    const int th = GetTH_Height();
    if (side) DrawHeadingCell(pDC, -1, -1, at(0, 0, left, th));
    long x = left;
    for (int c = page.col1; c <= page.col2; ++c) {
      DrawHeadingCell(pDC, c, -1, at(x, 0, GetColWidth(c), th));
      x += GetColWidth(c);
    }
    y = th;
  }
  for (long r = page.row1; r <= page.row2; ++r) {
    const int h = GetRowHeight(r);
    if (side) DrawHeadingCell(pDC, -1, r, at(0, y, left, h));
    long x = left;
    for (int c = page.col1; c <= page.col2; ++c) {
      DrawCell(pDC, c, r, at(x, y, GetColWidth(c), h));
      x += GetColWidth(c);
    }
    y += h;
  }
  m_printing = false;
  pDC->RestoreDC(saved);
  return UG_SUCCESS;
}
