#include "ui/controls/tabrows.h"

#include <algorithm>

namespace orv {

TabRows LayOutTabRows(const std::vector<int>& widths, int width, int rowHeight, int selected) {
  TabRows out;
  out.tabs.resize(widths.size());
  if (widths.empty()) return out;
  width = std::max(width, 1);
  // The rows as the tabs fill them, each a range [first, end).
  std::vector<std::pair<int, int>> rows;
  int first = 0, used = 0;
  for (int i = 0; i < static_cast<int>(widths.size()); ++i) {
    const int w = std::max(widths[static_cast<std::size_t>(i)], 1);
    if (i > first && used + w > width) {
      rows.emplace_back(first, i);
      first = i;
      used = 0;
    }
    used += w;
  }
  rows.emplace_back(first, static_cast<int>(widths.size()));
  out.rows = static_cast<int>(rows.size());
  int selectedRow = 0;
  for (int r = 0; r < out.rows; ++r) {
    if (selected >= rows[static_cast<std::size_t>(r)].first && selected < rows[static_cast<std::size_t>(r)].second)
      selectedRow = r;
  }
  const bool stretch = out.rows > 1;
  for (int r = 0; r < out.rows; ++r) {
    const auto [begin, end] = rows[static_cast<std::size_t>(r)];
    // Counted from the bottom: the selected row first, then the rows after it, round again.
    const int fromBottom = (r - selectedRow + out.rows) % out.rows;
    const int y = (out.rows - 1 - fromBottom) * rowHeight;
    int natural = 0;
    for (int i = begin; i < end; ++i) natural += std::max(widths[static_cast<std::size_t>(i)], 1);
    const int extra = stretch ? std::max(0, width - natural) : 0;
    const int n = end - begin;
    int x = 0;
    for (int i = begin; i < end; ++i) {
      int w = std::max(widths[static_cast<std::size_t>(i)], 1);
      // The room left over goes to the tabs in equal parts, the remainder to the last one.
      w += extra / n + (i == end - 1 ? extra % n : 0);
      if (stretch && i == end - 1) w = std::max(1, width - x);
      out.tabs[static_cast<std::size_t>(i)] = QRect(x, y, w, rowHeight);
      x += w;
    }
  }
  return out;
}

}  // namespace orv
