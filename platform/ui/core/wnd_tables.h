// The window layer's process-wide tables and the helpers the window files share: the handle
// table and the top-level Z order, focus, capture and activation, the registered window classes,
// and the moves and Z-order insertions every window operation goes through (window layer only).
#pragma once

#include "ui/core/wnddata.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace orv {
namespace wndtab {

struct Tables {
  std::recursive_mutex lock;
  std::unordered_map<std::uintptr_t, WindowData*> windows;
  std::vector<HWND> topLevel;  // Z order, top first
  std::uintptr_t next = 0x10010;
};

Tables& T();

inline std::atomic<HWND> g_focus{nullptr};
inline std::atomic<HWND> g_capture{nullptr};
inline std::atomic<HWND> g_active{nullptr};
inline std::atomic<HWND> g_lockedUpdate{nullptr};

// The message being handled on this thread.
inline thread_local const MSG* t_currentMsg = nullptr;

inline HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000)); }
inline std::uintptr_t Key(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }
inline bool IsTopmost(const WindowData& d) { return (d.exStyle & WS_EX_TOPMOST) != 0; }
inline LRESULT SendTo(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(h, m, w, l); }

// Inserts a top-level window at the top of its band (topmost windows stay above the others).
void InsertTopLevel(WindowData& d, bool atTop);
// The list a window lies in among its siblings: its parent's children or the top-level list.
std::vector<HWND>* SiblingList(WindowData& d);
bool InSubtree(HWND root, HWND h);
CRect MaximizedRect(const WindowData& d);
// Moves/resizes and sends WM_MOVE/WM_SIZE as Windows does after a change.
void ApplyRect(WindowData& d, const CRect& r, UINT sizeType, bool repaint);

struct ClassInfo {
  UINT style = 0;
  HCURSOR cursor = nullptr;
  COLORREF background = 0xFFFFFFFF;
};
std::mutex& ClassLock();
std::map<std::string, ClassInfo>& Classes();

}  // namespace wndtab
using namespace wndtab;
}  // namespace orv
