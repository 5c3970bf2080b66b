/*
 * Implements a tool bar that keeps its own button list, lays it out, paints it and turns mouse
 * input into commands for its owner. Changes that affect geometry go through ButtonsChanged, which
 * raises a version number; EnsureLayout compares that number, the styles and the client size with
 * those of the last layout and recomputes the rectangles when one differs. Painting, hit testing
 * and tool tips work from those rectangles. The hot, pressed and dropped buttons are held as
 * indexes, so they are reset whenever buttons are inserted or removed. A press captures the mouse,
 * and the command is posted on release over the same button.
 */
#include "ui/controls/toolbarctrl.h"

#include "ui/gdi/dc.h"
#include "ui/docview/frame.h"
#include "ui/gdi/gdi.h"
#include "ui/core/menu.h"
#include "ui/toolbarkit/toolbar.h"

#include <algorithm>
#include <cstdint>

namespace {

// Width of a separator whose image field gives none.
constexpr int kSeparator = 8;
// Width of the arrow part, added at the right of a button that has one.
constexpr int kArrow = 12;
// Room kept on each side of a button's text.
constexpr int kTextPadding = 6;
constexpr UINT_PTR kLeaveTimer = 0xB0B1;
// The colour AddBitmap treats as transparent in the pictures it is given.
constexpr COLORREF kButtonFaceGrey = RGB(192, 192, 192);

// A text's size in the bars' font.
CSize MeasureText(const CString& text) {
  // A memory device context allows measuring before the bar has a window. The old font is selected
  // back before the context goes away.
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CGdiObject* old = dc.SelectStockObject(DEFAULT_GUI_FONT);
  const CSize size = dc.GetTextExtent(text);
  dc.SelectObject(old);
  return size;
}

// The small arrow of a drop-down button, centred on (cx, cy).
void DrawDropArrow(CDC* pDC, int cx, int cy, COLORREF colour) {
  // Three rows, 5, 3 and 1 pixels wide, each starting one pixel further right, form a triangle
  // pointing down.
  for (int k = 0; k < 3; ++k) pDC->FillSolidRect(cx - 2 + k, cy - 1 + k, 5 - 2 * k, 1, colour);
}

}  // namespace

IMPLEMENT_DYNAMIC(CToolBarCtrl, CControlBar)

CToolBarCtrl::CToolBarCtrl() {
  // With no borders the buttons start at the very edge of the client area, after the gripper if
  // there is one.
  m_cxLeftBorder = 0;
  m_cxRightBorder = 0;
  m_cyTopBorder = 0;
  m_cyBottomBorder = 0;
}

CToolBarCtrl::~CToolBarCtrl() = default;

// Fails unless the parent already has a window. WS_CHILD is added whatever the caller passes, and
// the control bar style starts at 0, so the bar counts as aligned to no edge until that style is
// set.
BOOL CToolBarCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  if (!pParentWnd || !pParentWnd->GetSafeHwnd()) return FALSE;
  m_dwStyle = 0;
  return CWnd::CreateEx(0, nullptr, nullptr, dwStyle | WS_CHILD, rect, pParentWnd, nID);
}

int CToolBarCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CControlBar::OnCreate(lpCreateStruct) == -1) return -1;
  // Buttons may have been added before the window existed; they are counted and laid out now that
  // there is a client area.
  m_nCount = GetButtonCount();
  EnsureLayout();
  return 0;
}

void CToolBarCtrl::OnDestroy() {
  KillTimer(kLeaveTimer);
  if (m_tips.GetSafeHwnd()) m_tips.DestroyWindow();
  // The tools went with the tip window, so the count returns to 0 and the list is marked for
  // rebuilding, should the bar get a window again.
  m_tipTools = 0;
  m_tipsStale = true;
  m_iHot = m_iPressed = m_iDropped = -1;
  CControlBar::OnDestroy();
}

// ---- buttons

namespace {
// The field holds either a pointer or a small number. 0, -1 and values up to 0xFFFF are taken as
// no text; anything else must point to a zero-terminated string, which is copied.
CString TextOf(INT_PTR iString) {
  const auto v = static_cast<std::uintptr_t>(iString);
  if (iString == 0 || iString == -1 || v <= 0xFFFF) return CString();
  return CString(reinterpret_cast<const char*>(iString));
}
}  // namespace

BOOL CToolBarCtrl::AddButtons(int nNumButtons, LPCTBBUTTON lpButtons) {
  return InsertButtons(GetButtonCount(), nNumButtons, lpButtons);
}

BOOL CToolBarCtrl::InsertButton(int nIndex, LPCTBBUTTON lpButton) { return InsertButtons(nIndex, 1, lpButton); }

// Works without a window too, as the layout then waits. An index past the end appends: inserting
// at 10 in a bar of 3 buttons puts the new ones at 3. A negative index or count, or a null array
// with a count above 0, fails and changes nothing.
BOOL CToolBarCtrl::InsertButtons(int nIndex, int nNumButtons, LPCTBBUTTON lpButtons) {
  if (nIndex < 0 || nNumButtons < 0 || (nNumButtons > 0 && !lpButtons)) return FALSE;
  std::vector<Button> added(static_cast<std::size_t>(nNumButtons));
  for (std::size_t k = 0; k < added.size(); ++k) {
    const TBBUTTON& from = lpButtons[k];
    Button& b = added[k];
    b.image = from.iBitmap;
    b.id = static_cast<UINT>(from.idCommand);
    b.state = from.fsState;
    b.style = from.fsStyle;
    b.data = from.dwData;
    b.text = TextOf(from.iString);
  }
  const std::size_t at = std::min(static_cast<std::size_t>(nIndex), m_buttons.size());
  m_buttons.insert(m_buttons.begin() + static_cast<std::ptrdiff_t>(at), added.begin(), added.end());
  // These indexes may now point at other buttons, so they are dropped rather than adjusted.
  m_iHot = m_iPressed = m_iDropped = -1;
  ButtonsChanged();
  return TRUE;
}

void CToolBarCtrl::RemoveAllButtons() {
  m_buttons.clear();
  m_iHot = m_iPressed = m_iDropped = -1;
  ButtonsChanged();
}

// The buttons after the deleted one move down by one index.
BOOL CToolBarCtrl::DeleteButton(int nIndex) {
  if (nIndex < 0 || nIndex >= GetButtonCount()) return FALSE;
  m_buttons.erase(m_buttons.begin() + nIndex);
  m_iHot = m_iPressed = m_iDropped = -1;
  ButtonsChanged();
  return TRUE;
}

// The text is not handed back: iString stays zero from the reset of the structure.
BOOL CToolBarCtrl::GetButton(int nIndex, LPTBBUTTON lpButton) const {
  const Button* b = ButtonAt(nIndex);
  if (!b || !lpButton) return FALSE;
  *lpButton = TBBUTTON{};
  lpButton->iBitmap = b->image;
  lpButton->idCommand = static_cast<int>(b->id);
  lpButton->fsState = b->ShownState();
  lpButton->fsStyle = b->style;
  lpButton->dwData = b->data;
  return TRUE;
}

// The first button with the identifier wins when several share it. The result is -1 when there is
// none, which ButtonAt turns into null.
int CToolBarCtrl::CommandToIndex(UINT nID) const {
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    if (m_buttons[i].id == nID) return static_cast<int>(i);
  }
  return -1;
}

// Brings the layout up to date first, so the rectangle and the wrap flag of the button returned
// are current. An index out of range gives null, which lets callers pass on -1 from a failed
// search. The pointer holds only until the button list changes.
CToolBarCtrl::Button* CToolBarCtrl::ButtonAt(int nIndex) {
  EnsureLayout();
  if (nIndex < 0 || nIndex >= GetButtonCount()) return nullptr;
  return &m_buttons[static_cast<std::size_t>(nIndex)];
}

// Shares the lookup above. The cast is needed only to call it, and the result is const again.
const CToolBarCtrl::Button* CToolBarCtrl::ButtonAt(int nIndex) const {
  return const_cast<CToolBarCtrl*>(this)->ButtonAt(nIndex);
}

BOOL CToolBarCtrl::GetItemRect(int nIndex, LPRECT lpRect) const {
  const Button* b = ButtonAt(nIndex);
  if (!b || !lpRect) return FALSE;
  *lpRect = b->rect;
  return TRUE;
}

BOOL CToolBarCtrl::GetRect(int nID, LPRECT lpRect) const {
  return GetItemRect(CommandToIndex(static_cast<UINT>(nID)), lpRect);
}

// The point is in client coordinates. Hidden buttons and separators are passed over, so a hit is a
// button that can be shown hot or pressed, though it may be disabled.
int CToolBarCtrl::HitTest(LPPOINT ppt) const {
  if (!ppt) return -1;
  EnsureLayout();
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    const Button& b = m_buttons[i];
    if (!b.IsHidden() && !b.IsSeparator() && b.rect.PtInRect(*ppt)) return static_cast<int>(i);
  }
  return -1;
}

// ---- state

BOOL CToolBarCtrl::ChangeState(int nID, BYTE bits, BOOL bOn) {
  const int i = CommandToIndex(static_cast<UINT>(nID));
  if (i < 0) return FALSE;
  Button& b = m_buttons[static_cast<std::size_t>(i)];
  // Sets or clears just the given bits and leaves the others as they were.
  const BYTE next = bOn ? static_cast<BYTE>(b.state | bits) : static_cast<BYTE>(b.state & ~bits);
  if (next == b.state) return TRUE;
  b.state = next;
  // Hiding or wrapping moves other buttons and needs a new layout; the remaining bits change only
  // the look of this one.
  if (bits & (TBSTATE_HIDDEN | TBSTATE_WRAP))
    ButtonsChanged();
  else
    RedrawButton(i);
  // A disabled button must not stay hot, or its prompt would remain.
  if (i == m_iHot && !b.IsEnabled()) SetHot(-1);
  return TRUE;
}

BOOL CToolBarCtrl::EnableButton(int nID, BOOL bEnable) { return ChangeState(nID, TBSTATE_ENABLED, bEnable); }
BOOL CToolBarCtrl::CheckButton(int nID, BOOL bCheck) { return ChangeState(nID, TBSTATE_CHECKED, bCheck); }
BOOL CToolBarCtrl::PressButton(int nID, BOOL bPress) { return ChangeState(nID, TBSTATE_PRESSED, bPress); }
BOOL CToolBarCtrl::HideButton(int nID, BOOL bHide) { return ChangeState(nID, TBSTATE_HIDDEN, bHide); }
namespace {
// GetState returns -1 for an unknown identifier, and -1 has every bit set, so the sign has to be
// tested before the bit.
BOOL HasState(int state, BYTE bit) { return state >= 0 && (state & bit) ? TRUE : FALSE; }
}  // namespace

BOOL CToolBarCtrl::IsButtonEnabled(int nID) const { return HasState(GetState(nID), TBSTATE_ENABLED); }
BOOL CToolBarCtrl::IsButtonChecked(int nID) const { return HasState(GetState(nID), TBSTATE_CHECKED); }
BOOL CToolBarCtrl::IsButtonPressed(int nID) const { return HasState(GetState(nID), TBSTATE_PRESSED); }
BOOL CToolBarCtrl::IsButtonHidden(int nID) const { return HasState(GetState(nID), TBSTATE_HIDDEN); }

int CToolBarCtrl::GetState(int nID) const {
  const Button* b = ButtonAt(CommandToIndex(static_cast<UINT>(nID)));
  return b ? b->ShownState() : -1;
}

// Replaces the whole state instead of single bits, so any flag not in nState is cleared. The bar
// is laid out again, since the hidden or wrap flag may be among those changed.
BOOL CToolBarCtrl::SetState(int nID, UINT nState) {
  const int i = CommandToIndex(static_cast<UINT>(nID));
  if (i < 0) return FALSE;
  m_buttons[static_cast<std::size_t>(i)].state = static_cast<BYTE>(nState);
  if (i == m_iHot && !(nState & TBSTATE_ENABLED)) m_iHot = -1;
  ButtonsChanged();
  return TRUE;
}

// ---- sizes and pictures

BOOL CToolBarCtrl::SetButtonSize(CSize size) {
  if (size.cx <= 0 || size.cy <= 0) return FALSE;
  m_sizeButton = size;
  ButtonsChanged();
  return TRUE;
}

DWORD CToolBarCtrl::GetButtonSize() const {
  // Width in the low word, height in the high word.
  return MAKELONG(static_cast<WORD>(m_sizeButton.cx), static_cast<WORD>(m_sizeButton.cy));
}

BOOL CToolBarCtrl::SetBitmapSize(CSize size) {
  if (size.cx <= 0 || size.cy <= 0) return FALSE;
  m_sizeImage = size;
  ButtonsChanged();
  return TRUE;
}

// 0 stands for no limit at either end. A maximum below the minimum is refused unless it is 0.
BOOL CToolBarCtrl::SetButtonWidth(int cxMin, int cxMax) {
  if (cxMin < 0 || cxMax < 0 || (cxMax > 0 && cxMax < cxMin)) return FALSE;
  m_cxMin = cxMin;
  m_cxMax = cxMax;
  ButtonsChanged();
  return TRUE;
}

CImageList* CToolBarCtrl::SetImageList(CImageList* pImageList) {
  // The previous object is looked up before its handle is overwritten.
  CImageList* previous = CImageList::FromHandlePermanent(m_hImages);
  m_hImages = pImageList ? pImageList->GetSafeHandle() : nullptr;
  const CSize size = orv::ImageListSize(m_hImages);
  // The list's picture size replaces the one set before; a null or empty list leaves the old size
  // in place.
  if (size.cx > 0 && size.cy > 0) m_sizeImage = size;
  ButtonsChanged();
  return previous;
}

CImageList* CToolBarCtrl::SetHotImageList(CImageList* pImageList) {
  CImageList* previous = CImageList::FromHandlePermanent(m_hHotImages);
  m_hHotImages = pImageList ? pImageList->GetSafeHandle() : nullptr;
  // A repaint is enough, as the hot pictures take no part in the layout.
  if (GetSafeHwnd()) Invalidate();
  return previous;
}

int CToolBarCtrl::AddBitmap(int /*nNumButtons*/, CBitmap* pBitmap) {
  if (!pBitmap) return -1;
  // The bar's own list is created at the first bitmap, and again when the picture size has changed
  // since, because a list holds pictures of a single size.
  if (!m_ownImages.GetSafeHandle() || m_ownImages.GetImageSize() != m_sizeImage) {
    if (!m_ownImages.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_MASK | ILC_COLOR32, 0, 0)) return -1;
  }
  const int first = m_ownImages.Add(pBitmap, kButtonFaceGrey);
  if (GetSafeHwnd()) Invalidate();
  return first;
}

// A list set by the program takes precedence over the bitmaps added to the bar.
HIMAGELIST CToolBarCtrl::NormalImages() const { return m_hImages ? m_hImages : m_ownImages.GetSafeHandle(); }

DWORD CToolBarCtrl::SetExtendedStyle(DWORD dwExStyle) {
  const DWORD previous = m_dwExStyle;
  m_dwExStyle = dwExStyle;
  // The extended style decides whether arrows are drawn and so how wide the buttons are.
  ButtonsChanged();
  return previous;
}

// Null until mouse input has first called for tips, since RelayToTips creates the window.
CToolTipCtrl* CToolBarCtrl::GetToolTips() const { return m_tips.GetSafeHwnd() ? &m_tips : nullptr; }

// ---- layout

CRect CToolBarCtrl::InsideRect(const CRect& client, BOOL bHorz) const {
  CRect r = client;
  CalcInsideRect(r, bHorz);
  if (bHorz)
    r.left += GripperSize();
  else
    r.top += GripperSize();
  return r;
}

int CToolBarCtrl::TextHeight() const { return MeasureText("Ag").cy; }

// A whole drop-down button has its arrow in any case, a plain drop-down button only while the
// extended style asks for arrows.
bool CToolBarCtrl::HasArrow(const Button& b) const {
  return (b.style & BTNS_WHOLEDROPDOWN) || ((b.style & BTNS_DROPDOWN) && (m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS));
}

bool CToolBarCtrl::DropsDown(const Button& b, CPoint point) const {
  if (b.style & BTNS_WHOLEDROPDOWN) return true;
  if (!(b.style & BTNS_DROPDOWN)) return false;
  // Without drawn arrows the entire button drops down. With them only the arrow part does: for a
  // right edge at 60, x from 48 on.
  return !(m_dwExStyle & TBSTYLE_EX_DRAWDDARROWS) || point.x >= b.rect.right - kArrow;
}

int CToolBarCtrl::ButtonWidth(const Button& b) const {
  // For a separator the image field is a width, not a picture number.
  if (b.IsSeparator()) return b.image > 0 ? b.image : kSeparator;
  int width = m_sizeButton.cx;
  if (!b.text.IsEmpty()) {
    const int text = MeasureText(orv::MenuDisplayText(b.text)).cx;
    if (GetSafeHwnd() && (GetStyle() & TBSTYLE_LIST)) {
      const int picture = b.image >= 0 ? m_sizeImage.cx + 4 : 0;
      // With a picture 16 wide and a text of 30 in list style this needs 20 + 30 + 12 = 62.
      width = std::max(width, picture + text + 2 * kTextPadding);
    } else {
      width = std::max(width, text + 2 * kTextPadding);
    }
  }
  if (m_cxMin > 0) width = std::max(width, m_cxMin);
  if (m_cxMax > 0) width = std::min(width, m_cxMax);
  // The arrow comes on top of the limits: a maximum of 60 still gives a button of 72 with its
  // arrow.
  return width + (HasArrow(b) ? kArrow : 0);
}

// One height for the whole bar: a single button with text makes them all taller. In list style the
// text stands beside the picture and needs only its own height plus padding; otherwise it goes
// below and its height plus 2 is added.
int CToolBarCtrl::ButtonHeight() const {
  const bool list = GetSafeHwnd() && (GetStyle() & TBSTYLE_LIST);
  const bool text = std::any_of(m_buttons.begin(), m_buttons.end(), [](const Button& b) { return !b.text.IsEmpty(); });
  if (!text) return m_sizeButton.cy;
  return list ? std::max(static_cast<int>(m_sizeButton.cy), TextHeight() + kTextPadding)
              : m_sizeButton.cy + TextHeight() + 2;
}

// Computes rectangles, row ends and total extent without storing anything in the bar, so
// CalcFixedLayout can ask for an orientation other than the current one. A first pass finds where
// the rows end, a second places the buttons. Hidden buttons keep an empty rectangle and take no
// room.
CToolBarCtrl::Arrangement CToolBarCtrl::Arrange(Flow flow, const CRect& inside) const {
  const std::size_t n = m_buttons.size();
  Arrangement a;
  a.rects.assign(n, CRect(0, 0, 0, 0));
  a.wraps.assign(n, false);
  std::vector<int> widths(n, 0);
  int widest = 0;
  for (std::size_t i = 0; i < n; ++i) {
    widths[i] = ButtonWidth(m_buttons[i]);
    if (!m_buttons[i].IsSeparator() && !m_buttons[i].IsHidden()) widest = std::max(widest, widths[i]);
  }
  // Where rows end: asked for, or where the next item does not fit.
  if (flow == Flow::Wrap) {
    int x = inside.left;
    int previous = -1;
    for (std::size_t i = 0; i < n; ++i) {
      const Button& b = m_buttons[i];
      if (b.IsHidden()) continue;
      // In a row from 0 to 60 with buttons of 24, the third would reach 72, so the second ends the
      // row. The first item of a row is not tested, which gives a button wider than the row a row
      // to itself.
      if (previous >= 0 && x + widths[i] > inside.right) {
        x = inside.left;
        if (b.IsSeparator()) {  // the separator becomes the gap between the rows
          a.wraps[i] = true;
          // No item precedes the next one on its new row, so that one is placed without a second
          // break.
          previous = -1;
          continue;
        }
        // If the item before is a separator, it gets the mark and becomes the gap, instead of
        // trailing at the end of the row.
        a.wraps[static_cast<std::size_t>(previous)] = true;
      }
      x += widths[i];
      previous = static_cast<int>(i);
    }
  } else {
    // In a plain row the width is ignored and only buttons whose state asks for it end a row.
    for (std::size_t i = 0; i < n; ++i) a.wraps[i] = !m_buttons[i].IsHidden() && (m_buttons[i].state & TBSTATE_WRAP);
  }
  const int height = ButtonHeight();
  int x = inside.left, y = inside.top;
  int right = inside.left, bottom = inside.top;
  for (std::size_t i = 0; i < n; ++i) {
    const Button& b = m_buttons[i];
    if (b.IsHidden()) continue;
    CRect& r = a.rects[i];
    if (b.IsSeparator() && a.wraps[i]) {
      // A row still open is closed by the separator, which then lies below it; at the start of a
      // row it lies right at y. Its width setting now serves as its height, and it spans at least
      // the widest button.
      const int top = x > inside.left ? y + height : y;
      r = CRect(inside.left, top, std::max(x, inside.left + widest), top + widths[i]);
      y = r.bottom;
      x = inside.left;
    } else {
      r = CRect(x, y, x + widths[i], y + height);
      x = r.right;
      if (a.wraps[i]) {
        y += height;
        x = inside.left;
      }
    }
    right = std::max(right, static_cast<int>(r.right));
    bottom = std::max(bottom, static_cast<int>(r.bottom));
  }
  // Measured from the rectangles themselves, so a wrap after the last button adds no empty row.
  a.extent = CSize(right - inside.left, bottom - inside.top);
  return a;
}

void CToolBarCtrl::EnsureLayout() const {
  // Stops a call that comes back here while a layout is running.
  if (m_laying) return;
  CRect client(0, 0, 0, 0);
  DWORD style = 0;
  if (GetSafeHwnd()) {
    GetClientRect(&client);
    style = GetStyle() & (TBSTYLE_WRAPABLE | TBSTYLE_LIST);
  }
  // These four values are all that is compared, so a change to anything else the layout depends on
  // has to raise m_version.
  if (m_laidVersion == m_version && m_laidStyle == style && m_laidBarStyle == m_dwStyle &&
      m_laidClient == client.Size())
    return;
  m_laying = true;
  // Along a left or right edge the buttons stand in a column; a wrapable bar along no edge
  // flows into rows as wide as the window.
  const bool vertical = (m_dwStyle & CBRS_ORIENT_VERT) != 0;
  const bool flows = vertical || ((style & TBSTYLE_WRAPABLE) && !(m_dwStyle & CBRS_ORIENT_HORZ));
  CRect inside = InsideRect(client, vertical ? FALSE : TRUE);
  // With no width every item after the first overflows, which puts the buttons in a column.
  if (vertical) inside.right = inside.left;
  const Arrangement a = Arrange(flows ? Flow::Wrap : Flow::Row, inside);
  for (std::size_t i = 0; i < m_buttons.size(); ++i) {
    m_buttons[i].rect = a.rects[i];
    m_buttons[i].wrap = a.wraps[i];
  }
  m_laidVersion = m_version;
  m_laidStyle = style;
  m_laidBarStyle = m_dwStyle;
  m_laidClient = client.Size();
  // The tools hold the old rectangles.
  m_tipsStale = true;
  m_laying = false;
}

CSize CToolBarCtrl::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // The empty rectangle has no width, so a vertical bar comes out as a column, just as in
  // EnsureLayout.
  const Arrangement a = Arrange(bHorz ? Flow::Row : Flow::Wrap, CRect(0, 0, 0, 0));
  CSize size = a.extent;
  // Keeps room for at least one button, even when the bar has none to show.
  if (bHorz)
    size.cy = std::max(static_cast<int>(size.cy), ButtonHeight());
  else
    size.cx = std::max(static_cast<int>(size.cx), static_cast<int>(m_sizeButton.cx));
  return OuterSize(size, bStretch, bHorz);
}

void CToolBarCtrl::ButtonsChanged() {
  ++m_version;
  m_tipsStale = true;
  m_nCount = GetButtonCount();
  // Without a window the raised version is enough: the next EnsureLayout sees it.
  if (!GetSafeHwnd()) return;
  EnsureLayout();
  Invalidate();
  // A bar its frame lays out asks for a new layout when its size changed.
  if (m_pDockSite && GetParent() == m_pDockSite && (m_dwStyle & CBRS_ALIGN_ANY)) {
    const BOOL horz = (m_dwStyle & CBRS_ORIENT_VERT) ? FALSE : TRUE;
    const CSize size = CalcFixedLayout(FALSE, horz);
    if (size != m_sizeLast) {
      // Stored before the frame is asked, so that a further change with the same size does not ask
      // again. For a hidden bar the size is noted but no new layout is requested.
      m_sizeLast = size;
      if (orv::IsShown(this)) m_pDockSite->RecalcLayout();
    }
  }
}

void CToolBarCtrl::OnSize(UINT nType, int cx, int cy) {
  CControlBar::OnSize(nType, cx, cy);
  EnsureLayout();
}

// Left empty, so the frame's command updating does not touch the buttons; their states come from
// the program's calls and the mouse.
void CToolBarCtrl::OnUpdateCmdUI(CFrameWnd* /*pTarget*/, BOOL /*bDisableIfNoHndler*/) {}

// ---- drawing

BOOL CToolBarCtrl::OnEraseBkgnd(CDC* pDC) {
  CRect r;
  GetClientRect(&r);
  pDC->FillSolidRect(&r, GetSysColor(COLOR_BTNFACE));
  // Tells the system that the background is done.
  return TRUE;
}

void CToolBarCtrl::RedrawButton(int nIndex) {
  // Indexes out of range are ignored, which lets SetHot pass -1 for no button.
  if (!GetSafeHwnd() || nIndex < 0 || nIndex >= GetButtonCount()) return;
  const CRect r = m_buttons[static_cast<std::size_t>(nIndex)].rect;
  if (!r.IsRectEmpty()) InvalidateRect(&r, TRUE);
}

void CToolBarCtrl::DoPaint(CDC* pDC) {
  EnsureLayout();
  CRect client;
  GetClientRect(&client);
  CRect rest = client;
  DrawBorders(pDC, rest);
  // The gripper is drawn 2 pixels short of its room, leaving a gap before the first button.
  if (GripperSize()) {
    const BOOL horz = (m_dwStyle & CBRS_ORIENT_VERT) ? FALSE : TRUE;
    CRect grip = client;
    CalcInsideRect(grip, horz);
    if (horz)
      grip.right = grip.left + GripperSize() - 2;
    else
      grip.bottom = grip.top + GripperSize() - 2;
    orv::DrawGripper(pDC, grip, horz);
  }
  for (int i = 0; i < GetButtonCount(); ++i) DrawButton(pDC, i);
}

void CToolBarCtrl::DrawButton(CDC* pDC, int nIndex) const {
  const Button& b = m_buttons[static_cast<std::size_t>(nIndex)];
  if (b.IsHidden() || b.rect.IsRectEmpty()) return;
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  if (b.IsSeparator()) {
    const CPoint c = b.rect.CenterPoint();
    // A separator that ends a row is a horizontal line between rows, any other a vertical line
    // between buttons; both are etched, 2 pixels thick.
    if (b.wrap)
      pDC->Draw3dRect(b.rect.left + 2, c.y - 1, b.rect.Width() - 4, 2, shadow, light);
    else
      pDC->Draw3dRect(c.x - 1, b.rect.top + 2, 2, b.rect.Height() - 4, shadow, light);
    return;
  }
  const bool flat = (GetStyle() & TBSTYLE_FLAT) != 0;
  const bool enabled = b.IsEnabled();
  const bool hot = nIndex == m_iHot && enabled;
  const bool pressed = (b.state & TBSTATE_PRESSED) != 0;
  const bool checked = (b.state & TBSTATE_CHECKED) != 0;
  CRect body = b.rect;
  CRect arrow(0, 0, 0, 0);
  if (HasArrow(b)) {
    arrow = body;
    arrow.left = body.right - kArrow;
    body.right = arrow.left;
  }
  // A split button has two faces, body and arrow, each with its own edge. A whole drop-down button
  // has one edge around both.
  const bool split = HasArrow(b) && !(b.style & BTNS_WHOLEDROPDOWN);
  const CRect face = split ? body : b.rect;
  if (checked && !pressed) {
    // A checked button gets a face halfway to white, 192 becoming 223 in each part, except while
    // it is hot. Dark over light edges make it look sunken.
    if (!hot) {
      CRect inner = face;
      inner.DeflateRect(1, 1);
      const COLORREF f = GetSysColor(COLOR_BTNFACE);
      pDC->FillSolidRect(&inner, RGB((GetRValue(f) + 255) / 2, (GetGValue(f) + 255) / 2, (GetBValue(f) + 255) / 2));
    }
    pDC->Draw3dRect(&face, shadow, light);
  } else if (pressed) {
    pDC->Draw3dRect(&face, shadow, light);
  } else if (!flat || hot) {
    pDC->Draw3dRect(&face, light, shadow);
  }
  if (!arrow.IsRectEmpty()) {
    if (split) {
      if (nIndex == m_iDropped)
        pDC->Draw3dRect(&arrow, shadow, light);
      else if (!flat || hot)
        pDC->Draw3dRect(&arrow, light, shadow);
    }
    const CPoint c = arrow.CenterPoint();
    DrawDropArrow(pDC, c.x, c.y, enabled ? GetSysColor(COLOR_BTNTEXT) : shadow);
  }
  // The picture (hot, normal or greyed) and the text.
  const int shift = pressed || checked ? 1 : 0;
  body.OffsetRect(shift, shift);
  QImage picture;
  if (hot) picture = orv::ImageListPicture(m_hHotImages, b.image);
  // Falls back to the normal picture when the hot list has none for this button.
  if (picture.isNull()) picture = orv::ImageListPicture(NormalImages(), b.image);
  if (!enabled) picture = orv::GreyedPicture(picture);
  const CString text = orv::MenuDisplayText(b.text);
  const bool list = (GetStyle() & TBSTYLE_LIST) != 0;
  const int textHeight = text.IsEmpty() ? 0 : TextHeight();
  CRect textRect = body;
  if (!picture.isNull()) {
    int x = body.left + (body.Width() - picture.width()) / 2;
    int y = body.top + (body.Height() - picture.height()) / 2;
    if (!text.IsEmpty() && list) {
      x = body.left + kTextPadding / 2;
      textRect.left = x + picture.width() + 4;
    } else if (!text.IsEmpty()) {
      // Picture and text are centred as one block: in a height of 40 with a picture of 16 and a
      // text of 13 the picture starts at 4 and the text at 22.
      y = body.top + (body.Height() - picture.height() - textHeight - 2) / 2;
      textRect.top = y + picture.height() + 2;
    }
    pDC->DrawImage(x, y, picture);
  }
  if (!text.IsEmpty()) {
    CGdiObject* old = pDC->SelectStockObject(DEFAULT_GUI_FONT);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(enabled ? GetSysColor(COLOR_BTNTEXT) : GetSysColor(COLOR_GRAYTEXT));
    const UINT align = list && !picture.isNull() ? DT_LEFT : DT_CENTER;
    pDC->DrawText(text, &textRect, align | DT_SINGLELINE | (picture.isNull() || list ? DT_VCENTER : DT_TOP));
    pDC->SelectObject(old);
  }
}

// ---- mouse

CWnd* CToolBarCtrl::NotifyTarget() const { return GetOwner(); }

// Redraws both the old and the new hot button and updates the prompt, with identifier 0 when none
// is hot. The timer runs only while a button is hot, because no mouse move reaches the bar once
// the mouse has gone elsewhere.
void CToolBarCtrl::SetHot(int iHot) {
  if (iHot == m_iHot) return;
  const int old = m_iHot;
  m_iHot = iHot;
  RedrawButton(old);
  RedrawButton(m_iHot);
  if (!GetSafeHwnd()) return;
  const Button* hot = ButtonAt(m_iHot);
  ShowFlyByPrompt(hot ? hot->id : 0);
  if (m_iHot >= 0)
    SetTimer(kLeaveTimer, 100);
  else
    KillTimer(kLeaveTimer);
}

void CToolBarCtrl::OnMouseMove(UINT nFlags, CPoint point) {
  CControlBar::OnMouseMove(nFlags, point);
  RelayToTips(WM_MOUSEMOVE, point);
  const int hit = HitTest(&point);
  // While a button is held no other becomes hot. Sliding off it clears the pressed look but keeps
  // m_iPressed, so sliding back shows it pressed again.
  if (m_iPressed >= 0) {  // the pressed button shows pressed while the mouse stays on it
    Button* b = ButtonAt(m_iPressed);
    if (!b) return;
    const BYTE state = hit == m_iPressed ? static_cast<BYTE>(b->state | TBSTATE_PRESSED)
                                         : static_cast<BYTE>(b->state & ~TBSTATE_PRESSED);
    if (state != b->state) {
      b->state = state;
      RedrawButton(m_iPressed);
    }
    return;
  }
  const Button* b = ButtonAt(hit);
  SetHot(b && b->IsEnabled() ? hit : -1);
}

void CToolBarCtrl::OnLButtonDown(UINT nFlags, CPoint point) {
  CControlBar::OnLButtonDown(nFlags, point);
  RelayToTips(WM_LBUTTONDOWN, point);
  const int hit = HitTest(&point);
  Button* b = ButtonAt(hit);
  if (!b || !b->IsEnabled()) return;
  // A drop-down opens on the press itself and takes no capture, so the release that follows does
  // not count as a click.
  if (DropsDown(*b, point)) {
    DropDown(hit);
    return;
  }
  m_iPressed = hit;
  b->state |= TBSTATE_PRESSED;
  RedrawButton(hit);
  // Without the capture a release outside the bar would not arrive, and the button would stay
  // pressed.
  SetCapture();
}

void CToolBarCtrl::OnLButtonUp(UINT nFlags, CPoint point) {
  CControlBar::OnLButtonUp(nFlags, point);
  const int pressed = m_iPressed;
  if (pressed < 0) return;
  // Cleared before the capture is released, so that OnCaptureChanged finds no press left to
  // cancel.
  m_iPressed = -1;
  Button* b = ButtonAt(pressed);
  const bool over = HitTest(&point) == pressed;
  if (b) {
    b->state &= static_cast<BYTE>(~TBSTATE_PRESSED);
    RedrawButton(pressed);
  }
  if (GetCapture() == this) ReleaseCapture();
  // Released elsewhere, or on a button disabled in the meantime, the press has no effect.
  if (b && over && b->IsEnabled()) Click(pressed);
}

// Another window took the capture: the press is cancelled and no command is sent.
void CToolBarCtrl::OnCaptureChanged(CWnd* pWnd) {
  if (pWnd != this && m_iPressed >= 0) {
    if (Button* b = ButtonAt(m_iPressed)) b->state &= static_cast<BYTE>(~TBSTATE_PRESSED);
    RedrawButton(m_iPressed);
    m_iPressed = -1;
  }
  CControlBar::OnCaptureChanged(pWnd);
}

void CToolBarCtrl::OnTimer(UINT_PTR nIDEvent) {
  if (nIDEvent != kLeaveTimer) {
    CControlBar::OnTimer(nIDEvent);
    return;
  }
  // The hot button goes cold once the mouse left the bar.
  if (CursorOutside() && m_iPressed < 0) SetHot(-1);
}

void CToolBarCtrl::Click(int nIndex) {
  Button& b = m_buttons[static_cast<std::size_t>(nIndex)];
  if (b.style & TBSTYLE_CHECK) {
    // The group style consists of several bits, check among them, so all have to be compared;
    // testing for any one would also match a plain check button.
    if ((b.style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP) {
      // The buttons of a check group around this one: only this one stays checked.
      auto inGroup = [this](int i) {
        return i >= 0 && i < GetButtonCount() &&
               (m_buttons[static_cast<std::size_t>(i)].style & TBSTYLE_CHECKGROUP) == TBSTYLE_CHECKGROUP;
      };
      // The group is the unbroken run of such buttons: with members at 3, 4 and 5 and a separator
      // on either side, a click on 4 gives first 3 and last 5.
      int first = nIndex, last = nIndex;
      while (inGroup(first - 1)) --first;
      while (inGroup(last + 1)) ++last;
      for (int i = first; i <= last; ++i) {
        m_buttons[static_cast<std::size_t>(i)].state &= static_cast<BYTE>(~TBSTATE_CHECKED);
        RedrawButton(i);
      }
      // A click on the member already checked leaves it checked, whereas a plain check button
      // toggles.
      b.state |= TBSTATE_CHECKED;
    } else {
      b.state ^= TBSTATE_CHECKED;
    }
    RedrawButton(nIndex);
  }
  // Posted rather than sent, so the command runs after the mouse handling here has finished and
  // may freely change the buttons.
  if (CWnd* target = NotifyTarget())
    target->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(b.id), BN_CLICKED), 0);
}

// Notifies the owner and waits for its answer, keeping the button pressed in the meantime.
void CToolBarCtrl::DropDown(int nIndex) {
  m_iDropped = nIndex;
  m_buttons[static_cast<std::size_t>(nIndex)].state |= TBSTATE_PRESSED;
  RedrawButton(nIndex);
  NMTOOLBAR nm{};
  nm.hdr.hwndFrom = m_hWnd;
  nm.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  nm.hdr.code = TBN_DROPDOWN;
  GetButton(nIndex, &nm.tbButton);
  nm.iItem = nm.tbButton.idCommand;
  nm.rcButton = m_buttons[static_cast<std::size_t>(nIndex)].rect;
  // Kept in a local because the owner may destroy the bar while answering; in that case no member
  // may be touched afterwards.
  const HWND self = m_hWnd;
  // The owner answers while the button shows pressed (it may track a menu under it).
  if (CWnd* target = NotifyTarget()) target->SendMessage(WM_NOTIFY, nm.hdr.idFrom, reinterpret_cast<LPARAM>(&nm));
  if (!::IsWindow(self)) return;
  m_iDropped = -1;
  // Looked up again by index, since the owner may have changed the button list.
  if (Button* b = ButtonAt(nIndex)) b->state &= static_cast<BYTE>(~TBSTATE_PRESSED);
  RedrawButton(nIndex);
}

// ---- tool tips

bool CToolBarCtrl::TipsWanted() const { return (GetStyle() & TBSTYLE_TOOLTIPS) || (m_dwStyle & CBRS_TOOLTIPS); }

// Creates the tip window on first use and, when the layout has changed, registers every visible
// button anew before passing the mouse message on.
void CToolBarCtrl::RelayToTips(UINT message, CPoint point) {
  if (!TipsWanted()) {
    if (m_tips.GetSafeHwnd()) m_tips.Pop();
    return;
  }
  if (!m_tips.GetSafeHwnd() && !m_tips.Create(this)) return;
  EnsureLayout();
  if (m_tipsStale) {
    // Tool identifiers are the button index plus 1, so 1 to m_tipTools covers the previous set.
    for (int k = 1; k <= m_tipTools; ++k) m_tips.DelTool(this, static_cast<UINT_PTR>(k));
    m_tipTools = GetButtonCount();
    for (int i = 0; i < m_tipTools; ++i) {
      const Button& b = m_buttons[static_cast<std::size_t>(i)];
      if (b.IsSeparator() || b.IsHidden()) continue;
      CString tip = orv::CommandToolTip(b.id);
      // A command without a tip of its own shows the button's text.
      if (tip.IsEmpty()) tip = orv::MenuDisplayText(b.text);
      m_tips.AddTool(this, tip.GetString(), &b.rect, static_cast<UINT_PTR>(i + 1));
    }
    m_tipsStale = false;
  }
  // Rebuilt from the client point; the low 16 bits of each coordinate are kept, as in a real mouse
  // message.
  MSG msg{m_hWnd, message, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y)), 0, {}};
  m_tips.RelayEvent(&msg);
}
