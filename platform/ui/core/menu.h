// Menus: menu handles, CMenu, menus from the resource tables and pop-up menus.
//
// Handles. An HMENU is a number from a process-wide table, never a pointer, never handed out
// twice; every function recognises a destroyed handle (IsMenu is FALSE, the others fail). A menu
// holds items: commands (id, text, state), separators and pop-ups (a sub-menu handle). A pop-up
// item owns its sub-menu: destroying a menu destroys its sub-menus, and a sub-menu destroyed on
// its own leaves its parents (the item goes with it). MF_BYCOMMAND finds a command in the menu or
// any of its sub-menus, the first in item order; MF_BYPOSITION counts the menu's own items.
//
// CMenu wraps a handle. A CMenu that created, loaded or attached a menu destroys it with itself
// (Detach first to keep it). CMenu::FromHandle gives the attached CMenu, or a wrapper that lives
// exactly as long as the menu, so GetSubMenu never returns a dangling object.
//
// Pop-up menus. TrackPopupMenu sends WM_INITMENUPOPUP to the owner (so frames bring the items up
// to date through CCmdUI), lets the process's menu driver show the menu, sends WM_MENUSELECT with
// 0xFFFF when the menu closed, and posts WM_COMMAND with the chosen command to the owner (with
// TPM_RETURNCMD the command is returned instead). On screen the driver is a QMenu; off screen
// (QT_QPA_PLATFORM=offscreen) nothing is chosen unless a test installs an orv::ScriptedMenuDriver,
// which picks the commands it was given (a disabled or missing command picks nothing) and records
// every menu it was shown.
#pragma once

#include "base/cstring.h"
#include "base/geometry.h"
#include "base/message.h"
#include "base/object.h"
#include "base/types.h"
#include "ui/core/resources.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CWnd;
struct HMENU__;
using HMENU = HMENU__*;

// Item type bits besides resources.h's MF_* values.
inline constexpr UINT MF_RADIOCHECK = 0x0200;
inline constexpr UINT MF_UNHILITE = 0x0000;

// TrackPopupMenu flags.
inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// idOrPopup is the command id, or the sub-menu handle with MF_POPUP (the menu then owns it).
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text);
// RemoveMenu keeps the sub-menu of a pop-up item (the caller owns it then); DeleteMenu destroys it.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// -1 for a stale handle.
int GetMenuItemCount(HMENU menu);
// The command id at a position; 0xFFFFFFFF for a pop-up, a stale menu or a position out of range.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// Copies the item's text (with its '&' and '\t'); returns its length. With a null buffer, only
// the length.
int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags);
// The item's MF_* flags (for a pop-up: its flags in the low byte, the sub-menu's item count in
// the high byte); 0xFFFFFFFF when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both return the previous MF_CHECKED / MF_GRAYED|MF_DISABLED state, or 0xFFFFFFFF for no item.
UINT CheckMenuItem(HMENU menu, UINT item, UINT check);
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags);
BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition);
// A menu built from the resource table's menu `id` (null when no library has it).
HMENU LoadMenu(UINT id);
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* rect);

class CMenu : public CObject {
  DECLARE_DYNCREATE(CMenu)
public:
  CMenu() = default;
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  operator HMENU() const { return m_hMenu; }
  HMENU GetSafeHmenu() const { return m_hMenu; }

  // The CMenu of a live handle (see the header); null for a stale one.
  static CMenu* FromHandle(HMENU hMenu);
  BOOL Attach(HMENU hMenu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL LoadMenu(UINT nIDResource);
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
  BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
  BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, const char* lpszNewItem = nullptr);
  BOOL RemoveMenu(UINT nPosition, UINT nFlags);
  BOOL DeleteMenu(UINT nPosition, UINT nFlags);
  UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
  UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
  BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
  BOOL SetDefaultItem(UINT uItem, BOOL fByPos = FALSE);

  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int nPos) const;
  UINT GetMenuState(UINT nID, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, char* lpString, int nMaxCount, UINT nFlags) const;
  int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
  CMenu* GetSubMenu(int nPos) const;

  BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect = nullptr);

private:
  friend struct MenuWrapperAccess;
  bool m_bWrapper = false;  // a wrapper made by FromHandle: never destroys the menu
};

namespace orv {

// One item of a menu as shown: depth 0 for the menu's own items, +1 inside each pop-up.
struct MenuItemView {
  UINT id = 0;  // 0 for separators, 0xFFFFFFFF for pop-ups
  CString text;
  UINT state = 0;  // MF_* flags of the item
  int depth = 0;
};
// The items of a menu and its sub-menus, each pop-up followed by its own items.
std::vector<MenuItemView> SnapshotMenu(HMENU menu);
// The positions leading to a command (the last one is the command's), empty when absent.
std::vector<int> FindMenuCommand(HMENU menu, UINT id);
// The item text without '&' markers and without the accelerator text after '\t'.
CString MenuDisplayText(const char* text);

// How a pop-up of a menu bar ended (menukeys.h).
enum class MenuExit {
  Closed,  // a click elsewhere, Alt, the window going: menu mode ends
  Chosen,  // a command was chosen
  Escape,  // Escape in the bar's own pop-up: back to the bar's item
  Left,    // the previous menu of the bar
  Right,   // the next menu of the bar
};

struct PopupMenuRequest {
  HMENU menu = nullptr;
  UINT flags = 0;
  CPoint point;
  HWND owner = nullptr;
  // To call before a sub-menu is shown: the owner gets WM_INITMENUPOPUP for it.
  std::function<void(HMENU subMenu, UINT index)> openSubMenu;
  // A pop-up of a menu bar: Left and Right lead to the neighbour menus, and the driver says how
  // it ended in `exit`. With `keyboard` the first item that can be chosen starts selected.
  bool menuBar = false;
  bool keyboard = false;
  MenuExit* exit = nullptr;
};

// Shows pop-up menus for TrackPopupMenu. Implementations run on the GUI thread.
class MenuDriver {
public:
  virtual ~MenuDriver();
  // The chosen command, or 0 when the menu closed without one.
  virtual UINT TrackPopup(const PopupMenuRequest& request) = 0;
};

// Installs the process's driver (null: the default one) and returns the previous one.
MenuDriver* SetMenuDriver(MenuDriver* driver);
MenuDriver* GetMenuDriver();

// Shows a QMenu at the point and waits for the choice.
class QtMenuDriver : public MenuDriver {
public:
  UINT TrackPopup(const PopupMenuRequest& request) override;
};

// Chooses from a script and records what was shown.
class ScriptedMenuDriver : public MenuDriver {
public:
  struct Shown {
    std::vector<MenuItemView> items;  // as the menu stood when shown (after WM_INITMENUPOPUP)
    CPoint point;
    HWND owner = nullptr;
    UINT chosen = 0;
    bool keyboard = false;  // opened from the keyboard (its first item selected)
  };

  UINT TrackPopup(const PopupMenuRequest& request) override;
  // The next menus choose these commands in order (0: close without choosing). When the script
  // is exhausted, nothing is chosen.
  void Choose(UINT id);
  // The next menu closes without a command, as `how` says (a menu bar's pop-up: Escape, Left,
  // Right).
  void Leave(MenuExit how);
  std::vector<Shown> History() const;
  std::size_t Count() const;
  void Clear();

private:
  struct Step {
    UINT id = 0;
    MenuExit exit = MenuExit::Closed;
  };
  mutable std::mutex mutex_;
  std::vector<Step> script_;
  std::size_t next_ = 0;
  std::vector<Shown> shown_;
};

class ScopedMenuDriver {
public:
  explicit ScopedMenuDriver(MenuDriver& driver) : previous_(SetMenuDriver(&driver)) {}
  ~ScopedMenuDriver() { SetMenuDriver(previous_); }
  ScopedMenuDriver(const ScopedMenuDriver&) = delete;
  ScopedMenuDriver& operator=(const ScopedMenuDriver&) = delete;

private:
  MenuDriver* previous_;
};

}  // namespace orv
