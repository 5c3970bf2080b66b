// The rows of a tab control with TCS_MULTILINE (a property sheet's tabs), laid out as the
// platform lays them: the tabs in order, as many in a row as its width holds; with more than one
// row every row is stretched to the whole width; the row that holds the selected tab lies next
// to the pages (the bottom one), the rows after it above it and round again, so the first row of
// tabs is the bottom one while one of its tabs is selected. A tab wider than the control has a
// row of its own.
#pragma once

#include <QRect>

#include <vector>

namespace orv {

struct TabRows {
  std::vector<QRect> tabs;  // each tab's rectangle; y counts from 0 at the top row
  int rows = 0;
};

// widths: each tab's natural width; `width`: the row's width; `rowHeight`: a row's height;
// `selected`: the selected tab (-1: none, the first row then lies at the bottom).
TabRows LayOutTabRows(const std::vector<int>& widths, int width, int rowHeight, int selected);

}  // namespace orv
