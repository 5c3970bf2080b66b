/*
 * Keeps menus as item lists in one process-wide table keyed by handle, and implements the Win32
 * menu calls and CMenu on top of it. The calls that read or change items take the table's lock and
 * resolve the handle afresh, so a destroyed menu's handle is simply not found. To show a pop-up,
 * TrackPopup lets the owner update the menu, passes a request to the current MenuDriver and hands
 * back the chosen command, which its callers post as WM_COMMAND or return. The driver is either a
 * real QMenu, filled level by level as sub-menus open, or a script that picks commands without a
 * screen and records what was shown.
 */
#include "ui/core/menu.h"
#include "ui/core/menukeys.h"
#include "ui/core/menupicture.h"

#include "ui/core/uimsgbox.h"
#include "ui/core/wnd.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cstring>
#include <unordered_map>

namespace {

// A non-null `sub` is what makes an item a pop-up; its id is then 0xFFFFFFFF. A separator keeps
// nothing but its flag, with id 0 and empty text.
struct MenuItem {
  UINT id = 0;
  UINT flags = 0;
  CString text;
  HMENU sub = nullptr;
};

// `wrapper` is owned here and made on demand by CMenu::FromHandle. `attached` is a CMenu owned
// elsewhere, which takes precedence over the wrapper and must be cleared before that object goes
// away.
struct MenuData {
  HMENU handle = nullptr;
  std::vector<MenuItem> items;
  std::unique_ptr<CMenu> wrapper;
  CMenu* attached = nullptr;
};

// The menus sit behind unique_ptr, so a MenuData pointer stays valid when the map grows or other
// menus are erased.
struct MenuTable {
  std::recursive_mutex lock;
  std::unordered_map<std::uintptr_t, std::unique_ptr<MenuData>> menus;
  std::uintptr_t next = 0x40000;
};

// The table is never freed, so a CMenu destroyed during program exit can still reach it.
MenuTable& T() {
  static auto* table = new MenuTable;
  return *table;
}

std::uintptr_t Key(HMENU h) { return reinterpret_cast<std::uintptr_t>(h); }

// The flags an item keeps (positioning flags are instructions, not state).
constexpr UINT kStoredFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_POPUP | MF_MENUBARBREAK | MF_MENUBREAK |
                              MF_SEPARATOR | MF_DEFAULT | MF_RIGHTJUSTIFY | MF_RADIOCHECK;

// Call it with the table's lock held; the pointer is good until the menu is destroyed. A null or
// stale handle gives null.
MenuData* Find(HMENU h) {
  auto it = T().menus.find(Key(h));
  return it == T().menus.end() ? nullptr : it->second.get();
}

struct Location {
  MenuData* menu = nullptr;
  std::size_t index = 0;
};

// The item named by (item, flags): by position in `menu`, or by command in it and its sub-menus.
Location Locate(MenuData* menu, UINT item, UINT flags, int depth = 0) {
  // The depth limit bounds the recursion through nested sub-menus; an empty Location (null menu)
  // means not found.
  if (!menu || depth > 64) return {};
  if (flags & MF_BYPOSITION) {
    if (item < menu->items.size()) return {menu, item};
    return {};
  }
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    const MenuItem& it = menu->items[i];
    // A pop-up is never matched by command itself; its contents are searched instead, depth first.
    // With a File pop-up holding command 100 at position 0, looking for 100 from the bar returns
    // File's menu and index 0, so callers must edit l.menu, not the menu they passed in.
    if (it.sub) {
      if (Location l = Locate(Find(it.sub), item, flags, depth + 1); l.menu) return l;
    } else if (!(it.flags & MF_SEPARATOR) && it.id == item) {
      return {menu, i};
    }
  }
  return {};
}

// A menu counts as containing itself, which lets MakeItem refuse to put a menu inside itself as
// well as inside one of its descendants.
bool Contains(HMENU root, HMENU target, int depth = 0) {
  if (root == target) return true;
  MenuData* d = Find(root);
  if (!d || depth > 64) return false;
  for (const MenuItem& it : d->items) {
    if (it.sub && Contains(it.sub, target, depth + 1)) return true;
  }
  return false;
}

// Destroys a menu together with its sub-menus and drops the items in other menus that refer to it.
// The caller holds the lock.
void DestroyLocked(HMENU h, int depth = 0) {
  MenuData* d = Find(h);
  if (!d || depth > 64) return;
  std::vector<HMENU> subs;
  for (const MenuItem& it : d->items) {
    if (it.sub) subs.push_back(it.sub);
  }
  // The handles are copied out and the items cleared before recursing, because each nested call
  // erases matching items from all menus, and that would change this vector during the loop.
  d->items.clear();
  for (HMENU s : subs) DestroyLocked(s, depth + 1);
  // A sub-menu destroyed on its own leaves the menus that held it.
  for (auto& [key, other] : T().menus) {
    auto& v = other->items;
    v.erase(std::remove_if(v.begin(), v.end(), [h](const MenuItem& it) { return it.sub == h; }), v.end());
  }
  if (d->wrapper) d->wrapper->m_hMenu = nullptr;
  // Erasing the entry also frees the wrapper, so a CMenu pointer that FromHandle made for this
  // menu ends here.
  T().menus.erase(Key(h));
}

// Builds an item from the arguments of AppendMenu/InsertMenu/ModifyMenu; false when they name
// an invalid sub-menu (a stale one, or one that would contain its own parent).
bool MakeItem(HMENU parent, UINT flags, UINT_PTR idOrPopup, const char* text, MenuItem& out) {
  out.flags = flags & kStoredFlags;
  if (flags & MF_SEPARATOR) {
    // A separator is recognised before MF_POPUP and ignores text, id and the other flags.
    out.flags = MF_SEPARATOR;
    return true;
  }
  out.text = text ? text : "";
  if (flags & MF_POPUP) {
    HMENU sub = reinterpret_cast<HMENU>(idOrPopup);
    // Refusing cycles here is what keeps the recursive walks over sub-menus finite.
    if (!Find(sub) || Contains(sub, parent)) return false;
    out.sub = sub;
    out.id = 0xFFFFFFFFu;
    return true;
  }
  out.id = static_cast<UINT>(idOrPopup);
  return true;
}

HMENU NewMenu() {
  std::lock_guard lk(T().lock);
  auto d = std::make_unique<MenuData>();
  d->handle = reinterpret_cast<HMENU>(T().next);
  // Handles only count upwards, so the handle of a destroyed menu is not given to a later one.
  T().next += 4;
  HMENU h = d->handle;
  T().menus[Key(h)] = std::move(d);
  return h;
}

// Each sub-menu is filled completely before it is appended; from then on it belongs to its parent
// and is destroyed with it.
HMENU BuildFromTemplate(const std::vector<orv::MenuItemTemplate>& items, bool popup) {
  HMENU h = popup ? CreatePopupMenu() : CreateMenu();
  for (const orv::MenuItemTemplate& t : items) {
    if (t.flags & MF_POPUP) {
      HMENU sub = BuildFromTemplate(t.items, true);
      AppendMenu(h, (t.flags & ~MF_POPUP) | MF_POPUP, reinterpret_cast<UINT_PTR>(sub), t.text);
    } else {
      AppendMenu(h, t.flags, t.id, t.text);
    }
  }
  return h;
}

// Set while a pop-up runs on this thread; TrackPopup refuses a second one until it ends.
thread_local bool t_tracking = false;
// Not owned. Null means that GetMenuDriver picks the default.
orv::MenuDriver* g_driver = nullptr;

}  // namespace

// The m_bWrapper mark makes ~CMenu leave the menu alone and Attach refuse the object, since a
// wrapper belongs to the MenuData it stands for.
struct MenuWrapperAccess {
  static CMenu* MakeWrapper(HMENU h) {
    auto* m = new CMenu;
    m->m_hMenu = h;
    m->m_bWrapper = true;
    return m;
  }
};

// ---------------------------------------------------------------------------------------------

HMENU CreateMenu() { return NewMenu(); }
HMENU CreatePopupMenu() { return NewMenu(); }

BOOL DestroyMenu(HMENU menu) {
  std::lock_guard lk(T().lock);
  if (!Find(menu)) return FALSE;
  DestroyLocked(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) {
  std::lock_guard lk(T().lock);
  return Find(menu) ? TRUE : FALSE;
}

// The item is checked before anything is stored, so a refused call leaves the menu as it was.
BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR idOrPopup, const char* text) {
  std::lock_guard lk(T().lock);
  MenuData* d = Find(menu);
  MenuItem item;
  if (!d || !MakeItem(menu, flags, idOrPopup, text, item)) return FALSE;
  d->items.push_back(std::move(item));
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  std::lock_guard lk(T().lock);
  MenuData* d = Find(menu);
  MenuItem item;
  if (!d || !MakeItem(menu, flags, idOrPopup, text, item)) return FALSE;
  if (!(flags & MF_BYPOSITION)) {
    // By command, the place may lie in a sub-menu; the new item then goes into that sub-menu, just
    // before the command found.
    Location l = Locate(d, position, flags);
    if (!l.menu) {  // no such command: append, as the system does
      d->items.push_back(std::move(item));
      return TRUE;
    }
    l.menu->items.insert(l.menu->items.begin() + static_cast<std::ptrdiff_t>(l.index), std::move(item));
    return TRUE;
  }
  // Positions past the end are clamped: with three items, position 7 becomes 3.
  const std::size_t at = std::min<std::size_t>(position, d->items.size());  // 0xFFFFFFFF appends
  d->items.insert(d->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(item));
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR idOrPopup, const char* text) {
  std::lock_guard lk(T().lock);
  Location l = Locate(Find(menu), position, flags);
  MenuItem item;
  // The cycle check needs the menu that really holds the item, which may be a sub-menu of `menu`.
  if (!l.menu || !MakeItem(l.menu->handle, flags, idOrPopup, text, item)) return FALSE;
  HMENU old = l.menu->items[l.index].sub;
  // The item is replaced before the old sub-menu is destroyed, because DestroyLocked erases items
  // that still refer to it and would remove this one. When the same sub-menu is passed again it
  // must stay alive, hence the comparison below.
  l.menu->items[l.index] = std::move(item);
  if (old && old != reinterpret_cast<HMENU>(idOrPopup)) DestroyLocked(old);  // the old sub-menu goes
  return TRUE;
}

// Unlike DeleteMenu, this leaves a removed sub-menu alive, and its handle is then the caller's to
// destroy or reuse.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lk(T().lock);
  Location l = Locate(Find(menu), position, flags);
  if (!l.menu) return FALSE;
  l.menu->items.erase(l.menu->items.begin() + static_cast<std::ptrdiff_t>(l.index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  std::lock_guard lk(T().lock);
  Location l = Locate(Find(menu), position, flags);
  if (!l.menu) return FALSE;
  // Read before the erase, which ends the item.
  HMENU sub = l.menu->items[l.index].sub;
  l.menu->items.erase(l.menu->items.begin() + static_cast<std::ptrdiff_t>(l.index));
  if (sub) DestroyLocked(sub);
  return TRUE;
}

int GetMenuItemCount(HMENU menu) {
  std::lock_guard lk(T().lock);
  MenuData* d = Find(menu);
  return d ? static_cast<int>(d->items.size()) : -1;
}

// 0xFFFFFFFF stands for a bad menu, a bad position and a pop-up alike; a separator answers 0.
UINT GetMenuItemID(HMENU menu, int position) {
  std::lock_guard lk(T().lock);
  MenuData* d = Find(menu);
  if (!d || position < 0 || static_cast<std::size_t>(position) >= d->items.size()) return 0xFFFFFFFFu;
  const MenuItem& it = d->items[static_cast<std::size_t>(position)];
  if (it.sub) return 0xFFFFFFFFu;
  return it.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  std::lock_guard lk(T().lock);
  MenuData* d = Find(menu);
  if (!d || position < 0 || static_cast<std::size_t>(position) >= d->items.size()) return nullptr;
  return d->items[static_cast<std::size_t>(position)].sub;
}

int GetMenuString(HMENU menu, UINT item, char* buffer, int maxCount, UINT flags) {
  std::lock_guard lk(T().lock);
  Location l = Locate(Find(menu), item, flags);
  if (!l.menu) {
    if (buffer && maxCount > 0) buffer[0] = '\0';
    return 0;
  }
  const CString& text = l.menu->items[l.index].text;
  // Without a buffer the answer is the full length, not counting the terminator, so a caller can
  // size one.
  if (!buffer || maxCount <= 0) return text.GetLength();
  // One byte is kept for the terminator: "Abrir" with maxCount 4 is copied as "Abr" and 3 is
  // returned.
  const int n = std::min(text.GetLength(), maxCount - 1);
  std::memcpy(buffer, text.GetString(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::lock_guard lk(T().lock);
  Location l = Locate(Find(menu), item, flags);
  if (!l.menu) return 0xFFFFFFFFu;
  const MenuItem& it = l.menu->items[l.index];
  if (it.sub) {
    MenuData* sub = Find(it.sub);
    // The count is capped at 255 to fit the byte above the flags: a pop-up with three items
    // reports 0x300 plus its low flags. Callers must therefore test for a sub-menu before they
    // read flags above the low byte.
    const UINT count = sub ? static_cast<UINT>(std::min<std::size_t>(sub->items.size(), 255)) : 0;
    return (count << 8) | (it.flags & 0xFF) | MF_POPUP;
  }
  return it.flags;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::lock_guard lk(T().lock);
  // `check` carries both the way to find the item (MF_BYPOSITION or by command) and the new state.
  Location l = Locate(Find(menu), item, check);
  if (!l.menu) return 0xFFFFFFFFu;
  MenuItem& it = l.menu->items[l.index];
  const UINT previous = it.flags & MF_CHECKED;
  // A plain check mark replaces a radio bullet, so MF_RADIOCHECK is cleared in both cases.
  it.flags = (it.flags & ~(MF_CHECKED | MF_RADIOCHECK)) | (check & MF_CHECKED);
  return previous;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::lock_guard lk(T().lock);
  Location l = Locate(Find(menu), item, enable);
  if (!l.menu) return 0xFFFFFFFFu;
  MenuItem& it = l.menu->items[l.index];
  const UINT previous = it.flags & (MF_GRAYED | MF_DISABLED);
  // Both bits are replaced together, so passing neither of them enables the item.
  it.flags = (it.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

BOOL CheckMenuRadioItem(HMENU menu, UINT first, UINT last, UINT check, UINT flags) {
  std::lock_guard lk(T().lock);
  Location from = Locate(Find(menu), first, flags);
  Location to = Locate(Find(menu), last, flags);
  // Both ends must lie in the same menu and in order; otherwise nothing is changed.
  if (!from.menu || from.menu != to.menu || from.index > to.index) return FALSE;
  bool found = false;
  for (std::size_t i = from.index; i <= to.index; ++i) {
    MenuItem& it = from.menu->items[i];
    if (it.sub || (it.flags & MF_SEPARATOR)) continue;
    // `check` is a position or a command according to the flags. For commands 101 to 103 with
    // check 102, 101 and 103 lose their marks and 102 gets the bullet. If no item in the range
    // matches, all marks are cleared and the result is FALSE.
    const bool on = (flags & MF_BYPOSITION) ? i == check : it.id == check;
    found = found || on;
    it.flags &= ~(MF_CHECKED | MF_RADIOCHECK);
    if (on) it.flags |= MF_CHECKED | MF_RADIOCHECK;
  }
  return found ? TRUE : FALSE;
}

BOOL SetMenuDefaultItem(HMENU menu, UINT item, UINT byPosition) {
  std::lock_guard lk(T().lock);
  MenuData* d = Find(menu);
  if (!d) return FALSE;
  // The old default is cleared before the new item is looked up, so a failed lookup leaves the
  // menu without one.
  for (MenuItem& it : d->items) it.flags &= ~MF_DEFAULT;
  if (item == 0xFFFFFFFFu) return TRUE;  // no default item
  Location l = Locate(d, item, byPosition ? MF_BYPOSITION : MF_BYCOMMAND);
  // Locate also searches sub-menus, but a default item has to be in this very menu.
  if (!l.menu || l.menu != d) return FALSE;
  d->items[l.index].flags |= MF_DEFAULT;
  return TRUE;
}

// Each call builds a fresh menu, which the caller owns.
HMENU LoadMenu(UINT id) {
  const orv::MenuTemplate* t = orv::FindMenu(id);
  if (!t) return nullptr;
  return BuildFromTemplate(t->items, false);
}

namespace {

// TrackPopupMenu and the menu bars' pop-ups: the owner hears WM_INITMENUPOPUP for the menu and
// each sub-menu shown and WM_MENUSELECT when it closes; the chosen command is returned.
UINT TrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner, bool menuBar, bool keyboard, orv::MenuExit* exit) {
  // Set first, so that the early return below also leaves a defined answer.
  if (exit) *exit = orv::MenuExit::Closed;
  if (!IsMenu(menu) || !IsWindow(owner) || t_tracking) return 0;
  t_tracking = true;
  // The destructor clears the flag on the way out, even if an exception passes through; otherwise
  // this thread could show no further pop-up.
  struct Reset {
    ~Reset() { t_tracking = false; }
  } reset;
  const bool notify = !(flags & TPM_NONOTIFY);
  orv::PopupMenuRequest request;
  request.menu = menu;
  request.flags = flags;
  request.point = CPoint(x, y);
  request.owner = owner;
  request.menuBar = menuBar;
  request.keyboard = keyboard;
  request.exit = exit;
  // Drivers call this just before a sub-menu is shown. The owner is checked again because an
  // earlier message handler may have destroyed it.
  request.openSubMenu = [owner, notify](HMENU sub, UINT index) {
    if (notify && IsWindow(owner)) {
      ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(sub), MAKELPARAM(static_cast<WORD>(index), 0));
    }
  };
  // Sent before the driver reads the menu, so that items the owner enables, checks or adds in its
  // handler are the ones shown.
  if (notify) ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 0));
  UINT chosen = 0;
  // Without a driver nothing is chosen and the menu counts as closed.
  if (orv::MenuDriver* driver = orv::GetMenuDriver()) chosen = driver->TrackPopup(request);
  if (chosen && exit) *exit = orv::MenuExit::Chosen;
  // The 0xFFFF flags with a null menu tell the owner that the menu has closed.
  if (notify && IsWindow(owner)) ::SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  return chosen;
}

}  // namespace

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND owner, const RECT* /*rect*/) {
  // The same tests as in TrackPopup, repeated because its 0 cannot tell a refusal from a menu
  // closed without a choice.
  if (!IsMenu(menu) || !IsWindow(owner) || t_tracking) return FALSE;
  const UINT chosen = TrackPopup(menu, flags, x, y, owner, false, false, nullptr);
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted rather than sent, so the command runs from the message queue after tracking has ended
  // and its handler can open another pop-up.
  if (chosen && IsWindow(owner)) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return TRUE;
}

// Tells the menu bar how the pop-up was left, so that it can act on Left, Right or Escape; a
// chosen command is posted to the owner as in TrackPopupMenu.
orv::MenuExit orv::TrackMenuBarPopup(HMENU menu, int x, int y, HWND owner, bool keyboard) {
  MenuExit exit = MenuExit::Closed;
  const UINT chosen = TrackPopup(menu, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, x, y, owner, true, keyboard, &exit);
  if (chosen && IsWindow(owner)) ::PostMessage(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
  return exit;
}

// ---------------------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMenu, CObject)

CMenu::~CMenu() {
  // A wrapper does not own its menu. Any other CMenu does, and destroys it unless Detach was
  // called before.
  if (m_bWrapper || !m_hMenu) return;
  {
    std::lock_guard lk(T().lock);
    if (MenuData* d = Find(m_hMenu); d && d->attached == this) d->attached = nullptr;
  }
  ::DestroyMenu(m_hMenu);
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
  std::lock_guard lk(T().lock);
  MenuData* d = Find(hMenu);
  if (!d) return nullptr;
  // The attached object comes first; otherwise one wrapper is made and kept, so repeated calls
  // give the same pointer until the menu is destroyed or a CMenu attaches.
  if (d->attached) return d->attached;
  if (!d->wrapper) d->wrapper.reset(MenuWrapperAccess::MakeWrapper(hMenu));
  return d->wrapper.get();
}

BOOL CMenu::Attach(HMENU hMenu) {
  std::lock_guard lk(T().lock);
  MenuData* d = Find(hMenu);
  if (!d || m_bWrapper) return FALSE;
  m_hMenu = hMenu;
  // From here on FromHandle answers this object, and its destructor destroys the menu.
  d->attached = this;
  return TRUE;
}

HMENU CMenu::Detach() {
  HMENU h = m_hMenu;
  std::lock_guard lk(T().lock);
  if (MenuData* d = Find(h); d && d->attached == this) d->attached = nullptr;
  // A wrapper keeps its handle, as it stands for that menu as long as the menu lives.
  if (!m_bWrapper) m_hMenu = nullptr;
  return h;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::LoadMenu(UINT nIDResource) {
  HMENU h = ::LoadMenu(nIDResource);
  return h ? Attach(h) : FALSE;
}

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detaching first clears m_hMenu, so the destructor does not destroy the menu again. On a
  // wrapper the next call frees this object too, so no member may be used after it.
  HMENU h = Detach();
  return ::DestroyMenu(h);
}

BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
  return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
  return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, const char* lpszNewItem) {
  return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) { return ::RemoveMenu(m_hMenu, nPosition, nFlags); }
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) { return ::DeleteMenu(m_hMenu, nPosition, nFlags); }
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) { return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck); }
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
  return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
  return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
BOOL CMenu::SetDefaultItem(UINT uItem, BOOL fByPos) { return ::SetMenuDefaultItem(m_hMenu, uItem, fByPos); }
// An invalid menu's -1 comes out as 0xFFFFFFFF.
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int nPos) const { return ::GetMenuItemID(m_hMenu, nPos); }
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const { return ::GetMenuState(m_hMenu, nID, nFlags); }
int CMenu::GetMenuString(UINT nIDItem, char* lpString, int nMaxCount, UINT nFlags) const {
  return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
  std::lock_guard lk(T().lock);
  // The text is copied under the lock and whole, with no buffer size to cut it.
  Location l = Locate(Find(m_hMenu), nIDItem, nFlags);
  rString = l.menu ? l.menu->items[l.index].text : CString();
  return rString.GetLength();
}
// Null when the item has no sub-menu, since the table holds no null handle.
CMenu* CMenu::GetSubMenu(int nPos) const { return FromHandle(::GetSubMenu(m_hMenu, nPos)); }

BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, const RECT* lpRect) {
  return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->GetSafeHwnd() : nullptr, lpRect);
}

// ---------------------------------------------------------------------------------------------

namespace orv {

namespace {

// Lists a menu in reading order: each pop-up is followed directly by its own items, one level
// deeper.
void Snapshot(HMENU h, int depth, std::vector<MenuItemView>& out) {
  const int n = ::GetMenuItemCount(h);
  for (int i = 0; i < n && depth < 64; ++i) {
    MenuItemView v;
    v.state = ::GetMenuState(h, static_cast<UINT>(i), MF_BYPOSITION);
    v.id = ::GetMenuItemID(h, i);
    CMenu::FromHandle(h)->GetMenuString(static_cast<UINT>(i), v.text, MF_BYPOSITION);
    v.depth = depth;
    HMENU sub = ::GetSubMenu(h, i);
    // Removes the item count that GetMenuState puts above the low byte, which would otherwise read
    // as flags.
    if (sub) v.state &= 0xFF;
    out.push_back(v);
    if (sub) Snapshot(sub, depth + 1, out);
  }
}

// Builds the path by trial: a position is pushed, searched and popped again if it leads nowhere.
// If the second item of the first pop-up has the id, the path is {0, 1}.
bool PathTo(HMENU h, UINT id, std::vector<int>& path, int depth) {
  const int n = ::GetMenuItemCount(h);
  for (int i = 0; i < n && depth < 64; ++i) {
    path.push_back(i);
    if (HMENU sub = ::GetSubMenu(h, i)) {
      if (PathTo(sub, id, path, depth + 1)) return true;
    } else if (!(::GetMenuState(h, static_cast<UINT>(i), MF_BYPOSITION) & MF_SEPARATOR) &&
               ::GetMenuItemID(h, i) == id) {
      return true;
    }
    path.pop_back();
  }
  return false;
}

}  // namespace

std::vector<MenuItemView> SnapshotMenu(HMENU menu) {
  std::vector<MenuItemView> out;
  if (IsMenu(menu)) Snapshot(menu, 0, out);
  return out;
}

std::vector<int> FindMenuCommand(HMENU menu, UINT id) {
  std::vector<int> path;
  if (!IsMenu(menu) || !PathTo(menu, id, path, 0)) path.clear();
  return path;
}

// Gives the text as it appears on screen: a single '&' (the mnemonic mark) is dropped and
// everything from the tab on is cut. "&Abrir\tCtrl+A" gives "Abrir" and "A && B" gives "A & B".
CString MenuDisplayText(const char* text) {
  CString out;
  for (const char* p = text ? text : ""; *p && *p != '\t'; ++p) {
    if (*p == '&') {
      if (p[1] == '&') {  // "&&" is one '&'
        out += '&';
        ++p;
      }
      continue;
    }
    out += *p;
  }
  return out;
}

MenuDriver::~MenuDriver() = default;

// Returns the previous driver so the caller can put it back; null restores the default choice. The
// driver must outlive its use here.
MenuDriver* SetMenuDriver(MenuDriver* driver) {
  MenuDriver* previous = g_driver;
  g_driver = driver;
  return previous;
}

MenuDriver* GetMenuDriver() {
  if (g_driver) return g_driver;
  if (IsOffscreenPlatform()) return nullptr;  // nobody could choose: the menu closes at once
  static QtMenuDriver qt;
  return &qt;
}

// Fills one level. Sub-menus are added empty and filled each time they are about to show, hence
// the clear at the start.
void FillQMenu(QMenu& qm, HMENU h, const PopupMenuRequest& request, int depth) {
  qm.clear();
  const int n = ::GetMenuItemCount(h);
  for (int i = 0; i < n && depth < 64; ++i) {
    const UINT state = ::GetMenuState(h, static_cast<UINT>(i), MF_BYPOSITION);
    HMENU sub = ::GetSubMenu(h, i);
    // A pop-up's state carries its item count in the high byte: eight items or more would read as
    // MF_SEPARATOR.
    if (!sub && (state & MF_SEPARATOR)) {
      qm.addSeparator();
      continue;
    }
    CString text;
    CMenu::FromHandle(h)->GetMenuString(static_cast<UINT>(i), text, MF_BYPOSITION);
    const bool enabled = !(state & (MF_GRAYED | MF_DISABLED));
    if (sub) {
      QMenu* qs = qm.addMenu(QString::fromUtf8(text.GetString()));
      qs->setEnabled(enabled);
      // `request` is captured by reference and must outlive the menu; it does, because
      // QtMenuDriver::TrackPopup blocks in exec and its QMenu is local.
      QObject::connect(qs, &QMenu::aboutToShow, qs, [qs, sub, i, &request, depth] {
        // The owner is told first and the items are read afterwards, so its changes to the
        // sub-menu are shown.
        if (request.openSubMenu) request.openSubMenu(sub, static_cast<UINT>(i));
        FillQMenu(*qs, sub, request, depth + 1);
      });
      continue;
    }
    const UINT id = ::GetMenuItemID(h, i);
    QAction* a = qm.addAction(QString::fromUtf8(text.GetString()));
    // QtMenuDriver::TrackPopup reads the command back from this data once the action is chosen.
    a->setData(id);
    a->setEnabled(enabled);
    if (state & MF_CHECKED) {
      a->setCheckable(true);
      a->setChecked(true);
    }
    if (state & MF_DEFAULT) {
      QFont f = a->font();
      f.setBold(true);
      a->setFont(f);
    }
    const HWND owner = request.owner;
    const bool notify = !(request.flags & TPM_NONOTIFY);
    QObject::connect(a, &QAction::hovered, &qm, [owner, id, h, notify] {
      if (notify && IsWindow(owner))
        ::SendMessage(owner, WM_MENUSELECT, MAKEWPARAM(static_cast<WORD>(id), 0x0080), reinterpret_cast<LPARAM>(h));
    });
  }
}

// Works out the top-left corner that puts the requested edge or centre at the point. For point
// (100, 50) and size 80 by 40, right and bottom alignment give (20, 10), and horizontal centring
// gives x = 60.
QPoint PopupCorner(const PopupMenuRequest& request, QSize size) {
  QPoint at(request.point.x, request.point.y);
  if (request.flags & TPM_RIGHTALIGN)
    at.rx() -= size.width();
  else if (request.flags & TPM_CENTERALIGN)
    at.rx() -= size.width() / 2;
  if (request.flags & TPM_BOTTOMALIGN)
    at.ry() -= size.height();
  else if (request.flags & TPM_VCENTERALIGN)
    at.ry() -= size.height() / 2;
  return at;
}

namespace {

// The keys of a menu bar's pop-up that lead out of it (menukeys.h): Left in the bar's own pop-up,
// Right on an item without a sub-menu, Escape in the bar's own pop-up and Alt anywhere. Watches
// the key presses of the pop-up and of its sub-menus while the pop-up runs.
class MenuBarKeys : public QObject {
public:
  // Filtering at the application covers sub-menus that are created later as well; Within then
  // ignores menus that don't belong to this pop-up.
  MenuBarKeys(QMenu& root, MenuExit* exit) : root_(root), exit_(exit) { qApp->installEventFilter(this); }
  ~MenuBarKeys() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() != QEvent::KeyPress) return false;
    auto* menu = qobject_cast<QMenu*>(object);
    if (!menu || !Within(menu)) return false;
    switch (static_cast<QKeyEvent*>(event)->key()) {
      case Qt::Key_Left:
        if (menu != &root_) return false;  // a sub-menu closes
        return Leave(MenuExit::Left);
      case Qt::Key_Right: {
        const QAction* active = menu->activeAction();
        // An enabled sub-menu takes the key itself. With a disabled one, a plain command or no
        // active item, Right leaves for the bar.
        if (active && active->menu() && active->isEnabled()) return false;  // the sub-menu opens
        return Leave(MenuExit::Right);
      }
      case Qt::Key_Escape:
        // Just notes the reason and lets the key through. In a sub-menu, Escape closes that level
        // and nothing is recorded.
        if (menu == &root_ && exit_) *exit_ = MenuExit::Escape;
        return false;  // the menu closes itself
      case Qt::Key_Alt: return Leave(MenuExit::Closed);
      default: return false;
    }
  }

private:
  bool Within(QMenu* menu) const {
    // Each sub-menu is a QObject child of the menu it was added to, so the parent chain leads to
    // the root.
    for (QObject* o = menu; o; o = o->parent())
      if (o == &root_) return true;
    return false;
  }
  // Closes the pop-up with every sub-menu open in it.
  bool Leave(MenuExit how) {
    // Recorded before closing, which ends the exec that QtMenuDriver::TrackPopup waits in.
    // Returning true keeps the key from the menu.
    if (exit_) *exit_ = how;
    for (QMenu* open : root_.findChildren<QMenu*>())
      if (open->isVisible()) open->close();
    root_.close();
    return true;
  }

  QMenu& root_;
  MenuExit* exit_;
};

}  // namespace

UINT QtMenuDriver::TrackPopup(const PopupMenuRequest& request) {
  QMenu menu;
  FillQMenu(menu, request.menu, request, 0);
  // Declared after `menu`, so it is destroyed first and the filter is gone before the QMenu it
  // refers to.
  std::unique_ptr<MenuBarKeys> keys;
  if (request.menuBar) keys = std::make_unique<MenuBarKeys>(menu, request.exit);
  // Opened from the keyboard: the first item that can be chosen is selected, as a Down would.
  if (request.keyboard)
    QCoreApplication::postEvent(&menu, new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
  // exec runs its own event loop, which delivers the Down key posted above. It returns null when
  // the menu closes without a choice.
  QAction* chosen = menu.exec(PopupCorner(request, menu.sizeHint()));
  return chosen ? chosen->data().toUInt() : 0;
}

UINT ScriptedMenuDriver::TrackPopup(const PopupMenuRequest& request) {
  Step step;
  {
    // Held just while the step is taken: the calls below run the owner's message handlers, which
    // may use this driver themselves.
    std::lock_guard lk(mutex_);
    if (next_ < script_.size()) step = script_[next_++];
  }
  const UINT wanted = step.id;
  if (request.exit && !wanted) *request.exit = request.menuBar ? step.exit : MenuExit::Closed;
  UINT chosen = 0;
  if (wanted) {
    const std::vector<int> path = FindMenuCommand(request.menu, wanted);
    HMENU h = request.menu;
    bool reachable = !path.empty();
    // Opens the pop-ups on the way as a user would, all but the last entry, which is the command.
    // For path {1, 0, 2}, positions 1 and 0 are opened in turn; a disabled one stops the walk.
    for (std::size_t i = 0; reachable && i + 1 < path.size(); ++i) {
      const UINT popupState = ::GetMenuState(h, static_cast<UINT>(path[i]), MF_BYPOSITION);
      if (popupState & (MF_GRAYED | MF_DISABLED)) reachable = false;
      HMENU sub = ::GetSubMenu(h, path[i]);
      if (reachable && request.openSubMenu) request.openSubMenu(sub, static_cast<UINT>(path[i]));
      h = sub;
    }
    // The sub-menu may have changed when it was brought up to date: look again.
    if (reachable) {
      const std::vector<int> again = FindMenuCommand(request.menu, wanted);
      if (again.empty()) {
        reachable = false;
      } else {
        HMENU in = request.menu;
        // Follows the new path, as the command may have moved to another position or sub-menu.
        for (std::size_t i = 0; i + 1 < again.size(); ++i) in = ::GetSubMenu(in, again[i]);
        const UINT state = ::GetMenuState(in, static_cast<UINT>(again.back()), MF_BYPOSITION);
        reachable = !(state & (MF_GRAYED | MF_DISABLED));
      }
    }
    if (reachable) chosen = wanted;
  }
  Shown s;
  // Taken after the sub-menus were opened, so the record has the owner's updates. It is kept even
  // when nothing could be chosen.
  s.items = SnapshotMenu(request.menu);
  s.point = request.point;
  s.owner = request.owner;
  s.chosen = chosen;
  s.keyboard = request.keyboard;
  std::lock_guard lk(mutex_);
  shown_.push_back(std::move(s));
  return chosen;
}

void ScriptedMenuDriver::Choose(UINT id) {
  std::lock_guard lk(mutex_);
  script_.push_back(Step{id, MenuExit::Closed});
}

// Id 0 stands for leaving without a command; `how` reaches the caller just for a menu bar's
// pop-up.
void ScriptedMenuDriver::Leave(MenuExit how) {
  std::lock_guard lk(mutex_);
  script_.push_back(Step{0, how});
}

std::vector<ScriptedMenuDriver::Shown> ScriptedMenuDriver::History() const {
  std::lock_guard lk(mutex_);
  return shown_;
}

std::size_t ScriptedMenuDriver::Count() const {
  std::lock_guard lk(mutex_);
  return shown_.size();
}

void ScriptedMenuDriver::Clear() {
  std::lock_guard lk(mutex_);
  shown_.clear();
  script_.clear();
  // next_ indexes script_, so the two must be reset together.
  next_ = 0;
}

}  // namespace orv
