// Room for texts: the width a cell's content needs, and columns widened to their headings and
// contents.
#include "grid/ugctrl.h"

#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <algorithm>

namespace {

// The frame a cell's text keeps clear of (a heading's raised edge, a cell's grid line) and a pixel of
// air on each side, so that a centred text never touches the margins it is clipped at.
constexpr int kMarco = 4;

}  // namespace

int CUGCtrl::AnchoParaCelda(int col, long row, const char* text) const {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  return AnchoParaCelda(&dc, col, row, text);
}

int CUGCtrl::AnchoParaCelda(CDC* dc, int col, long row, const char* text) const {
  CUGCell cell;
  if (GetCell(col, row, &cell) != UG_SUCCESS) return 0;
  if (text) cell.SetText(text);
  CFont* old = dc->SelectObject(FontOf(cell, col < 0 || row < 0));
  const CUGCellType* type = GetCellType(cell.GetCellType());
  const int content = type ? type->AnchoNecesario(dc, cell) : CUGCellType::AnchoTexto(dc, cell.GetText());
  dc->SelectObject(old);
  return content > 0 ? content + kMarco : 0;
}

void CUGCtrl::EnsancharParaCabecera(int col) {
  if (col == -1) {
    // The corner: the side heading widens to its text.
    const int width = m_model.SideHeadingWidth();
    if (width > 0 && AnchoParaCabecera(-1) > width) SetSH_Width(width);
    return;
  }
  if (col < 0 || col >= GetNumberCols()) return;
  const int width = m_model.ColWidth(col);
  if (width <= 0) return;
  const int needed = AnchoParaCabecera(col);
  if (needed <= width) return;
  m_model.SetColWidth(col, needed);
  Relayout();
  RedrawAll();
}

void CUGCtrl::EnsancharParaContenido(int col) {
  if (col < 0 || col >= GetNumberCols()) return;
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  int needed = AnchoParaCelda(&dc, col, -1);
  for (long row = 0; row < GetNumberRows(); ++row) needed = std::max(needed, AnchoParaCelda(&dc, col, row));
  if (col == m_fillCol) {
    // Filling, the column may show wider than its content needs: what it keeps is the width given.
    if (needed <= m_fillBase) return;
    m_fillBase = needed;
  } else if (needed <= m_model.ColWidth(col)) {
    return;
  }
  m_model.SetColWidth(col, needed);
  Relayout();
  RedrawAll();
}

void CUGCtrl::SetColumnaRelleno(int col) {
  m_fillCol = col >= 0 && col < GetNumberCols() ? col : -1;
  m_fillBase = m_fillCol >= 0 ? m_model.ColWidth(m_fillCol) : 0;
  Relayout();
  RedrawAll();
}
