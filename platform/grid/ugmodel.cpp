// The grid control's table of cells.
#include "grid/ugmodel.h"

#include <algorithm>
#include <numeric>

namespace orv::grid {

// Keeps the grid's cells as a vector of rows, each a vector of cells, with the headings stored at
// index 0 in both directions, so row r and column c sit at r + 1 and c + 1. Column defaults are
// shifted the same way, while widths and text limits have no heading entry and start at column 0.
// The number of widths is the column count, so a change of columns must keep the rows, defaults,
// widths and limits in step. The constructor adds the heading row first, because Rows() subtracts
// it from the vector's size. Pointers from Stored and ColDefault should not be kept across changes
// to the table's shape or order.
GridModel::GridModel() {
  m_rows.push_back(NewRow());   // the top heading
  m_colDefaults.emplace_back();  // column -1
}

GridModel::Row GridModel::NewRow() const {
  Row r;
  r.cells.resize(static_cast<std::size_t>(Cols()) + 1);
  return r;
}

bool GridModel::SetCols(int count) {
  if (count < 0 || count > kMaxColumns) return false;
  // For 3 columns each row and the defaults hold 4 cells, the widths and limits 3 entries.
  // Shrinking drops columns from the right; those that stay keep their contents and widths.
  const std::size_t n = static_cast<std::size_t>(count) + 1;
  for (Row& r : m_rows) r.cells.resize(n);
  m_colDefaults.resize(n);
  m_colWidths.resize(static_cast<std::size_t>(count), m_defColWidth);
  m_colTextLimits.resize(static_cast<std::size_t>(count), 0);
  return true;
}

bool GridModel::SetRows(long count) {
  if (count < 0 || count > kMaxRows) return false;
  const std::size_t want = static_cast<std::size_t>(count) + 1;
  // want is at least 1, so the top heading survives even SetRows(0). Rows are cut from the bottom.
  if (want < m_rows.size()) {
    m_rows.erase(m_rows.begin() + static_cast<std::ptrdiff_t>(want), m_rows.end());
  } else {
    m_rows.reserve(want);
    while (m_rows.size() < want) m_rows.push_back(NewRow());
  }
  return true;
}

bool GridModel::InsertRow(long before) {
  // before == Rows() is allowed and appends a row.
  if (before < 0 || before > Rows() || Rows() >= kMaxRows) return false;
  m_rows.insert(m_rows.begin() + before + 1, NewRow());
  return true;
}

bool GridModel::DeleteRow(long row) {
  if (row < 0 || row >= Rows()) return false;
  m_rows.erase(m_rows.begin() + row + 1);
  return true;
}

bool GridModel::InsertCol(int before) {
  if (before < 0 || before > Cols() || Cols() >= kMaxColumns) return false;
  // The cell vectors need the extra 1 for the side heading, the widths and limits don't: inserting
  // before column 2 puts a cell at index 3 and a width at index 2.
  for (Row& r : m_rows) r.cells.insert(r.cells.begin() + before + 1, CUGCell());
  m_colDefaults.insert(m_colDefaults.begin() + before + 1, CUGCell());
  m_colWidths.insert(m_colWidths.begin() + before, m_defColWidth);
  m_colTextLimits.insert(m_colTextLimits.begin() + before, 0);
  return true;
}

bool GridModel::DeleteCol(int col) {
  if (col < 0 || col >= Cols()) return false;
  for (Row& r : m_rows) r.cells.erase(r.cells.begin() + col + 1);
  m_colDefaults.erase(m_colDefaults.begin() + col + 1);
  m_colWidths.erase(m_colWidths.begin() + col);
  m_colTextLimits.erase(m_colTextLimits.begin() + col);
  return true;
}

namespace {

// Moves element `from` of v so that it lands at index `to` of the result.
template <class T>
void MoveElement(std::vector<T>& v, std::size_t from, std::size_t to) {
  if (from == to) return;
  if (from < to) {
    // Rotates the span left by one: moving index 0 to 2 turns a b c d into b c a d.
    std::rotate(v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(from) + 1,
                v.begin() + static_cast<std::ptrdiff_t>(to) + 1);
  } else {
    // Rotates the span right by one: moving index 2 to 0 turns a b c d into c a b d.
    std::rotate(v.begin() + static_cast<std::ptrdiff_t>(to), v.begin() + static_cast<std::ptrdiff_t>(from),
                v.begin() + static_cast<std::ptrdiff_t>(from) + 1);
  }
}

}  // namespace

bool GridModel::MoveCol(int from, int to, bool before) {
  const int n = Cols();
  // The side heading can't be moved, but it is accepted as the destination: to == -1 puts the
  // column first, whatever `before` says.
  if (from < 0 || from >= n || to < -1 || to >= n) return false;
  // The index the column takes once it has left its place.
  int target = before ? to : to + 1;
  // Taking the column out shifts those to its right down by one. Moving column 1 before column 3
  // gives target 3, then 2; moving column 3 before column 1 leaves target at 1.
  if (from < target) --target;
  target = std::clamp(target, 0, n - 1);
  for (Row& r : m_rows) MoveElement(r.cells, static_cast<std::size_t>(from) + 1, static_cast<std::size_t>(target) + 1);
  MoveElement(m_colDefaults, static_cast<std::size_t>(from) + 1, static_cast<std::size_t>(target) + 1);
  MoveElement(m_colWidths, static_cast<std::size_t>(from), static_cast<std::size_t>(target));
  MoveElement(m_colTextLimits, static_cast<std::size_t>(from), static_cast<std::size_t>(target));
  return true;
}

int GridModel::ColTextLimit(int col) const {
  if (col < 0 || col >= Cols()) return 0;
  return m_colTextLimits[static_cast<std::size_t>(col)];
}

bool GridModel::SetColTextLimit(int col, int limit) {
  if (col < 0 || col >= Cols() || limit < 0) return false;
  m_colTextLimits[static_cast<std::size_t>(col)] = limit;
  return true;
}

// Starts at index 1 to spare the top heading; columns, defaults and widths are untouched.
void GridModel::ClearRows() { m_rows.erase(m_rows.begin() + 1, m_rows.end()); }

CUGCell* GridModel::Stored(int col, long row) {
  if (!ValidCell(col, row)) return nullptr;
  return &m_rows[static_cast<std::size_t>(row + 1)].cells[static_cast<std::size_t>(col + 1)];
}

const CUGCell* GridModel::Stored(int col, long row) const {
  if (!ValidCell(col, row)) return nullptr;
  return &m_rows[static_cast<std::size_t>(row + 1)].cells[static_cast<std::size_t>(col + 1)];
}

CUGCell* GridModel::ColDefault(int col) {
  if (col < -1 || col >= Cols()) return nullptr;
  return &m_colDefaults[static_cast<std::size_t>(col + 1)];
}

const CUGCell* GridModel::ColDefault(int col) const {
  if (col < -1 || col >= Cols()) return nullptr;
  return &m_colDefaults[static_cast<std::size_t>(col + 1)];
}

bool GridModel::Merged(int col, long row, CUGCell* out) const {
  const CUGCell* stored = Stored(col, row);
  if (!stored || !out) return false;
  // Covers the corner as well. Side heading cells of data rows go on below and take the default of
  // column -1.
  if (row < 0) {
    *out = *stored;
    return true;
  }
  *out = *stored;  // extra memory and fade fields
  // The copied properties must go before the layering, or they would already be set when the
  // column default is laid down. The stored cell comes last so that its properties win. `out` must
  // be a separate cell, since clearing it would otherwise wipe the stored one.
  out->ClearProperties(~0u);
  out->LayOver(m_colDefaults[static_cast<std::size_t>(col + 1)]);
  out->LayOver(*stored);
  return true;
}

int GridModel::ColWidth(int col) const {
  if (col == -1) return m_sideHeading;
  if (col < 0 || col >= Cols()) return 0;
  return m_colWidths[static_cast<std::size_t>(col)];
}

bool GridModel::SetColWidth(int col, int width) {
  if (width < 0) return false;
  // Cut before the heading test, so the side heading obeys the limit too: 40000 becomes 32767.
  width = std::min(width, kMaxSize);
  if (col == -1) {
    m_sideHeading = width;
    return true;
  }
  if (col < 0 || col >= Cols()) return false;
  m_colWidths[static_cast<std::size_t>(col)] = width;
  return true;
}

int GridModel::RowHeight(long row) const {
  if (row == -1) return m_topHeading;
  if (row < 0 || row >= Rows()) return 0;
  const int h = m_rows[static_cast<std::size_t>(row + 1)].height;
  // The default is looked up at each call, so a later SetDefRowHeight also changes rows without a
  // height of their own. A height of 0 is a real height and is returned as such.
  return h < 0 ? m_defRowHeight : h;
}

bool GridModel::SetRowHeight(long row, int height) {
  if (height < 0) return false;
  if (row == -1) {
    m_topHeading = height;
    return true;
  }
  if (row < 0 || row >= Rows()) return false;
  m_rows[static_cast<std::size_t>(row + 1)].height = height;
  return true;
}

void GridModel::SortRows(const std::function<int(long a, long b)>& compare) {
  const long n = Rows();
  if (n < 2) return;
  // A bottom-up merge sort: stable, and safe whatever the comparison answers (a callback that
  // contradicts itself gives some order, never a read outside the table).
  std::vector<long> order(static_cast<std::size_t>(n));
  // Only row numbers are sorted at first; the rows stay in place, so `compare` can read the table
  // by original number. It must not add or remove rows, as these numbers are fixed here.
  std::iota(order.begin(), order.end(), 0L);
  std::vector<long> buffer(order.size());
  const std::size_t count = order.size();
  // Merges runs of 1, 2, 4 and so on: 5 rows take three passes.
  for (std::size_t width = 1; width < count; width *= 2) {
    for (std::size_t lo = 0; lo < count; lo += 2 * width) {
      // The last runs may be short or absent. With 5 rows and width 2, lo = 4 gives mid = hi = 5,
      // and the lone row is just copied.
      const std::size_t mid = std::min(lo + width, count);
      const std::size_t hi = std::min(lo + 2 * width, count);
      // The right run goes first only on a result below 0; a tie takes the left one, which keeps
      // equal rows in order.
      std::size_t i = lo, j = mid, k = lo;
      while (i < mid && j < hi) buffer[k++] = compare(order[j], order[i]) < 0 ? order[j++] : order[i++];
      while (i < mid) buffer[k++] = order[i++];
      while (j < hi) buffer[k++] = order[j++];
    }
    // The pass's result becomes the input of the next one, and the old order serves as its buffer.
    order.swap(buffer);
  }
  std::vector<Row> sorted;
  sorted.reserve(m_rows.size());
  // The heading row takes no part in the sort and must come first again. `order` names each data
  // row once, so no row is moved from twice.
  sorted.push_back(std::move(m_rows[0]));
  for (long r : order) sorted.push_back(std::move(m_rows[static_cast<std::size_t>(r + 1)]));
  m_rows = std::move(sorted);
}

}  // namespace orv::grid
