// The grid's pop-up menu model.
#include "grid/ugmenu.h"

#include "ui/core/menu.h"
#include "ui/core/wnd.h"

namespace {

// A command or a separator.
CUGMenuItem MakeItem(UINT flags, UINT_PTR id, const char* text) {
  CUGMenuItem item;
  // MF_BYPOSITION tells a call how to read its position argument and is no state of the item; left
  // in, it would come back from GetMenuState, which returns the stored flags whole.
  item.flags = flags & ~MF_BYPOSITION;
  // A separator keeps id 0 and an empty text, even when the caller passed others.
  if (!(flags & MF_SEPARATOR)) {
    item.id = static_cast<UINT>(id);
    item.text = text ? text : "";
  }
  return item;
}

}  // namespace

BOOL CUGMenu::AppendMenu(UINT flags, UINT_PTR id, const char* text) {
  if (flags & MF_POPUP) return FALSE;
  m_items.push_back(MakeItem(flags, id, text));
  return TRUE;
}

CUGMenu* CUGMenu::AppendPopup(const char* text, UINT flags) {
  CUGMenuItem item;
  // MF_SEPARATOR is stripped because FillPopup tests for separators first and would add a
  // separator in place of the sub-menu.
  item.flags = (flags & ~(MF_SEPARATOR | MF_BYPOSITION)) | MF_POPUP;
  item.text = text ? text : "";
  item.popup = std::make_unique<CUGMenu>();
  // Taken before the move, which empties item.popup. The sub-menu lives on the heap, so the
  // pointer stays good when m_items grows, until its item is removed or this menu goes away.
  CUGMenu* sub = item.popup.get();
  m_items.push_back(std::move(item));
  return sub;
}

// Walks depth first: a sub-menu is searched before the items that follow it, so of two equal ids
// the first in that order wins. Separators and sub-menus never match, which keeps a search for id
// 0 from stopping at them. On success *owner is the menu that directly holds the item and *index
// its place there; on failure both are left as they were.
bool CUGMenu::Locate(UINT id, CUGMenu** owner, std::size_t* index) {
  for (std::size_t i = 0; i < m_items.size(); ++i) {
    CUGMenuItem& it = m_items[i];
    if (!it.IsSeparator() && !it.IsPopup() && it.id == id) {
      *owner = this;
      *index = i;
      return true;
    }
    if (it.popup && it.popup->Locate(id, owner, index)) return true;
  }
  return false;
}

BOOL CUGMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, const char* text) {
  if (flags & MF_POPUP) return FALSE;
  CUGMenuItem item = MakeItem(flags, id, text);
  if (flags & MF_BYPOSITION) {
    // A position past the end is cut to the end: position 9 in a menu of 3 items inserts at 3,
    // which appends.
    const std::size_t at = std::min<std::size_t>(position, m_items.size());
    m_items.insert(m_items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
    return TRUE;
  }
  CUGMenu* owner = nullptr;
  std::size_t index = 0;
  // With no such id the item goes to the end of this menu and the call still succeeds.
  if (!Locate(position, &owner, &index)) {
    m_items.push_back(std::move(item));
    return TRUE;
  }
  owner->m_items.insert(owner->m_items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
  return TRUE;
}

BOOL CUGMenu::DeleteMenu(UINT idOrPosition, UINT flags) {
  if (flags & MF_BYPOSITION) {
    // Unlike InsertMenu, a position past the end is refused here, not cut.
    if (idOrPosition >= m_items.size()) return FALSE;
    m_items.erase(m_items.begin() + idOrPosition);
    return TRUE;
  }
  CUGMenu* owner = nullptr;
  std::size_t index = 0;
  if (!Locate(idOrPosition, &owner, &index)) return FALSE;
  owner->m_items.erase(owner->m_items.begin() + static_cast<std::ptrdiff_t>(index));
  return TRUE;
}

CUGMenuItem* CUGMenu::Find(UINT idOrPosition, UINT flags) {
  // A position counts in this menu alone; sub-menus are entered for ids only. The result points
  // into m_items, so an insertion or removal there can invalidate it.
  if (flags & MF_BYPOSITION) return idOrPosition < m_items.size() ? &m_items[idOrPosition] : nullptr;
  CUGMenu* owner = nullptr;
  std::size_t index = 0;
  return Locate(idOrPosition, &owner, &index) ? &owner->m_items[index] : nullptr;
}

const CUGMenuItem* CUGMenu::Find(UINT idOrPosition, UINT flags) const {
  return const_cast<CUGMenu*>(this)->Find(idOrPosition, flags);
}

UINT CUGMenu::CheckMenuItem(UINT idOrPosition, UINT check) {
  // One argument carries both the way to look the item up and its new state, as in MF_BYPOSITION |
  // MF_CHECKED.
  CUGMenuItem* it = Find(idOrPosition, check);
  if (!it) return static_cast<UINT>(-1);
  const UINT before = it->flags & MF_CHECKED;
  if (check & MF_CHECKED) it->flags |= MF_CHECKED; else it->flags &= ~MF_CHECKED;
  return before;
}

UINT CUGMenu::EnableMenuItem(UINT idOrPosition, UINT enable) {
  CUGMenuItem* it = Find(idOrPosition, enable);
  if (!it) return static_cast<UINT>(-1);
  const UINT before = it->flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are cleared first, so the new state replaces the old one, and an argument with
  // neither bit enables the item.
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return before;
}

UINT CUGMenu::GetMenuState(UINT idOrPosition, UINT flags) const {
  const CUGMenuItem* it = Find(idOrPosition, flags);
  return it ? it->flags : static_cast<UINT>(-1);
}

UINT CUGMenu::GetMenuItemID(int position) const {
  const CUGMenuItem* it = Item(position);
  if (!it) return static_cast<UINT>(-1);
  return it->IsSeparator() || it->IsPopup() ? 0 : it->id;
}

CString CUGMenu::GetMenuString(int position) const {
  const CUGMenuItem* it = Item(position);
  return it ? it->text : CString();
}

CUGMenu* CUGMenu::GetSubMenu(int position) const {
  const CUGMenuItem* it = Item(position);
  return it ? it->popup.get() : nullptr;
}

const CUGMenuItem* CUGMenu::Item(int position) const {
  if (position < 0 || static_cast<std::size_t>(position) >= m_items.size()) return nullptr;
  return &m_items[static_cast<std::size_t>(position)];
}

const CUGMenuItem* CUGMenu::FindCommand(UINT id) const { return Find(id, MF_BYCOMMAND); }

void CUGMenu::FillPopup(CMenu& menu) const {
  for (const CUGMenuItem& it : m_items) {
    const UINT state = it.flags & (MF_GRAYED | MF_DISABLED | MF_CHECKED);
    if (it.IsSeparator()) {
      menu.AppendMenu(MF_SEPARATOR);
    } else if (it.IsPopup()) {
      CMenu sub;
      sub.CreatePopupMenu();
      // Filled before the Detach below, after which sub no longer holds the menu handle.
      it.popup->FillPopup(sub);
      // The menu takes the sub-menu over.
      menu.AppendMenu(MF_POPUP | state, reinterpret_cast<UINT_PTR>(sub.Detach()), it.text);
    } else {
      menu.AppendMenu(MF_STRING | state, it.id, it.text);
    }
  }
}

UINT CUGMenu::Track(POINT screenPoint, CWnd* owner) const {
  if (!owner || !owner->GetSafeHwnd() || m_items.empty()) return 0;
  CMenu menu;
  if (!menu.CreatePopupMenu()) return 0;
  FillPopup(menu);
  // TPM_RETURNCMD makes the call return the chosen id instead of sending the owner a command
  // message.
  return static_cast<UINT>(
      menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, screenPoint.x, screenPoint.y, owner));
}
