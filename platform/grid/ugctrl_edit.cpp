// In-cell editing: starting an edit, the keys typed into it and its end.
#include "grid/ugctrl.h"

#include "grid/ugpopups.h"

namespace {

// Runs one in-cell edit at a time, from placing the editor over a cell to storing its text. The
// StartEdit overloads end in the three-argument one, which prepares the editor and gives it the
// focus; EditVerifyKey passes its keys to the program. EditEnded asks OnEditFinish, stores the
// text and, after Tab or Enter, may start the next edit. m_editCol and m_editRow have a meaning
// only while m_editInProgress is set.
constexpr UINT kIdEdit = 7;

}  // namespace

int CUGCtrl::SetEditCtrl(CUGEditBase* edit) {
  if (m_editInProgress) EditEnded(m_activeEdit, TRUE, 0);
  // Detached only if this grid still owns it, as another grid may have taken the editor over.
  if (m_editCtrl && m_editCtrl->GetEditOwner() == this) m_editCtrl->SetEditOwner(nullptr);
  m_editCtrl = edit;
  if (edit) edit->SetEditOwner(this);
  return UG_SUCCESS;
}

// Drops the pointers without storing text or calling back, because the editor can no longer be
// used.
void CUGCtrl::EditorDestroyed(CUGEditBase* edit) {
  if (m_editCtrl == edit) m_editCtrl = nullptr;
  if (m_activeEdit == edit) {
    m_activeEdit = nullptr;
    m_editInProgress = FALSE;
  }
}

CUGEditBase* CUGCtrl::GetEditCtrl() const { return m_editCtrl ? m_editCtrl : m_ownEdit.get(); }

int CUGCtrl::StartEdit() { return StartEdit(0); }

int CUGCtrl::StartEdit(int key) { return StartEdit(m_curCol, m_curRow, key); }

int CUGCtrl::StartEdit(int col, long row, int key) {
  if (!GetSafeHwnd() || !m_CUGGrid) return UG_ERROR;
  if (col < 0 || col >= GetNumberCols() || row < 0 || row >= GetNumberRows()) return UG_ERROR;
  if (m_editInProgress) {
    EditEnded(m_activeEdit, FALSE, 0);
    if (m_editInProgress) return UG_ERROR;  // the running edit refused to end
  }
  if (m_dropList) m_dropList->Close();
  if (col != m_curCol || row != m_curRow) MoveTo(col, row, false, false);
  CUGCell cell;
  GetCell(col, row, &cell);
  // The move has already happened, so a read-only cell becomes current although no edit starts.
  if (cell.GetReadOnly()) return UG_ERROR;
  CUGEditBase* edit = GetEditCtrl();
  CWnd* chosen = edit;
  // The program may refuse the edit or swap in another editor, which must be a CUGEditBase.
  if (!OnEditStart(col, row, &chosen)) return UG_ERROR;
  if (chosen != edit) {
    CUGEditBase* other = dynamic_cast<CUGEditBase*>(chosen);
    if (!other) return UG_ERROR;
    edit = other;
  }
  if (!edit->GetSafeHwnd()) {
    if (!edit->Create(0, CRect(0, 0, 0, 0), m_CUGGrid, kIdEdit)) return UG_ERROR;
  } else if (edit->GetParent() != m_CUGGrid) {
    edit->SetParent(m_CUGGrid);
  }
  // Scrolls first, since PlaceEditor works from the cell's rectangle on screen.
  EnsureVisible(col, row);
  m_activeEdit = edit;
  m_editCol = col;
  m_editRow = row;
  m_editInProgress = TRUE;
  edit->SetEditOwner(this);
  edit->BeginSession();
  edit->SetDrawHost(GetParent());
  edit->SetCellMask(cell.GetMask());
  edit->SetLimitText(m_model.ColTextLimit(col));
  edit->SetTextFont(FontOf(cell, false));
  edit->SetColours(cell.IsPropertySet(CUGCell::PropTextColor) ? cell.GetTextColor() : m_defText,
                   cell.IsPropertySet(CUGCell::PropBackColor) ? cell.GetBackColor() : m_defBack);
  edit->SetAlignment(cell.GetAlignment());
  // A printable key such as 'A' (0x41) opens an empty editor and is then typed into it; key 0
  // keeps the cell's text. With a mask the text stays in either case.
  const bool typed = key >= 0x20 && key != 0x7F;
  edit->SetText(typed && edit->ActiveMask().IsEmpty() ? "" : cell.GetText());
  // The edit starts with the cell's text selected: typing replaces it.
  edit->SelectAll();
  PlaceEditor();
  edit->ShowWindow(SW_SHOW);
  edit->SetFocus();
  if (typed) edit->TypeChar(static_cast<UINT>(key));
  edit->Repintar();
  return UG_SUCCESS;
}

void CUGCtrl::PlaceEditor() {
  if (!m_activeEdit || !m_activeEdit->GetSafeHwnd()) return;
  RECT r;
  if (GetCellRect(m_editCol, m_editRow, &r) != UG_SUCCESS) {
    // An edit scrolled out of view shrinks to nothing but goes on, keeping its text.
    m_activeEdit->MoveWindow(0, 0, 0, 0, FALSE);
    return;
  }
  CRect rect(r);
  rect.right -= 1;
  rect.bottom -= 1;
  m_activeEdit->MoveWindow(&rect, FALSE);
}

BOOL CUGCtrl::EditVerifyKey(CUGEditBase* edit, UINT* key) {
  if (!m_editInProgress || edit != m_activeEdit) return TRUE;
  return OnEditVerify(m_editCol, m_editRow, edit, key) ? TRUE : FALSE;
}

void CUGCtrl::EditEnded(CUGEditBase* edit, BOOL cancel, UINT endKey) {
  // m_inEditFinish blocks a second end raised from within OnEditFinish.
  if (!m_editInProgress || !edit || edit != m_activeEdit || m_inEditFinish) return;
  const CString text = edit->GetText();
  const int col = m_editCol;
  const long row = m_editRow;
  m_inEditFinish = TRUE;
  m_keepCellText = FALSE;
  m_editEndKey = endKey;
  const int accepted = OnEditFinish(col, row, edit, text, cancel);
  const BOOL keepText = m_keepCellText;
  m_keepCellText = FALSE;
  m_inEditFinish = FALSE;
  m_editEndKey = 0;
  // The callback may itself have ended this edit or begun another, which must not be touched.
  if (!m_editInProgress || m_activeEdit != edit || m_editCol != col || m_editRow != row) return;
  if (!accepted && !cancel) {
    // The program keeps the editor open.
    edit->BeginSession();
    if (edit->GetSafeHwnd()) edit->SetFocus();
    return;
  }
  // Cleared before hiding and refocusing, so that an EditEnded set off by them returns at once.
  m_editInProgress = FALSE;
  m_activeEdit = nullptr;
  if (edit->GetSafeHwnd()) {
    const bool hadFocus = CWnd::GetFocus() == edit;
    edit->ShowWindow(SW_HIDE);
    if (hadFocus && m_CUGGrid) m_CUGGrid->SetFocus();
  }
  if (!cancel && !keepText && m_model.ValidCell(col, row)) QuickSetText(col, row, text);
  if (m_model.ValidCell(col, row)) RedrawCell(col, row);
  if (cancel || (endKey != VK_TAB && endKey != VK_RETURN)) return;
  int nextCol = col;
  long nextRow = row;
  // Tab in the last column wraps: with 3 columns, (2, 5) leads to (0, 6). Past the last row no
  // valid cell is left and editing stops.
  if (endKey == VK_TAB) {
    if (++nextCol >= GetNumberCols()) {
      nextCol = 0;
      ++nextRow;
    }
  } else {
    ++nextRow;
  }
  m_editEndKey = endKey;
  const int goOn = OnEditContinue(col, row, &nextCol, &nextRow);
  m_editEndKey = 0;
  if (goOn && m_model.ValidCell(nextCol, nextRow) && nextCol >= 0 && nextRow >= 0) StartEdit(nextCol, nextRow, 0);
}
