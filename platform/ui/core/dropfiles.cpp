// Dropped files: the handle table of drops, accepting files and delivering a drop (see shell.h).
#include "ui/core/shell.h"

#include "ui/core/wnddata.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace orv {
namespace {

struct Drop {
  std::vector<CString> files;
  CPoint point;  // client coordinates of the receiver
  bool inClient = true;
};

struct DropTable {
  std::mutex lock;
  std::unordered_map<std::uintptr_t, Drop> drops;
  std::uintptr_t last = 0;  // numbers are never handed out twice
};

DropTable& Table() {
  static auto* t = new DropTable;
  return *t;
}

HDROP NewDrop(Drop drop) {
  DropTable& t = Table();
  std::lock_guard lk(t.lock);
  const std::uintptr_t number = ++t.last;
  t.drops.emplace(number, std::move(drop));
  return reinterpret_cast<HDROP>(number);
}

// The drop of a live handle (hold the table's lock), or null.
Drop* FindDrop(DropTable& t, HDROP handle) {
  const auto it = t.drops.find(reinterpret_cast<std::uintptr_t>(handle));
  return it == t.drops.end() ? nullptr : &it->second;
}

// The window that takes a drop on hwnd: hwnd or its nearest parent accepting files, with the
// point in its client coordinates. Null when none accepts or one on the way is disabled (its
// widget takes no input).
HWND FindDropTarget(HWND hwnd, CPoint clientPoint, CPoint& targetPoint, bool& inClient) {
  std::lock_guard lk(TreeLock());
  const WindowData* d = FindWindowData(hwnd);
  if (!d) return nullptr;
  const CPoint origin = ClientOriginOnScreen(*d);
  const CPoint screen(clientPoint.x + origin.x, clientPoint.y + origin.y);
  for (const WindowData* w = d; w; w = w->parent ? FindWindowData(w->parent) : nullptr) {
    if (w->style & WS_DISABLED) return nullptr;
    if (!(w->exStyle & WS_EX_ACCEPTFILES)) continue;
    const CPoint own = ClientOriginOnScreen(*w);
    targetPoint = CPoint(screen.x - own.x, screen.y - own.y);
    const CSize size = ClientSize(*w);
    inClient = targetPoint.x >= 0 && targetPoint.y >= 0 && targetPoint.x < size.cx && targetPoint.y < size.cy;
    return w->hwnd;
  }
  return nullptr;
}

}  // namespace

HWND DropTargetOf(HWND hwnd) {
  CPoint ignoredPoint;
  bool ignoredInClient = false;
  return FindDropTarget(hwnd, CPoint(0, 0), ignoredPoint, ignoredInClient);
}

BOOL DropFiles(HWND hwnd, const std::vector<CString>& files, CPoint point) {
  if (files.empty()) return FALSE;
  CPoint at;
  bool inClient = true;
  const HWND target = FindDropTarget(hwnd, point, at, inClient);
  if (!target) return FALSE;
  const HDROP drop = NewDrop(Drop{files, at, inClient});
  ::SendMessage(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
  if (!::IsWindow(target)) ::DragFinish(drop);
  return TRUE;
}

std::vector<CString> DroppedFiles(HDROP hDrop) {
  DropTable& t = Table();
  std::lock_guard lk(t.lock);
  const Drop* drop = FindDrop(t, hDrop);
  return drop ? drop->files : std::vector<CString>();
}

std::size_t LiveDropCount() {
  DropTable& t = Table();
  std::lock_guard lk(t.lock);
  return t.drops.size();
}

}  // namespace orv

void DragAcceptFiles(HWND hWnd, BOOL fAccept) {
  {
    std::lock_guard lk(orv::TreeLock());
    orv::WindowData* d = orv::FindWindowData(hWnd);
    if (!d) return;
    if (fAccept)
      d->exStyle |= WS_EX_ACCEPTFILES;
    else
      d->exStyle &= ~WS_EX_ACCEPTFILES;
  }
  orv::SyncQtDropAcceptance(hWnd);
}

UINT DragQueryFile(HDROP hDrop, UINT iFile, char* lpszFile, UINT cch) {
  orv::DropTable& t = orv::Table();
  std::lock_guard lk(t.lock);
  const orv::Drop* drop = orv::FindDrop(t, hDrop);
  if (!drop) return 0;
  if (iFile == 0xFFFFFFFFu) return static_cast<UINT>(drop->files.size());
  if (iFile >= drop->files.size()) return 0;
  const CString& path = drop->files[iFile];
  const UINT length = static_cast<UINT>(path.GetLength());
  if (!lpszFile) return length;
  if (cch == 0) return 0;
  UINT n = std::min(length, cch - 1);
  const char* text = path.GetString();
  while (n > 0 && n < length && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;  // a character's tail
  std::memcpy(lpszFile, text, n);
  lpszFile[n] = '\0';
  return n;
}

BOOL DragQueryPoint(HDROP hDrop, LPPOINT lppt) {
  orv::DropTable& t = orv::Table();
  std::lock_guard lk(t.lock);
  const orv::Drop* drop = orv::FindDrop(t, hDrop);
  if (!drop) return FALSE;
  if (lppt) *lppt = drop->point;
  return drop->inClient ? TRUE : FALSE;
}

void DragFinish(HDROP hDrop) {
  orv::DropTable& t = orv::Table();
  std::lock_guard lk(t.lock);
  t.drops.erase(reinterpret_cast<std::uintptr_t>(hDrop));
}
