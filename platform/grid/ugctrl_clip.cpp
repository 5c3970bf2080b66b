// Copying the selection to the clipboard and pasting text into the grid.
#include "grid/ugctrl.h"

#include "ui/core/clipboard.h"

#include <algorithm>
#include <climits>
#include <map>
#include <set>

// Turns the selection into tab-separated lines for the clipboard and writes such text back into
// cells, starting at the current cell. SelectionText walks the selection with EnumFirstSelected
// and EnumNextSelected, whose position lives in the grid object, so no other enumeration may run
// in between. PasteText stores field by field and drops what would fall beyond the last row or
// column.
CString CUGCtrl::SelectionText() {
  // The selected cells by row, then by column.
  std::map<long, std::set<int>> cells;
  int col = 0;
  long row = 0;
  int minCol = INT_MAX, maxCol = INT_MIN;
  for (int ok = EnumFirstSelected(&col, &row); ok == UG_SUCCESS; ok = EnumNextSelected(&col, &row)) {
    cells[row].insert(col);
    minCol = std::min(minCol, col);
    maxCol = std::max(maxCol, col);
  }
  CString out;
  bool firstLine = true;
  for (const auto& [r, cols] : cells) {
    if (!firstLine) out += "\r\n";
    firstLine = false;
    // Every line spans the outermost selected columns, so fields stay aligned: cells (1,0)=a and
    // (3,1)=b give "a\t\t" and "\t\tb".
    for (int c = minCol; c <= maxCol; ++c) {
      if (c > minCol) out += '\t';
      if (cols.count(c)) out += QuickGetText(c, r);
    }
  }
  return out;
}

int CUGCtrl::CopySelected() {
  const CString text = SelectionText();
  return orv::SetClipboardText(text.Str()) ? UG_SUCCESS : UG_ERROR;
}

int CUGCtrl::PasteText(const char* text) {
  if (!text || m_curCol < 0 || m_curRow < 0) return UG_ERROR;
  // Ended before cells change; a later end would store the old editor text over a pasted cell.
  if (m_editInProgress) EditEnded(m_activeEdit, FALSE, 0);
  const std::string all(text);
  std::size_t start = 0;
  long row = m_curRow;
  while (start <= all.size() && row < GetNumberRows()) {
    std::size_t end = all.find('\n', start);
    if (end == std::string::npos) end = all.size();
    std::string line = all.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A final line end adds no empty line.
    if (end == all.size() && line.empty() && start > 0) break;
    std::size_t fieldStart = 0;
    int col = m_curCol;
    while (col < GetNumberCols()) {
      std::size_t fieldEnd = line.find('\t', fieldStart);
      const bool last = fieldEnd == std::string::npos;
      if (last) fieldEnd = line.size();
      QuickSetText(col, row, line.substr(fieldStart, fieldEnd - fieldStart).c_str());
      ++col;
      if (last) break;
      fieldStart = fieldEnd + 1;
    }
    ++row;
    // After the last line this passes all.size(), which ends the loop.
    start = end + 1;
  }
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::Paste() {
  const auto text = orv::GetClipboardText();
  if (!text) return UG_ERROR;
  return PasteText(text->c_str());
}
