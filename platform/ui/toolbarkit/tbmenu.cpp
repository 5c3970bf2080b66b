/*
 * Translates between Windows menus and tool bar buttons, and runs pop-ups and the frame's menu bar
 * on top of that. Menu buttons and pop-up bars hold deep copies of menus, so that each owner can
 * destroy its own. CBCGMenuBar is the exception: its buttons only mirror the items of the frame's
 * menu, index by index, and the sub-menu is fetched from the frame when it opens. OnUpdateCmdUI
 * rebuilds the mirror when the menu has changed.
 */
#include "ui/toolbarkit/tbmenu.h"

#include "base/archive.h"
#include "base/exceptions.h"
#include "ui/gdi/dc.h"
#include "ui/docview/frame.h"
#include "ui/gdi/gdi.h"
#include "ui/docview/mdi.h"

#include <algorithm>

namespace {

// The item bits that survive copying and loading. The kind of item (pop-up, separator or text) is
// decided anew at each AppendMenu, so bitmap and owner-drawn bits are not passed on.
constexpr UINT kKeptItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBREAK | MF_MENUBARBREAK |
                                MF_RIGHTJUSTIFY | MF_DEFAULT | MF_RADIOCHECK;
// Limits for menus read from an archive, where count and nesting come from the data.
constexpr int kMaxMenuDepth = 16;
constexpr int kMaxMenuItems = 4096;

CString ItemText(HMENU menu, int index) {
  CString text;
  CMenu::FromHandle(menu)->GetMenuString(static_cast<UINT>(index), text, MF_BYPOSITION);
  return text;
}

// For a pop-up item, GetMenuState puts the number of sub-items in the high byte. Unmasked, a
// pop-up with 8 items would carry 0x0800, which is MF_SEPARATOR.
UINT ItemFlags(HMENU menu, int index) {
  const UINT state = ::GetMenuState(menu, static_cast<UINT>(index), MF_BYPOSITION);
  return ::GetSubMenu(menu, index) ? (state & 0xFF) : state;
}

// A menu's items in an archive: count, then per item flags, id, text and a pop-up's items.
void StoreMenu(CArchive& ar, HMENU menu) {
  const int n = menu ? ::GetMenuItemCount(menu) : 0;
  ar << n;
  for (int i = 0; i < n; ++i) {
    HMENU sub = ::GetSubMenu(menu, i);
    // For a pop-up item GetMenuItemID yields -1; it is written to keep the layout uniform, and
    // LoadMenuItems ignores it.
    ar << (ItemFlags(menu, i) | (sub ? MF_POPUP : 0u)) << ::GetMenuItemID(menu, i) << ItemText(menu, i);
    if (sub) StoreMenu(ar, sub);
  }
}

void LoadMenuItems(CArchive& ar, HMENU menu, int depth) {
  int n = 0;
  ar >> n;
  // The outermost menu has depth 0, so depth 16 is still read and 17 throws; likewise 4096 items
  // pass and 4097 do not.
  if (n < 0 || n > kMaxMenuItems || depth > kMaxMenuDepth) AfxThrowArchiveException(CArchiveException::badIndex);
  for (int i = 0; i < n; ++i) {
    UINT flags = 0, id = 0;
    CString text;
    ar >> flags >> id >> text;
    if (flags & MF_POPUP) {
      // The sub-menu is attached before its items are read, so if a nested read throws, destroying
      // the outermost menu frees it as well.
      HMENU sub = ::CreatePopupMenu();
      ::AppendMenu(menu, MF_POPUP | (flags & kKeptItemFlags), reinterpret_cast<UINT_PTR>(sub), text);
      LoadMenuItems(ar, sub, depth + 1);
    } else if (flags & MF_SEPARATOR) {
      ::AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    } else {
      ::AppendMenu(menu, MF_STRING | (flags & kKeptItemFlags), id, text);
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void orv::AppendMenuCopy(HMENU to, HMENU from) {
  // Sub-menus are copied recursively, not shared, because DestroyMenu on either tree also destroys
  // the sub-menus attached to it. A handle that is no menu adds nothing.
  const int n = IsMenu(from) ? ::GetMenuItemCount(from) : 0;
  for (int i = 0; i < n; ++i) {
    const UINT flags = ItemFlags(from, i);
    if (HMENU sub = ::GetSubMenu(from, i)) {
      ::AppendMenu(to, MF_POPUP | (flags & kKeptItemFlags), reinterpret_cast<UINT_PTR>(CopyPopupMenu(sub)),
                   ItemText(from, i));
    } else if (flags & MF_SEPARATOR) {
      ::AppendMenu(to, MF_SEPARATOR, 0, nullptr);
    } else {
      ::AppendMenu(to, MF_STRING | (flags & kKeptItemFlags), ::GetMenuItemID(from, i), ItemText(from, i));
    }
  }
}

HMENU orv::CopyPopupMenu(HMENU from) {
  HMENU menu = ::CreatePopupMenu();
  AppendMenuCopy(menu, from);
  return menu;
}

// Deletes from the front until nothing is left; DeleteMenu also destroys attached sub-menus. The
// handle itself stays valid, so a menu can be refilled while its frame or parent menu still refers
// to it.
void orv::ClearMenu(HMENU menu) {
  while (IsMenu(menu) && ::GetMenuItemCount(menu) > 0) ::DeleteMenu(menu, 0, MF_BYPOSITION);
}

bool orv::SameMenuItems(HMENU a, HMENU b) {
  // The depth is compared too, as two menus can list the same items in the same order and still
  // nest them differently.
  const auto x = SnapshotMenu(a), y = SnapshotMenu(b);
  if (x.size() != y.size()) return false;
  for (std::size_t i = 0; i < x.size(); ++i) {
    if (x[i].id != y[i].id || x[i].text != y[i].text || x[i].state != y[i].state || x[i].depth != y[i].depth)
      return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Menu buttons

IMPLEMENT_SERIAL(CBCGToolbarMenuButton, CBCGToolbarButton, VERSIONABLE_SCHEMA | 1)

CBCGToolbarMenuButton::CBCGToolbarMenuButton() { m_bText = TRUE; }

CBCGToolbarMenuButton::CBCGToolbarMenuButton(UINT uiID, HMENU hMenu, int iImage, const char* lpszText, BOOL bUserButton)
    : CBCGToolbarButton(uiID, iImage, lpszText, bUserButton) {
  m_bText = TRUE;
  // The button keeps a copy; the caller's menu stays the caller's.
  if (IsMenu(hMenu)) m_hMenu = orv::CopyPopupMenu(hMenu);
}

CBCGToolbarMenuButton::~CBCGToolbarMenuButton() {
  if (m_hMenu) ::DestroyMenu(m_hMenu);
}

// The old menu goes even when src has none, so the button ends up with a copy of src's menu or
// with no menu.
void CBCGToolbarMenuButton::CopyFrom(const CBCGToolbarButton& src) {
  CBCGToolbarButton::CopyFrom(src);
  if (m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  if (const auto* menu = dynamic_cast<const CBCGToolbarMenuButton*>(&src); menu && menu->m_hMenu)
    m_hMenu = orv::CopyPopupMenu(menu->m_hMenu);
}

void CBCGToolbarMenuButton::Serialize(CArchive& ar) {
  CBCGToolbarButton::Serialize(ar);
  if (ar.IsStoring()) {
    ar << (m_hMenu ? 1 : 0);
    if (m_hMenu) StoreMenu(ar, m_hMenu);
    return;
  }
  int hasMenu = 0;
  ar >> hasMenu;
  // The old menu is released before reading, and the new one is stored only when complete: if
  // LoadMenuItems throws, the button is left without a menu rather than with half of one.
  if (m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = nullptr;
  if (!hasMenu) return;
  HMENU menu = ::CreatePopupMenu();
  try {
    LoadMenuItems(ar, menu, 0);
  } catch (...) {
    ::DestroyMenu(menu);
    throw;
  }
  m_hMenu = menu;
}

HMENU CBCGToolbarMenuButton::CreateMenu() const { return m_hMenu ? orv::CopyPopupMenu(m_hMenu) : nullptr; }

CSize CBCGToolbarMenuButton::OnCalculateSize(CDC* pDC, const CSize& sizeDefault, BOOL bHorz) {
  if (IsSeparator() || !pDC) return CBCGToolbarButton::OnCalculateSize(pDC, sizeDefault, bHorz);
  const CSize text = pDC->GetTextExtent(orv::MenuDisplayText(m_strText));
  // The centred text gets 8 pixels on either side. The height is at least the default: with a
  // default of 22, text 13 high gives 22 and text 20 high gives 26.
  return CSize(text.cx + 16, std::max(static_cast<int>(sizeDefault.cy), static_cast<int>(text.cy) + 6));
}

void CBCGToolbarMenuButton::OnDraw(CDC* pDC, const CRect& rect, CBCGToolBarImages* pImages, BOOL bHorz,
                                   BOOL bCustomizeMode, BOOL bHighlight, BOOL bDrawBorder, BOOL bGrayDisabledButtons) {
  const BOOL hot = bHighlight && (IsEnabled() || CBCGMenuBar::IsHighlightDisabledItems());
  DrawFace(pDC, rect, hot, bDrawBorder);
  CRect r = rect;
  if (m_nStyle & TBBS_PRESSED) r.OffsetRect(1, 1);
  CGdiObject* old = pDC->SelectStockObject(DEFAULT_GUI_FONT);
  pDC->SetBkMode(TRANSPARENT);
  COLORREF colour = GetSysColor(COLOR_BTNTEXT);
  if (!IsEnabled() && bGrayDisabledButtons)
    colour = GetSysColor(COLOR_GRAYTEXT);
  else if (hot && CBCGToolBar::GetHotTextColor() != CLR_INVALID)
    colour = CBCGToolBar::GetHotTextColor();
  pDC->SetTextColor(colour);
  CString shown = m_strText;
  // Only the part before a tab is drawn: "Save\tCtrl+S" shows as "Save".
  if (const int tab = shown.Find('\t'); tab >= 0) shown = shown.Left(tab);
  pDC->DrawText(shown, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  pDC->SelectObject(old);
  (void)pImages;
  (void)bHorz;
  (void)bCustomizeMode;
}

// The pop-up gets a copy because Create takes ownership of the handle it is given; m_hMenu stays
// for the next click. Without a menu the click is left to the caller.
BOOL CBCGToolbarMenuButton::OnClick(CWnd* pWnd, BOOL /*bDelay*/) {
  if (!m_hMenu || !pWnd) return FALSE;
  CPoint at(m_rect.left, m_rect.bottom);
  pWnd->ClientToScreen(&at);
  auto* popup = new CBCGPopupMenu;
  popup->Create(pWnd, at.x, at.y, CreateMenu());
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// Pop-up menus

IMPLEMENT_DYNCREATE(CBCGPopupMenuBar, CBCGToolBar)

BOOL CBCGPopupMenuBar::ImportFromMenu(HMENU hMenu, BOOL /*bShowAllCommands*/) {
  RemoveAllButtons();
  if (!IsMenu(hMenu)) return FALSE;
  const int n = ::GetMenuItemCount(hMenu);
  for (int i = 0; i < n; ++i) {
    const UINT flags = ItemFlags(hMenu, i);
    if (flags & MF_SEPARATOR) {
      InsertSeparator();
      continue;
    }
    HMENU sub = ::GetSubMenu(hMenu, i);
    const CString text = ItemText(hMenu, i);
    // A sub-menu's button has id 0 and its own copy of the sub-menu; other items keep their
    // command id.
    CBCGToolbarMenuButton item(sub ? 0 : ::GetMenuItemID(hMenu, i), sub, -1, text);
    if (flags & (MF_GRAYED | MF_DISABLED)) item.m_nStyle |= TBBS_DISABLED;
    if (flags & MF_CHECKED) item.m_nStyle |= TBBS_CHECKED;
    InsertButton(item);
  }
  return TRUE;
}

// Rebuilds hMenu from the buttons, carrying over order, text, ids and the grayed and checked
// states. The buttons own copies of their sub-menus, so hMenu may be the very menu they were
// imported from: clearing it does not touch them.
BOOL CBCGPopupMenuBar::ExportToMenu(HMENU hMenu) const {
  if (!IsMenu(hMenu)) return FALSE;
  orv::ClearMenu(hMenu);
  for (int i = 0; i < GetCount(); ++i) {
    const CBCGToolbarButton* b = GetButton(i);
    if (b->IsSeparator()) {
      ::AppendMenu(hMenu, MF_SEPARATOR, 0, nullptr);
      continue;
    }
    UINT flags = 0;
    if (!b->IsEnabled()) flags |= MF_GRAYED;
    if (b->IsChecked()) flags |= MF_CHECKED;
    const auto* menu = dynamic_cast<const CBCGToolbarMenuButton*>(b);
    if (menu && menu->GetMenu()) {
      ::AppendMenu(hMenu, MF_POPUP | flags, reinterpret_cast<UINT_PTR>(menu->CreateMenu()), b->m_strText);
    } else {
      ::AppendMenu(hMenu, MF_STRING | flags, b->m_nID, b->m_strText);
    }
  }
  return TRUE;
}

IMPLEMENT_DYNAMIC(CBCGPopupMenu, CObject)

BOOL CBCGPopupMenu::s_bMenuShadows = TRUE;

CBCGPopupMenu::CBCGPopupMenu() = default;

CBCGPopupMenu::~CBCGPopupMenu() {
  if (m_bOwnsMenu && m_hMenu) ::DestroyMenu(m_hMenu);
}

// Borrows hMenu: the destructor leaves it alone, and nothing is shown.
void CBCGPopupMenu::Attach(HMENU hMenu, CWnd* pParent) {
  m_hMenu = hMenu;
  m_bOwnsMenu = false;
  m_pParentWnd = pParent;
  m_bar.ImportFromMenu(hMenu);
}

// Takes ownership of hMenu, shown or not, and returns only once the menu has closed. TRUE means
// the menu was tracked, not that something was chosen; m_nChosen holds the choice, 0 for none.
// With m_bAutoDestroy set the object deletes itself here, so the caller must not use it
// afterwards.
BOOL CBCGPopupMenu::Create(CWnd* pWndParent, int x, int y, HMENU hMenu, BOOL /*bLocked*/, BOOL bOwnMessage) {
  if (m_bOwnsMenu && m_hMenu) ::DestroyMenu(m_hMenu);
  m_hMenu = IsMenu(hMenu) ? hMenu : nullptr;
  m_bOwnsMenu = true;
  m_pParentWnd = pWndParent;
  m_nChosen = 0;
  BOOL shown = FALSE;
  if (m_hMenu && pWndParent && pWndParent->GetSafeHwnd()) {
    CWnd* owner = pWndParent;
    // The owner receives the menu's messages as well as the command, so by default the top-level
    // frame gets to prepare the pop-up.
    if (!bOwnMessage) {
      if (CFrameWnd* frame = pWndParent->GetTopLevelFrame()) owner = frame;
    }
    m_bar.ImportFromMenu(m_hMenu);
    // Kept as a handle, since the owner can be destroyed while the menu is open. TPM_RETURNCMD
    // hands the choice back instead of sending it, which lets m_bPostCommand decide.
    const HWND target = owner->GetSafeHwnd();
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        m_hMenu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON | TPM_RETURNCMD, x, y, 0, target, nullptr));
    shown = TRUE;
    m_nChosen = chosen;
    if (chosen && m_bPostCommand && IsWindow(target))
      ::PostMessage(target, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  }
  if (m_bAutoDestroy) delete this;
  return shown;
}

// ---------------------------------------------------------------------------------------------
// The menu bar

IMPLEMENT_DYNCREATE(CBCGMenuBar, CBCGToolBar)

BOOL CBCGMenuBar::s_bShowAllCommands = TRUE;
BOOL CBCGMenuBar::s_bHighlightDisabled = FALSE;

CBCGMenuBar::CBCGMenuBar() { m_bLocked = TRUE; }

CBCGMenuBar::~CBCGMenuBar() = default;

BOOL CBCGMenuBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID) {
  return CreateEx(pParentWnd, TBSTYLE_FLAT, dwStyle, CRect(1, 1, 1, 1), nID);
}

BOOL CBCGMenuBar::CreateEx(CWnd* pParentWnd, DWORD dwCtrlStyle, DWORD dwStyle, CRect rcBorders, UINT nID) {
  return CBCGToolBar::CreateEx(pParentWnd, dwCtrlStyle, dwStyle, rcBorders, nID);
}

CFrameWnd* CBCGMenuBar::MenuFrame() const { return DYNAMIC_DOWNCAST(CFrameWnd, GetParent()); }

int CBCGMenuBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
  if (CBCGToolBar::OnCreate(lpCreateStruct) == -1) return -1;
  if (CFrameWnd* frame = MenuFrame()) {
    // Only the plain bar is hidden; the frame's menu remains the source of this bar's items.
    frame->ShowPlainMenuBar(FALSE);
    CreateFromMenu(frame->GetMenuHandle());
  }
  return 0;
}

void CBCGMenuBar::OnDestroy() {
  m_hMenuShown = nullptr;
  CBCGToolBar::OnDestroy();
}

// Button i must stand for menu item i, separators included, because MenuChanged and
// OpenKeyboardItem use the same index for both. A pop-up item gets id 0 and no menu of its own;
// the id is what later marks it as one to open.
void CBCGMenuBar::CreateFromMenu(HMENU hMenu, BOOL /*bDefaultMenu*/) {
  m_hMenuShown = IsMenu(hMenu) ? hMenu : nullptr;
  for (auto& b : m_buttons) b->OnChangeParentWnd(nullptr);
  m_buttons.clear();
  const int n = m_hMenuShown ? ::GetMenuItemCount(m_hMenuShown) : 0;
  for (int i = 0; i < n; ++i) {
    const UINT flags = ItemFlags(m_hMenuShown, i);
    std::unique_ptr<CBCGToolbarButton> b;
    if (flags & MF_SEPARATOR) {
      b = std::make_unique<CBCGToolbarButton>();
      b->m_nStyle = TBBS_SEPARATOR;
    } else {
      const bool popup = ::GetSubMenu(m_hMenuShown, i) != nullptr;
      b = std::make_unique<CBCGToolbarMenuButton>(popup ? 0 : ::GetMenuItemID(m_hMenuShown, i), nullptr, -1,
                                                  ItemText(m_hMenuShown, i));
      if (flags & (MF_GRAYED | MF_DISABLED)) b->m_nStyle |= TBBS_DISABLED;
    }
    Adopt(b.get());
    m_buttons.push_back(std::move(b));
  }
  // These indices pointed into the old buttons.
  m_iHot = m_iPressed = m_iOpen = -1;
  AdjustLayout();
}

// Compares the mirror with the frame's menu as it is now, since items can be edited without the
// handle changing. The enabled state is compared only for items with id 0. Both sides being true
// there is a mismatch: a grayed menu item against an enabled button.
bool CBCGMenuBar::MenuChanged() const {
  CFrameWnd* frame = MenuFrame();
  HMENU menu = frame ? frame->GetMenuHandle() : nullptr;
  if (menu != m_hMenuShown) return true;
  const int n = menu ? ::GetMenuItemCount(menu) : 0;
  if (n != GetCount()) return true;
  for (int i = 0; i < n; ++i) {
    if (ItemText(menu, i) != GetButton(i)->m_strText) return true;
    const bool disabled = (ItemFlags(menu, i) & (MF_GRAYED | MF_DISABLED)) != 0;
    const auto* b = dynamic_cast<const CBCGToolbarMenuButton*>(GetButton(i));
    if (b && b->m_nID == 0 && disabled == (b->IsEnabled() != 0)) return true;
  }
  return false;
}

bool CBCGMenuBar::ChildMaximized() const { return orv::MaximizedChild(GetParent()) != nullptr; }

CRect CBCGMenuBar::ChildButtonRect(int which) const {
  if (!ChildMaximized()) return CRect();
  CRect client;
  GetClientRect(&client);
  return orv::ChildSysButtonRect(client, which);
}

CSize CBCGMenuBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz) {
  // Docked along the top or bottom, the menu bar takes its whole row.
  return CBCGToolBar::CalcFixedLayout(bHorz ? TRUE : bStretch, bHorz);
}

void CBCGMenuBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) {
  // Rebuilt before the base call, so that it updates the new buttons and not the old ones.
  if (MenuChanged()) {
    CFrameWnd* frame = MenuFrame();
    CreateFromMenu(frame ? frame->GetMenuHandle() : nullptr);
  }
  // The restore and close buttons come with a maximized child and go with it, whatever maximized,
  // restored, closed or replaced it.
  const CMDIChildWnd* zoomed = orv::MaximizedChild(GetParent());
  if (const HWND now = zoomed ? zoomed->GetSafeHwnd() : nullptr; now != m_hChildButtons) {
    m_hChildButtons = now;
    Invalidate();
  }
  CBCGToolBar::OnUpdateCmdUI(pTarget, bDisableIfNoHndler);
}

void CBCGMenuBar::DoPaint(CDC* pDC) {
  CBCGToolBar::DoPaint(pDC);
  if (!ChildMaximized()) return;
  for (int which = 0; which < 2; ++which) orv::DrawChildSysButton(pDC, ChildButtonRect(which), which);
}

void CBCGMenuBar::OnMouseMove(UINT nFlags, CPoint point) {
  // While a menu is open, moving over other buttons must not change the highlight.
  if (m_iOpen >= 0) return;
  CBCGToolBar::OnMouseMove(nFlags, point);
}

void CBCGMenuBar::OnLButtonDown(UINT nFlags, CPoint point) {
  // The child's restore (0) and close (1) buttons lie over the bar, so they are tested before its
  // own buttons. The command is posted, so this handler has finished before the child changes or
  // closes.
  if (CMDIChildWnd* child = orv::MaximizedChild(GetParent())) {
    for (int which = 0; which < 2; ++which) {
      if (ChildButtonRect(which).PtInRect(point)) {
        child->PostMessage(WM_SYSCOMMAND, which == 0 ? SC_RESTORE : SC_CLOSE, 0);
        return;
      }
    }
  }
  const int hit = HitTest(point);
  const CBCGToolbarButton* b = GetButton(hit);
  if (b && !b->IsSeparator() && b->m_nID == 0) {
    OpenItem(hit);  // menus open on the press
    return;
  }
  CBCGToolBar::OnLButtonDown(nFlags, point);
}

void CBCGMenuBar::OnButtonClicked(int iButton) {
  const CBCGToolbarButton* b = GetButton(iButton);
  if (b && b->m_nID == 0) {
    OpenItem(iButton);
    return;
  }
  CBCGToolBar::OnButtonClicked(iButton);
}

void CBCGMenuBar::OpenItem(int iIndex) {
  CBCGToolbarButton* b = GetButton(iIndex);
  if (!b || !b->IsEnabled() || IsCustomizeMode()) return;
  orv::OpenMenuBarItem(*this, iIndex, false);
}

// Separators are included, so an index into the list is also a button index.
std::vector<CString> CBCGMenuBar::KeyboardBarItems() const {
  std::vector<CString> texts;
  for (int i = 0; i < GetCount(); ++i) texts.push_back(GetButton(i)->m_strText);
  return texts;
}

// Repaints just the buttons that lose and gain the selection. An index without a button, such as
// -1, clears it.
void CBCGMenuBar::ShowKeyboardSelection(int index) {
  if (index == m_iKeyboard) return;
  if (const CBCGToolbarButton* old = GetButton(m_iKeyboard); old && GetSafeHwnd()) InvalidateRect(&old->m_rect);
  m_iKeyboard = index;
  if (const CBCGToolbarButton* now = GetButton(m_iKeyboard); now && GetSafeHwnd()) InvalidateRect(&now->m_rect);
}

bool CBCGMenuBar::IsHighlighted(int i) const { return CBCGToolBar::IsHighlighted(i) || i == m_iKeyboard; }

// Works on the frame's current menu, which may have fewer items than the bar until the next
// OnUpdateCmdUI; hence the check against the item count. An item without a sub-menu sends its
// command at once.
orv::MenuExit CBCGMenuBar::OpenKeyboardItem(int iIndex, bool keyboard) {
  CFrameWnd* frame = MenuFrame();
  HMENU menu = frame ? frame->GetMenuHandle() : nullptr;
  CBCGToolbarButton* b = GetButton(iIndex);
  if (!menu || !b || iIndex >= ::GetMenuItemCount(menu) || IsCustomizeMode()) return orv::MenuExit::Closed;
  // A disabled item opens nothing: it stays selected in menu mode.
  if (!b->IsEnabled()) return orv::MenuExit::Escape;
  HMENU sub = ::GetSubMenu(menu, iIndex);
  if (!sub) {
    SendCommand(::GetMenuItemID(menu, iIndex));
    return orv::MenuExit::Chosen;
  }
  SetHot(-1);
  m_iOpen = iIndex;
  m_iPressed = iIndex;
  b->m_nStyle |= TBBS_PRESSED;
  Invalidate();
  // Paints the pressed look now, because the tracking call below returns only after the menu has
  // closed.
  UpdateWindow();
  CRect r = b->m_rect;
  ClientToScreen(&r);
  const HWND self = m_hWnd;
  const orv::MenuExit exit = orv::TrackMenuBarPopup(sub, r.left, r.bottom, frame->GetSafeHwnd(), keyboard);
  if (!IsWindow(self)) return orv::MenuExit::Closed;
  // The button is looked up again because the bar may have been rebuilt meanwhile. CreateFromMenu
  // frees the old buttons and sets m_iOpen to -1, so b could be gone.
  if (CBCGToolbarButton* again = GetButton(m_iOpen)) again->m_nStyle &= ~TBBS_PRESSED;
  m_iOpen = m_iPressed = -1;
  Invalidate();
  return exit;
}
