// The grid control: creation, rows and columns, cells, cell types, sorting and the defaults of
// its notifications.
#include "grid/ugctrl.h"

#include "grid/qvscrollbar.h"
#include "grid/ugpopups.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <algorithm>
#include <cstring>

// Runs the grid window: it creates the child windows for cells, headings, corner and scroll bars,
// and passes data calls on to m_model. Calls that change rows or columns settle any edit they
// would upset, change the model, correct the stored indexes (current cell, edited cell, locked
// columns), then clear the selection and lay out again. Index -1 stands for a heading. The cell
// setters only store, so the caller redraws after a batch of them. Cell types live in m_cellTypes,
// where a type's position is its number, and the virtual notifications at the end supply defaults
// that a derived grid overrides.
IMPLEMENT_DYNAMIC(CUGCtrl, CWnd)
IMPLEMENT_DYNAMIC(CUGSection, CWnd)
IMPLEMENT_DYNAMIC(CUGGrid, CUGSection)
IMPLEMENT_DYNAMIC(CUGTopHdg, CUGSection)
IMPLEMENT_DYNAMIC(CUGSideHdg, CUGSection)
IMPLEMENT_DYNAMIC(CUGCnrBtn, CUGSection)

namespace {

// Ids of the grid's own child windows.
constexpr UINT kIdGrid = 1;
constexpr UINT kIdTopHdg = 2;
constexpr UINT kIdSideHdg = 3;
constexpr UINT kIdCorner = 4;
constexpr UINT kIdVScroll = 5;
constexpr UINT kIdHScroll = 6;

// The structure starts zeroed, so the fields not set here keep their defaults. A negative height
// asks for a character height of 12 units rather than a cell height.
LOGFONT DefaultLogFont(LONG weight) {
  LOGFONT lf{};
  lf.lfHeight = -12;
  lf.lfWeight = weight;
  lf.lfCharSet = 0;
  std::strcpy(lf.lfFaceName, "Arial");
  return lf;
}

}  // namespace

CUGCtrl::CUGCtrl()
    : m_normalType(std::make_unique<CUGCellType>()),
      m_dropListType(std::make_unique<CUGDropListType>()),
      m_checkBoxType(std::make_unique<CUGCheckBoxType>()),
      m_ownEdit(std::make_unique<CUGEdit>()) {
  m_defFont = orv::grid::InternFont(DefaultLogFont(FW_NORMAL));
  m_hdgFont = m_defFont;
  // The order matters: a type's position is the number cells store, so it must agree with the
  // UGCT_ constants passed to Attach below.
  m_cellTypes = {m_normalType.get(), m_dropListType.get(), m_checkBoxType.get()};
  m_normalType->Attach(this, UGCT_NORMAL);
  m_dropListType->Attach(this, UGCT_DROPLIST);
  m_checkBoxType->Attach(this, UGCT_CHECKBOX);
}

CUGCtrl::~CUGCtrl() {
  // The window goes first, while the members that OnDestroy works on still exist.
  DestroyWindow();
  for (CUGCellType* t : m_cellTypes) {
    // Registered types are objects of the program and may outlive the grid. Clearing their pointer
    // and number keeps their destructor from calling RemoveCellType on a grid that is gone; slots
    // already freed are null.
    if (t) t->Attach(nullptr, -1);
  }
  // The edit control may have passed to another grid in the meantime, so its owner is cleared only
  // if it is still this one.
  if (m_editCtrl && m_editCtrl->GetEditOwner() == this) m_editCtrl->SetEditOwner(nullptr);
  m_ownEdit->SetEditOwner(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Creation

BOOL CUGCtrl::CreateGrid(DWORD dwStyle, RECT rect, CWnd* pParentWnd, UINT nID) {
  if (!CreateEx(0, nullptr, "", dwStyle | WS_CHILD | WS_CLIPCHILDREN, rect, pParentWnd, nID)) return FALSE;
  // OnCreate has already run inside CreateEx, so a derived OnSetup can rely on the child windows.
  // The layout comes afterwards to take in the rows, columns and sizes it sets.
  OnSetup();
  Relayout();
  RedrawAll();
  return TRUE;
}

BOOL CUGCtrl::AttachGrid(CWnd* pParent, UINT nID) {
  if (!pParent) return FALSE;
  CWnd* control = pParent->GetDlgItem(static_cast<int>(nID));
  if (!control) return FALSE;
  CRect r;
  control->GetWindowRect(&r);
  // GetWindowRect answers in screen coordinates, while a child window is created in its parent's
  // client coordinates.
  pParent->ScreenToClient(&r);
  // The style is read before the placeholder is hidden, because hiding clears WS_VISIBLE and the
  // grid would then start hidden too.
  const DWORD style = (control->GetStyle() & (WS_VISIBLE | WS_BORDER | WS_TABSTOP)) | WS_CHILD;
  control->ShowWindow(SW_HIDE);
  // The grid takes over nID, so the placeholder gives it up; otherwise two children would share
  // the number and GetDlgItem could find the wrong one.
  control->SetDlgCtrlID(0);
  return CreateGrid(style, r, pParent, nID);
}

int CUGCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CWnd::OnCreate(lpCreateStruct) == -1) return -1;
  // The children start with no area; Relayout gives them their places once the grid is set up.
  const CRect none(0, 0, 0, 0);
  // These six objects are held by plain pointers and deleted in OnDestroy.
  m_CUGGrid = new CUGGrid(this);
  m_CUGTopHdg = new CUGTopHdg(this);
  m_CUGSideHdg = new CUGSideHdg(this);
  m_CUGCnrBtn = new CUGCnrBtn(this);
  m_CUGVScroll = new CQV_ScrollBar(TRUE);
  m_CUGHScroll = new CQV_ScrollBar(FALSE);
  if (!m_CUGGrid->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kIdGrid) ||
      !m_CUGTopHdg->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kIdTopHdg) ||
      !m_CUGSideHdg->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kIdSideHdg) ||
      !m_CUGCnrBtn->Create(nullptr, "", WS_CHILD | WS_VISIBLE, none, this, kIdCorner) ||
      !m_CUGVScroll->Create(0, none, this, kIdVScroll) || !m_CUGHScroll->Create(0, none, this, kIdHScroll))
    return -1;
  m_CUGVScroll->SetDrawHost(&m_dcCallback, nullptr);
  m_CUGHScroll->SetDrawHost(&m_dcCallback, nullptr);
  // The hint and the drop-down list are created without WS_VISIBLE, so they stay hidden until they
  // are shown.
  m_hintWnd = std::make_unique<CUGHint>();
  m_hintWnd->Create(nullptr, "", WS_CHILD, none, this, 0);
  m_dropList = std::make_unique<CUGDropList>(this);
  m_dropList->Create(nullptr, "", WS_CHILD, none, this, 0);
  return 0;
}

void CUGCtrl::OnDestroy() {
  // The sub-windows go with the grid window; their objects go here.
  m_editInProgress = FALSE;
  // An edit still open is dropped here without a call to EditEnded.
  m_activeEdit = nullptr;
  m_hintWnd.reset();
  m_dropList.reset();
  for (CWnd** w : {reinterpret_cast<CWnd**>(&m_CUGGrid), reinterpret_cast<CWnd**>(&m_CUGTopHdg),
                   reinterpret_cast<CWnd**>(&m_CUGSideHdg), reinterpret_cast<CWnd**>(&m_CUGCnrBtn),
                   reinterpret_cast<CWnd**>(&m_CUGVScroll), reinterpret_cast<CWnd**>(&m_CUGHScroll)}) {
    delete *w;
    *w = nullptr;
  }
  CWnd::OnDestroy();
}

void CUGCtrl::OnSize(UINT nType, int cx, int cy) {
  CWnd::OnSize(nType, cx, cy);
  Relayout();
}

void CUGCtrl::OnSetFocus(CWnd*) {
  // The keyboard belongs to the cell window, so focus given to the outer window is passed on. The
  // pointer is null before OnCreate and after OnDestroy.
  if (m_CUGGrid) m_CUGGrid->SetFocus();
}

// ---------------------------------------------------------------------------------------------
// Rows and columns

int CUGCtrl::SetNumberCols(int count, BOOL redraw) {
  if (!m_model.SetCols(count)) return UG_ERROR;
  // No more columns can be locked than exist.
  m_lockedCols = std::min(m_lockedCols, count);
  // The current column falls back to the last one: with column 4 current, a count of 3 gives 2,
  // and a count of 0 gives -1, no current column.
  if (m_curCol >= count) m_curCol = count - 1;
  if (m_curCol < 0 && count > 0 && m_curRow >= 0) m_curCol = 0;
  ClearSelections();
  Relayout();
  if (redraw) RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::SetNumberRows(long count, BOOL redraw) {
  // An edit in a row about to vanish is ended first, while its cell still exists.
  if (m_editInProgress && m_editRow >= count) EditEnded(m_activeEdit, TRUE, 0);
  if (!m_model.SetRows(count)) return UG_ERROR;
  if (m_curRow >= count) m_curRow = count - 1;
  // When the first rows arrive and there are columns, the grid gets a current cell in row 0,
  // keeping a column already chosen.
  if (m_curRow < 0 && count > 0 && GetNumberCols() > 0) {
    m_curRow = 0;
    m_curCol = std::max(m_curCol, 0);
  }
  ClearSelections();
  Relayout();
  if (redraw) RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::InsertRow(long row) {
  if (!m_model.InsertRow(row)) return UG_ERROR;
  // The current cell stays with its data: with row 3 current, inserting at 3 makes it row 4, while
  // inserting at 4 changes nothing.
  if (m_curRow >= row) ++m_curRow;
  if (m_curRow < 0 && GetNumberCols() > 0) {
    m_curRow = 0;
    m_curCol = std::max(m_curCol, 0);
  }
  // The edited row moves down in the same way, so the text being typed ends in the cell where it
  // began.
  if (m_editInProgress && m_editRow >= row) ++m_editRow;
  ClearSelections();
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

// The index one past the last row is a valid place to insert, so appending needs no code of its
// own.
int CUGCtrl::AppendRow() { return InsertRow(GetNumberRows()); }

int CUGCtrl::DeleteRow(long row) {
  if (row < 0 || row >= GetNumberRows()) return UG_ERROR;
  // An edit in the deleted row must end before the model changes, or its result would go to the
  // row that moves up into this place.
  if (m_editInProgress && m_editRow == row) EditEnded(m_activeEdit, TRUE, 0);
  m_model.DeleteRow(row);
  if (m_editInProgress && m_editRow > row) --m_editRow;
  // Deleting above the current row moves it up by one. Deleting the current row keeps the index,
  // so the next row becomes current, except at the end: with 5 rows and row 4 current, deleting 4
  // gives 3.
  if (m_curRow > row || m_curRow >= GetNumberRows()) --m_curRow;
  if (GetNumberRows() == 0) m_curRow = -1;
  ClearSelections();
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::InsertCol(int col) {
  if (!m_model.InsertCol(col)) return UG_ERROR;
  if (m_curCol >= col) ++m_curCol;
  // A column inserted inside the locked block joins it, but one at its edge does not: with 2
  // locked, inserting at 1 gives 3 locked, inserting at 2 leaves 2.
  if (col < m_lockedCols) ++m_lockedCols;
  if (m_editInProgress && m_editCol >= col) ++m_editCol;
  ClearSelections();
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::AppendCol() { return InsertCol(GetNumberCols()); }

int CUGCtrl::DeleteCol(int col) {
  if (col < 0 || col >= GetNumberCols()) return UG_ERROR;
  // As in DeleteRow, the edit ends while its column still exists.
  if (m_editInProgress && m_editCol == col) EditEnded(m_activeEdit, TRUE, 0);
  m_model.DeleteCol(col);
  if (m_editInProgress && m_editCol > col) --m_editCol;
  // Removing a locked column shrinks the block, so the column after it does not become locked in
  // its place.
  if (col < m_lockedCols) --m_lockedCols;
  if (m_curCol > col || m_curCol >= GetNumberCols()) --m_curCol;
  if (GetNumberCols() == 0) m_curCol = -1;
  ClearSelections();
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::MoveColPosition(int fromCol, int toCol, BOOL insertBefore) {
  // The edit remembers its column by index, which the move could make point at another column. It
  // is closed before the move is tried, so it ends even if the model then refuses.
  if (m_editInProgress) EditEnded(m_activeEdit, FALSE, 0);
  if (!m_model.MoveCol(fromCol, toCol, insertBefore != FALSE)) return UG_ERROR;
  ClearSelections();
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::SetDefColWidth(int width) {
  if (width < 0) return UG_ERROR;
  m_model.SetDefColWidth(width);
  return UG_SUCCESS;
}

int CUGCtrl::SetDefRowHeight(int height) {
  if (height < 1) return UG_ERROR;
  m_model.SetDefRowHeight(height);
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::SetColWidth(int col, int width) {
  // A visible column is never set narrower than its heading needs: if the heading needs 60, asking
  // for 40 gives 60. A width of 0 passes unchanged. The range is tested first so that
  // AnchoParaCabecera is asked only about real columns; others are refused below.
  if (col >= 0 && col < GetNumberCols() && width > 0) width = std::max(width, AnchoParaCabecera(col));
  if (col < 0 || !m_model.SetColWidth(col, width)) return UG_ERROR;
  // The fill column's base width takes the new value, after the heading's minimum was applied.
  if (col == m_fillCol) m_fillBase = width;
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::GetColWidth(int col, int* width) const {
  // -1 is accepted here and answers for the side heading, though SetColWidth refuses it; that
  // width is set with SetSH_Width.
  if (col < -1 || col >= GetNumberCols() || !width) return UG_ERROR;
  *width = m_model.ColWidth(col);
  return UG_SUCCESS;
}

int CUGCtrl::SetRowHeight(long row, int height) {
  if (row < 0 || height < 0 || !m_model.SetRowHeight(row, height)) return UG_ERROR;
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::GetRowHeight(long row, int* height) const {
  if (row < -1 || row >= GetNumberRows() || !height) return UG_ERROR;
  *height = m_model.RowHeight(row);
  return UG_SUCCESS;
}

int CUGCtrl::SetColTextLimit(int col, int limit) {
  return m_model.SetColTextLimit(col, limit) ? UG_SUCCESS : UG_ERROR;
}

int CUGCtrl::SetTH_Height(int height) {
  if (height < 0) return UG_ERROR;
  m_model.SetTopHeadingHeight(height);
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::SetSH_Width(int width) {
  if (width < 0) return UG_ERROR;
  // The corner's text ("Menú" of a quote table) reads whole, as the headings do.
  if (width > 0) width = std::max(width, AnchoParaCabecera(-1));
  // A width of 0 skips the minimum above and is stored as it is.
  m_model.SetSideHeadingWidth(width);
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

int CUGCtrl::SetSH_ColWidth(int col, int width) {
  // The side heading has a single column, which callers may name as -1 or 0.
  if (col != -1 && col != 0) return UG_ERROR;
  return SetSH_Width(width);
}

int CUGCtrl::LockColumns(int count) {
  if (count < 0 || count > GetNumberCols()) return UG_ERROR;
  m_lockedCols = count;
  // The first scrolling column must lie after the locked ones: locking 2 while it is 0 moves it to
  // 2. Lowering the count leaves it where it is.
  m_leftCol = std::max(m_leftCol, count);
  Relayout();
  RedrawAll();
  return UG_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Cells

int CUGCtrl::GetCell(int col, long row, CUGCell* cell) const {
  // The caller gets a copy with the cell's settings merged, so changing it does not touch the grid
  // until it is passed to SetCell.
  if (!m_model.Merged(col, row, cell)) return UG_ERROR;
  // Colours the cell leaves unset are answered as the grid draws them: headings have their own.
  const bool heading = col < 0 || row < 0;
  cell->SetUnsetColours(heading ? m_hdgText : m_defText, heading ? m_hdgBack : m_defBack);
  return UG_SUCCESS;
}

int CUGCtrl::SetCell(int col, long row, CUGCell* cell) {
  CUGCell* stored = m_model.Stored(col, row);
  if (!stored || !cell) return UG_ERROR;
  *stored = *cell;
  // Row -1 is the top heading, whose new content may need a wider column.
  if (row == -1) EnsancharParaCabecera(col);
  return UG_SUCCESS;
}

int CUGCtrl::DeleteCell(int col, long row) {
  CUGCell* stored = m_model.Stored(col, row);
  if (!stored) return UG_ERROR;
  // Only the cell's own settings go; the row and column stay, and its text is again answered from
  // the column default.
  stored->ClearAll();
  return UG_SUCCESS;
}

int CUGCtrl::GetColDefault(int col, CUGCell* cell) const {
  const CUGCell* def = m_model.ColDefault(col);
  if (!def || !cell) return UG_ERROR;
  *cell = *def;
  return UG_SUCCESS;
}

int CUGCtrl::SetColDefault(int col, CUGCell* cell) {
  CUGCell* def = m_model.ColDefault(col);
  if (!def || !cell) return UG_ERROR;
  *def = *cell;
  return UG_SUCCESS;
}

int CUGCtrl::QuickSetText(int col, long row, const char* text) {
  CUGCell* c = m_model.Stored(col, row);
  if (!c) return UG_ERROR;
  const int r = c->SetText(text);
  if (row == -1) EnsancharParaCabecera(col);
  return r;
}

const char* CUGCtrl::QuickGetText(int col, long row) const {
  const CUGCell* c = m_model.Stored(col, row);
  if (!c) return "";
  // Text set in the cell comes first, then the column default. Heading rows stop here, so a
  // column's default text does not appear in its heading.
  if (c->IsPropertySet(CUGCell::PropText) || row < 0) return c->GetText();
  const CUGCell* def = m_model.ColDefault(col);
  return def ? def->GetText() : "";
}

int CUGCtrl::QuickGetText(int col, long row, CString* text) const {
  // This form can tell a cell that does not exist from an empty one; the form above answers "" for
  // both.
  if (!text || !m_model.ValidCell(col, row)) return UG_ERROR;
  *text = QuickGetText(col, row);
  return UG_SUCCESS;
}

int CUGCtrl::QuickSetNumber(int col, long row, double number) {
  CUGCell* c = m_model.Stored(col, row);
  if (!c) return UG_ERROR;
  // Cells that already have text, and headings, keep their own decimals. In a column whose default
  // has 2 decimals, a new cell takes 2 before SetNumber is called, so the number is set with them
  // in place.
  if (!c->IsPropertySet(CUGCell::PropText) && row >= 0) {
    // The number shows with the decimals of the column default when the cell has none.
    const CUGCell* def = m_model.ColDefault(col);
    if (def && def->GetNumberDecimals() != 0 && c->GetNumberDecimals() == 0) c->SetNumberDecimals(def->GetNumberDecimals());
  }
  return c->SetNumber(number);
}

int CUGCtrl::QuickSetTextColor(int col, long row, COLORREF colour) {
  CUGCell* c = m_model.Stored(col, row);
  return c ? c->SetTextColor(colour) : UG_ERROR;
}

int CUGCtrl::QuickSetBackColor(int col, long row, COLORREF colour) {
  CUGCell* c = m_model.Stored(col, row);
  return c ? c->SetBackColor(colour) : UG_ERROR;
}

int CUGCtrl::QuickSetAlignment(int col, long row, short align) {
  CUGCell* c = m_model.Stored(col, row);
  return c ? c->SetAlignment(align) : UG_ERROR;
}

int CUGCtrl::QuickSetFont(int col, long row, CFont* font) {
  CUGCell* c = m_model.Stored(col, row);
  if (!c) return UG_ERROR;
  const int r = c->SetFont(font);
  // A larger heading font can make the same text need more width.
  if (row == -1) EnsancharParaCabecera(col);
  return r;
}

int CUGCtrl::QuickSetFont(int col, long row, const LOGFONT& lf) {
  CUGCell* c = m_model.Stored(col, row);
  if (!c) return UG_ERROR;
  const int r = c->SetFont(lf);
  if (row == -1) EnsancharParaCabecera(col);
  return r;
}

int CUGCtrl::QuickSetCellType(int col, long row, long type) {
  CUGCell* c = m_model.Stored(col, row);
  if (!c) return UG_ERROR;
  const int r = c->SetCellType(static_cast<int>(type));
  // The type counts towards the heading's width too: a sort arrow adds 12 pixels to the text, a
  // button 17.
  if (row == -1) EnsancharParaCabecera(col);
  return r;
}

int CUGCtrl::QuickSetCellTypeEx(int col, long row, long style) {
  CUGCell* c = m_model.Stored(col, row);
  return c ? c->SetCellTypeEx(style) : UG_ERROR;
}

int CUGCtrl::QuickSetLabelText(int col, long row, const char* text) {
  CUGCell* c = m_model.Stored(col, row);
  return c ? c->SetLabelText(text) : UG_ERROR;
}

int CUGCtrl::QuickSetMask(int col, long row, const char* mask) {
  CUGCell* c = m_model.Stored(col, row);
  return c ? c->SetMask(mask) : UG_ERROR;
}

int CUGCtrl::QuickSetParam(int col, long row, long param) {
  CUGCell* c = m_model.Stored(col, row);
  return c ? c->SetParam(param) : UG_ERROR;
}

int CUGCtrl::SetDefFont(CFont* font) {
  LOGFONT lf{};
  if (!font || !font->GetLogFont(&lf)) return UG_ERROR;
  // Only the font's description is passed on, so the grid does not hold on to the caller's CFont.
  return SetDefFont(lf);
}

int CUGCtrl::SetDefFont(const LOGFONT& lf) {
  // Headings keep the font they have; SetHeadingDefFont changes theirs.
  m_defFont = orv::grid::InternFont(lf);
  return UG_SUCCESS;
}

CFont* CUGCtrl::GetDefFont() const { return orv::grid::FontObject(m_defFont); }

BOOL CUGCtrl::GetDefLogFont(LOGFONT* lf) const { return orv::grid::FontLogFont(m_defFont, lf) ? TRUE : FALSE; }

int CUGCtrl::SetHeadingDefFont(const LOGFONT& lf) {
  m_hdgFont = orv::grid::InternFont(lf);
  // Every heading may have grown with the new font, so each column is checked against it.
  for (int col = 0; col < GetNumberCols(); ++col) EnsancharParaCabecera(col);
  return UG_SUCCESS;
}

BOOL CUGCtrl::GetHeadingDefLogFont(LOGFONT* lf) const {
  return orv::grid::FontLogFont(m_hdgFont, lf) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------------------------
// Cell types

int CUGCtrl::AddCellType(CUGCellType* type) {
  if (!type) return UG_ERROR;
  // Adding a type twice gives back the number it has. A type holds a single grid pointer, so the
  // same object must not serve two grids at once.
  for (std::size_t i = 0; i < m_cellTypes.size(); ++i) {
    if (m_cellTypes[i] == type) return static_cast<int>(i);
  }
  // Freed slots are used again before the table grows: if number 4 was removed, the next type
  // becomes 4, and cells still naming 4 then draw with it.
  for (std::size_t i = UG_FIRST_USER_CELLTYPE; i < m_cellTypes.size(); ++i) {
    if (!m_cellTypes[i]) {
      m_cellTypes[i] = type;
      type->Attach(this, static_cast<int>(i));
      return static_cast<int>(i);
    }
  }
  m_cellTypes.push_back(type);
  const int id = static_cast<int>(m_cellTypes.size() - 1);
  type->Attach(this, id);
  return id;
}

int CUGCtrl::RemoveCellType(int id) {
  // The built-in types cannot be removed.
  if (id < UG_FIRST_USER_CELLTYPE || id >= static_cast<int>(m_cellTypes.size())) return UG_ERROR;
  CUGCellType*& slot = m_cellTypes[static_cast<std::size_t>(id)];
  if (!slot) return UG_ERROR;
  slot->Attach(nullptr, -1);
  // The slot is emptied rather than erased, because erasing would shift the numbers of later types
  // that cells already store.
  slot = nullptr;
  return UG_SUCCESS;
}

CUGCellType* CUGCtrl::GetCellType(int id) const {
  // An unknown or freed number falls back to the normal type, so callers get a usable type and
  // need no null test.
  if (id < 0 || id >= static_cast<int>(m_cellTypes.size()) || !m_cellTypes[static_cast<std::size_t>(id)])
    return m_normalType.get();
  return m_cellTypes[static_cast<std::size_t>(id)];
}

int CUGCtrl::Notify(const CUGCellType* type, int col, long row, long msg, long param) {
  // The program's answer goes back to the type; the check box, for one, leaves its text alone when
  // it is 0.
  return OnCellTypeNotify(type ? type->GetID() : UGCT_NORMAL, col, row, msg, param);
}

// ---------------------------------------------------------------------------------------------
// Sorting

int CUGCtrl::SortBy(int col, int flags) { return SortBy(&col, 1, flags); }

int CUGCtrl::SortBy(const int* cols, int num, int flags) {
  if (!cols || num <= 0) return UG_ERROR;
  for (int i = 0; i < num; ++i) {
    // All columns are checked before anything changes. -1 is allowed and sorts by the side
    // heading.
    if (cols[i] < -1 || cols[i] >= GetNumberCols()) return UG_ERROR;
  }
  // The edit is closed before the keys are read, so its text takes part in the sort and the rows
  // do not move under an open edit.
  if (m_editInProgress) EditEnded(m_activeEdit, FALSE, 0);
  // The cells compared, taken once per row and column.
  const long rows = GetNumberRows();
  std::vector<std::vector<CUGCell>> keys(static_cast<std::size_t>(num));
  for (int i = 0; i < num; ++i) {
    keys[static_cast<std::size_t>(i)].resize(static_cast<std::size_t>(rows));
    for (long r = 0; r < rows; ++r) m_model.Merged(cols[i], r, &keys[static_cast<std::size_t>(i)][static_cast<std::size_t>(r)]);
  }
  // The comparison receives row numbers and uses them as indexes into the keys, which were read in
  // the order the rows had before sorting.
  m_model.SortRows([&](long a, long b) {
    // Columns count in the order given: with {2, 0}, rows equal in column 2 are ordered by column
    // 0, and 0 is returned only if all are equal.
    for (int i = 0; i < num; ++i) {
      auto& k = keys[static_cast<std::size_t>(i)];
      const int c = OnSortEvaluate(&k[static_cast<std::size_t>(a)], &k[static_cast<std::size_t>(b)], flags);
      if (c != 0) return c;
    }
    return 0;
  });
  // Nothing is redrawn here, so the caller must redraw to show the new order.
  ClearSelections();
  return UG_SUCCESS;
}

// ---------------------------------------------------------------------------------------------
// Default notifications

void CUGCtrl::OnSetup() {}
int CUGCtrl::OnCanSizeTopHdg() { return FALSE; }
int CUGCtrl::OnCanSizeSideHdg() { return FALSE; }
int CUGCtrl::OnCanSizeCol(int) { return TRUE; }
void CUGCtrl::OnColSized(int, int*) {}
void CUGCtrl::OnTopHdgSized(int*) {}
void CUGCtrl::OnSideHdgSized(int*) {}
void CUGCtrl::OnLClicked(int, long, int, RECT*, POINT*, int) {}
void CUGCtrl::OnRClicked(int, long, int, RECT*, POINT*, int) {}
void CUGCtrl::OnDClicked(int, long, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnTH_LClicked(int, long, int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnTH_RClicked(int, long, int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnTH_DClicked(int, long, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnSH_LClicked(int, long, int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnSH_RClicked(int, long, int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnSH_DClicked(int, long, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnCB_LClicked(int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnCB_RClicked(int, RECT*, POINT*, BOOL) {}
void CUGCtrl::OnCB_DClicked(RECT*, POINT*, BOOL) {}
void CUGCtrl::OnKeyDown(UINT*, BOOL) {}
void CUGCtrl::OnCharDown(UINT*, BOOL) {}
void CUGCtrl::OnColChange(int, int) {}
void CUGCtrl::OnRowChange(long, long) {}
void CUGCtrl::OnCellChange(int, int, long, long) {}
// TRUE accepts what the type reports; an override returns FALSE to refuse, for example, a check
// box change.
int CUGCtrl::OnCellTypeNotify(long, int, long, long, long) { return TRUE; }
int CUGCtrl::OnEditStart(int, long, CWnd**) { return TRUE; }
int CUGCtrl::OnEditVerify(int, long, CWnd*, UINT*) { return TRUE; }
int CUGCtrl::OnEditFinish(int, long, CWnd*, const char*, BOOL) { return TRUE; }
int CUGCtrl::OnEditContinue(int, long, int*, long*) { return TRUE; }
int CUGCtrl::OnMenuStart(int, long, int) { return 1; }
void CUGCtrl::OnMenuCommand(int, long, int, int) {}
int CUGCtrl::OnHint(int, long, int, CString*) { return FALSE; }

int CUGCtrl::OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags) {
  // A missing cell sorts after a present one, whatever the direction.
  if (!cell1 || !cell2) return cell1 ? -1 : (cell2 ? 1 : 0);
  // The texts are compared byte by byte, so "10" comes before "9" and "Z" before "a". A grid that
  // sorts numbers or dates overrides this method.
  const int c = std::strcmp(cell1->GetText(), cell2->GetText());
  const int sign = c < 0 ? -1 : (c > 0 ? 1 : 0);
  // Only the exact value UG_SORT_DESCENDING reverses the order; any other flags sort ascending.
  return flags == UG_SORT_DESCENDING ? -sign : sign;
}

// ---------------------------------------------------------------------------------------------
// Menus and hints

int CUGCtrl::EnableMenu(BOOL enable) {
  m_menuEnabled = enable;
  return UG_SUCCESS;
}

int CUGCtrl::EmptyMenu() {
  m_menu.Empty();
  return UG_SUCCESS;
}

int CUGCtrl::AddMenuItem(int id, const char* text) {
  // Null or empty text adds a separator, and the id is then ignored.
  if (!text || !*text) return m_menu.AppendMenu(MF_SEPARATOR) ? UG_SUCCESS : UG_ERROR;
  return m_menu.AppendMenu(MF_STRING, static_cast<UINT_PTR>(id), text) ? UG_SUCCESS : UG_ERROR;
}

int CUGCtrl::RemoveMenuItem(int id) {
  return m_menu.DeleteMenu(static_cast<UINT>(id), MF_BYCOMMAND) ? UG_SUCCESS : UG_ERROR;
}

int CUGCtrl::UseHints(BOOL on) {
  m_hints = on;
  // A hint on screen goes at once. The window exists only between OnCreate and OnDestroy, while
  // this may be called at any time.
  if (!on && m_hintWnd && m_hintWnd->GetSafeHwnd()) m_hintWnd->ShowWindow(SW_HIDE);
  return UG_SUCCESS;
}
