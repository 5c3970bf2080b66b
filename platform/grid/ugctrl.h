// CUGCtrl: the grid control, a CWnd drawn with CDC.
//
// Model. A table of rows by columns (GridModel) with a top heading (row -1), a side heading
// (column -1) and a corner cell (-1, -1); cells are addressed (column, row). Every operation on
// the table works without a window as well, so a grid can be filled, sorted and inspected
// before (or without) CreateGrid.
//
// Windows. CreateGrid makes the grid window and six child windows: the cell area (CUGGrid), the
// top heading (CUGTopHdg), the side heading (CUGSideHdg), the corner button (CUGCnrBtn) and the
// vertical and horizontal scroll bars (CQV_ScrollBar). Each receives the mouse in its own client
// coordinates, so a window that hosts the grid may forward mouse messages to them directly.
// The cell area has the keyboard focus. Scroll bars show when the rows or columns do not fit.
//
// Drawing. The grid draws cells at once when they change (RedrawCell/RedrawRow/RedrawAll) into
// its windows' surfaces, or, with SetCallBackDC, through the DC of the window that hosts it
// (griddc.h); Pintar draws the whole grid into any DC. EnableUpdate(FALSE) holds every redraw
// until it is switched on again.
//
// Events. What happens reaches the program through the virtual On... operations below, in the
// order the mouse and keys cause them. A press on a cell: the current cell moves (OnColChange,
// OnRowChange, OnCellChange), the cell type sees the press (a check box toggles, a button
// notifies), then OnLClicked with updn 1 (processed TRUE when the cell type took it); the
// release gives OnLClicked with updn 0. A right button release opens the pop-up menu
// when menus are on (OnMenuStart, then OnMenuCommand with the chosen item). Keys go to OnKeyDown
// and OnCharDown first; setting the key to 0 there stops the grid's own handling.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "grid/griddc.h"
#include "grid/ugcell.h"
#include "grid/ugcelltype.h"
#include "grid/ugdefs.h"
#include "grid/ugedit.h"
#include "grid/ugmenu.h"
#include "grid/ugmodel.h"
#include "ui/core/wnd.h"

#include <memory>
#include <vector>

class CDC;
class CFont;
class CUGGrid;
class CUGTopHdg;
class CUGSideHdg;
class CUGCnrBtn;
class CQV_ScrollBar;
class CUGSection;
class CUGDropList;
class CUGHint;

class CUGCtrl : public CWnd, private orv::grid::EditOwner {
  DECLARE_DYNAMIC(CUGCtrl)
public:
  CUGCtrl();
  ~CUGCtrl() override;

  // ---- creation
  // Creates the grid window as a child of pParentWnd, its sub-windows, then calls OnSetup.
  BOOL CreateGrid(DWORD dwStyle, RECT rect, CWnd* pParentWnd, UINT nID);
  // Creates the grid in place of the dialog control nID of pParent (the control is hidden and the
  // grid takes its rectangle and id).
  BOOL AttachGrid(CWnd* pParent, UINT nID);

  // ---- rows and columns
  int SetNumberCols(int count, BOOL redraw = TRUE);
  int GetNumberCols() const { return m_model.Cols(); }
  int SetNumberRows(long count, BOOL redraw = TRUE);
  long GetNumberRows() const { return m_model.Rows(); }
  int InsertRow(long row);
  int AppendRow();
  int DeleteRow(long row);
  int InsertCol(int col);
  int AppendCol();
  int DeleteCol(int col);
  // Moves column fromCol before (insertBefore TRUE) or after toCol.
  int MoveColPosition(int fromCol, int toCol, BOOL insertBefore);

  int SetDefColWidth(int width);
  int GetDefColWidth() const { return m_model.DefColWidth(); }
  int SetDefRowHeight(int height);
  int GetDefRowHeight() const { return m_model.DefRowHeight(); }
  int SetColWidth(int col, int width);
  int GetColWidth(int col, int* width) const;
  int GetColWidth(int col) const { return m_model.ColWidth(col); }
  int SetRowHeight(long row, int height);
  int GetRowHeight(long row, int* height) const;
  int GetRowHeight(long row) const { return m_model.RowHeight(row); }
  // Room for texts. The width a cell needs to show its content whole in the font it draws with:
  // its text, margins and frame, and what its type draws beside the text (a heading's sort
  // arrow, a list's button, a check box); `text` in place of the cell's own when given.
  int AnchoParaCelda(int col, long row, const char* text = nullptr) const;
  // The same, measured in `dc` (one device context for many cells).
  int AnchoParaCelda(CDC* dc, int col, long row, const char* text = nullptr) const;
  // A heading never shows cut: the widths the program sets (SetColWidth, SetSH_Width) are at least
  // what the column's top heading (the side heading's: the corner) needs, and naming a heading
  // (its text, font or type) widens its column when it must. A hidden column (width 0) stays hidden; the user may still narrow a column
  // with the mouse.
  int AnchoParaCabecera(int col) const { return AnchoParaCelda(col, -1); }
  void EnsancharParaCabecera(int col);
  // Widens a column to the widest content of its cells, the top heading included (a column of
  // codes or dates that must read whole).
  void EnsancharParaContenido(int col);
  // The column that takes the room the others leave (a list's headline or name): while the grid
  // is wider than its columns, it widens so that they fill the grid, and it narrows back as the
  // grid does, never below the width it was given (SetColWidth, EnsancharParaContenido, the
  // user's drag). -1, the default, for none. The number stays with its place, not its column.
  void SetColumnaRelleno(int col);
  int GetColumnaRelleno() const { return m_fillCol; }
  // The width a column was given: the filling column's own (what a layout keeps), any other's
  // width.
  int GetAnchoDado(int col) const { return col == m_fillCol ? m_fillBase : GetColWidth(col); }
  // The most characters the editor takes in a column's cells (0, the default: no limit); see
  // CUGEditBase::SetLimitText.
  int SetColTextLimit(int col, int limit);
  int GetColTextLimit(int col) const { return m_model.ColTextLimit(col); }
  int SetTH_Height(int height);
  int GetTH_Height() const { return m_model.TopHeadingHeight(); }
  int SetSH_Width(int width);
  int GetSH_Width() const { return m_model.SideHeadingWidth(); }
  // The width of a side heading column (the side heading has one: -1 or 0 names it).
  int SetSH_ColWidth(int col, int width);
  // Columns 0 .. count-1 stay at the left while the others scroll.
  int LockColumns(int count);
  int GetLockedColumns() const { return m_lockedCols; }
  // Lays the sub-windows out again (after heading sizes or the window size changed).
  void AdjustComponentSizes();

  // ---- cells
  // The cell as it shows: in data rows the column default laid under the cell's own properties;
  // colours it leaves unset (still unset) are those the grid draws it with, the headings' for a
  // heading (SetHeadingDefColours), the cells' for a cell (SetDefColours).
  int GetCell(int col, long row, CUGCell* cell) const;
  // Stores the cell's properties, extra memory and fade fields.
  int SetCell(int col, long row, CUGCell* cell);
  // Unsets every property of the cell.
  int DeleteCell(int col, long row);
  // The stored cell itself, without the column default laid under it: its own properties, its
  // extra memory and fade fields in place. Null outside the table. Valid until rows or columns
  // are added, removed, moved or sorted; changing it redraws nothing.
  CUGCell* GetStoredCell(int col, long row) { return m_model.Stored(col, row); }
  const CUGCell* GetStoredCell(int col, long row) const { return m_model.Stored(col, row); }
  int GetColDefault(int col, CUGCell* cell) const;
  int SetColDefault(int col, CUGCell* cell);
  int QuickSetText(int col, long row, const char* text);
  // The cell's text (the column default's when the cell has none); "" outside the grid. Valid
  // until the cell changes.
  const char* QuickGetText(int col, long row) const;
  int QuickGetText(int col, long row, CString* text) const;
  int QuickSetNumber(int col, long row, double number);
  int QuickSetTextColor(int col, long row, COLORREF colour);
  int QuickSetBackColor(int col, long row, COLORREF colour);
  int QuickSetAlignment(int col, long row, short align);
  int QuickSetFont(int col, long row, CFont* font);
  int QuickSetFont(int col, long row, const LOGFONT& lf);
  int QuickSetCellType(int col, long row, long type);
  int QuickSetCellTypeEx(int col, long row, long style);
  int QuickSetLabelText(int col, long row, const char* text);
  int QuickSetMask(int col, long row, const char* mask);
  int QuickSetParam(int col, long row, long param);

  // The font of cells without one of their own, and of headings without one.
  int SetDefFont(CFont* font);
  int SetDefFont(const LOGFONT& lf);
  CFont* GetDefFont() const;
  BOOL GetDefLogFont(LOGFONT* lf) const;
  int SetHeadingDefFont(const LOGFONT& lf);
  BOOL GetHeadingDefLogFont(LOGFONT* lf) const;
  // Colours of cells and headings without colours of their own.
  void SetDefColours(COLORREF text, COLORREF back) {
    m_defText = text;
    m_defBack = back;
  }
  void SetHeadingDefColours(COLORREF text, COLORREF back) {
    m_hdgText = text;
    m_hdgBack = back;
  }

  // ---- cell types
  // Registers a cell type (not owned) and returns its number, or UG_ERROR.
  int AddCellType(CUGCellType* type);
  int RemoveCellType(int id);
  CUGCellType* GetCellType(int id) const;

  // ---- drawing
  int RedrawAll();
  int RedrawCell(int col, long row);
  int RedrawRow(long row);
  int RedrawCol(int col);
  int RedrawRange(int startCol, long startRow, int endCol, long endRow);
  // FALSE holds every redraw; TRUE lets them happen again (the program redraws what it wants).
  int EnableUpdate(BOOL enable);
  BOOL IsUpdateEnabled() const { return m_updateEnabled; }
  // Spreadsheet-style borders: thin grey lines around every cell (over the border mode).
  int EnableExcelBorders(BOOL enable);
  BOOL GetExcelBorders() const { return m_excelBorders; }
  int SetBorderMode(int mode);
  int GetBorderMode() const { return m_borderMode; }
  // The current row drawn in the highlight colour.
  int SetHighlightRow(BOOL on);
  BOOL GetHighlightRow() const { return m_highlightRow; }
  // Draws the whole grid into pDC, each window where it lies inside the grid's parent.
  void Pintar(CDC* pDC);

  // ---- current cell, scrolling
  int GetCurrentCol() const { return m_curCol; }
  long GetCurrentRow() const { return m_curRow; }
  int GotoCell(int col, long row);
  int GotoRow(long row);
  int GotoCol(int col);
  long GetTopRow() const { return m_topRow; }
  int GetLeftCol() const { return m_leftCol; }
  int SetTopRow(long row);
  int SetLeftCol(int col);
  // The last row and column that show (partly) in the cell area.
  long GetBottomRow() const;
  int GetRightCol() const;
  int SetVScrollMode(int mode);
  int SetHScrollMode(int mode);
  int GetVScrollMode() const { return m_vScrollMode; }
  int GetHScrollMode() const { return m_hScrollMode; }

  // ---- selection (with multi-selection off, the current cell is the selection)
  int SetMultiSelectMode(int mode);
  int GetMultiSelectMode() const { return m_multiSelect; }
  int ClearSelections();
  int SelectRange(int startCol, long startRow, int endCol, long endRow);
  BOOL IsSelected(int col, long row, int* blockNum = nullptr) const;
  // The selected cells column by column within each block; UG_ERROR when there are no more.
  int EnumFirstSelected(int* col, long* row);
  int EnumNextSelected(int* col, long* row);

  // ---- sorting
  int SortBy(int col, int flags = UG_SORT_ASCENDING);
  int SortBy(const int* cols, int num, int flags = UG_SORT_ASCENDING);

  // ---- editing
  // The editor the grid uses from now on (not owned); null gives back the grid's own.
  int SetEditCtrl(CUGEditBase* edit);
  CUGEditBase* GetEditCtrl() const;
  int StartEdit();
  int StartEdit(int key);
  int StartEdit(int col, long row, int key);
  BOOL IsEditing() const { return m_editInProgress; }
  // Called from OnEditFinish: the edit is accepted, but the grid leaves the cell's text as the
  // program has it instead of storing the edited text.
  void KeepCellText() { m_keepCellText = TRUE; }
  int GetEditCol() const { return m_editCol; }
  long GetEditRow() const { return m_editRow; }
  // While OnEditFinish and OnEditContinue run: the key that ended the edit (VK_TAB, VK_RETURN,
  // VK_ESCAPE, or 0 when the editor lost the focus or the program ended it).
  UINT GetEditEndKey() const { return m_editEndKey; }

  // ---- pop-up menu
  int EnableMenu(BOOL enable);
  BOOL IsMenuEnabled() const { return m_menuEnabled; }
  CUGMenu* GetPopupMenu() { return &m_menu; }
  int EmptyMenu();
  // A command, or a separator when the text is empty or null.
  int AddMenuItem(int id, const char* text);
  int RemoveMenuItem(int id);
  // Opens the menu for a section at a screen point: OnMenuStart, the menu, OnMenuCommand.
  int StartMenu(int col, long row, POINT* screenPoint, int section);

  // ---- hints
  int UseHints(BOOL on);
  int EnableHints(BOOL on) { return UseHints(on); }
  BOOL GetHintsEnabled() const { return m_hints; }

  // ---- clipboard (tab-separated columns, lines of rows)
  int CopySelected();
  int Paste();
  // The selection as text; the text pasted from the current cell on.
  CString SelectionText();
  int PasteText(const char* text);

  // ---- printing
  int PrintSetOption(int option, long value);
  long PrintGetOption(int option) const;
  // Lays the range out on pages of pDC (its printable area) and returns the page count.
  int PrintInit(CDC* pDC, int startCol, long startRow, int endCol, long endRow);
  int PrintPage(CDC* pDC, int pageNum);

  // ---- geometry
  // The rectangle of a cell in the client coordinates of the window that shows it (cell area,
  // top heading, side heading or corner button); UG_ERROR when it does not show.
  int GetCellRect(int col, long row, RECT* rect) const;
  // The cell under a point of the cell area; UG_ERROR outside cells.
  int GetCellFromPoint(int x, int y, int* col, long* row) const;

  // ---- notifications (override to react; the defaults do nothing unless said)
  virtual void OnSetup();
  virtual int OnCanSizeTopHdg();   // FALSE: the heading height stays
  virtual int OnCanSizeSideHdg();  // FALSE
  virtual int OnCanSizeCol(int col);  // TRUE
  virtual void OnColSized(int col, int* width);
  virtual void OnTopHdgSized(int* height);
  virtual void OnSideHdgSized(int* width);
  virtual void OnLClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed);
  virtual void OnRClicked(int col, long row, int updn, RECT* rect, POINT* point, int processed);
  virtual void OnDClicked(int col, long row, RECT* rect, POINT* point, BOOL processed);
  virtual void OnTH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, BOOL processed);
  virtual void OnTH_RClicked(int col, long row, int updn, RECT* rect, POINT* point, BOOL processed);
  virtual void OnTH_DClicked(int col, long row, RECT* rect, POINT* point, BOOL processed);
  virtual void OnSH_LClicked(int col, long row, int updn, RECT* rect, POINT* point, BOOL processed);
  virtual void OnSH_RClicked(int col, long row, int updn, RECT* rect, POINT* point, BOOL processed);
  virtual void OnSH_DClicked(int col, long row, RECT* rect, POINT* point, BOOL processed);
  virtual void OnCB_LClicked(int updn, RECT* rect, POINT* point, BOOL processed);
  virtual void OnCB_RClicked(int updn, RECT* rect, POINT* point, BOOL processed);
  virtual void OnCB_DClicked(RECT* rect, POINT* point, BOOL processed);
protected:
  // The window's WM_KEYDOWN handler stays beside the grid's key notification of the same name.
  using CWnd::OnKeyDown;

public:
  virtual void OnKeyDown(UINT* vcKey, BOOL processed);
  virtual void OnCharDown(UINT* vcKey, BOOL processed);
  virtual void OnColChange(int oldcol, int newcol);
  virtual void OnRowChange(long oldrow, long newrow);
  virtual void OnCellChange(int oldcol, int newcol, long oldrow, long newrow);
  // A cell type's notification; return FALSE to refuse what it announces. Default TRUE.
  virtual int OnCellTypeNotify(long ID, int col, long row, long msg, long param);
  // TRUE lets the edit start (the editor may be replaced for this edit). Default TRUE.
  virtual int OnEditStart(int col, long row, CWnd** edit);
  // A key typed into the editor; FALSE refuses it. Default TRUE.
  virtual int OnEditVerify(int col, long row, CWnd* edit, UINT* vcKey);
  // The edit ends with `string`; FALSE keeps the editor open (unless cancelled). When accepted
  // and not cancelled the grid stores the text in the cell. Default TRUE.
  virtual int OnEditFinish(int col, long row, CWnd* edit, const char* string, BOOL cancelFlag);
  // After Tab (next cell) or Return (next row): TRUE edits *newcol, *newrow next. Default TRUE.
  virtual int OnEditContinue(int oldcol, long oldrow, int* newcol, long* newrow);
  // Called before the pop-up menu shows; return 0 for no menu. Default 1.
  virtual int OnMenuStart(int col, long row, int section);
  virtual void OnMenuCommand(int col, long row, int section, int item);
  // Compares the cells of two rows for SortBy: < 0 puts the first row's first. The default
  // compares the texts byte by byte (the other way round when descending).
  virtual int OnSortEvaluate(CUGCell* cell1, CUGCell* cell2, int flags);
  // The hint text of a cell; FALSE for none. Default FALSE.
  virtual int OnHint(int col, long row, int section, CString* string);
  // Draws the focus rectangle of the current cell.
  virtual void OnDrawFocusRect(CDC* dc, RECT* rect);

  // The sub-windows (null before CreateGrid).
  CUGGrid* m_CUGGrid = nullptr;
  CUGTopHdg* m_CUGTopHdg = nullptr;
  CUGSideHdg* m_CUGSideHdg = nullptr;
  CUGCnrBtn* m_CUGCnrBtn = nullptr;
  CQV_ScrollBar* m_CUGVScroll = nullptr;
  CQV_ScrollBar* m_CUGHScroll = nullptr;

protected:
  int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
  void OnSize(UINT nType, int cx, int cy) override;
  void OnPaint() override;
  void OnSetFocus(CWnd* pOldWnd) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;
  void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) override;
  void OnDestroy() override;

  // Lent-DC drawing of the grid and its scroll bars (grid kit: SetCallBackDC).
  orv::grid::DcCallback m_dcCallback;
  // Lines between cells.
  BOOL m_excelBorders = TRUE;
  int m_borderMode = UG_BORDER_BOTH;

private:
  friend class CUGSection;
  friend class CUGGrid;
  friend class CUGDropList;
  friend class CUGCellType;
  friend class CUGDropListType;
  friend class CUGCheckBoxType;
  friend class CUGEllipsisType;

  // ---- layout (ugctrl_layout.cpp)
  CRect CellAreaRect() const;  // cell area size at the origin
  int ColLeft(int col) const;  // x of a column in the cell area; INT_MIN when not shown
  long RowTop(long row) const;  // y of a row in the cell area; LONG_MIN when not shown
  long MaxTopRow() const;
  int MaxLeftCol() const;
  void UpdateScrollBars();
  void EnsureVisible(int col, long row);
  void ScrollTo(long topRow, int leftCol);
  void Relayout();

  // ---- drawing (ugctrl_draw.cpp)
  void DrawSection(CDC* dc, int section, const RECT* only = nullptr);
  void DrawCell(CDC* dc, int col, long row, const CRect& rect);
  void DrawHeadingCell(CDC* dc, int col, long row, const CRect& rect);
  void DrawGridLines(CDC* dc, const CRect& rect);
  void RedrawSection(int section);
  void RedrawCellNow(int col, long row);
  CUGSection* SectionWindow(int section) const;
  void ResolveCell(int col, long row, CUGCell* cell, bool* selected, bool* current) const;
  CFont* FontOf(const CUGCell& cell, bool heading) const;

  // ---- input (ugctrl_input.cpp)
  void SectionMouse(int section, UINT message, UINT flags, CPoint point);
  void GridMouse(UINT message, UINT flags, CPoint point);
  void TopHeadingMouse(UINT message, UINT flags, CPoint point);
  void SideHeadingMouse(UINT message, UINT flags, CPoint point);
  void CornerMouse(UINT message, UINT flags, CPoint point);
  void GridKeyDown(UINT key);
  void GridChar(UINT ch);
  void HintTimer();
  int TopHeadingColAt(int x, int* border) const;
  long SideHeadingRowAt(int y) const;
  void MoveTo(int col, long row, bool extend, bool addBlock);
  void ScrollLines(int bar, UINT code, int pos);

  // ---- editing (ugctrl_edit.cpp)
  BOOL EditVerifyKey(CUGEditBase* edit, UINT* key) override;
  void EditEnded(CUGEditBase* edit, BOOL cancel, UINT endKey) override;
  void EditorDestroyed(CUGEditBase* edit) override;
  void PlaceEditor();

  // ---- cell types
  void OpenDropList(int col, long row);
  int Notify(const CUGCellType* type, int col, long row, long msg, long param);

  orv::grid::GridModel m_model;
  int m_defFont = -1;
  int m_hdgFont = -1;
  COLORREF m_defText = RGB(0, 0, 0);
  COLORREF m_defBack = RGB(255, 255, 255);
  COLORREF m_hdgText = RGB(0, 0, 0);
  COLORREF m_hdgBack = RGB(212, 208, 200);
  COLORREF m_selBack = RGB(49, 106, 197);
  COLORREF m_selText = RGB(255, 255, 255);
  COLORREF m_lineColour = RGB(192, 192, 192);
  COLORREF m_areaBack = RGB(255, 255, 255);

  std::vector<CUGCellType*> m_cellTypes;  // by number; built-ins owned below
  std::unique_ptr<CUGCellType> m_normalType;
  std::unique_ptr<CUGDropListType> m_dropListType;
  std::unique_ptr<CUGCheckBoxType> m_checkBoxType;

  int m_lockedCols = 0;
  int m_curCol = -1;
  long m_curRow = -1;
  long m_topRow = 0;
  int m_leftCol = 0;
  int m_vScrollMode = UG_SCROLLNORMAL;
  int m_hScrollMode = UG_SCROLLNORMAL;
  BOOL m_updateEnabled = TRUE;
  BOOL m_highlightRow = FALSE;
  BOOL m_showVScroll = FALSE;
  BOOL m_showHScroll = FALSE;
  BOOL m_layoutPending = FALSE;  // a relayout held while updates are off
  int m_fillCol = -1;            // SetColumnaRelleno
  int m_fillBase = 0;            // the width the filling column was given

  struct Block {
    int col1, col2;
    long row1, row2;
  };
  int m_multiSelect = 0;
  std::vector<Block> m_blocks;
  int m_anchorCol = -1;
  long m_anchorRow = -1;
  std::size_t m_enumBlock = 0;
  int m_enumCol = 0;
  long m_enumRow = 0;
  bool m_enumCurrent = false;

  std::unique_ptr<CUGEdit> m_ownEdit;
  CUGEditBase* m_editCtrl = nullptr;   // the editor in use from SetEditCtrl (null: m_ownEdit)
  CUGEditBase* m_activeEdit = nullptr; // the editor of the edit in progress
  BOOL m_editInProgress = FALSE;
  BOOL m_inEditFinish = FALSE;
  BOOL m_keepCellText = FALSE;  // OnEditFinish asked to keep the cell's text
  UINT m_editEndKey = 0;        // the key ending the edit being finished
  int m_editCol = -1;
  long m_editRow = -1;

  BOOL m_menuEnabled = FALSE;
  CUGMenu m_menu;

  BOOL m_hints = FALSE;
  std::unique_ptr<CUGHint> m_hintWnd;
  CPoint m_hintPoint{-1, -1};
  int m_hintCol = -2;
  long m_hintRow = -2;

  std::unique_ptr<CUGDropList> m_dropList;

  // Sizing by mouse.
  enum class Sizing { None, Column, TopHeading, SideHeading };
  Sizing m_sizing = Sizing::None;
  int m_sizingCol = -1;
  int m_sizingStart = 0;
  int m_sizingOrigin = 0;
  bool m_dragSelecting = false;

  // Printing.
  struct PrintPageRange {
    int col1, col2;
    long row1, row2;
  };
  std::vector<PrintPageRange> m_printPages;
  long m_printOptions[7] = {0, 1, 1, 100, 100, 100, 100};
  double m_printScale = 1.0;
  bool m_printing = false;  // drawing a page: scaled fonts, no selection or focus
};

// The cell area, the headings and the corner button: each passes its mouse and paint to the grid.
class CUGSection : public CWnd {
  DECLARE_DYNAMIC(CUGSection)
public:
  CUGSection(CUGCtrl* ctrl, int section) : m_ctrl(ctrl), m_section(section) {}
  CUGCtrl* GetCtrl() const { return m_ctrl; }
  int GetSection() const { return m_section; }

protected:
  void OnPaint() override;
  void OnLButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonUp(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override;
  void OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

  CUGCtrl* m_ctrl;
  int m_section;
};

class CUGGrid : public CUGSection {
  DECLARE_DYNAMIC(CUGGrid)
public:
  explicit CUGGrid(CUGCtrl* ctrl) : CUGSection(ctrl, UG_GRID) {}

protected:
  void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;
  void OnTimer(UINT_PTR nIDEvent) override;
  void OnSetFocus(CWnd* pOldWnd) override;
  void OnKillFocus(CWnd* pNewWnd) override;
};

class CUGTopHdg : public CUGSection {
  DECLARE_DYNAMIC(CUGTopHdg)
public:
  explicit CUGTopHdg(CUGCtrl* ctrl) : CUGSection(ctrl, UG_TOPHEADING) {}
};

class CUGSideHdg : public CUGSection {
  DECLARE_DYNAMIC(CUGSideHdg)
public:
  explicit CUGSideHdg(CUGCtrl* ctrl) : CUGSection(ctrl, UG_SIDEHEADING) {}
};

class CUGCnrBtn : public CUGSection {
  DECLARE_DYNAMIC(CUGCnrBtn)
public:
  explicit CUGCnrBtn(CUGCtrl* ctrl) : CUGSection(ctrl, UG_CORNERBUTTON) {}
};
