// Cell types: how a cell draws itself and what its mouse clicks do.
//
// Every cell names a cell type by number (CUGCell::SetCellType). The grid owns the three built-in
// types (0 normal text, 1 drop-down list, 2 check box); others are objects of the program (often
// members of the grid class) registered with CUGCtrl::AddCellType, which gives back their
// number. A type reports what happens to the grid through CUGCtrl::OnCellTypeNotify with its
// number, the cell and a notification code (ugdefs.h).
//
// Drawing: the grid works out the colours and the font of the cell (selection, highlight,
// headings, defaults) into the cell it hands to OnDraw, then draws the grid lines, the heading
// edges and the focus rectangle itself.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/object.h"
#include "grid/ugcell.h"

#include <vector>

class CDC;
class CUGCtrl;

class CUGCellType : public CObject {
  DECLARE_DYNAMIC(CUGCellType)
public:
  CUGCellType() = default;
  // A registered type leaves its grid, whose cells of this type then draw as normal text.
  ~CUGCellType() override;
  CUGCellType(const CUGCellType&) = delete;
  CUGCellType& operator=(const CUGCellType&) = delete;

  // The number the grid gave the type (-1 before AddCellType).
  int GetID() const { return m_ID; }
  CUGCtrl* GetGrid() const { return m_ctrl; }
  virtual const char* GetName() const { return "Normal"; }

  // Draws the cell's content into `rect` (background included).
  virtual void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current);
  // A left button press (updn 1) or release (0) on the cell; TRUE when the type took it.
  virtual BOOL OnLClicked(int col, long row, int updn, RECT* rect, POINT* point);
  virtual BOOL OnDClicked(int col, long row, RECT* rect, POINT* point);
  // A key while the cell is the current one; TRUE when the type took it.
  virtual BOOL OnKeyDown(int col, long row, UINT* vcKey);

  // Called by AddCellType.
  void Attach(CUGCtrl* ctrl, int id) {
    m_ctrl = ctrl;
    m_ID = id;
  }

  // The width the cell's content needs to show whole in the font selected into `dc`: its text
  // and margins, and what the type draws beside the text (an arrow, a button, a box).
  virtual int AnchoNecesario(CDC* dc, const CUGCell& cell) const;

  // Helpers shared by the types: the background, and the text placed by the alignment flags
  // with a margin of 2 pixels (centred text that does not fit starts at the left margin, so its
  // beginning reads).
  static void DrawBackground(CDC* dc, const RECT& rect, COLORREF colour);
  static void DrawCellText(CDC* dc, const RECT& rect, const char* text, short align, COLORREF colour);
  // The square button at the right end of a cell (drop-down list, ellipsis).
  static CRect ButtonRect(const RECT& cellRect);
  // The background, the text left of the button and the button's face; returns the button's
  // rectangle (empty when the cell is too small for one).
  static CRect DrawTextAndButton(CDC* dc, const RECT& rect, const CUGCell& cell);
  static constexpr int kMargenTexto = 2;
  // The text's width with its margins (0 for no text).
  static int AnchoTexto(CDC* dc, const char* text);

protected:
  CUGCtrl* m_ctrl = nullptr;
  int m_ID = -1;
};

// A list to choose from: the label text holds the items, each followed by "\n". The button at
// the right end opens the grid's list; the chosen item becomes the cell's text.
class CUGDropListType : public CUGCellType {
  DECLARE_DYNAMIC(CUGDropListType)
public:
  const char* GetName() const override { return "DropList"; }
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  BOOL OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  BOOL OnDClicked(int col, long row, RECT* rect, POINT* point) override;
  BOOL OnKeyDown(int col, long row, UINT* vcKey) override;
  int AnchoNecesario(CDC* dc, const CUGCell& cell) const override;
  // The items of a label text.
  static std::vector<CString> Items(const char* label);
};

// A check box: checked when the text reads as a non-zero number ("1"). A press on the cell
// toggles it: UGCT_CHECKBOXSET is sent with the new state and, unless it is refused, the text
// becomes "1" or "0". The label text is drawn beside the box.
class CUGCheckBoxType : public CUGCellType {
  DECLARE_DYNAMIC(CUGCheckBoxType)
public:
  const char* GetName() const override { return "CheckBox"; }
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  BOOL OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  BOOL OnKeyDown(int col, long row, UINT* vcKey) override;
  int AnchoNecesario(CDC* dc, const CUGCell& cell) const override;
  static bool IsChecked(const CUGCell& cell);

private:
  BOOL Toggle(int col, long row);
};

// The sort arrow of a heading: the text with an arrow at the right end, pointing up for an
// ascending sort (extended style UGCT_SORTARROWUP) and down for a descending one
// (UGCT_SORTARROWDOWN).
class CUGSortArrowType : public CUGCellType {
  DECLARE_DYNAMIC(CUGSortArrowType)
public:
  const char* GetName() const override { return "SortArrow"; }
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  int AnchoNecesario(CDC* dc, const CUGCell& cell) const override;
};

// Text with a button showing "..." at the right end; a press on the button sends
// UGCT_ELLIPSISBUTTONCLICK (100).
class CUGEllipsisType : public CUGCellType {
  DECLARE_DYNAMIC(CUGEllipsisType)
public:
  const char* GetName() const override { return "Ellipsis"; }
  void OnDraw(CDC* dc, RECT* rect, int col, long row, CUGCell* cell, int selected, int current) override;
  BOOL OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) override;
  int AnchoNecesario(CDC* dc, const CUGCell& cell) const override;
};
