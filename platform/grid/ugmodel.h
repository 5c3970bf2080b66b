// The grid control's table of cells, without any drawing: rows and columns with their sizes,
// the stored cells (headings included: column -1 is the side heading, row -1 the top heading,
// (-1, -1) the corner), the column default cells and row sorting.
//
// A row keeps its cells (from column -1 on) and its own height (-1: the default height), so
// moving or sorting rows moves everything the cells carry, extra memory and fade fields included.
#pragma once

#include "grid/ugcell.h"

#include <functional>
#include <vector>

namespace orv::grid {

// Upper bounds that keep a damaged layout or a runaway caller from allocating without end.
inline constexpr int kMaxColumns = 4096;
inline constexpr long kMaxRows = 10'000'000;
// The widest column and the highest row, in pixels, that the kit's layout block stores: a column
// stops there, whatever width is asked for or its heading needs.
inline constexpr int kMaxSize = 32767;

class GridModel {
public:
  GridModel();

  int Cols() const { return static_cast<int>(m_colWidths.size()); }
  long Rows() const { return static_cast<long>(m_rows.size()) - 1; }

  // Sizes of the table. New rows and columns are empty; new columns take the default width.
  bool SetCols(int count);
  bool SetRows(long count);
  bool InsertRow(long before);
  bool DeleteRow(long row);
  bool InsertCol(int before);
  bool DeleteCol(int col);
  // Moves column `from` before (or after) column `to`, with its cells, default and width.
  bool MoveCol(int from, int to, bool before);
  // Removes every data row (headings stay).
  void ClearRows();

  bool ValidCell(int col, long row) const { return col >= -1 && col < Cols() && row >= -1 && row < Rows(); }
  // The stored cell, or null outside the table.
  CUGCell* Stored(int col, long row);
  const CUGCell* Stored(int col, long row) const;
  // The default cell of a column (-1 included), or null outside.
  CUGCell* ColDefault(int col);
  const CUGCell* ColDefault(int col) const;
  // The cell as handed out: in a data row (row >= 0) the column's default cell with the stored
  // properties laid over it; in the top heading the stored cell alone. Extra memory and fade
  // fields come from the stored cell. False outside the table.
  bool Merged(int col, long row, CUGCell* out) const;

  int DefColWidth() const { return m_defColWidth; }
  void SetDefColWidth(int width) { m_defColWidth = width; }
  int DefRowHeight() const { return m_defRowHeight; }
  void SetDefRowHeight(int height) { m_defRowHeight = height; }
  int ColWidth(int col) const;   // -1: side heading width
  bool SetColWidth(int col, int width);
  // The most characters an edit of a column's cells takes (0: no limit). Each character is one
  // byte of a record's Windows-1252 text field, so a column bound to a field of N bytes takes N-1.
  int ColTextLimit(int col) const;
  bool SetColTextLimit(int col, int limit);
  int RowHeight(long row) const;  // -1: top heading height
  bool SetRowHeight(long row, int height);
  int TopHeadingHeight() const { return m_topHeading; }
  void SetTopHeadingHeight(int h) { m_topHeading = h; }
  int SideHeadingWidth() const { return m_sideHeading; }
  void SetSideHeadingWidth(int w) { m_sideHeading = w; }

  // Reorders the data rows so that `before(a, b)` < 0 puts row a first; equal rows keep their
  // order. `compare` gets original row numbers.
  void SortRows(const std::function<int(long a, long b)>& compare);

private:
  struct Row {
    std::vector<CUGCell> cells;  // cells[c + 1] is column c
    int height = -1;
  };
  Row NewRow() const;

  std::vector<Row> m_rows;              // m_rows[r + 1] is row r; m_rows[0] the top heading
  std::vector<int> m_colWidths;         // per column, from column 0
  std::vector<int> m_colTextLimits;     // per column, from column 0 (0: none)
  std::vector<CUGCell> m_colDefaults;   // m_colDefaults[c + 1] is column c
  int m_defColWidth = 75;
  int m_defRowHeight = 20;
  int m_topHeading = 20;
  int m_sideHeading = 30;
};

}  // namespace orv::grid
