/*
 * Turns Alt, F10 and mnemonic letters into selections and pop-ups on a menu bar. The message hooks
 * recognise the keys with thread-local state and send SC_KEYMENU; KeyMenu finds the bar and starts
 * either menu mode or a pop-up. Those two hand over to each other: an Escape from a pop-up leads
 * to RunMenuMode, whose keys open pop-ups again through OpenChain. A pop-up or a routed message
 * can destroy the bar, so its window handle is fetched beforehand and tested before the bar is
 * used again.
 */
#include "ui/core/menukeys.h"

#include "ui/core/keystate.h"
#include "ui/core/msgloop.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"

#include "base/thread.h"

#include <QString>

#include <deque>

namespace orv {
namespace {

// The top-level window an Alt went down in, while no other key or click came since; null
// otherwise.
thread_local HWND t_altAlone = nullptr;
// Pre-translation took an Alt+key: its character goes with it. An Alt+key still in its
// pre-translation (an accelerator running a modal dialog) has made no character yet either.
thread_local bool t_dropSysChar = false;
// A count, not a flag: a modal loop run by one Alt+key's pre-translation can pre-translate
// another, and the inner one's end must not unmark the outer one.
thread_local int t_sysKeysInPreTranslate = 0;

bool IsKeyDown(UINT m) { return m == WM_KEYDOWN || m == WM_SYSKEYDOWN; }
bool IsKeyUp(UINT m) { return m == WM_KEYUP || m == WM_SYSKEYUP; }

bool IsButtonDown(UINT m) {
  switch (m) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_NCLBUTTONDOWN:
    case WM_NCRBUTTONDOWN:
    case WM_NCMBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK: return true;
    default: return false;
  }
}

HWND TopOf(HWND h) { return h && ::IsWindow(h) ? ::GetAncestor(h, GA_ROOT) : nullptr; }

// Two codes of the range stay as they are: 0xF7 is the division sign, and the capital of 0xFF lies
// outside Latin-1. For example 0xE9 becomes 0xC9.
char16_t Folded(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
  // The accented letters of Latin-1 fold as their capitals do.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  return c;
}

// The letter after the first single '&' of a UTF-8 text (0 for none).
char16_t MnemonicOf(const CString& text) {
  const QString q = QString::fromUtf8(text.GetString(), text.GetLength());
  // Stops one short of the end, so a trailing '&' marks nothing. A doubled '&' is skipped as a
  // pair: "A && &B" gives B.
  for (qsizetype i = 0; i + 1 < q.size(); ++i) {
    if (q[i] != u'&') continue;
    if (q[i + 1] == u'&') {
      ++i;
      continue;
    }
    return q[i + 1].unicode();
  }
  return 0;
}

// The shallowest visible window under `top` that is a menu bar.
KeyboardMenuBar* FindMenuBar(HWND top) {
  // The queue makes the search breadth first, which is what finds the shallowest bar. A hidden
  // window is skipped with everything under it.
  std::deque<HWND> pending{top};
  while (!pending.empty()) {
    const HWND h = pending.front();
    pending.pop_front();
    for (HWND c = ::GetWindow(h, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
      if (!::IsWindowVisible(c)) continue;
      if (auto* bar = dynamic_cast<KeyboardMenuBar*>(CWnd::FromHandlePermanent(c))) return bar;
      pending.push_back(c);
    }
  }
  return nullptr;
}

// C++ remainders keep the sign, hence the second step: -1 of 5 gives -1, then 4. The count must
// not be 0; callers test that first.
int Wrapped(int index, int count) { return ((index % count) + count) % count; }

// Opens item `index`, following Left and Right to the neighbour menus; `index` ends on the last
// one opened.
MenuExit OpenChain(KeyboardMenuBar& bar, int& index, bool keyboard) {
  const HWND window = bar.KeyboardBarWindow();
  // The bound ends the chain even if the pop-ups keep answering Left or Right.
  for (int guard = 0; guard < 1000; ++guard) {
    const MenuExit exit = bar.OpenKeyboardItem(index, keyboard);
    if (!::IsWindow(window)) return MenuExit::Closed;
    // Counted afresh after each pop-up, since the command or its owner may have changed the items.
    const int count = static_cast<int>(bar.KeyboardBarItems().size());
    if (count == 0) return MenuExit::Closed;
    if (exit == MenuExit::Left || exit == MenuExit::Right) {
      index = Wrapped(index + (exit == MenuExit::Right ? 1 : -1), count);
      // A neighbour reached by an arrow key opens with its first item selected, even when a click
      // opened the first menu.
      keyboard = true;
      continue;
    }
    return exit;
  }
  return MenuExit::Closed;
}

}  // namespace

KeyboardMenuBar::~KeyboardMenuBar() = default;

int MnemonicIndex(const std::vector<CString>& texts, char16_t letter) {
  if (letter == 0) return -1;
  // Items without a mnemonic yield 0 and are passed over; when two items share a letter, the first
  // wins.
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const char16_t m = MnemonicOf(texts[i]);
    if (m && Folded(m) == Folded(letter)) return static_cast<int>(i);
  }
  return -1;
}

void OpenMenuBarItem(KeyboardMenuBar& bar, int index, bool keyboard) {
  // OpenChain moves index along, so menu mode resumes on the last menu opened, not on the one
  // first asked for.
  if (OpenChain(bar, index, keyboard) == MenuExit::Escape) RunMenuMode(bar, index);
}

void RunMenuMode(KeyboardMenuBar& bar, int index) {
  const HWND window = bar.KeyboardBarWindow();
  const HWND top = TopOf(window);
  if (!top) return;
  // Uses up an Alt noted earlier, so that its release cannot count as a lone Alt again.
  t_altAlone = nullptr;
  int count = static_cast<int>(bar.KeyboardBarItems().size());
  if (count == 0) return;
  index = Wrapped(index, count);
  bar.ShowKeyboardSelection(index);
  const auto done = [&] {
    if (::IsWindow(window)) bar.ShowKeyboardSelection(-1);
  };
  for (;;) {
    // Tested before each wait, because the message routed in the previous round may have closed or
    // hidden the bar or activated another window.
    if (!::IsWindow(window) || ::GetActiveWindow() != top || !::IsWindowVisible(window)) return done();
    MSG m;
    // False means quit: the message is posted again with its exit code so that the enclosing loop
    // ends too.
    if (!GetNextMessage(m)) {
      done();
      ::PostQuitMessage(static_cast<int>(m.wParam));
      return;
    }
    if (!::IsWindow(window)) return;
    count = static_cast<int>(bar.KeyboardBarItems().size());
    if (count == 0) return done();
    // Brings the selection back into range if the bar has lost items: index 4 with 3 items left
    // becomes 1.
    index = Wrapped(index, count);
    if (IsKeyDown(m.message)) {
      switch (m.wParam) {
        case VK_LEFT:
        case VK_RIGHT:
          index = Wrapped(index + (m.wParam == VK_RIGHT ? 1 : -1), count);
          bar.ShowKeyboardSelection(index);
          break;
        case VK_DOWN:
        case VK_UP:
        case VK_RETURN:
          // The selection is cleared while the pop-up is open and returns only after Escape, on
          // the item OpenChain ended on.
          bar.ShowKeyboardSelection(-1);
          if (OpenChain(bar, index, true) != MenuExit::Escape) return done();
          if (!::IsWindow(window)) return;
          bar.ShowKeyboardSelection(index);
          break;
        case VK_ESCAPE:
        case VK_MENU:
        case VK_F10: return done();
        default: break;  // its character, if any, follows
      }
      continue;
    }
    if (IsKeyUp(m.message)) continue;
    if (m.message == WM_CHAR || m.message == WM_SYSCHAR) {
      const auto ch = static_cast<char16_t>(m.wParam);
      // Enter, Escape and Space also produce characters; without this test they would be looked up
      // as mnemonics and beep.
      if (ch <= 0x20) continue;
      const int at = MnemonicIndex(bar.KeyboardBarItems(), ch);
      if (at < 0) {
        ::MessageBeep(0);
        continue;
      }
      index = at;
      bar.ShowKeyboardSelection(-1);
      if (OpenChain(bar, index, true) != MenuExit::Escape) return done();
      if (!::IsWindow(window)) return;
      bar.ShowKeyboardSelection(index);
      continue;
    }
    if (IsButtonDown(m.message)) {
      // A click leaves menu mode, and then acts (on the bar it opens the item clicked).
      done();
      RouteMessage(m);
      return;
    }
    RouteMessage(m);
  }
}

bool KeyMenu(HWND top, char16_t letter) {
  top = TopOf(top);
  // A window that a modal dialog disabled takes no keys.
  KeyboardMenuBar* bar = top && ::IsWindowEnabled(top) ? FindMenuBar(top) : nullptr;
  if (!bar) return false;
  if (letter == 0) {
    RunMenuMode(*bar, 0);
    return true;
  }
  const int at = MnemonicIndex(bar->KeyboardBarItems(), letter);
  if (at < 0) {
    ::MessageBeep(0);
    return false;
  }
  OpenMenuBarItem(*bar, at, true);
  return true;
}

bool NoteMenuKey(const MSG& msg) {
  const UINT m = msg.message;
  if (m == WM_SYSCHAR && (t_dropSysChar || t_sysKeysInPreTranslate > 0)) return true;
  // WM_ORV_KEYSTATE leaves the flag standing, so one arriving between a taken Alt+key and its
  // character does not let the character through.
  if (m != WM_ORV_KEYSTATE) t_dropSysChar = false;
  if (IsKeyDown(m)) {
    // Bit 30 is set when the key was already down. Without this, a held Alt repeating after Alt+X
    // would count as alone again.
    const bool repeat = (msg.lParam & (1L << 30)) != 0;
    if (msg.wParam == VK_MENU) {
      if (!repeat) t_altAlone = TopOf(msg.hwnd);
    } else {
      t_altAlone = nullptr;
    }
    return false;
  }
  if (IsButtonDown(m)) {
    t_altAlone = nullptr;
    return false;
  }
  if (IsKeyUp(m) && msg.wParam == VK_MENU && t_altAlone) {
    const HWND top = t_altAlone;
    // Cleared before the send, which may run the whole of menu mode before it returns.
    t_altAlone = nullptr;
    if (top != TopOf(msg.hwnd) || ::GetKeyState(VK_SHIFT) < 0 || ::GetKeyState(VK_CONTROL) < 0) return false;
    ::SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
    return true;
  }
  return false;
}

PreTranslating::PreTranslating(const MSG& msg) : sysKey_(msg.message == WM_SYSKEYDOWN) {
  if (sysKey_) ++t_sysKeysInPreTranslate;
}

PreTranslating::~PreTranslating() {
  if (sysKey_) --t_sysKeysInPreTranslate;
}

bool MenuKeyAfterPreTranslate(const MSG& msg, bool eaten) {
  if (eaten) {
    // The key is gone but its WM_SYSCHAR may still come; NoteMenuKey drops it on this flag.
    if (msg.message == WM_SYSKEYDOWN) t_dropSysChar = true;
    return false;
  }
  // Both key-down forms count, as Windows reports F10 as WM_SYSKEYDOWN. A negative key state means
  // held, so F10 with Shift or Ctrl is left alone.
  if (IsKeyDown(msg.message) && msg.wParam == VK_F10 && ::GetKeyState(VK_SHIFT) >= 0 && ::GetKeyState(VK_CONTROL) >= 0) {
    if (const HWND top = TopOf(msg.hwnd)) {
      ::SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, 0);
      return true;
    }
  }
  return false;
}

}  // namespace orv
