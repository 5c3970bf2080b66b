// Sorting by a heading, the rule that compares two cells, and the keys.
#include "quotesheets/listatick.h"

#include "base/cstring.h"
#include "ui/core/winuser.h"

#include <cctype>
#include <cstring>

namespace {

// Missing, empty and one-space cells go last whatever the direction: their rank, 0 for a cell
// with a value.
int RangoVacio(const CUGCell* celda) {
  if (!celda) return 3;
  const char* texto = celda->GetText();
  if (texto[0] == '\0') return 2;
  if (texto[0] == ' ' && texto[1] == '\0') return 1;
  return 0;
}

}  // namespace

void CListaTick::OrdenarPorColumna(int nCol) {
  const bool bAscendente = m_nAscendente != 0;
  SortBy(nCol, bAscendente ? UG_SORT_ASCENDING : UG_SORT_DESCENDING);
  QuickSetCellType(nCol, -1, m_nTipoFlecha);
  QuickSetCellTypeEx(nCol, -1, bAscendente ? UGCT_SORTARROWUP : UGCT_SORTARROWDOWN);
  GenerarPtrFilas();
  // The row numbers moved with their rows: number them again, painting nothing (the caller
  // repaints the whole grid once).
  const BOOL bActualizar = IsUpdateEnabled();
  EnableUpdate(FALSE);
  RenumerarCol();
  EnableUpdate(bActualizar);
}

void CListaTick::OnTH_DClicked(int col, long, RECT*, POINT*, BOOL) {
  if (col < 0 || col >= GetNumberCols()) return;
  // A sort the user asks for replaces the initial sort still waiting.
  m_nOrdenInicialPendiente = 0;
  m_bOrdenInicialAlFinal = false;
  m_dwPrimerTickOrdenInicial = 0;
  // A sort column that no longer exists (columns were deleted since) becomes the clicked one.
  if (m_nColumnaOrden >= GetNumberCols()) m_nColumnaOrden = col;
  if (m_nColumnaOrden >= 0) {
    QuickSetCellType(m_nColumnaOrden, -1, UGCT_NORMAL);
    QuickSetCellTypeEx(m_nColumnaOrden, -1, 0);
  }
  if (col == m_nColumnaOrden) {
    m_nAscendente = m_nAscendente ? 0 : 1;
  } else {
    m_nColumnaOrden = col;
    m_nAscendente = 1;
  }
  m_bReordenarAlFinal = false;
  OrdenarPorColumna(col);
  m_aCeldasCambiadas.clear();
  m_bRepintarTodo = false;
  RedrawAll();
}

int CListaTick::OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) {
  // Missing cells, then empty ones, then one space go last, in both directions.
  const int r1 = RangoVacio(cell1);
  const int r2 = RangoVacio(cell2);
  if (r1 != 0 || r2 != 0) return r1 > r2 ? 1 : (r1 < r2 ? -1 : 0);
  const char* a = cell1->GetText();
  const char* b = cell2->GetText();
  const double x = orv::AtoF(a);
  const double y = orv::AtoF(b);
  if (x == 0 && y == 0) return flags == UG_SORT_ASCENDING ? std::strcmp(a, b) : std::strcmp(b, a);
  const int c = x > y ? 1 : (x < y ? -1 : 0);
  return flags == UG_SORT_ASCENDING ? c : -c;
}

void CListaTick::OnKeyDown(UINT* vcKey, BOOL) {
  if (!vcKey) return;
  switch (*vcKey) {
    case VK_RETURN:
      OnDClicked(GetCurrentCol(), GetCurrentRow(), nullptr, nullptr, FALSE);
      break;
    case VK_RIGHT:
    case VK_LEFT:
    case VK_HOME:
    case VK_END:
      if (GetSafeHwnd()) PostMessage(WM_TABLA_REPINTA_SCROLL_H, 0, 0);
      break;
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
      if (GetSafeHwnd()) PostMessage(WM_TABLA_REPINTA_SCROLL_V, 0, 0);
      break;
    default:
      break;
  }
}

void CListaTick::OnCharDown(UINT* vcKey, BOOL) {
  if (!vcKey) return;
  const UINT ch = *vcKey;
  if (ch == VK_BACK || ch == VK_RETURN) {
    m_strPrefijo.Empty();
    return;
  }
  const int nCol = GetCurrentCol();
  const long nFila = GetCurrentRow();
  if (nCol == 0 && nFila >= 0 && QuickGetText(0, nFila)[0] == '\0') {
    // A character on an empty code cell starts its edit and goes on to the editor.
    EmpezarEdicion(0, nFila);
    if (IsEditing() && GetEditCtrl() && GetEditCtrl()->GetSafeHwnd()) GetEditCtrl()->SendMessage(WM_CHAR, ch, 1);
    return;
  }
  if (ch > 0xFF) return;
  CString prefijo = m_strPrefijo;
  prefijo += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  m_strPrefijo = prefijo;
  const long nFilas = GetNumberRows();
  const int nLargo = prefijo.GetLength();
  for (long r = 0; r < nFilas; ++r) {
    const char* texto = QuickGetText(1, r);
    if (texto[0] == '\0' || static_cast<int>(std::strlen(texto)) < nLargo) continue;
    bool bIgual = true;
    for (int i = 0; i < nLargo && bIgual; ++i)
      bIgual = std::toupper(static_cast<unsigned char>(texto[i])) == static_cast<unsigned char>(prefijo[i]);
    if (bIgual) {
      GotoRow(r);
      return;
    }
  }
}

void CListaTick::OnCB_LClicked(int updn, RECT*, POINT*, BOOL) {
  if (!updn || !GetSafeHwnd()) return;
  CPoint punto(0, GetTH_Height());
  ClientToScreen(&punto);
  StartMenu(-1, -1, &punto, UG_CORNERBUTTON);
}
