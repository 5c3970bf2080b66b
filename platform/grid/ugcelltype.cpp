// The built-in cell types and the sort-arrow and ellipsis types.
#include "grid/ugcelltype.h"

#include "grid/gridpaint.h"
#include "grid/ugctrl.h"
#include "grid/ugpopups.h"
#include "ui/gdi/dc.h"
#include "ui/gdi/gdi.h"

#include <algorithm>

// Draws the built-in and add-on cell types and turns clicks and keys on them into grid actions.
// Each type fills the background, places the text through DrawCellText and then adds its own
// arrow, button or box; the width methods allow for the same extras. The types hold no cell data:
// they read the cell they are given or fetch it through m_ctrl. Opening a list, sending a
// notification or toggling a box also goes through m_ctrl, so a type does nothing on input until
// Attach has given it a grid.
IMPLEMENT_DYNAMIC(CUGCellType, CObject)
IMPLEMENT_DYNAMIC(CUGDropListType, CUGCellType)
IMPLEMENT_DYNAMIC(CUGCheckBoxType, CUGCellType)
IMPLEMENT_DYNAMIC(CUGSortArrowType, CUGCellType)
IMPLEMENT_DYNAMIC(CUGEllipsisType, CUGCellType)

namespace {

constexpr int kTextMargin = CUGCellType::kMargenTexto;
constexpr int kCheckSize = 13;
constexpr int kArrowRoom = 12;
constexpr UINT kKeyF4 = 0x73;  // opens a drop-down list, as Space does
const COLORREF kLight = orv::grid::kButtonLight;
const COLORREF kShadow = orv::grid::kButtonShadow;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Helpers and the normal type

CUGCellType::~CUGCellType() {
  // Built-in numbers are skipped because the grid owns those types. A grid that dies first calls
  // Attach(nullptr, -1), so a type that outlives it makes no call here.
  if (m_ctrl && m_ID >= UG_FIRST_USER_CELLTYPE) m_ctrl->RemoveCellType(m_ID);
}

void CUGCellType::DrawBackground(CDC* dc, const RECT& rect, COLORREF colour) { dc->FillSolidRect(&rect, colour); }

void CUGCellType::DrawCellText(CDC* dc, const RECT& rect, const char* text, short align, COLORREF colour) {
  if (!text || !*text) return;
  CRect r(rect);
  r.DeflateRect(kTextMargin, 0);
  // DT_SINGLELINE is required for the vertical flags below to work, and DT_NOPREFIX draws "&" as
  // it stands instead of underlining the next letter.
  UINT format = DT_SINGLELINE | DT_NOPREFIX;
  // Right wins when both right and centre are set. Centred text that is too wide gets no
  // horizontal flag, which means left.
  if (align & UG_ALIGNRIGHT)
    format |= DT_RIGHT;
  else if ((align & UG_ALIGNCENTER) && dc->GetTextExtent(CString(text)).cx <= r.Width())
    format |= DT_CENTER;
  if (align & UG_ALIGNTOP)
    format |= DT_TOP;
  else if (align & UG_ALIGNBOTTOM)
    format |= DT_BOTTOM;
  else
    format |= DT_VCENTER;
  dc->SetBkMode(TRANSPARENT);
  dc->SetTextColor(colour);
  dc->DrawText(text, -1, &r, format);
}

int CUGCellType::AnchoTexto(CDC* dc, const char* text) {
  if (!dc || !text || !*text) return 0;
  return dc->GetTextExtent(CString(text)).cx + 2 * kTextMargin;
}

int CUGCellType::AnchoNecesario(CDC* dc, const CUGCell& cell) const { return AnchoTexto(dc, cell.GetText()); }

CRect CUGCellType::ButtonRect(const RECT& cellRect) {
  const CRect c(cellRect);
  // The side follows the row height up to 16 and never goes below 0. A cell (0, 0, 100, 20) gives
  // the button (83, 0, 99, 19); a height of 10 gives a side of 9. One pixel stays free at the
  // right and at the bottom.
  const int w = std::min(16, std::max(0, c.Height() - 1));
  return CRect(c.right - 1 - w, c.top, c.right - 1, c.bottom - 1);
}

CRect CUGCellType::DrawTextAndButton(CDC* dc, const RECT& rect, const CUGCell& cell) {
  DrawBackground(dc, rect, cell.GetBackColor());
  const CRect button = ButtonRect(rect);
  CRect text(rect);
  text.right = button.left;
  DrawCellText(dc, text, cell.GetText(), cell.GetAlignment(), cell.GetTextColor());
  // With a side of 2 or less no face is drawn, and the empty rectangle tells the callers to leave
  // out their arrow or dots.
  if (button.Width() <= 2) return CRect(0, 0, 0, 0);
  orv::grid::DrawButtonFace(dc, button, false);
  return button;
}

void CUGCellType::OnDraw(CDC* dc, RECT* rect, int, long, CUGCell* cell, int, int) {
  DrawBackground(dc, *rect, cell->GetBackColor());
  DrawCellText(dc, *rect, cell->GetText(), cell->GetAlignment(), cell->GetTextColor());
}

BOOL CUGCellType::OnLClicked(int, long, int, RECT*, POINT*) { return FALSE; }
BOOL CUGCellType::OnDClicked(int, long, RECT*, POINT*) { return FALSE; }
BOOL CUGCellType::OnKeyDown(int, long, UINT*) { return FALSE; }

// ---------------------------------------------------------------------------------------------
// Drop-down list

std::vector<CString> CUGDropListType::Items(const char* label) {
  std::vector<CString> items;
  if (!label) return items;
  const char* start = label;
  // The loop also visits the terminating zero, so a last item without "\n" is still cut out.
  for (const char* p = label;; ++p) {
    if (*p == '\n' || *p == 0) {
      CString item(start, static_cast<int>(p - start));
      item.TrimRight("\r");
      // A blank line between items is kept: "A\n\nB" gives "A", an empty item and "B". The empty
      // piece after a final "\n" is not added.
      if (!item.IsEmpty() || *p == '\n') items.push_back(item);
      if (*p == 0) break;
      start = p + 1;
    }
  }
  // A trailing "\n" ends the last item; it adds no empty one.
  if (!items.empty() && items.back().IsEmpty()) items.pop_back();
  return items;
}

void CUGDropListType::OnDraw(CDC* dc, RECT* rect, int, long, CUGCell* cell, int, int) {
  const CRect button = DrawTextAndButton(dc, *rect, *cell);
  if (!button.IsRectEmpty()) orv::grid::DrawArrow(dc, button, orv::grid::Arrow::Down, 3, RGB(0, 0, 0));
}

int CUGDropListType::AnchoNecesario(CDC* dc, const CUGCell& cell) const {
  // Room for the button, whose width follows the row's height (at most 16).
  return AnchoTexto(dc, cell.GetText()) + 17;
}

BOOL CUGDropListType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!updn || !rect || !point || !m_ctrl) return FALSE;
  // A press beside the button is not taken, so opening the list with one click needs the button; a
  // double click opens it from anywhere in the cell.
  if (!ButtonRect(*rect).PtInRect(*point)) return FALSE;
  m_ctrl->OpenDropList(col, row);
  return TRUE;
}

BOOL CUGDropListType::OnDClicked(int col, long row, RECT*, POINT*) {
  if (!m_ctrl) return FALSE;
  m_ctrl->OpenDropList(col, row);
  return TRUE;
}

BOOL CUGDropListType::OnKeyDown(int col, long row, UINT* vcKey) {
  if (!m_ctrl || !vcKey || (*vcKey != kKeyF4 && *vcKey != VK_SPACE)) return FALSE;
  m_ctrl->OpenDropList(col, row);
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Check box

bool CUGCheckBoxType::IsChecked(const CUGCell& cell) { return orv::AtoF(cell.GetText()) != 0.0; }

void CUGCheckBoxType::OnDraw(CDC* dc, RECT* rect, int, long, CUGCell* cell, int, int) {
  DrawBackground(dc, *rect, cell->GetBackColor());
  const CRect r(*rect);
  // The box shrinks with the row: a height of 20 gives 13 and starts 3 pixels down, a height of 10
  // gives 8.
  const int size = std::min(kCheckSize, std::max(0, r.Height() - 2));
  const int top = r.top + (r.Height() - size) / 2;
  const short align = cell->GetAlignment();
  // With a label the box stays at the left and the alignment is ignored, since the label takes the
  // space to its right.
  const bool hasLabel = cell->IsPropertySet(CUGCell::PropLabel) && *cell->GetLabelText();
  int left = r.left + kTextMargin;
  if (!hasLabel && (align & UG_ALIGNCENTER)) left = r.left + (r.Width() - size) / 2;
  if (!hasLabel && (align & UG_ALIGNRIGHT)) left = r.right - kTextMargin - size;
  const CRect box(left, top, left + size, top + size);
  dc->FillSolidRect(&box, RGB(255, 255, 255));
  const long style = cell->GetCellTypeEx();
  if (style & UGCT_CHECKBOXFLAT) {
    CBrush frame(RGB(0, 0, 0));
    dc->FrameRect(&box, &frame);
  } else {
    dc->Draw3dRect(&box, kShadow, kLight);
    CRect inner(box);
    inner.DeflateRect(1, 1);
    dc->Draw3dRect(&inner, RGB(64, 64, 64), orv::grid::kButtonFace);
  }
  // The mark keeps about 3 pixels from each edge, so a box under 7 pixels has no room for it and
  // shows no mark even when checked.
  if (IsChecked(*cell) && size >= 7) {
    CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    if (style & UGCT_CHECKBOXTICK) {
      dc->MoveTo(box.left + 3, box.top + size / 2);
      dc->LineTo(box.left + size / 2 - 1, box.bottom - 4);
      dc->LineTo(box.right - 3, box.top + 3);
    } else {
      // For a 13 pixel box the strokes run from (3, 3) to (10, 10) and from (9, 3) to (2, 10),
      // mirror images of each other.
      dc->MoveTo(box.left + 3, box.top + 3);
      dc->LineTo(box.right - 3, box.bottom - 3);
      dc->MoveTo(box.right - 4, box.top + 3);
      dc->LineTo(box.left + 2, box.bottom - 3);
    }
    // The old pen must go back before `pen` is destroyed at the end of the block, as GDI must not
    // delete a selected pen.
    dc->SelectObject(old);
  }
  if (hasLabel) {
    CRect text(box.right + 2, r.top, r.right, r.bottom);
    DrawCellText(dc, text, cell->GetLabelText(), UG_ALIGNLEFT | UG_ALIGNVCENTER, cell->GetTextColor());
  }
}

int CUGCheckBoxType::AnchoNecesario(CDC* dc, const CUGCell& cell) const {
  const char* label = cell.GetLabelText();
  // 2 + 13 + 2 = 17 pixels without a label; a label 40 pixels wide adds 44 with its margins, 61 in
  // all.
  const int box = kTextMargin + kCheckSize + kTextMargin;
  return label && *label ? box + AnchoTexto(dc, label) : box;
}

BOOL CUGCheckBoxType::Toggle(int col, long row) {
  if (!m_ctrl) return FALSE;
  CUGCell cell;
  // A read-only cell answers FALSE, so a mouse press on it counts as not taken.
  if (m_ctrl->GetCell(col, row, &cell) != UG_SUCCESS || cell.GetReadOnly()) return FALSE;
  const long next = IsChecked(cell) ? 0 : 1;
  // A zero answer refuses the change: the text stays, but the press still counts as taken.
  if (!m_ctrl->Notify(this, col, row, UGCT_CHECKBOXSET, next)) return TRUE;
  m_ctrl->QuickSetText(col, row, next ? "1" : "0");
  m_ctrl->RedrawCell(col, row);
  return TRUE;
}

BOOL CUGCheckBoxType::OnLClicked(int col, long row, int updn, RECT*, POINT*) {
  // Only the press toggles; acting on the release too would undo it within the same click.
  if (!updn) return FALSE;
  return Toggle(col, row);
}

BOOL CUGCheckBoxType::OnKeyDown(int col, long row, UINT* vcKey) {
  if (!vcKey || *vcKey != VK_SPACE) return FALSE;
  // The result is ignored: Space is used up and cleared even when the cell is read-only or the
  // change is refused.
  Toggle(col, row);
  *vcKey = 0;
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Sort arrow

void CUGSortArrowType::OnDraw(CDC* dc, RECT* rect, int, long, CUGCell* cell, int, int) {
  DrawBackground(dc, *rect, cell->GetBackColor());
  CRect text(*rect);
  // The room is kept even without an arrow, so the text does not shift when a sort direction
  // appears or goes.
  text.right -= kArrowRoom;
  DrawCellText(dc, text, cell->GetText(), cell->GetAlignment(), cell->GetTextColor());
  const long style = cell->GetCellTypeEx();
  if (!(style & (UGCT_SORTARROWUP | UGCT_SORTARROWDOWN))) return;
  const CRect area(rect->right - kArrowRoom - 1, rect->top, rect->right - 1, rect->bottom);
  // Up wins if both style bits are set.
  orv::grid::DrawArrow(dc, area, (style & UGCT_SORTARROWUP) ? orv::grid::Arrow::Up : orv::grid::Arrow::Down, 4, kShadow);
}

int CUGSortArrowType::AnchoNecesario(CDC* dc, const CUGCell& cell) const {
  return AnchoTexto(dc, cell.GetText()) + kArrowRoom;
}

// ---------------------------------------------------------------------------------------------
// Ellipsis button

void CUGEllipsisType::OnDraw(CDC* dc, RECT* rect, int, long, CUGCell* cell, int, int) {
  const CRect button = DrawTextAndButton(dc, *rect, *cell);
  if (!button.IsRectEmpty()) DrawCellText(dc, button, "...", UG_ALIGNCENTER | UG_ALIGNVCENTER, RGB(0, 0, 0));
}

// 17 is the button at its largest, 16, plus the free pixel ButtonRect leaves at the right.
int CUGEllipsisType::AnchoNecesario(CDC* dc, const CUGCell& cell) const { return AnchoTexto(dc, cell.GetText()) + 17; }

BOOL CUGEllipsisType::OnLClicked(int col, long row, int updn, RECT* rect, POINT* point) {
  if (!m_ctrl || !rect || !point || !ButtonRect(*rect).PtInRect(*point)) return FALSE;
  // The release on the button is taken as well but sends nothing, so one click gives one
  // notification.
  if (updn) m_ctrl->Notify(this, col, row, UGCT_ELLIPSISBUTTONCLICK, 0);
  return TRUE;
}
