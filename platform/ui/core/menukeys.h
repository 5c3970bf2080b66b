// The menu bar from the keyboard, as on the desktop the program was made for.
//
//   Alt pressed and let go alone, or F10   the menu bar's first item is selected (menu mode)
//   Alt+letter                             the pop-up of the item whose mnemonic ('&') is the
//                                          letter opens, its first item selected; no such item:
//                                          a beep. The frames' accelerators come first: an
//                                          Alt+letter they take never reaches the menu bar
//   in menu mode                           Left / Right move along the bar (round), Down, Up and
//                                          Enter open the selected pop-up, a letter opens the
//                                          pop-up of its mnemonic, Escape, Alt or F10 leave,
//                                          a click anywhere leaves (and acts)
//   in an open pop-up                      Up / Down move, Enter runs, a letter runs or opens the
//                                          item of its mnemonic, Right on an item without a
//                                          sub-menu opens the next menu of the bar and Left in
//                                          the bar's own pop-up the previous one, Escape closes
//                                          the pop-up back to menu mode
//
// The message loop hands every message to NoteMenuKey before anything else sees it: an Alt let go
// with no other key or click since it went down starts menu mode, and the character of an Alt+key
// that pre-translation took (an accelerator) is dropped, as it never becomes one there. F10 after
// pre-translation, and WM_SYSCHAR in the default processing of the window that gets it, become
// WM_SYSCOMMAND SC_KEYMENU for the top-level window (lParam: the letter, 0 for none); its default
// processing finds its menu bar: the shallowest visible window under it that is a
// KeyboardMenuBar.
//
// Menu mode is a loop of its own (the desktop's is modal too): it takes the keys while it runs,
// lets every other message through, and ends when the top-level window stops being the active
// one or the bar goes.
//
// GUI thread only.
#pragma once

#include "base/cstring.h"
#include "base/message.h"
#include "base/types.h"
#include "ui/core/menu.h"

#include <vector>

namespace orv {

// A pop-up of a menu bar at (x, y) in screen coordinates: as TrackPopupMenu (WM_INITMENUPOPUP,
// WM_MENUSELECT, the chosen command posted to the owner), and how it ended. With `keyboard` its
// first item that can be chosen starts selected.
MenuExit TrackMenuBarPopup(HMENU menu, int x, int y, HWND owner, bool keyboard);

// What a menu bar offers the keyboard.
class KeyboardMenuBar {
public:
  virtual ~KeyboardMenuBar();
  // The window of the bar.
  virtual HWND KeyboardBarWindow() const = 0;
  // The bar's items: their texts with '&' markers.
  virtual std::vector<CString> KeyboardBarItems() const = 0;
  // Marks the selected item (-1: none). The bar draws it as the hot one.
  virtual void ShowKeyboardSelection(int index) = 0;
  // Opens the pop-up of item `index` under it (an item without one runs its command: Chosen).
  virtual MenuExit OpenKeyboardItem(int index, bool keyboard) = 0;
};

// The index of the item whose mnemonic is `letter` (ignoring case), -1 when none has it. "&&" is
// a plain '&'.
int MnemonicIndex(const std::vector<CString>& texts, char16_t letter);

// Runs the pop-up of item `index` and whatever the keys do next (neighbour menus, menu mode
// after Escape). The bars run their clicks through it too.
void OpenMenuBarItem(KeyboardMenuBar& bar, int index, bool keyboard);
// Menu mode with item `index` selected.
void RunMenuMode(KeyboardMenuBar& bar, int index);

// SC_KEYMENU for the top-level window `top`: letter 0 starts menu mode, another letter opens its
// menu. False when the window has no menu bar (or no item has the letter: then it beeped).
bool KeyMenu(HWND top, char16_t letter);

// The message loop's hooks (see the header), in this order around the pre-translation of every
// message. NoteMenuKey: true when the message was used up (an Alt let go alone, a dropped
// character). PreTranslating: lives while the message is pre-translated. MenuKeyAfterPreTranslate:
// `eaten` says whether pre-translation took the message; true when the message was used up (F10).
bool NoteMenuKey(const MSG& msg);
class PreTranslating {
public:
  explicit PreTranslating(const MSG& msg);
  ~PreTranslating();
  PreTranslating(const PreTranslating&) = delete;
  PreTranslating& operator=(const PreTranslating&) = delete;

private:
  bool sysKey_;
};
bool MenuKeyAfterPreTranslate(const MSG& msg, bool eaten);

}  // namespace orv
