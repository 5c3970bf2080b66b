// The favourites of the web browser: a menu built from a folder tree of Internet shortcut files.
//
// A shortcut is a file whose name ends in ".url" (in any case) holding the address as the value
// "URL" of the section "[InternetShortcut]" (read with CIniFile); its menu item is the file name
// without the ".url". Every menu lists its sub-folders first, then its shortcuts, each group sorted
// by name without regard to case. Hidden files (a name starting with '.') and anything that is not
// a plain file are not listed; hidden folders are. A folder with no shortcut anywhere below it is
// left out. Only http, https and file addresses are listed: another address (or none) is left out
// with a line in Error.log, so a shortcut never runs a script or an unknown handler. A folder
// reached through a symbolic link is not entered (a link can lead back up the tree).
//
// Items are numbered depth-first: the shortcuts of a folder, then those of its sub-folders in menu
// order. Each takes the command id kPrimerFavorito + its index; the commands route up to
// kUltimoFavorito, so the menu stops at the 512th shortcut (with an Error.log line): later ones
// are not listed.
#pragma once

#include "base/cstring.h"
#include "base/types.h"

#include <vector>

class CMenu;

namespace orv::navegador {

inline constexpr UINT kPrimerFavorito = 3584;
inline constexpr UINT kUltimoFavorito = 4095;
inline constexpr int kMaxFavoritos = static_cast<int>(kUltimoFavorito - kPrimerFavorito + 1);

// An item of the menu: a shortcut (id != 0) or a sub-menu (id 0, with its items).
struct ItemFavorito {
  CString nombre;
  UINT id = 0;
  std::vector<ItemFavorito> items;
  bool EsCarpeta() const { return id == 0; }
};

struct MenuFavoritos {
  std::vector<ItemFavorito> items;
  // The address of each shortcut: index = command id - kPrimerFavorito - the first index given.
  std::vector<CString> direcciones;
  // The next free index (the first index given plus the shortcuts listed).
  int siguiente = 0;
};

// Builds the menu of `carpeta` (with or without a final '/'), numbering from index `primero`. A
// folder that cannot be listed gives an empty menu.
MenuFavoritos BuildFavoritesMenu(const CString& carpeta, int primero = 0);

// True for the addresses the menu lists: http:, https: and file: (scheme without regard to case).
bool DireccionAdmitida(const CString& direccion);

// Appends the items of a menu tree to `menu` (sub-menus as pop-ups that `menu` then owns).
void LlenarMenu(CMenu& menu, const std::vector<ItemFavorito>& items);

}  // namespace orv::navegador
