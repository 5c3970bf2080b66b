/*
 * Keeps a combo box, or a list with arrows, working as a tool-bar button. The button object holds
 * the lasting state: items, selection, text, range and position. The child windows are mirrors,
 * destroyed and rebuilt whenever the parent window changes and refilled from that state. Changes
 * made in code go to the members first and then to the window if there is one, while changes made
 * by the user come back through NotifyCommand and OnWindowScroll. The spin button extends the
 * combo button and gives up a strip at its right edge to the arrows.
 */
#include "ui/toolbarkit/tbcombo.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "ui/gdi/dc.h"
#include "ui/docview/frame.h"

#include <algorithm>

namespace {

// Used when the constructor gets a width of 0 or less, and when an archive holds 0.
constexpr int kDefaultWidth = 150;
// The creation height of a drop-down combo box includes its opened list, not just the closed
// field.
constexpr int kDropHeight = 200;
// Limit for the item count read from an archive, tested before memory is reserved for the items.
constexpr int kMaxItems = 100000;

// Not an owner. NotifyCommand sets it and the destructor clears it, so that GetByCmd cannot return
// a destroyed button.
CBCGToolbarComboBoxButton* g_lastUsed = nullptr;

}  // namespace

IMPLEMENT_SERIAL(CBCGToolbarComboBoxButton, CBCGToolbarButton, VERSIONABLE_SCHEMA | 1)

CBCGToolbarComboBoxButton::CBCGToolbarComboBoxButton() = default;

CBCGToolbarComboBoxButton::CBCGToolbarComboBoxButton(UINT uiID, int iImage, DWORD dwStyle, int iWidth)
    : CBCGToolbarButton(uiID, iImage), m_dwStyle(dwStyle), m_iWidth(iWidth > 0 ? iWidth : kDefaultWidth) {}

CBCGToolbarComboBoxButton::~CBCGToolbarComboBoxButton() {
  if (g_lastUsed == this) g_lastUsed = nullptr;
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) m_pWndCombo->DestroyWindow();
}

// The source's window is not taken over; this button's own window, if it has one, is refilled at
// the end. A source that is not a combo button contributes just the base part. Pictures are shared
// with the source, not duplicated.
void CBCGToolbarComboBoxButton::CopyFrom(const CBCGToolbarButton& src) {
  CBCGToolbarButton::CopyFrom(src);
  const auto* c = dynamic_cast<const CBCGToolbarComboBoxButton*>(&src);
  if (!c) return;
  m_items = c->m_items;
  m_iSelIndex = c->m_iSelIndex;
  m_strEdit = c->GetText();
  m_dwStyle = c->m_dwStyle;
  m_iWidth = c->m_iWidth;
  FillWindow();
}

// Reading must follow the order of writing: style, width, count, text and data pairs, selection,
// text. Pictures are not written, so loaded items have none. Loading goes into locals first, so an
// exception while reading leaves this class's members as they were.
void CBCGToolbarComboBoxButton::Serialize(CArchive& ar) {
  CBCGToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<UINT>(m_dwStyle) << m_iWidth << static_cast<int>(m_items.size());
    // Data is written as unsigned long long so that the record does not depend on the pointer
    // size.
    for (const Item& item : m_items) ar << item.text << static_cast<unsigned long long>(item.data);
    ar << m_iSelIndex << CString(GetText());
    return;
  }
  UINT style = 0;
  int width = 0, count = 0;
  ar >> style >> width >> count;
  // This has to come before the vector is sized: a count of 100000 passes, 100001 or -1 throws.
  if (count < 0 || count > kMaxItems || width < 0 || width > 4096)
    AfxThrowArchiveException(CArchiveException::badIndex);
  std::vector<Item> items(static_cast<std::size_t>(count));
  for (Item& item : items) {
    unsigned long long data = 0;
    ar >> item.text >> data;
    item.data = static_cast<DWORD_PTR>(data);
  }
  int selected = -1;
  CString text;
  ar >> selected >> text;
  m_dwStyle = style;
  m_iWidth = width > 0 ? width : kDefaultWidth;
  m_items = std::move(items);
  // A stored selection that fits no item becomes -1; with 3 items, 0 to 2 are kept and 3 is
  // dropped.
  m_iSelIndex = selected >= 0 && selected < count ? selected : -1;
  m_strEdit = text;
  FillWindow();
}

// ---- items

INT_PTR CBCGToolbarComboBoxButton::AddItem(const char* lpszItem, DWORD_PTR dwData) {
  m_items.push_back(Item{lpszItem ? lpszItem : "", dwData, nullptr});
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) {
    const int at = m_pWndCombo->AddString(m_items.back().text);
    if (at >= 0) m_pWndCombo->SetItemData(at, dwData);
  }
  return static_cast<INT_PTR>(m_items.size()) - 1;
}

const char* CBCGToolbarComboBoxButton::GetItem(int iIndex) const {
  // A negative index means the selected item. With nothing selected it stays -1 and the next test
  // returns null.
  if (iIndex < 0) iIndex = m_iSelIndex;
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<std::size_t>(iIndex)].text.GetString();
}

DWORD_PTR CBCGToolbarComboBoxButton::GetItemData(int iIndex) const {
  if (iIndex < 0) iIndex = m_iSelIndex;
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return 0;
  return m_items[static_cast<std::size_t>(iIndex)].data;
}

BOOL CBCGToolbarComboBoxButton::SetItemImage(int iIndex, std::shared_ptr<CBitmap> pBitmap) {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return FALSE;
  Item& item = m_items[static_cast<std::size_t>(iIndex)];
  // The button's share keeps the bitmap alive while the window holds its bare handle. After the
  // move pBitmap is empty, so the handle below must come from item.picture.
  item.picture = std::move(pBitmap);
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd())
    m_pWndCombo->SetItemBitmap(iIndex, item.picture ? static_cast<HBITMAP>(*item.picture) : nullptr);
  return TRUE;
}

CBitmap* CBCGToolbarComboBoxButton::GetItemImage(int iIndex) const {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return nullptr;
  return m_items[static_cast<std::size_t>(iIndex)].picture.get();
}

BOOL CBCGToolbarComboBoxButton::DeleteItem(int iIndex) {
  if (iIndex < 0 || iIndex >= static_cast<int>(m_items.size())) return FALSE;
  m_items.erase(m_items.begin() + iIndex);
  // The selection stays with its item. If item 4 is selected, deleting 2 makes it 3, deleting 4
  // makes it -1 and deleting 6 leaves it alone.
  if (m_iSelIndex == iIndex)
    m_iSelIndex = -1;
  else if (m_iSelIndex > iIndex)
    --m_iSelIndex;
  FillWindow();
  return TRUE;
}

void CBCGToolbarComboBoxButton::RemoveAllItems() {
  m_items.clear();
  m_iSelIndex = -1;
  FillWindow();
}

int CBCGToolbarComboBoxButton::FindItem(const char* lpszText) const {
  for (std::size_t i = 0; lpszText && i < m_items.size(); ++i) {
    if (m_items[i].text.CompareNoCase(lpszText) == 0) return static_cast<int>(i);
  }
  return -1;
}

// ---- selection

BOOL CBCGToolbarComboBoxButton::SelectItem(int iIndex, BOOL bNotify) {
  // -1 is accepted and means no selection; -2 or an index equal to the item count is refused
  // before anything changes.
  if (iIndex < -1 || iIndex >= static_cast<int>(m_items.size())) return FALSE;
  m_iSelIndex = iIndex;
  if (iIndex >= 0) m_strEdit = m_items[static_cast<std::size_t>(iIndex)].text;
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) m_pWndCombo->SetCurSel(iIndex);
  // A combo box does not notify its parent of a selection set by code, so the message is sent
  // here. It goes out last, when the members and the window already hold the new selection,
  // because the handler may read them. Deselecting sends nothing.
  if (bNotify && iIndex >= 0) {
    if (CBCGToolBar* bar = GetParentBar(); bar && bar->GetSafeHwnd()) {
      if (CWnd* target = bar->GetCommandTarget())
        target->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nID), static_cast<WORD>(CBN_SELENDOK)),
                            reinterpret_cast<LPARAM>(GetHwnd()));
    }
  }
  return TRUE;
}

BOOL CBCGToolbarComboBoxButton::SelectItem(DWORD_PTR dwData) {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    // The cast selects the index overload instead of this one. When several items carry the same
    // data, the first is taken.
    if (m_items[i].data == dwData) return SelectItem(static_cast<int>(i));
  }
  return FALSE;
}

BOOL CBCGToolbarComboBoxButton::SelectItem(const char* lpszText) {
  const int i = FindItem(lpszText);
  return i >= 0 ? SelectItem(i) : FALSE;
}

const char* CBCGToolbarComboBoxButton::GetText() const {
  // The low two bits hold the combo box's kind as a number (simple 1, drop-down 2, drop-down list
  // 3), so they are masked and compared. Testing with & alone would also match the first two
  // kinds.
  if ((m_dwStyle & 3) == CBS_DROPDOWNLIST) {
    const char* item = GetItem(-1);
    return item ? item : "";
  }
  return m_strEdit.GetString();
}

void CBCGToolbarComboBoxButton::SetText(const char* lpszText) {
  m_strEdit = lpszText ? lpszText : "";
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) m_pWndCombo->SetWindowText(m_strEdit);
}

BOOL CBCGToolbarComboBoxButton::IsDroppedDown() const {
  return m_pWndCombo && m_pWndCombo->GetSafeHwnd() && m_pWndCombo->GetDroppedState();
}

HWND CBCGToolbarComboBoxButton::GetHwnd() { return m_pWndCombo ? m_pWndCombo->GetSafeHwnd() : nullptr; }

CBCGToolbarComboBoxButton* CBCGToolbarComboBoxButton::GetByCmd(UINT uiCmd, BOOL bIsFocus) {
  CBCGToolbarComboBoxButton* first = nullptr;
  bool lastAlive = false;
  // One pass looks for the focused combo box, the first combo box and the last used one.
  // g_lastUsed may belong to a different command, so it is returned only if it turns up among this
  // command's buttons.
  for (CBCGToolbarButton* b : CBCGToolBar::FindButtonsByCmd(uiCmd)) {
    auto* combo = dynamic_cast<CBCGToolbarComboBoxButton*>(b);
    if (!combo) continue;
    if (bIsFocus && combo->GetHwnd() && ::GetFocus() == combo->GetHwnd()) return combo;
    if (!first) first = combo;
    lastAlive = lastAlive || combo == g_lastUsed;
  }
  if (bIsFocus) return nullptr;
  return lastAlive ? g_lastUsed : first;
}

// ---- the bar's side

BOOL CBCGToolbarComboBoxButton::NotifyCommand(int /*iNotifyCode*/) {
  if (!m_pWndCombo || !m_pWndCombo->GetSafeHwnd()) return FALSE;
  g_lastUsed = this;
  // The window is the source here and the members follow it. In an editable box the selection can
  // be -1 while the typed text is still kept.
  m_iSelIndex = m_pWndCombo->GetCurSel();
  if (m_iSelIndex >= static_cast<int>(m_items.size())) m_iSelIndex = -1;
  if ((m_dwStyle & 3) != CBS_DROPDOWNLIST)
    m_pWndCombo->GetWindowText(m_strEdit);
  else if (m_iSelIndex >= 0)
    m_strEdit = m_items[static_cast<std::size_t>(m_iSelIndex)].text;
  return TRUE;
}

bool CBCGToolbarComboBoxButton::InHorizontalBar() const {
  const CBCGToolBar* bar = GetParentBar();
  return bar && bar->IsHorizontal();
}

// Rebuilds the window's content from the members. It returns at once without a window, so callers
// may change items at any time.
void CBCGToolbarComboBoxButton::FillWindow() {
  if (!m_pWndCombo || !m_pWndCombo->GetSafeHwnd()) return;
  m_pWndCombo->ResetContent();
  for (const Item& item : m_items) {
    const int at = m_pWndCombo->AddString(item.text);
    if (at < 0) continue;
    m_pWndCombo->SetItemData(at, item.data);
    if (item.picture) m_pWndCombo->SetItemBitmap(at, *item.picture);
  }
  // Selection first, text second: selecting an item overwrites the edit field, so typed text has
  // to be put back afterwards.
  m_pWndCombo->SetCurSel(m_iSelIndex);
  if ((m_dwStyle & 3) != CBS_DROPDOWNLIST) m_pWndCombo->SetWindowText(m_strEdit);
}

CSize CBCGToolbarComboBoxButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  if (!bHorz) return CBCGToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
  int height = sizeDefault.cy;
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) {
    CRect r;
    m_pWndCombo->GetWindowRect(&r);
    // Leaves one pixel above and below the box: a box 23 high asks for 25, even if the default
    // height is 22.
    height = std::max(height, static_cast<int>(r.Height()) + 2);
  }
  return CSize(m_iWidth, height);
}

void CBCGToolbarComboBoxButton::OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz,
                                       BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder,
                                       BOOL bGrayDisabledButtons) {
  // Along the top or bottom the combo box shows itself.
  if (bHorz && m_pWndCombo && m_pWndCombo->GetSafeHwnd()) return;
  CBCGToolbarButton::OnDraw(pDC, rect, pImages, bHorz, bCustomizeMode, bHighlight, bDrawBorder, bGrayDisabledButtons);
}

void CBCGToolbarComboBoxButton::OnChangeParentWnd(CWnd* pWndParent) {
  CBCGToolbarButton::OnChangeParentWnd(pWndParent);
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) {
    // Typed text would be lost with the old window; it is saved here and FillWindow writes it into
    // the new one.
    m_pWndCombo->GetWindowText(m_strEdit);
    m_pWndCombo->DestroyWindow();
  }
  m_pWndCombo.reset();
  if (!pWndParent || !pWndParent->GetSafeHwnd()) return;
  m_pWndCombo = std::make_unique<CComboBox>();
  // WS_VISIBLE is removed so that the box stays hidden until OnMove has given it a place.
  const DWORD style = WS_CHILD | WS_VSCROLL | WS_TABSTOP | CBS_AUTOHSCROLL | (m_dwStyle & ~(WS_VISIBLE | WS_CHILD));
  if (!m_pWndCombo->Create(style, CRect(0, 0, m_iWidth, kDropHeight), pWndParent, m_nID)) {
    m_pWndCombo.reset();
    return;
  }
  m_pWndCombo->SetFont(static_cast<HFONT__*>(GetStockObject(DEFAULT_GUI_FONT)));
  FillWindow();
  OnMove();
}

// Also decides visibility: outside a horizontal bar, with an empty rectangle or with the hidden
// style, the window is hidden.
void CBCGToolbarComboBoxButton::OnMove() {
  if (!m_pWndCombo || !m_pWndCombo->GetSafeHwnd()) return;
  if (!InHorizontalBar() || m_rect.IsRectEmpty() || (m_nStyle & TBBS_HIDDEN)) {
    m_pWndCombo->ShowWindow(SW_HIDE);
    return;
  }
  CRect r;
  m_pWndCombo->GetWindowRect(&r);
  const int height = r.Height();
  // Keeps the window's height and centres it: a box 22 high in a rectangle 30 high with top 10
  // goes to 14.
  m_pWndCombo->MoveWindow(m_rect.left, m_rect.top + (m_rect.Height() - height) / 2, m_rect.Width(), height);
  m_pWndCombo->ShowWindow(SW_SHOWNOACTIVATE);
}

void CBCGToolbarComboBoxButton::OnShow(BOOL bShow) {
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) {
    if (bShow)
      OnMove();
    else
      m_pWndCombo->ShowWindow(SW_HIDE);
  }
}

void CBCGToolbarComboBoxButton::OnEnable(BOOL bEnable) {
  if (m_pWndCombo && m_pWndCombo->GetSafeHwnd()) m_pWndCombo->EnableWindow(bEnable);
}

// ---------------------------------------------------------------------------------------------
// Spin buttons

namespace {
constexpr int kSpinWidth = 16;
}  // namespace

IMPLEMENT_SERIAL(CBCGToolbarSpinButton, CBCGToolbarComboBoxButton, VERSIONABLE_SCHEMA | 1)

CBCGToolbarSpinButton::CBCGToolbarSpinButton() = default;

CBCGToolbarSpinButton::CBCGToolbarSpinButton(UINT uiID, int iImage, int iWidth)
    : CBCGToolbarComboBoxButton(uiID, iImage, CBS_DROPDOWNLIST, iWidth) {}

CBCGToolbarSpinButton::~CBCGToolbarSpinButton() {
  if (m_pWndSpin && m_pWndSpin->GetSafeHwnd()) m_pWndSpin->DestroyWindow();
}

void CBCGToolbarSpinButton::CopyFrom(const CBCGToolbarButton& src) {
  CBCGToolbarComboBoxButton::CopyFrom(src);
  if (const auto* s = dynamic_cast<const CBCGToolbarSpinButton*>(&src)) {
    m_nLower = s->m_nLower;
    m_nUpper = s->m_nUpper;
    m_nPos = s->m_nPos;
  }
}

void CBCGToolbarSpinButton::Serialize(CArchive& ar) {
  CBCGToolbarComboBoxButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_nLower << m_nUpper << m_nPos;
    return;
  }
  int lower = 0, upper = 0, pos = 0;
  ar >> lower >> upper >> pos;
  // The range must be set before the position. SetPos limits its value to the current range, and
  // in a new button with range 0 to 0 a loaded 5 would become 0.
  SetRange(lower, upper);
  SetPos(pos);
}

void CBCGToolbarSpinButton::SetRange(int nLower, int nUpper) {
  m_nLower = nLower;
  m_nUpper = nUpper;
  if (m_pWndSpin && m_pWndSpin->GetSafeHwnd()) m_pWndSpin->SetRange32(nLower, nUpper);
  // Brings the position into the new range: at 8, a change to 0..5 gives 5.
  SetPos(m_nPos);
}

void CBCGToolbarSpinButton::GetRange(int& nLower, int& nUpper) const {
  nLower = m_nLower;
  nUpper = m_nUpper;
}

void CBCGToolbarSpinButton::SetPos(int nPos) {
  // The lower bound may be the larger number, and std::clamp needs its bounds in order, hence min
  // and max. With range 10 to 0, position 12 becomes 10.
  m_nPos = std::clamp(nPos, std::min(m_nLower, m_nUpper), std::max(m_nLower, m_nUpper));
  if (m_pWndSpin && m_pWndSpin->GetSafeHwnd()) m_pWndSpin->SetPos32(m_nPos);
}

// FALSE tells the caller that the scroll came from another window. The position is read from the
// control, so the message's own value is not used.
BOOL CBCGToolbarSpinButton::OnWindowScroll(HWND hwnd, UINT nSBCode, int /*nPos*/) {
  if (!m_pWndSpin || hwnd != m_pWndSpin->GetSafeHwnd()) return FALSE;
  if (nSBCode == SB_ENDSCROLL) return TRUE;
  const int pos = m_pWndSpin->GetPos32();
  // No command is sent when the position did not move, as when the arrow is pressed at the end of
  // the range.
  if (pos == m_nPos) return TRUE;
  m_nPos = pos;
  if (CBCGToolBar* bar = GetParentBar()) {
    if (CWnd* target = bar->GetCommandTarget())
      target->PostMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(m_nID), 0), 0);
  }
  return TRUE;
}

void CBCGToolbarSpinButton::OnChangeParentWnd(CWnd* pWndParent) {
  if (m_pWndSpin && m_pWndSpin->GetSafeHwnd()) m_pWndSpin->DestroyWindow();
  m_pWndSpin.reset();
  // The base class ends by calling OnMove, which reaches the spin version while m_pWndSpin is
  // still null and so places just the combo box. That is why OnMove runs again at the end.
  CBCGToolbarComboBoxButton::OnChangeParentWnd(pWndParent);
  if (!pWndParent || !pWndParent->GetSafeHwnd()) return;
  m_pWndSpin = std::make_unique<CSpinButtonCtrl>();
  if (!m_pWndSpin->Create(WS_CHILD | UDS_ARROWKEYS, CRect(0, 0, kSpinWidth, 22), pWndParent, 0)) {
    m_pWndSpin.reset();
    return;
  }
  m_pWndSpin->SetRange32(m_nLower, m_nUpper);
  m_pWndSpin->SetPos32(m_nPos);
  OnMove();
}

void CBCGToolbarSpinButton::OnMove() {
  CBCGToolbarComboBoxButton::OnMove();
  CComboBox* combo = GetComboBox();
  if (!m_pWndSpin || !m_pWndSpin->GetSafeHwnd() || !combo) return;
  // The base OnMove has just shown or hidden the combo box; its style tells which, and the arrows
  // follow.
  if (!(combo->GetStyle() & WS_VISIBLE)) {
    m_pWndSpin->ShowWindow(SW_HIDE);
    return;
  }
  CRect r;
  combo->GetWindowRect(&r);
  const int height = r.Height();
  const int top = m_rect.top + (m_rect.Height() - height) / 2;
  // With a rectangle from 10 to 110 the list takes 10 to 94 and the arrows 94 to 110. The max
  // keeps the width from going negative in a rectangle narrower than the arrows.
  combo->MoveWindow(m_rect.left, top, std::max(0, m_rect.Width() - kSpinWidth), height);
  m_pWndSpin->MoveWindow(m_rect.right - kSpinWidth, top, kSpinWidth, height);
  m_pWndSpin->ShowWindow(SW_SHOWNOACTIVATE);
}

void CBCGToolbarSpinButton::OnShow(BOOL bShow) {
  CBCGToolbarComboBoxButton::OnShow(bShow);
  if (m_pWndSpin && m_pWndSpin->GetSafeHwnd() && !bShow)
    m_pWndSpin->ShowWindow(SW_HIDE);
  else if (bShow)
    OnMove();
}

void CBCGToolbarSpinButton::OnEnable(BOOL bEnable) {
  CBCGToolbarComboBoxButton::OnEnable(bEnable);
  if (m_pWndSpin && m_pWndSpin->GetSafeHwnd()) m_pWndSpin->EnableWindow(bEnable);
}
