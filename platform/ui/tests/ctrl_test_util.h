// Helpers of the control and dialog tests.
#pragma once

#include "ui/controls/ctrlconst.h"
#include "ui_test_util.h"

#include <utility>
#include <vector>

namespace uitest {

// A top-level window that records the notifications its controls send.
class NotifyParent : public CWnd {
public:
  // What the fields hold depends on the message: a command splits wParam, a notification reads its
  // NMHDR, and a scroll message has no id to give, so it is noted with id 0.
  struct Note {
    UINT message;
    int id;
    int code;
  };
  std::vector<Note> notes;

  // (id, code) of every WM_COMMAND, in order.
  std::vector<std::pair<int, int>> Commands() const {
    std::vector<std::pair<int, int>> out;
    for (const Note& n : notes) {
      if (n.message == WM_COMMAND) out.emplace_back(n.id, n.code);
    }
    return out;
  }
  // All three values must match, so a scroll message is counted only with id 0.
  int Count(UINT message, int id, int code) const {
    int c = 0;
    for (const Note& n : notes) c += n.message == message && n.id == id && n.code == code ? 1 : 0;
    return c;
  }
  // Lets a control's colour request be answered (0: not answered).
  std::function<HBRUSH__*(CDC*, CWnd*, UINT)> colour;

protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // The cast through SHORT keeps the sign of the code: a high word of 0xFFFF is noted as -1, not
    // 65535.
    if (message == WM_COMMAND)
      notes.push_back({message, LOWORD(wParam), static_cast<int>(static_cast<SHORT>(HIWORD(wParam)))});
    if (message == WM_NOTIFY) {
      // The fields are copied out because the header belongs to the sender and need not outlive
      // the call.
      const auto* nm = reinterpret_cast<const NMHDR*>(lParam);
      notes.push_back({message, static_cast<int>(nm->idFrom), static_cast<int>(nm->code)});
    }
    if (message == WM_HSCROLL || message == WM_VSCROLL) notes.push_back({message, 0, static_cast<int>(LOWORD(wParam))});
    return CWnd::WindowProc(message, wParam, lParam);
  }
  HBRUSH__* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) override {
    if (colour) {
      // A null brush falls through to the default colours.
      if (HBRUSH__* b = colour(dc, wnd, kind)) return b;
    }
    return CWnd::OnCtlColor(dc, wnd, kind);
  }
};

// The edges become a size: the default rectangle makes a window of 400 x 300.
inline bool CreateParent(NotifyParent& p, RECT r = RECT{100, 100, 500, 400}) {
  return p.CreateEx(0, nullptr, "Padre", WS_POPUP | WS_VISIBLE, r.left, r.top, r.right - r.left, r.bottom - r.top,
                    nullptr, 0) != FALSE;
}

}  // namespace uitest
