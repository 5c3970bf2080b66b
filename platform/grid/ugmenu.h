// CUGMenu: the grid's pop-up menu as a list of items: commands with an id and a text, separators
// and sub-menus, each item greyed and checked as the flags say (MF_GRAYED, MF_CHECKED,
// MF_SEPARATOR, MF_POPUP from ui/core/resources.h).
//
// The grid builds the menu afresh each time it opens (OnMenuStart), shows it as a pop-up menu of
// the window layer (Track: CMenu::TrackPopupMenu, through the process's menu driver) and hands
// the chosen id to OnMenuCommand.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "ui/core/resources.h"

#include <memory>
#include <vector>

class CMenu;
class CUGMenu;
class CWnd;

struct CUGMenuItem {
  UINT id = 0;
  CString text;
  UINT flags = MF_STRING;
  std::unique_ptr<CUGMenu> popup;  // MF_POPUP only

  bool IsSeparator() const { return (flags & MF_SEPARATOR) != 0; }
  bool IsPopup() const { return (flags & MF_POPUP) != 0; }
  bool IsGrayed() const { return (flags & (MF_GRAYED | MF_DISABLED)) != 0; }
  bool IsChecked() const { return (flags & MF_CHECKED) != 0; }
};

class CUGMenu {
public:
  CUGMenu() = default;
  CUGMenu(const CUGMenu&) = delete;
  CUGMenu& operator=(const CUGMenu&) = delete;

  // Appends a command (MF_STRING with id and text) or a separator (MF_SEPARATOR). MF_POPUP is
  // refused here: sub-menus are made with AppendPopup.
  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, const char* text = nullptr);
  // Appends a sub-menu and returns it (owned by this menu).
  CUGMenu* AppendPopup(const char* text, UINT flags = MF_STRING);
  // Inserts a command or separator before the item at `position` (MF_BYPOSITION) or before
  // the item with id `position` (MF_BYCOMMAND, searched in sub-menus too); at the end when the
  // position is past the last item.
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, const char* text = nullptr);
  // Removes an item by id (MF_BYCOMMAND, the first found, sub-menus included) or by position.
  BOOL DeleteMenu(UINT idOrPosition, UINT flags = MF_BYCOMMAND);
  BOOL RemoveMenu(UINT idOrPosition, UINT flags = MF_BYCOMMAND) { return DeleteMenu(idOrPosition, flags); }
  // Sets MF_CHECKED / MF_UNCHECKED, MF_GRAYED / MF_ENABLED of an item; returns its previous
  // state, or (UINT)-1 when there is no such item.
  UINT CheckMenuItem(UINT idOrPosition, UINT check);
  UINT EnableMenuItem(UINT idOrPosition, UINT enable);
  UINT GetMenuState(UINT idOrPosition, UINT flags = MF_BYCOMMAND) const;
  void Empty() { m_items.clear(); }

  int GetMenuItemCount() const { return static_cast<int>(m_items.size()); }
  // The id at a position (0 for separators and sub-menus, (UINT)-1 outside).
  UINT GetMenuItemID(int position) const;
  CString GetMenuString(int position) const;
  CUGMenu* GetSubMenu(int position) const;
  const CUGMenuItem* Item(int position) const;
  // The item with this command id, searched in sub-menus too; null when none.
  const CUGMenuItem* FindCommand(UINT id) const;

  // Appends the items to `menu` (a pop-up menu of the window layer), sub-menus included, with
  // their grey and check states.
  void FillPopup(CMenu& menu) const;
  // Shows the menu at a screen point for `owner` (a window) and returns the command chosen, or 0
  // when the menu closed without one (or could not show).
  UINT Track(POINT screenPoint, CWnd* owner) const;

private:
  CUGMenuItem* Find(UINT idOrPosition, UINT flags);
  const CUGMenuItem* Find(UINT idOrPosition, UINT flags) const;
  bool Locate(UINT id, CUGMenu** owner, std::size_t* index);

  std::vector<CUGMenuItem> m_items;
};
