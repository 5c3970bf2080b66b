/*
 * Implements Win32-style window handles, messages and the CWnd class inside the process, with Qt
 * drawing the result. A table maps each handle to a WindowData, which the CWnd owns until
 * DestroyRecursive takes it away; one recursive lock guards the table and the Z-order lists.
 * Posted messages go through the thread's queue to DispatchMessage, then to WindowProc, OnWndMsg
 * and, through Default, to DefWindowProc and either a control class or BaseDefWindowProc. A
 * handler may destroy its own window, so a WindowData pointer has to be looked up again after a
 * message was sent.
 */
#include "ui/wnd.h"

#include "ui/ctrlclass.h"
#include "ui/dc.h"
#include "ui/cursors.h"
#include "ui/gdi.h"
#include "ui/qtapp.h"
#include "ui/shell.h"
#include "ui/surface.h"
#include "ui/syserror.h"
#include "ui/timers.h"
#include "ui/wnddata.h"

#include "base/thread.h"

#include <QFont>
#include <QPainter>
#include <QRegion>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

// Runs the handler before returning. The handler may destroy h, so a WindowData pointer or
// reference taken before the call can be dangling after it.
static LRESULT SendTo(HWND h, UINT m, WPARAM w = 0, LPARAM l = 0) { return ::SendMessage(h, m, w, l); }

namespace orv {
namespace {

// The process-wide window registry. The map holds plain pointers: the WindowData belongs to the
// CWnd (m_data), so an entry must be erased before that data is freed, as DestroyRecursive does.
struct Tables {
  // Recursive because code that already holds it calls FindWindowData, which takes it again; a
  // plain mutex would deadlock there.
  std::recursive_mutex lock;
  std::unordered_map<std::uintptr_t, WindowData*> windows;
  std::vector<HWND> topLevel;  // Z order, top first
  // Next handle value. CreateEx adds 4 per window (0x10010, 0x10014, 0x10018) and values are not
  // handed out again, so an old handle finds nothing instead of reaching a newer window.
  std::uintptr_t next = 0x10010;
};

Tables& T() {
  static Tables* t = new Tables;  // never destroyed: windows may outlive static destruction
  return *t;
}

// Focus, capture, activation and the update lock are shared by the whole process, not kept per
// thread. They hold bare handles that can outlive their window, which is why the getters for the
// first three pass the value through IsWindow.
std::atomic<HWND> g_focus{nullptr};
std::atomic<HWND> g_capture{nullptr};
std::atomic<HWND> g_active{nullptr};
std::atomic<HWND> g_lockedUpdate{nullptr};

// The message being handled on this thread.
thread_local const MSG* t_currentMsg = nullptr;

// Lies below the first handle given out (0x10010), so no real window can collide with it. It has
// no table entry: IsWindow is false for it and FindWindowData returns null.
HWND DesktopHandle() { return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(0x10000)); }

std::uintptr_t Key(HWND h) { return reinterpret_cast<std::uintptr_t>(h); }

bool IsTopmost(const WindowData& d) { return (d.exStyle & WS_EX_TOPMOST) != 0; }

// Inserts a top-level window at the top of its band (topmost windows stay above the others).
void InsertTopLevel(WindowData& d, bool atTop) {
  auto& list = T().topLevel;
  // Removing the handle first makes this usable for restacking too: a window already in the list
  // is moved, not entered twice.
  list.erase(std::remove(list.begin(), list.end(), d.hwnd), list.end());
  // With the list [A topmost, B topmost, C normal], a topmost window goes to index 0 when atTop is
  // set, otherwise to index 2, the end of its band just above C.
  if (IsTopmost(d)) {
    list.insert(atTop ? list.begin() : std::find_if(list.begin(), list.end(), [](HWND h) {
                  WindowData* o = FindWindowData(h);
                  return !o || !IsTopmost(*o);
                }),
                d.hwnd);
    return;
  }
  // A normal window goes no higher than the first non-topmost entry, index 2 in the list [A
  // topmost, B topmost, C normal]; without atTop it goes to the very end. A handle whose data is
  // missing counts as normal and so ends the topmost band.
  auto firstNormal = std::find_if(list.begin(), list.end(), [](HWND h) {
    WindowData* o = FindWindowData(h);
    return !o || !IsTopmost(*o);
  });
  list.insert(atTop ? firstNormal : list.end(), d.hwnd);
}

// The live list that holds the window: the parent's children, or the top-level list when it has no
// parent. The caller must hold the tree lock while using the pointer, and must ask before changing
// d.parent, since the answer depends on it. Null when the parent no longer exists.
std::vector<HWND>* SiblingList(WindowData& d) {
  if (d.parent) {
    WindowData* p = FindWindowData(d.parent);
    return p ? &p->children : nullptr;
  }
  return &T().topLevel;
}


// Climbs the parent links from h; root counts as part of its own subtree. Owner links are not
// followed, so a dialog owned by root is outside unless it is also a child. A null or unknown
// handle gives false.
bool InSubtree(HWND root, HWND h) {
  while (h) {
    if (h == root) return true;
    WindowData* d = FindWindowData(h);
    if (!d) return false;
    h = d->parent;
  }
  return false;
}

// A child fills its parent's client area. A top-level window is made larger than the screen by its
// insets so that the client area covers the screen exactly: with insets 4, 24, 4, 4 on a 1024 x
// 768 screen the result is (-4, -24, 1028, 772), whose client area is 1024 x 768.
CRect MaximizedRect(const WindowData& d) {
  if (d.parent) {
    if (WindowData* p = FindWindowData(d.parent)) {
      const CSize c = ClientSize(*p);
      return CRect(0, 0, c.cx, c.cy);
    }
  }
  const CRect ins = NonClientInsets(d.style, d.exStyle);
  const CSize s = ScreenSize();
  return CRect(-ins.left, -ins.top, s.cx + ins.right, s.cy + ins.bottom);
}

// Moves/resizes and sends WM_MOVE/WM_SIZE as Windows does after a change.
void ApplyRect(WindowData& d, const CRect& r, UINT sizeType, bool repaint) {
  // Both comparisons have to be made before d.rect is overwritten below; they decide which
  // messages are sent.
  const bool moved = r.TopLeft() != d.rect.TopLeft();
  const bool sized = r.Size() != d.rect.Size();
  {
    // The lock covers just the write of the rectangle. The messages below run handlers, which must
    // not happen while other threads are kept out of the window tree.
    std::lock_guard lk(TreeLock());
    d.rect = r;
  }
  // The surface spans the whole window including its frame, so it follows the window size and not
  // the client size. New area is filled with the class background, or white when the class has
  // none.
  if (sized && d.surface) {
    d.surface->Resize(std::max(0L, static_cast<long>(r.Width())), std::max(0L, static_cast<long>(r.Height())),
                      d.classBackground == 0xFFFFFFFF ? RGB(255, 255, 255) : d.classBackground);
  }
  SyncQtWindow(d);
  const HWND h = d.hwnd;
  if (sized) SendTo(h, WM_NCPAINT, 1, 0);
  // d refers to data that dies with the window, so the handle is tested after a send before d is
  // used again.
  if (!IsWindow(h)) return;
  if (moved) {
    // WM_MOVE carries the client area's origin, not the window's corner. For a maximized frame at
    // (-4, -24) with insets 4 and 24 that is (0, 0).
    const CPoint c = r.TopLeft() + ClientOffset(d);
    SendTo(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
  }
  if (!IsWindow(h)) return;
  // A state change is reported even when the size stayed the same, so that the window still learns
  // it was maximized.
  if (sized || sizeType != SIZE_RESTORED) {
    const CSize cs = ClientSize(d);
    SendTo(h, WM_SIZE, sizeType, MAKELPARAM(static_cast<WORD>(cs.cx), static_cast<WORD>(cs.cy)));
  }
  if (IsWindow(h) && (sized || repaint) && d.self) d.self->Invalidate(TRUE);
}

// What a window takes over from its class when it is created. A background of 0xFFFFFFFF means
// none: WM_ERASEBKGND then leaves the pixels alone.
struct ClassInfo {
  UINT style = 0;
  HCURSOR cursor = nullptr;
  COLORREF background = 0xFFFFFFFF;
};

std::mutex& ClassLock() {
  static std::mutex m;
  return m;
}
// Deliberately not freed, because AfxRegisterWndClass hands out pointers to the keys. Access needs
// ClassLock, which is separate from the tree lock and not recursive.
std::map<std::string, ClassInfo>& Classes() {
  static auto* c = new std::map<std::string, ClassInfo>;
  return *c;
}

}  // namespace

// Sums the window's position and client offset, then the same for each ancestor, since a child's
// rectangle is relative to its parent's client area. A child at (10, 10) with a border of 1 inside
// a frame at (100, 100) with insets 4 and 24 gives 11+104 = 115 and 11+124 = 135.
CPoint ClientOriginOnScreen(const WindowData& d) {
  CPoint p = d.rect.TopLeft() + ClientOffset(d);
  HWND parent = d.parent;
  while (parent) {
    WindowData* pd = FindWindowData(parent);
    if (!pd) break;
    p += pd->rect.TopLeft() + ClientOffset(*pd);
    parent = pd->parent;
  }
  return p;
}

std::recursive_mutex& TreeLock() { return T().lock; }

// The lock applies to the locked window and its descendants.
bool IsUpdateLocked(HWND hwnd) {
  const HWND locked = g_lockedUpdate.load();
  return locked && InSubtree(locked, hwnd);
}

// Draws the frame, caption and edges straight into the window's surface. The caption colour
// depends on g_active, so an activation change needs a WM_NCPAINT to show; a window without insets
// has nothing to draw here.
void PaintNonClient(WindowData& d) {
  if (!d.surface) return;
  const CRect ins = NonClientInsets(d.style, d.exStyle);
  if (ins.left == 0 && ins.top == 0 && ins.right == 0 && ins.bottom == 0) return;
  // Held until the painter is finished, so that no other user of the surface lock works on the
  // image meanwhile.
  std::lock_guard lk(*d.surface);
  QImage& img = d.surface->Image();
  if (img.isNull()) return;
  QPainter p(&img);
  const int w = img.width(), h = img.height();
  const QColor face(212, 208, 200), light(255, 255, 255), shadow(128, 128, 128), dark(64, 64, 64);
  // Everything outside the client area gets the frame colour, then the edges are drawn on it.
  const QRegion outside = QRegion(0, 0, w, h).subtracted(
      QRegion(ins.left, ins.top, std::max(0, w - ins.left - ins.right), std::max(0, h - ins.top - ins.bottom)));
  // The clip keeps the frame fill and the lines below out of the client area, so a frame repaint
  // does not wipe what the window has painted.
  p.setClipRegion(outside);
  p.fillRect(0, 0, w, h, face);
  // The plain black line is for windows with WS_BORDER alone. WS_CAPTION contains WS_DLGFRAME, so
  // a window with a caption takes the raised-frame branch.
  if ((d.style & WS_BORDER) && !(d.style & (WS_THICKFRAME | WS_DLGFRAME))) {
    p.setPen(QColor(0, 0, 0));
    p.drawRect(0, 0, w - 1, h - 1);
  } else if (d.style & (WS_THICKFRAME | WS_DLGFRAME)) {
    p.setPen(light);
    p.drawLine(0, 0, w - 1, 0);
    p.drawLine(0, 0, 0, h - 1);
    p.setPen(dark);
    p.drawLine(0, h - 1, w - 1, h - 1);
    p.drawLine(w - 1, 0, w - 1, h - 1);
  }
  if ((d.style & WS_CAPTION) == WS_CAPTION) {
    // These sizes must match NonClientInsets. An ordinary sizing frame has its caption at (4, 4),
    // 19 pixels high with a 12 pixel font, which leaves one pixel of frame colour above the client
    // area.
    const int frame = (d.style & WS_THICKFRAME) ? 4 : 3;
    const int captionHeight = (d.exStyle & WS_EX_TOOLWINDOW) ? 16 : 20;
    const QRect caption(frame, frame, std::max(0, w - 2 * frame), captionHeight - 1);
    const bool active = g_active.load() == d.hwnd;
    p.fillRect(caption, active ? QColor(10, 36, 106) : QColor(128, 128, 128));
    p.setPen(active ? QColor(255, 255, 255) : QColor(212, 208, 200));
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(captionHeight - 8);
    p.setFont(f);
    p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
               QString::fromUtf8(d.text.GetString()));
  }
  // The sunken edge occupies the innermost part of the insets, next to the client area. With
  // WS_BORDER and WS_EX_CLIENTEDGE the insets are 3 and the edge is 2, so its dark line starts at
  // pixel 1, just inside the border.
  int edge = 0;
  if (d.exStyle & WS_EX_CLIENTEDGE) edge = 2;
  if (d.exStyle & WS_EX_STATICEDGE) edge += 1;
  if (edge) {
    const QRect e(ins.left - edge, ins.top - edge, w - ins.left - ins.right + 2 * edge - 1,
                  h - ins.top - ins.bottom + 2 * edge - 1);
    p.setPen(shadow);
    p.drawLine(e.topLeft(), e.topRight());
    p.drawLine(e.topLeft(), e.bottomLeft());
    p.setPen(light);
    p.drawLine(e.bottomLeft(), e.bottomRight());
    p.drawLine(e.topRight(), e.bottomRight());
  }
}

// The central lookup; null for null, unknown or destroyed handles. The lock is released on return,
// so the pointer stays good just as long as the window lives: either hold TreeLock around the use,
// or be on the window's own thread and look again after sending messages.
WindowData* FindWindowData(HWND hwnd) {
  std::lock_guard lk(T().lock);
  auto it = T().windows.find(Key(hwnd));
  return it == T().windows.end() ? nullptr : it->second;
}

// Widths of the frame on the four sides, taken from the styles alone. The first matching frame
// style wins, then caption and edges are added: WS_THICKFRAME with WS_CAPTION and WS_EX_CLIENTEDGE
// gives 4+2 = 6 at the sides and bottom and 4+20+2 = 26 at the top. Painting, hit testing and
// client sizes all rest on these numbers.
CRect NonClientInsets(DWORD style, DWORD exStyle) {
  int b = 0;
  if (style & WS_THICKFRAME) {
    b = 4;
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    b = 3;
  } else if (style & WS_BORDER) {
    b = 1;
  }
  CRect r(b, b, b, b);
  if ((style & WS_CAPTION) == WS_CAPTION) r.top += (exStyle & WS_EX_TOOLWINDOW) ? 16 : 20;
  int edge = 0;
  if (exStyle & WS_EX_CLIENTEDGE) edge += 2;
  if (exStyle & WS_EX_STATICEDGE) edge += 1;
  r.left += edge;
  r.top += edge;
  r.right += edge;
  r.bottom += edge;
  return r;
}

CPoint ClientOffset(const WindowData& d) {
  const CRect ins = NonClientInsets(d.style, d.exStyle);
  return CPoint(ins.left, ins.top);
}

// Clamped at zero, so a window narrower than its frame has an empty client area and not a negative
// one: 5 wide with insets of 4 and 4 gives 0.
CSize ClientSize(const WindowData& d) {
  const CRect ins = NonClientInsets(d.style, d.exStyle);
  return CSize(std::max(0, d.rect.Width() - ins.left - ins.right),
               std::max(0, d.rect.Height() - ins.top - ins.bottom));
}

// Calls the window procedure without the queue, recording the message so that Default() can find
// its parameters. The previous message is put back by a destructor, which also works when a
// handler throws; without it, the outer handler's Default() would forward the inner message.
LRESULT CallWindowProcDirect(CWnd* wnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG m{wnd->m_hWnd, message, wParam, lParam, GetTickCount(), POINT{0, 0}};
  const MSG* saved = t_currentMsg;
  t_currentMsg = &m;
  struct Restore {
    const MSG* s;
    ~Restore() { t_currentMsg = s; }
  } restore{saved};
  return wnd->WindowProc(message, wParam, lParam);
}

// Posts a message together with an object it carries. The payload passes to the queue; when the
// window or its queue does not exist, it is freed on return and the caller gets FALSE.
BOOL PostPayload(HWND hwnd, UINT message, WPARAM wParam, std::unique_ptr<MessagePayload> payload) {
  const DWORD tid = WindowThreadId(hwnd);
  if (tid == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto q = FindThreadQueue(tid);
  if (!q) return FALSE;
  return q->Post(MSG{hwnd, message, wParam, 0, 0, POINT{0, 0}}, std::move(payload)) ? TRUE : FALSE;
}

// Returns a copy, so callers can run handlers that create, destroy or restack windows while they
// go through it. Entries may die meanwhile and have to be checked again before use.
std::vector<HWND> TopLevelWindows() {
  std::lock_guard lk(T().lock);
  return T().topLevel;
}

std::vector<HWND> ChildWindows(HWND parent) {
  std::lock_guard lk(T().lock);
  WindowData* d = FindWindowData(parent);
  return d ? d->children : std::vector<HWND>{};
}

std::size_t LiveWindowCount() {
  std::lock_guard lk(T().lock);
  return T().windows.size();
}

// Tells whether an address belongs to a CWnd with a live window. The pointer is compared and not
// dereferenced, so it may be one whose object is already gone. This walks the whole table.
CWnd* LiveWindowObject(const void* pointer) {
  if (!pointer) return nullptr;
  std::lock_guard lk(T().lock);
  for (const auto& [clave, datos] : T().windows) {
    if (datos && datos->self == pointer) return datos->self;
  }
  return nullptr;
}

// Zero means that there is no such window; PostMessage and PostPayload turn that into
// ERROR_INVALID_WINDOW_HANDLE.
DWORD WindowThreadId(HWND hwnd) {
  std::lock_guard lk(T().lock);
  WindowData* d = FindWindowData(hwnd);
  return d ? d->thread : 0;
}

}  // namespace orv

using orv::FindWindowData;
using orv::WindowData;

// ---------------------------------------------------------------------------------------------
// Classes

BOOL AfxRegisterClass(const WNDCLASS* wc) {
  // Registering a name again replaces its entry. Windows already created keep the old values,
  // since CreateEx copies them into the window's data.
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return FALSE;
  std::lock_guard lk(orv::ClassLock());
  orv::Classes()[wc->lpszClassName] = orv::ClassInfo{wc->style, wc->hCursor, wc->background};
  return TRUE;
}

// Builds the class name from the four arguments, so equal arguments share one entry: style 3, no
// cursor, background 6 and no icon give "Orv:3:0:6:0". The returned pointer is the map's own key
// and stays valid because entries are not removed.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, UINT_PTR hbrBackground, HICON icon) {
  char name[128];
  std::snprintf(name, sizeof name, "Orv:%x:%zx:%zx:%zx", classStyle, reinterpret_cast<std::size_t>(cursor),
                static_cast<std::size_t>(hbrBackground), reinterpret_cast<std::size_t>(icon));
  std::lock_guard lk(orv::ClassLock());
  auto [it, inserted] = orv::Classes().try_emplace(name);
  if (inserted) {
    it->second.style = classStyle;
    it->second.cursor = cursor;
    // The argument is the colour plus one, so that zero can mean no background.
    it->second.background = hbrBackground ? static_cast<COLORREF>(hbrBackground - 1) : 0xFFFFFFFF;
  }
  return it->first.c_str();  // map nodes never move
}

// ---------------------------------------------------------------------------------------------
// Handle functions

BOOL IsWindow(HWND hwnd) { return FindWindowData(hwnd) ? TRUE : FALSE; }

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  // Without a window the message goes to the calling thread's own queue.
  if (!hwnd) return PostThreadMessage(GetCurrentThreadId(), message, wParam, lParam);
  const DWORD tid = orv::WindowThreadId(hwnd);
  if (tid == 0) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  auto q = orv::FindThreadQueue(tid);
  if (!q) return FALSE;
  // Records that a paint is on its way, so that InvalidateRect does not queue another. It is set
  // before the post, because the window's thread may dispatch the message at once and clear the
  // flag.
  if (message == WM_PAINT) {
    std::lock_guard lk(orv::TreeLock());
    if (WindowData* d = FindWindowData(hwnd)) d->paintPosted = true;
  }
  return q->Post(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}}) ? TRUE : FALSE;
}

// Delivers one message taken from the queue. Internal wake-ups and timer callbacks are dealt with
// here and do not reach a window procedure; the rest goes to the target's WindowProc, provided
// that the window still exists and belongs to this thread.
LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_ORV_DELIVERSENT) {
    orv::ServeSentMessages();
    return 0;
  }
  if (msg->message == WM_TIMER) {
    // A timer message that is no longer wanted is dropped here, before its callback or window sees
    // it.
    if (!orv::TimerMessageTaken(msg->hwnd, msg->wParam)) return 0;
    // A timer with a callback has the function's address in lParam; the callback replaces the
    // WM_TIMER handler.
    if (msg->lParam != 0) {
      if (msg->hwnd && !IsWindow(msg->hwnd)) return 0;
      reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
      return 0;
    }
  }
  if (!msg->hwnd) return 0;
  WindowData* d = FindWindowData(msg->hwnd);
  // A window's handlers run on the thread that created it; on another thread the message is
  // dropped with result 0.
  if (!d || d->thread != GetCurrentThreadId() || !d->self) return 0;
  if (msg->message == WM_PAINT) {
    d->paintPosted = false;
    // The area may have been painted since the message was posted, for example by UpdateWindow;
    // then there is nothing left to do.
    if (d->update.IsRectEmpty() && !d->erase) return 0;
  }
  const HWND h = msg->hwnd;
  const MSG* saved = orv::t_currentMsg;
  orv::t_currentMsg = msg;
  LRESULT r = d->self->WindowProc(msg->message, msg->wParam, msg->lParam);
  orv::t_currentMsg = saved;
  if (msg->message == WM_PAINT) {
    // The area counts as painted whatever the handler did, so a handler that does not validate it
    // is not called again for it. The data is looked up anew because the handler may have
    // destroyed the window.
    if (WindowData* after = FindWindowData(h)) {
      after->update.SetRectEmpty();
      after->erase = false;
      if (after->self) after->self->RequestBlit();
    }
  }
  return r;
}

// Only answers whether the message is a key press; no WM_CHAR is produced here.
BOOL TranslateMessage(const MSG* msg) {
  return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

// Windows based on a control class get that class's behaviour; the others get BaseDefWindowProc.
LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = FindWindowData(hwnd);
  if (!d) return 0;
  if (d->control) {
    const std::shared_ptr<orv::ControlClass> control = d->control;  // alive for the whole call
    return control->WindowProc(message, wParam, lParam);
  }
  return orv::BaseDefWindowProc(hwnd, message, wParam, lParam);
}

// The default behaviour of a plain window. Several messages climb from child to parent here, each
// step being a new send that the parent's own handlers can answer.
LRESULT orv::BaseDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = FindWindowData(hwnd);
  if (!d) return 0;
  switch (message) {
    case WM_NCCREATE:
      return TRUE;
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved, so they are masked off: 0xF062 is
      // treated as 0xF060, SC_CLOSE.
      switch (wParam & 0xFFF0) {
        // Goes through WM_CLOSE and not straight to DestroyWindow, so that the window's close
        // handler can ask the user or refuse.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        default: break;
      }
      return 0;
    case WM_ERASEBKGND: {
      // Returning 0 reports that the background was not erased.
      if (d->classBackground == 0xFFFFFFFF || !d->surface) return 0;
      if (CDC* dc = orv::DcFromWParam(wParam)) {  // within the DC's clip (the paint's area)
        const CSize s = orv::ClientSize(*d);
        dc->FillSolidRect(0, 0, s.cx, s.cy, d->classBackground);
        return 1;
      }
      // Without a DC the pixels are written directly. The surface includes the frame, so rows and
      // columns start at the client offset, and the loops are limited to the image in case it is
      // smaller than the window.
      std::lock_guard lk(*d->surface);
      const CPoint o = orv::ClientOffset(*d);
      const CSize s = orv::ClientSize(*d);
      QImage& img = d->surface->Image();
      const QRgb c = orv::ToQRgb(d->classBackground);
      for (int y = std::max(0, static_cast<int>(o.y)); y < std::min(img.height(), static_cast<int>(o.y + s.cy)); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = std::max(0, static_cast<int>(o.x)); x < std::min(img.width(), static_cast<int>(o.x + s.cx)); ++x)
          line[x] = c;
      }
      return 1;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps{};
      d->self->BeginPaintInternal(&ps);
      d->self->EndPaintInternal(&ps);
      return 0;
    }
    // The point is in screen coordinates and is tested from the inside out: client area, sizing
    // frame, caption, border. For a sizing window at (100, 100) to (300, 200), the point (102,
    // 101) is HTTOPLEFT and (102, 150) is HTLEFT.
    case WM_NCHITTEST: {
      CRect wr;
      d->self->GetWindowRect(&wr);
      const CPoint p(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      if (!wr.PtInRect(p)) return HTNOWHERE;
      CRect cr;
      d->self->GetClientRect(&cr);
      d->self->ClientToScreen(&cr);
      if (cr.PtInRect(p)) return HTCLIENT;
      const CRect ins = orv::NonClientInsets(d->style, d->exStyle);
      const int frame = (d->style & WS_THICKFRAME) ? 4 : 0;
      if (frame) {
        const bool l = p.x < wr.left + frame, r = p.x >= wr.right - frame;
        const bool t = p.y < wr.top + frame, b = p.y >= wr.bottom - frame;
        // Corners come before sides, because a corner point satisfies both side tests and would
        // otherwise be reported as a side.
        if (t && l) return HTTOPLEFT;
        if (t && r) return HTTOPRIGHT;
        if (b && l) return HTBOTTOMLEFT;
        if (b && r) return HTBOTTOMRIGHT;
        if (l) return HTLEFT;
        if (r) return HTRIGHT;
        if (t) return HTTOP;
        if (b) return HTBOTTOM;
      }
      // For an ordinary caption this is the 20 pixel band directly above the client area. With the
      // window's top at 100 and an inset of 24 it covers y from 104 to 123.
      if ((d->style & WS_CAPTION) == WS_CAPTION && p.y < cr.top && p.y >= wr.top + ins.top - 20) return HTCAPTION;
      return HTBORDER;
    }
    case WM_SETCURSOR: {
      // The parent is asked first and may set a cursor for its children; TRUE stops the search.
      // Only when no ancestor answers is the class cursor used, and just over the client area.
      if (d->parent && (d->style & WS_CHILD)) {
        if (SendMessage(d->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
      }
      if (LOWORD(static_cast<std::uintptr_t>(lParam)) == HTCLIENT && d->classCursor) {
        ::SetCursor(d->classCursor);
        return TRUE;
      }
      return FALSE;
    }
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      // An unhandled wheel or context-menu message climbs the chain of WS_CHILD windows until a
      // handler takes it or the top-level window is reached.
      if (d->parent && (d->style & WS_CHILD)) return SendMessage(d->parent, message, wParam, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      if (d->parent && (d->style & WS_CHILD)) {
        // A nonzero answer from the parent decides; otherwise the click activates.
        if (LRESULT r = SendMessage(d->parent, message, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_SETTEXT:
      // The text is stored first, since both the Qt title and the caption painting read it from
      // here.
      d->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      orv::SyncQtWindow(*d);
      if ((d->style & WS_CAPTION) == WS_CAPTION) SendMessage(hwnd, WM_NCPAINT, 1, 0);
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      char* out = reinterpret_cast<char*>(lParam);
      // wParam counts the terminator as well. "Hello" read into a buffer of 4 gives "Hel" and the
      // result 3.
      const std::size_t n = std::min<std::size_t>(d->text.GetLength(), wParam - 1);
      std::memcpy(out, d->text.GetString(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return d->text.GetLength();
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT__*>(wParam);
      if (lParam) d->self->Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(d->font);
    case WM_SETICON: {
      // Slot 1 is the big icon and slot 0 the small one. The previous handle goes back to the
      // caller and is not destroyed here.
      HICON& slot = d->icons[wParam ? 1 : 0];
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_NCPAINT:
      orv::PaintNonClient(*d);
      return 0;
    case WM_SETREDRAW:
      return 0;
    default:
      return 0;
  }
}

BOOL InSendMessage();  // sendmsg.cpp

// Gives the parent, or the owner for a window without one, so the result is not necessarily an
// ancestor in the child tree. Use GetAncestor with GA_PARENT to exclude owners.
HWND GetParent(HWND hwnd) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d) return nullptr;
  return d->parent ? d->parent : d->owner;
}

// GA_ROOT follows parents alone, while GA_ROOTOWNER also crosses from a top-level window to its
// owner. For a button in a dialog owned by the main frame, the first gives the dialog and the
// second the frame.
HWND GetAncestor(HWND hwnd, UINT flags) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d) return nullptr;
  switch (flags) {
    case GA_PARENT: return d->parent ? d->parent : orv::DesktopHandle();
    case GA_ROOT:
      while (d->parent) d = FindWindowData(d->parent);
      return d->hwnd;
    case GA_ROOTOWNER: {
      for (;;) {
        HWND up = d->parent ? d->parent : d->owner;
        WindowData* u = FindWindowData(up);
        if (!u) return d->hwnd;
        d = u;
      }
    }
    default: return nullptr;
  }
}

HWND GetDesktopWindow() { return orv::DesktopHandle(); }

HWND GetTopWindow(HWND hwnd) {
  std::lock_guard lk(orv::TreeLock());
  if (!hwnd || hwnd == orv::DesktopHandle()) return orv::T().topLevel.empty() ? nullptr : orv::T().topLevel.front();
  WindowData* d = FindWindowData(hwnd);
  return d && !d->children.empty() ? d->children.front() : nullptr;
}

// The sibling lists run from top to bottom, so GW_HWNDNEXT goes down and GW_HWNDPREV goes up: in
// [A, B, C] the next of B is C and the previous is A. Stepping past either end gives null. Owner
// and first child are answered before the siblings are looked at.
HWND GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d) return nullptr;
  if (cmd == GW_OWNER) return d->owner;
  if (cmd == GW_CHILD) return d->children.empty() ? nullptr : d->children.front();
  std::vector<HWND>* list = orv::SiblingList(*d);
  if (!list || list->empty()) return nullptr;
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

// Goes through a copy of the list without holding the lock, so the callback may create or destroy
// windows; those that died in the meantime are skipped. FALSE means that the callback stopped the
// walk.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : orv::TopLevelWindows()) {
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

namespace {
// Visits a window before its own descendants. One false from the callback ends the whole walk,
// through all levels of the recursion.
bool EnumDescendants(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : orv::ChildWindows(parent)) {
    if (!IsWindow(h)) continue;
    if (!proc(h, lParam)) return false;
    if (!EnumDescendants(h, proc, lParam)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  // A null parent means the top-level windows; their children are not visited in that case.
  if (!parent) return EnumWindows(proc, lParam);
  return EnumDescendants(parent, proc, lParam) ? TRUE : FALSE;
}

HWND GetFocus() {
  HWND h = orv::g_focus.load();
  return IsWindow(h) ? h : nullptr;
}

// Returns the window that had the focus. Null is ambiguous: either nothing had it, or the request
// was refused because the window does not exist or is disabled.
HWND SetFocus(HWND hwnd) {
  HWND old = GetFocus();
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (hwnd) {
    WindowData* d = FindWindowData(hwnd);
    if (d->style & WS_DISABLED) return nullptr;
    // The top-level window is activated before the focus moves, so WM_ACTIVATE arrives ahead of
    // WM_KILLFOCUS and WM_SETFOCUS.
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (top != GetActiveWindow()) {
      if (CWnd* t = CWnd::FromHandlePermanent(top)) t->SetActiveWindow();
    }
  }
  // Stored before the messages go out, so that a handler calling GetFocus sees the new state. The
  // WM_KILLFOCUS handler may destroy the new window, hence the test before WM_SETFOCUS.
  orv::g_focus = hwnd;
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  if (hwnd && IsWindow(hwnd)) {
    SendMessage(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    if (WindowData* d = FindWindowData(hwnd)) orv::SyncQtWindow(*d);
  }
  return old;
}

HWND GetCapture() {
  HWND h = orv::g_capture.load();
  return IsWindow(h) ? h : nullptr;
}

HWND SetCapture(HWND hwnd) {
  if (!IsWindow(hwnd)) return nullptr;
  // The exchange is atomic, so two simultaneous calls cannot both see the same previous window. A
  // window that captures again while holding the capture gets no WM_CAPTURECHANGED.
  HWND old = orv::g_capture.exchange(hwnd);
  if (old && old != hwnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return IsWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
  // The capture is given up before the message is sent, so GetCapture already returns null in the
  // handler, unless something has captured since.
  HWND old = orv::g_capture.exchange(nullptr);
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetActiveWindow() {
  HWND h = orv::g_active.load();
  return IsWindow(h) ? h : nullptr;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Takes the first visible top-level window under the point, then goes down through its children in
// Z order. Windows with an empty region are passed over.
HWND WindowFromPoint(POINT pt) {
  std::lock_guard lk(orv::TreeLock());
  for (HWND top : orv::T().topLevel) {
    WindowData* d = FindWindowData(top);
    if (!d || !(d->style & WS_VISIBLE) || d->emptyRgn || !d->rect.PtInRect(pt)) continue;
    // Descend into the deepest visible, enabled child under the point.
    for (;;) {
      const CPoint origin = orv::ClientOriginOnScreen(*d);
      // A child's rectangle is in its parent's client coordinates, so the screen point is
      // converted anew at each level.
      const CPoint local(pt.x - origin.x, pt.y - origin.y);
      WindowData* hit = nullptr;
      for (HWND c : d->children) {
        WindowData* cd = FindWindowData(c);
        // Disabled children are transparent to the search: a click on a disabled button finds a
        // sibling below it or else its parent.
        if (cd && (cd->style & WS_VISIBLE) && !(cd->style & WS_DISABLED) && !cd->emptyRgn &&
            cd->rect.PtInRect(local)) {
          hit = cd;
          break;
        }
      }
      if (!hit) return d->hwnd;
      d = hit;
    }
  }
  return nullptr;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
  const DWORD tid = orv::WindowThreadId(hwnd);
  if (processId) *processId = tid ? static_cast<DWORD>(getpid()) : 0;
  return tid;
}

// The frame metrics repeat the numbers of NonClientInsets: border 1, dialog frame 3, sizing frame
// 4, edge 2, caption 20. Change both together, or code that works out a window size from a client
// size will be off. An index not listed gives 0.
int GetSystemMetrics(int index) {
  const CSize s = orv::ScreenSize();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXVIRTUALSCREEN:
    case SM_CXMAXIMIZED: return s.cx;
    case SM_CYSCREEN:
    case SM_CYVIRTUALSCREEN:
    case SM_CYMAXIMIZED: return s.cy;
    case SM_CYFULLSCREEN: return s.cy - 20;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL: return 17;
    case SM_CYCAPTION: return 20;
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYMENU: return 20;
    case SM_CXMIN: return 112;
    case SM_CYMIN: return 27;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CMONITORS: return 1;
    default: return 0;
  }
}

int GetWindowTextLength(HWND hwnd) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  return d ? d->text.GetLength() : 0;
}

// Reads the stored text under the lock and sends no message, so it can be called from a thread
// other than the window's. At most size - 1 characters are copied and the result is terminated.
int GetWindowText(HWND hwnd, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d) {
    buffer[0] = '\0';
    return 0;
  }
  const int n = std::min(d->text.GetLength(), size - 1);
  std::memcpy(buffer, d->text.GetString(), static_cast<std::size_t>(n));
  buffer[n] = '\0';
  return n;
}

// A window is visible when it and its whole chain of parents have WS_VISIBLE; a hidden parent
// makes the answer FALSE although the child's own bit stays set.
BOOL IsWindowVisible(HWND hwnd) {
  std::lock_guard lk(orv::TreeLock());
  for (WindowData* d = FindWindowData(hwnd); d; d = FindWindowData(d->parent)) {
    if (!(d->style & WS_VISIBLE)) return FALSE;
    if (!d->parent) return TRUE;
  }
  return FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  return d && !(d->style & WS_DISABLED) ? TRUE : FALSE;
}

// True for descendants at any depth. The climb ends at the first window without WS_CHILD, so owned
// windows do not count, and a window is not its own child.
BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  while (d && d->parent && (d->style & WS_CHILD)) {
    if (d->parent == parent) return TRUE;
    d = FindWindowData(d->parent);
  }
  return FALSE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  if (!w || !rect) return FALSE;
  w->GetWindowRect(rect);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  if (!w || !rect) return FALSE;
  w->GetClientRect(rect);
  return TRUE;
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  return w ? w->ShowWindow(cmd) : FALSE;
}

BOOL DestroyWindow(HWND hwnd) {
  CWnd* w = CWnd::FromHandlePermanent(hwnd);
  if (!w) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return w->DestroyWindow();
}

int MessageBox(HWND owner, const char* text, const char* caption, UINT type) {
  (void)owner;
  orv::MessageBoxRequest r;
  r.text = text ? text : "";
  r.caption = caption ? caption : "Error";
  r.type = type;
  return orv::ShowMessageBox(r);
}

// ---------------------------------------------------------------------------------------------
// CWnd

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

const AFX_MSGMAP* CWnd::GetThisMessageMap() {
  // Holds just the terminator, so lookups pass on to CCmdTarget. CWnd's own message handling is
  // the switch in OnWndMsg, reached when no map entry takes the message.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr, nullptr}};
  static const AFX_MSGMAP map = {&CCmdTarget::GetThisMessageMap, &entries[0]};
  return &map;
}
const AFX_MSGMAP* CWnd::GetMessageMap() const { return GetThisMessageMap(); }

CWnd::CWnd() = default;

CWnd::CWnd(PseudoTag, HWND pseudo) : m_hWnd(pseudo) {}

const CWnd CWnd::wndTop(PseudoTag{}, HWND_TOP);
const CWnd CWnd::wndBottom(PseudoTag{}, HWND_BOTTOM);
const CWnd CWnd::wndTopMost(PseudoTag{}, HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(PseudoTag{}, HWND_NOTOPMOST);

// Gives up ownership of the window's data; DestroyRecursive calls it once the table entry is gone.
std::unique_ptr<orv::WindowData> CWnd::TakeData() { return std::move(m_data); }

CWnd::~CWnd() {
  // By now the derived part of the object is gone, so WM_DESTROY and WM_NCDESTROY reach CWnd's own
  // handlers. A derived class that needs those messages has to destroy its window before this
  // point. A window of another thread is left alone, because DestroyWindow would refuse it.
  if (m_hWnd && IsWindow(m_hWnd) && orv::WindowThreadId(m_hWnd) == GetCurrentThreadId()) DestroyWindow();
}

// There are no temporary wrapper objects: a handle without a live CWnd gives null, so the result
// must be tested.
CWnd* CWnd::FromHandle(HWND hwnd) { return FromHandlePermanent(hwnd); }

CWnd* CWnd::FromHandlePermanent(HWND hwnd) {
  if (!hwnd) return nullptr;
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  return d ? d->self : nullptr;
}

BOOL CWnd::Create(const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, void* pContext) {
  // WS_CHILD is added here, so this overload fails without an existing parent; top-level windows
  // are made with CreateEx.
  return CreateEx(0, lpszClassName, lpszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle,
                    const RECT& rect, CWnd* pParentWnd, UINT nID, LPVOID lpParam) {
  return CreateEx(dwExStyle, lpszClassName, lpszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                  rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, nID, lpParam);
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& /*cs*/) { return TRUE; }

// Creates the window in a fixed order: PreCreateWindow, class lookup, registration, Qt window,
// control class, WM_NCCREATE, WM_CREATE, first paint, size and move messages, and lastly showing.
// Registration precedes the messages so that handlers can use the handle. A refusal at WM_NCCREATE
// or WM_CREATE destroys the window and returns FALSE. An object that already has a window is
// refused.
BOOL CWnd::CreateEx(DWORD dwExStyle, const char* lpszClassName, const char* lpszWindowName, DWORD dwStyle, int x,
                    int y, int nWidth, int nHeight, HWND hWndParent, UINT_PTR nIDorHMenu, LPVOID lpParam) {
  if (m_hWnd && IsWindow(m_hWnd)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  CREATESTRUCT cs{lpParam,  nullptr, reinterpret_cast<void*>(nIDorHMenu),
                  hWndParent, nHeight, nWidth, y, x, static_cast<LONG>(dwStyle), lpszWindowName, lpszClassName,
                  dwExStyle};
  if (!PreCreateWindow(cs)) return FALSE;
  // PreCreateWindow may have changed cs, so from here on the values are taken from cs and not from
  // the arguments.
  const DWORD style = static_cast<DWORD>(cs.style);
  const bool child = (style & WS_CHILD) != 0;
  if (child && !IsWindow(cs.hwndParent)) {
    SetLastError(ERROR_TLW_WITH_WSCHILD);
    return FALSE;
  }
  // A default x decides y too, and a default width decides the height too. A top-level window with
  // both defaults is placed at (100, 100) and is 640 x 480; a child gets zeros.
  if (cs.x == CW_USEDEFAULT) cs.x = cs.y = child ? 0 : 100;
  if (cs.cx == CW_USEDEFAULT) {
    cs.cx = child ? 0 : 640;
    cs.cy = child ? 0 : 480;
  }

  orv::ClassInfo cls;
  // An unregistered class name is not an error here: the window then has no class cursor or
  // background.
  if (cs.lpszClass) {
    std::lock_guard lk(orv::ClassLock());
    auto it = orv::Classes().find(cs.lpszClass);
    if (it != orv::Classes().end()) cls = it->second;
  }

  orv::CurrentThreadQueue();  // posts to the new window need its thread's queue
  orv::NotePump();            // and calls sent to it, the thread's inbox
  auto data = std::make_unique<WindowData>();
  WindowData& d = *data;
  d.self = this;
  d.thread = GetCurrentThreadId();
  // The visible, maximized and minimized bits are held back. ShowWindow at the end applies them,
  // and it acts on a change of state: with the bits already set it would skip the resizing and the
  // messages.
  d.style = style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE);
  d.exStyle = cs.dwExStyle;
  d.text = cs.lpszName ? cs.lpszName : "";
  d.className = cs.lpszClass ? cs.lpszClass : "";
  d.classStyle = cls.style;
  d.classCursor = cls.cursor;
  d.classBackground = cls.background;
  d.rect = CRect(cs.x, cs.y, cs.x + std::max(0, cs.cx), cs.y + std::max(0, cs.cy));
  d.normalRect = d.rect;
  // For a child the menu argument carries its control id; a top-level window gets id 0.
  d.id = child ? static_cast<int>(reinterpret_cast<std::uintptr_t>(cs.hMenu)) : 0;
  d.surface = std::make_unique<orv::Surface>(d.rect.Width(), d.rect.Height(),
                                             cls.background == 0xFFFFFFFF ? RGB(255, 255, 255) : cls.background);
  {
    std::lock_guard lk(orv::TreeLock());
    d.hwnd = reinterpret_cast<HWND>(orv::T().next);
    orv::T().next += 4;
    orv::T().windows[orv::Key(d.hwnd)] = &d;
    if (child) {
      d.parent = cs.hwndParent;
      FindWindowData(d.parent)->children.push_back(d.hwnd);  // new children go to the bottom
    } else {
      // The owner is raised to its top-level window: a dialog created with a button as its parent
      // is owned by the button's frame.
      d.owner = cs.hwndParent ? GetAncestor(cs.hwndParent, GA_ROOT) : nullptr;
      orv::InsertTopLevel(d, true);
    }
    // Moving the pointer does not move the object, so the reference d stays valid. From here on
    // the data lives until DestroyRecursive takes it.
    m_data = std::move(data);
    m_hWnd = d.hwnd;
  }
  orv::AttachQtWindow(d);

  const HWND h = d.hwnd;
  if (!orv::AttachControlClass(d, cs)) {
    DestroyWindow();
    return FALSE;
  }
  if (!SendTo(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (IsWindow(h)) DestroyWindow();
    return FALSE;
  }
  // The handler may have destroyed the window although it returned success; then d is gone as
  // well.
  if (!IsWindow(h)) return FALSE;
  if (SendTo(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (IsWindow(h)) DestroyWindow();
    return FALSE;
  }
  if (!IsWindow(h)) return FALSE;
  d.created = true;
  SendTo(h, WM_NCPAINT, 1, 0);
  const CSize cl = orv::ClientSize(d);
  SendTo(h, WM_SIZE, SIZE_RESTORED, MAKELPARAM(static_cast<WORD>(cl.cx), static_cast<WORD>(cl.cy)));
  const CPoint co = d.rect.TopLeft() + orv::ClientOffset(d);
  SendTo(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(co.x), static_cast<WORD>(co.y)));
  if (!IsWindow(h)) return FALSE;
  // Showing comes last, when the window has had its WM_CREATE and first WM_SIZE. Maximized wins
  // over minimized, and either of them shows the window even without WS_VISIBLE.
  if (style & WS_MAXIMIZE) {
    ShowWindow(SW_SHOWMAXIMIZED);
  } else if (style & WS_MINIMIZE) {
    ShowWindow(SW_SHOWMINIMIZED);
  } else if (style & WS_VISIBLE) {
    ShowWindow(SW_SHOW);
  }
  return IsWindow(h);
}

namespace {

// Sends WM_DESTROY to the window and then its descendants, WM_NCDESTROY from the deepest up, and
// frees each handle after its WM_NCDESTROY.
void DestroyRecursive(HWND h) {
  WindowData* d = FindWindowData(h);
  // The flag stops a second run when a WM_DESTROY handler calls DestroyWindow on the same window
  // again.
  if (!d || d->destroying) return;
  d->destroying = true;
  // Owned top-level windows go first.
  for (HWND t : orv::TopLevelWindows()) {
    WindowData* td = FindWindowData(t);
    if (td && td->owner == h) DestroyRecursive(t);
  }
  if (d->style & WS_VISIBLE) {
    // The window disappears from the screen before its contents are taken apart. WM_SHOWWINDOW is
    // not sent for this.
    d->style &= ~WS_VISIBLE;
    orv::SyncQtWindow(*d);
  }
  // Focus and capture are dropped when they lie anywhere in the dying subtree, and without
  // WM_KILLFOCUS or WM_CAPTURECHANGED. This precedes WM_DESTROY, so its handlers no longer find
  // them there.
  if (orv::g_capture.load() && orv::InSubtree(h, orv::g_capture.load())) orv::g_capture = nullptr;
  if (orv::g_focus.load() && orv::InSubtree(h, orv::g_focus.load())) orv::g_focus = nullptr;
  if (orv::g_active.load() == h) orv::g_active = nullptr;
  if (orv::g_lockedUpdate.load() == h) orv::g_lockedUpdate = nullptr;

  SendTo(h, WM_DESTROY);
  // The children are listed after WM_DESTROY was handled, so those the handler destroyed itself
  // are not visited.
  for (HWND c : orv::ChildWindows(h)) DestroyRecursive(c);
  orv::KillWindowTimers(h);
  SendTo(h, WM_NCDESTROY);

  d = FindWindowData(h);
  if (!d) return;
  CWnd* self = d->self;
  // Keeps the data alive after its table entry is gone, because the Qt window still has to be
  // detached from it.
  std::unique_ptr<WindowData> owned;
  {
    // The sibling list, the table and the object's handle change under one lock, so other threads
    // holding it see the window either complete or gone.
    std::lock_guard lk(orv::TreeLock());
    if (std::vector<HWND>* sib = orv::SiblingList(*d)) sib->erase(std::remove(sib->begin(), sib->end(), h), sib->end());
    orv::T().windows.erase(orv::Key(h));
    // Owned windows that survived lose their owner.
    for (auto& [k, other] : orv::T().windows) {
      if (other->owner == h) other->owner = nullptr;
    }
    owned = self->TakeData();
    self->m_hWnd = nullptr;
  }
  orv::FailSentCallsFor(h);
  orv::DetachQtWindow(*owned);
  owned.reset();
  // Comes last and with the data already freed, because an override may delete the object; self
  // must not be used after this call.
  self->PostNcDestroy();
}

}  // namespace

BOOL CWnd::DestroyWindow() {
  if (!m_hWnd || !IsWindow(m_hWnd)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  // The messages of the destruction have to run on the window's own thread, so a call from another
  // one is refused with ERROR_ACCESS_DENIED.
  if (orv::WindowThreadId(m_hWnd) != GetCurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
  }
  DestroyRecursive(m_hWnd);
  return TRUE;
}

void CWnd::PostNcDestroy() {}

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  return ::SendMessage(m_hWnd, message, wParam, lParam);
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (!m_hWnd) return FALSE;
  return ::PostMessage(m_hWnd, message, wParam, lParam);
}

void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep, BOOL bOnlyPerm) {
  for (HWND c : orv::ChildWindows(m_hWnd)) {
    // The list is a copy, and a message to one child may have destroyed another. The object is
    // looked up again below for the same reason, since the child may not survive its own message.
    if (!IsWindow(c)) continue;
    if (!bOnlyPerm || FromHandlePermanent(c)) ::SendMessage(c, message, wParam, lParam);
    if (bDeep) {
      if (CWnd* w = FromHandlePermanent(c)) w->SendMessageToDescendants(message, wParam, lParam, TRUE, bOnlyPerm);
    }
  }
}

BOOL CWnd::PreTranslateMessage(MSG* /*pMsg*/) { return FALSE; }

BOOL CWnd::WalkPreTranslateTree(HWND hWndStop, MSG* pMsg) {
  // Offers the message to the target window and then to its ancestors; the first TRUE ends the
  // walk. hWndStop still gets its turn before the loop breaks.
  for (HWND h = pMsg->hwnd; h; h = ::GetParent(h)) {
    if (CWnd* w = FromHandlePermanent(h)) {
      if (w->PreTranslateMessage(pMsg)) return TRUE;
    }
    if (h == hWndStop) break;
    WindowData* d = FindWindowData(h);
    // GetParent would go on to the owner from here. Without this test a key pressed in a dialog
    // would also be offered to the frame that owns it.
    if (!d || !(d->style & WS_CHILD)) break;  // stop at the top-level window
  }
  return FALSE;
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  LRESULT result = 0;
  if (!OnWndMsg(message, wParam, lParam, &result)) result = DefWindowProc(message, wParam, lParam);
  return result;
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  return ::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// Passes the message being handled to the default processing, with its original parameters: a
// handler that changes its arguments does not change what is forwarded. Outside a message there is
// nothing to forward and the result is 0.
LRESULT CWnd::Default() {
  const MSG* m = orv::t_currentMsg;
  if (!m) return 0;
  return DefWindowProc(m->message, m->wParam, m->lParam);
}

const MSG* CWnd::GetCurrentMessage() { return orv::t_currentMsg; }

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
  const UINT id = LOWORD(wParam);
  // The notification code is a signed 16-bit value, so 0xFFFF becomes -1 and matches map entries
  // with negative codes.
  const int code = static_cast<int>(static_cast<SHORT>(HIWORD(wParam)));
  if (lParam) {  // from a control: the control first
    // lParam is the control's handle. The control may take its own notification by reflection;
    // otherwise the command goes on through OnCmdMsg as one from a menu does.
    CWnd* control = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
    LRESULT ignored = 0;
    if (control && control != this && control->OnChildNotify(WM_COMMAND, wParam, lParam, &ignored)) return TRUE;
  }
  return OnCmdMsg(id, code, nullptr, nullptr);
}

BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  return ReflectChildNotify(message, wParam, lParam, pResult);
}

// Looks in the control's own map for an entry registered under WM_REFLECT_BASE plus the message.
// FALSE, when there is no entry or its handler declines, lets the parent handle the notification.
// Messages other than WM_COMMAND and WM_NOTIFY are not reflected.
BOOL CWnd::ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  AFX_MSGCALL c;
  c.message = message;
  c.wParam = wParam;
  c.lParam = lParam;
  const AFX_MSGMAP_ENTRY* e = nullptr;
  if (message == WM_COMMAND) {
    c.code = static_cast<int>(static_cast<SHORT>(HIWORD(wParam)));
    c.id = LOWORD(wParam);
    e = FindCommandEntry(WM_REFLECT_BASE + WM_COMMAND, c.code, c.id);
  } else if (message == WM_NOTIFY) {
    NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
    if (!nm) return FALSE;
    c.code = static_cast<int>(nm->code);
    c.id = static_cast<UINT>(nm->idFrom);
    c.extra = nm;
    e = FindCommandEntry(WM_REFLECT_BASE + WM_NOTIFY, c.code, c.id);
  }
  if (!e) return FALSE;
  const BOOL handled = e->pfn(this, c);
  if (handled && pResult) *pResult = c.result;
  return handled;
}

// lParam must point to a valid NMHDR for the whole call. The sending control is asked first and
// this window's map second; the map is searched by the code and id found in the header, not by
// wParam.
BOOL CWnd::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  NMHDR* nm = reinterpret_cast<NMHDR*>(lParam);
  if (!nm) return FALSE;
  if (CWnd* control = FromHandlePermanent(nm->hwndFrom); control && control != this) {
    if (control->OnChildNotify(WM_NOTIFY, wParam, lParam, pResult)) return TRUE;  // the control first
  }
  const AFX_MSGMAP_ENTRY* e = FindCommandEntry(WM_NOTIFY, static_cast<int>(nm->code), static_cast<UINT>(nm->idFrom));
  if (!e) return FALSE;
  AFX_MSGCALL c;
  c.message = WM_NOTIFY;
  c.id = static_cast<UINT>(nm->idFrom);
  c.code = static_cast<int>(nm->code);
  c.extra = nm;
  c.lParam = lParam;
  const BOOL handled = e->pfn(this, c);
  if (pResult) *pResult = c.result;
  return handled;
}

// Chooses the handler: commands and notifications have routes of their own, the other messages try
// the message map and then the virtual handlers. FALSE makes WindowProc run the default
// processing. After the switch the result is TRUE, because the base versions of those handlers
// call Default themselves and a second run would repeat it.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
  LRESULT r = 0;
  if (message == WM_COMMAND) {
    if (!OnCommand(wParam, lParam)) return FALSE;
    *pResult = 1;
    return TRUE;
  }
  if (message == WM_NOTIFY) {
    LRESULT nr = 0;
    if (!OnNotify(wParam, lParam, &nr)) return FALSE;
    *pResult = nr;
    return TRUE;
  }
  if (const AFX_MSGMAP_ENTRY* e = FindMessageEntry(message)) {
    AFX_MSGCALL c;
    c.message = message;
    c.wParam = wParam;
    c.lParam = lParam;
    // A map handler that declines lets the message go on to the virtual handler below.
    if (e->pfn(this, c)) {
      *pResult = c.result;
      return TRUE;
    }
  }
  // The coordinates are decoded as signed 16-bit values, so 0xFFFC gives -4; positions left of or
  // above the origin survive the packing. For messages without a position, pt is meaningless and
  // not used.
  const CPoint pt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
  const UINT flags = static_cast<UINT>(wParam);
  auto wnd = [](std::uintptr_t v) { return CWnd::FromHandlePermanent(reinterpret_cast<HWND>(v)); };
  switch (message) {
    case WM_CREATE: r = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_NCCREATE: r = OnNcCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); break;
    case WM_DESTROY: OnDestroy(); break;
    case WM_NCDESTROY: OnNcDestroy(); break;
    case WM_SIZE: OnSize(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_MOVE: OnMove(pt.x, pt.y); break;
    case WM_PAINT: OnPaint(); break;
    case WM_ERASEBKGND: r = OnEraseBkgnd(orv::DcFromWParam(wParam)); break;
    case WM_TIMER: OnTimer(wParam); break;
    case WM_CLOSE: OnClose(); break;
    case WM_MOUSEMOVE: OnMouseMove(flags, pt); break;
    case WM_LBUTTONDOWN: OnLButtonDown(flags, pt); break;
    case WM_LBUTTONUP: OnLButtonUp(flags, pt); break;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(flags, pt); break;
    case WM_RBUTTONDOWN: OnRButtonDown(flags, pt); break;
    case WM_RBUTTONUP: OnRButtonUp(flags, pt); break;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(flags, pt); break;
    case WM_MBUTTONDOWN: OnMButtonDown(flags, pt); break;
    case WM_MBUTTONUP: OnMButtonUp(flags, pt); break;
    case WM_MOUSEWHEEL: r = OnMouseWheel(LOWORD(wParam), GET_WHEEL_DELTA_WPARAM(wParam), pt); break;
    case WM_KEYDOWN: OnKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_KEYUP: OnKeyUp(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_CHAR: OnChar(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_SYSKEYDOWN: OnSysKeyDown(flags, LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_SETFOCUS: OnSetFocus(wnd(wParam)); break;
    case WM_KILLFOCUS: OnKillFocus(wnd(wParam)); break;
    case WM_ACTIVATE: OnActivate(LOWORD(wParam), wnd(static_cast<std::uintptr_t>(lParam)), HIWORD(wParam)); break;
    case WM_ACTIVATEAPP: OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); break;
    case WM_MOUSEACTIVATE: r = OnMouseActivate(wnd(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_CONTEXTMENU: OnContextMenu(wnd(wParam), pt); break;
    case WM_SETCURSOR: r = OnSetCursor(wnd(wParam), LOWORD(static_cast<std::uintptr_t>(lParam)), HIWORD(static_cast<std::uintptr_t>(lParam))); break;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(wnd(static_cast<std::uintptr_t>(lParam)))); break;
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<CScrollBar*>(wnd(static_cast<std::uintptr_t>(lParam)))); break;
    case WM_NCHITTEST: r = OnNcHitTest(pt); break;
    case WM_NCLBUTTONDOWN: OnNcLButtonDown(flags, pt); break;
    case WM_NCLBUTTONDBLCLK: OnNcLButtonDblClk(flags, pt); break;
    case WM_NCRBUTTONDOWN: OnNcRButtonDown(flags, pt); break;
    case WM_NCRBUTTONUP: OnNcRButtonUp(flags, pt); break;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); break;
    case WM_COPYDATA: r = OnCopyData(wnd(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam)); break;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); break;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); break;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); break;
    case WM_GETDLGCODE: r = OnGetDlgCode(); break;
    case WM_ENTERSIZEMOVE: OnEnterSizeMove(); break;
    case WM_EXITSIZEMOVE: OnExitSizeMove(); break;
    case WM_MOVING: OnMoving(flags, reinterpret_cast<LPRECT>(lParam)); r = TRUE; break;
    case WM_SIZING: OnSizing(flags, reinterpret_cast<LPRECT>(lParam)); r = TRUE; break;
    case WM_SYSCOMMAND: OnSysCommand(flags, lParam); break;
    case WM_CAPTURECHANGED: OnCaptureChanged(wnd(static_cast<std::uintptr_t>(lParam))); break;
    case WM_WINDOWPOSCHANGING: OnWindowPosChanging(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); break;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
      // The seven colour messages have consecutive numbers, so the difference is the control type:
      // 0 for a message box, 1 for an edit, up to 6 for a static.
      r = reinterpret_cast<LRESULT>(OnCtlColor(orv::DcFromWParam(wParam), wnd(static_cast<std::uintptr_t>(lParam)),
                                               message - WM_CTLCOLORMSGBOX));
      break;
    default: return FALSE;
  }
  *pResult = r;
  return TRUE;
}

// Default handlers: the default processing of the current message.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
BOOL CWnd::OnNcCreate(LPCREATESTRUCT) { return static_cast<BOOL>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnHScroll(UINT, UINT, CScrollBar*) { Default(); }
void CWnd::OnVScroll(UINT, UINT, CScrollBar*) { Default(); }
LRESULT CWnd::OnNcHitTest(CPoint) { return Default(); }
void CWnd::OnNcLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnNcRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
// Nobody took the files: the drop's handle is freed.
void CWnd::OnDropFiles(HDROP hDropInfo) { ::DragFinish(hDropInfo); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnEnable(BOOL) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnEnterSizeMove() { Default(); }
void CWnd::OnExitSizeMove() { Default(); }
void CWnd::OnMoving(UINT, LPRECT) { Default(); }
void CWnd::OnSizing(UINT, LPRECT) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnWindowPosChanging(WINDOWPOS*) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
HBRUSH__* CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH__*>(Default()); }

// ---- timers
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- tree
CWnd* CWnd::GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }

CWnd* CWnd::GetOwner() const {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return nullptr;
  // The owner comes before the parent here, the opposite of GetParent. A child whose owner was set
  // with SetOwner therefore reports that window.
  return FromHandlePermanent(d->owner ? d->owner : d->parent);
}

void CWnd::SetOwner(CWnd* pOwner) {
  std::lock_guard lk(orv::TreeLock());
  // The owner has a second role for top-level windows: they are destroyed together with it. For a
  // child it affects just the owner lookups.
  if (WindowData* d = FindWindowData(m_hWnd)) d->owner = pOwner ? pOwner->m_hWnd : nullptr;
}

CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return nullptr;
  HWND newParent = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
  // A parent inside the window's own subtree is refused; it would close a loop in the parent
  // links, and code that climbs them would not end.
  if (newParent && (!IsWindow(newParent) || orv::InSubtree(m_hWnd, newParent))) return nullptr;
  HWND old;
  {
    std::lock_guard lk(orv::TreeLock());
    old = d->parent;
    // The window has to leave its old list before d->parent changes, since SiblingList picks the
    // list by the parent.
    if (std::vector<HWND>* sib = orv::SiblingList(*d)) sib->erase(std::remove(sib->begin(), sib->end(), m_hWnd), sib->end());
    d->parent = newParent;
    if (newParent) {
      d->style |= WS_CHILD;
      d->style &= ~WS_POPUP;
      // The moved window becomes the top child of its new parent, whereas CreateEx adds new
      // children at the bottom. Its rectangle keeps its numbers, now read relative to the new
      // parent.
      FindWindowData(newParent)->children.insert(FindWindowData(newParent)->children.begin(), m_hWnd);
    } else {
      d->style &= ~WS_CHILD;
      orv::InsertTopLevel(*d, true);
    }
  }
  // The Qt window is taken off and attached again, so that it is set up for the new place in the
  // tree.
  orv::DetachQtWindow(*d);
  orv::AttachQtWindow(*d);
  return old ? FromHandlePermanent(old) : GetDesktopWindow();
}

CWnd* CWnd::GetTopLevelParent() const {
  return FromHandlePermanent(GetAncestor(m_hWnd, GA_ROOT));
}

CWnd* CWnd::GetTopLevelOwner() const {
  return FromHandlePermanent(GetAncestor(m_hWnd, GA_ROOTOWNER));
}

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandlePermanent(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandlePermanent(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandlePermanent(::GetWindow(m_hWnd, nFlag)); }

// Searches direct children from top to bottom, so when an id occurs twice the upper child is
// found.
CWnd* CWnd::GetDlgItem(int nID) const {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    WindowData* cd = FindWindowData(c);
    if (cd && cd->id == nID) return cd->self;
  }
  return nullptr;
}

int CWnd::GetDlgCtrlID() const {
  WindowData* d = FindWindowData(m_hWnd);
  return d ? d->id : 0;
}

int CWnd::SetDlgCtrlID(int nID) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return 0;
  const int old = d->id;
  d->id = nID;
  return old;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE; }

CWnd* CWnd::GetDesktopWindow() {
  static CWnd* desktop = [] {
    // Made once and not freed. Its handle is not in the window table; MapWindowPoints tests for it
    // explicitly and then stays in screen coordinates.
    auto* w = new CWnd;  // a placeholder object for the desktop pseudo handle
    w->m_hWnd = orv::DesktopHandle();
    return w;
  }();
  return desktop;
}

CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandlePermanent(::WindowFromPoint(point)); }

// The point is in client coordinates. Unlike WindowFromPoint this looks at direct children alone
// and also finds hidden and disabled ones. A point in the client area beside the children gives
// this window, one outside gives null.
CWnd* CWnd::ChildWindowFromPoint(POINT p) const {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return nullptr;
  for (HWND c : d->children) {
    WindowData* cd = FindWindowData(c);
    if (cd && cd->rect.PtInRect(p)) return cd->self;
  }
  const CSize cs = orv::ClientSize(*d);
  return CRect(0, 0, cs.cx, cs.cy).PtInRect(p) ? const_cast<CWnd*>(this) : nullptr;
}

// ---- styles
DWORD CWnd::GetStyle() const {
  WindowData* d = FindWindowData(m_hWnd);
  return d ? d->style : 0;
}

DWORD CWnd::GetExStyle() const {
  WindowData* d = FindWindowData(m_hWnd);
  return d ? d->exStyle : 0;
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  // A bit in both masks ends up set, because dwAdd is applied last. When the style does not
  // change, nothing is sent and the result is FALSE.
  const DWORD next = (d->style & ~dwRemove) | dwAdd;
  if (next == d->style) return FALSE;
  const CSize before = orv::ClientSize(*d);
  d->style = next;
  orv::SyncQtWindow(*d);
  SendMessage(WM_NCPAINT, 1, 0);
  if (!(d = FindWindowData(m_hWnd))) return TRUE;
  if (nFlags != 0 || orv::ClientSize(*d) != before) {
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | nFlags);
    // The window rectangle did not change, so SetWindowPos sends no WM_SIZE, yet the client area
    // may have: a 100 wide window that loses a border of 1 goes from 98 to 100. The message is
    // therefore sent here.
    const CSize cs = orv::ClientSize(*d);
    SendMessage(WM_SIZE, IsZoomed() ? SIZE_MAXIMIZED : SIZE_RESTORED,
                MAKELPARAM(static_cast<WORD>(cs.cx), static_cast<WORD>(cs.cy)));
  }
  return TRUE;
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  const DWORD next = (d->exStyle & ~dwRemove) | dwAdd;
  if (next == d->exStyle) return FALSE;
  {
    std::lock_guard lk(orv::TreeLock());
    d->exStyle = next;
    // The top-level list keeps topmost windows together at the front, so a change of that bit has
    // to move the window to its new band.
    if (!d->parent && ((dwAdd | dwRemove) & WS_EX_TOPMOST)) orv::InsertTopLevel(*d, true);
  }
  orv::SyncQtWindow(*d);
  if (nFlags != 0) SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | nFlags);
  return TRUE;
}

// ---- geometry
void CWnd::GetWindowRect(LPRECT lpRect) const {
  if (!lpRect) return;
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) {
    ::SetRectEmpty(lpRect);
    return;
  }
  CRect r = d->rect;
  // A child's stored rectangle is relative to its parent's client area; the parent's origin turns
  // it into screen coordinates. A top-level rectangle is already in them.
  if (d->parent) {
    if (WindowData* p = FindWindowData(d->parent)) r.OffsetRect(orv::ClientOriginOnScreen(*p));
  }
  *lpRect = r;
}

void CWnd::GetClientRect(LPRECT lpRect) const {
  if (!lpRect) return;
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) {
    ::SetRectEmpty(lpRect);
    return;
  }
  const CSize s = orv::ClientSize(*d);
  ::SetRect(lpRect, 0, 0, s.cx, s.cy);
}

void CWnd::ClientToScreen(LPPOINT p) const {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(m_hWnd);
  if (!d || !p) return;
  const CPoint o = orv::ClientOriginOnScreen(*d);
  p->x += o.x;
  p->y += o.y;
}

void CWnd::ClientToScreen(LPRECT r) const {
  // A RECT is laid out as two points, left/top and right/bottom, and each is converted on its own.
  ClientToScreen(reinterpret_cast<LPPOINT>(&r->left));
  ClientToScreen(reinterpret_cast<LPPOINT>(&r->right));
}

void CWnd::ScreenToClient(LPPOINT p) const {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(m_hWnd);
  if (!d || !p) return;
  const CPoint o = orv::ClientOriginOnScreen(*d);
  p->x -= o.x;
  p->y -= o.y;
}

void CWnd::ScreenToClient(LPRECT r) const {
  ScreenToClient(reinterpret_cast<LPPOINT>(&r->left));
  ScreenToClient(reinterpret_cast<LPPOINT>(&r->right));
}

// Goes by way of the screen: out of this window's client area and into the target's. With a null
// target or the desktop the points remain in screen coordinates.
void CWnd::MapWindowPoints(CWnd* pwndTo, LPPOINT lpPoint, UINT nCount) const {
  for (UINT i = 0; i < nCount; ++i) {
    ClientToScreen(&lpPoint[i]);
    if (pwndTo && pwndTo->m_hWnd != orv::DesktopHandle()) pwndTo->ScreenToClient(&lpPoint[i]);
  }
}

void CWnd::MapWindowPoints(CWnd* pwndTo, LPRECT lpRect) const {
  MapWindowPoints(pwndTo, reinterpret_cast<LPPOINT>(lpRect), 2);
}

void CWnd::MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint) {
  SetWindowPos(nullptr, x, y, nWidth, nHeight, SWP_NOZORDER | SWP_NOACTIVATE | (bRepaint ? 0 : SWP_NOREDRAW));
}

void CWnd::MoveWindow(LPCRECT r, BOOL bRepaint) {
  MoveWindow(r->left, r->top, r->right - r->left, r->bottom - r->top, bRepaint);
}

// The common path for moving, resizing and restacking: WM_WINDOWPOSCHANGING, Z order, rectangle,
// messages about the change, then showing or hiding. A null pWndInsertAfter means the top. The
// data is looked up again after the sends, because a handler may destroy the window.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  const HWND h = m_hWnd;
  WINDOWPOS wp{h, pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, nFlags};
  // Unchanged parts are filled with the current values, so the code below can use wp as a complete
  // target without asking these flags again.
  if (nFlags & SWP_NOMOVE) {
    wp.x = d->rect.left;
    wp.y = d->rect.top;
  }
  if (nFlags & SWP_NOSIZE) {
    wp.cx = d->rect.Width();
    wp.cy = d->rect.Height();
  }
  if (!(nFlags & SWP_NOSENDCHANGING)) {
    // The handler receives the structure itself, and the position, size and insert-after handle it
    // leaves there are used. Changed flags have no effect, because the code goes on testing
    // nFlags.
    SendTo(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(d = FindWindowData(h))) return FALSE;
  }
  if (!(nFlags & SWP_NOZORDER)) {
    std::lock_guard lk(orv::TreeLock());
    const HWND after = wp.hwndInsertAfter;
    // These two values change the topmost bit first, since InsertTopLevel chooses the band by it.
    if (!d->parent && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
      if (after == HWND_TOPMOST) d->exStyle |= WS_EX_TOPMOST; else d->exStyle &= ~WS_EX_TOPMOST;
      orv::InsertTopLevel(*d, true);
    } else if (std::vector<HWND>* sib = orv::SiblingList(*d)) {
      sib->erase(std::remove(sib->begin(), sib->end(), h), sib->end());
      if (after == HWND_TOP) {
        if (d->parent) sib->insert(sib->begin(), h); else orv::InsertTopLevel(*d, true);
      } else if (after == HWND_BOTTOM) {
        sib->push_back(h);
      } else {
        // The window is placed directly below the given one: with h taken out, [A, B, C] and after
        // = B become [A, B, h, C]. A handle that is not a sibling puts it at the bottom.
        auto it = std::find(sib->begin(), sib->end(), after);
        sib->insert(it == sib->end() ? sib->end() : it + 1, h);
      }
    }
  }
  const CRect target(wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy));
  // Remembered only in the normal state, so that restoring a maximized or minimized window finds
  // the rectangle it had before.
  if (!(d->style & (WS_MAXIMIZE | WS_MINIMIZE))) d->normalRect = target;
  // The messages follow in the order WM_WINDOWPOSCHANGED, WM_MOVE, WM_NCPAINT, WM_SIZE. The old
  // position and size are kept because d->rect is already overwritten when they are compared.
  if (target != d->rect) {
    const CPoint oldPos = d->rect.TopLeft();
    const CSize oldSize = d->rect.Size();
    {
      std::lock_guard lk(orv::TreeLock());
      d->rect = target;
    }
    if (d->surface && oldSize != target.Size())
      d->surface->Resize(target.Width(), target.Height(),
                         d->classBackground == 0xFFFFFFFF ? RGB(255, 255, 255) : d->classBackground);
    orv::SyncQtWindow(*d);
    SendTo(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(d = FindWindowData(h))) return TRUE;
    if (oldPos != target.TopLeft()) {
      const CPoint c = target.TopLeft() + orv::ClientOffset(*d);
      SendTo(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
    }
    if (!(d = FindWindowData(h))) return TRUE;
    if (oldSize != target.Size()) {
      SendTo(h, WM_NCPAINT, 1, 0);
      if (!(d = FindWindowData(h))) return TRUE;
      const CSize cs = orv::ClientSize(*d);
      SendTo(h, WM_SIZE, (d->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
             MAKELPARAM(static_cast<WORD>(cs.cx), static_cast<WORD>(cs.cy)));
      if (!(d = FindWindowData(h))) return TRUE;
      if (!(nFlags & SWP_NOREDRAW)) Invalidate(TRUE);
    }
  } else {
    // With the same rectangle, WM_WINDOWPOSCHANGED is still sent, for example after a pure change
    // of Z order; WM_MOVE and WM_SIZE are not.
    orv::SyncQtWindow(*d);
    SendTo(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  if (!IsWindow(h)) return TRUE;
  if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = 0;
  p->showCmd = (d->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (d->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL;
  // A hidden window is reported as SW_HIDE just in its normal state; when it is minimized or
  // maximized as well, that state is reported instead.
  if (!(d->style & WS_VISIBLE) && p->showCmd == SW_SHOWNORMAL) p->showCmd = SW_HIDE;
  p->ptMinPosition = d->minPos;
  p->ptMaxPosition = d->maxPos;
  p->rcNormalPosition = d->normalRect;
  return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) {
  WindowData* d = FindWindowData(m_hWnd);
  // The caller must set length to the size of the structure, otherwise nothing is applied.
  if (!d || !p || p->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  d->minPos = p->ptMinPosition;
  d->maxPos = p->ptMaxPosition;
  const CRect normal(p->rcNormalPosition);
  // For a maximized or minimized window the rectangle is stored for the next restore; moving the
  // window now would break its present state.
  if (d->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    d->normalRect = normal;
  } else {
    SetWindowPos(nullptr, normal.left, normal.top, normal.Width(), normal.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  ShowWindow(static_cast<int>(p->showCmd));
  return TRUE;
}

void CWnd::BringWindowToTop() { SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Of the region just one fact is kept: whether it is empty. Another shape has no effect, and a
// null region counts as not empty. The call takes over the region and deletes it, so the caller
// must not use the handle afterwards.
int CWnd::SetWindowRgn(HRGN__* hRgn, BOOL bRedraw) {
  bool empty = false;
  if (hRgn) {
    CRgn* rgn = CRgn::FromHandle(hRgn);
    CRect box;
    empty = !rgn || rgn->GetRgnBox(&box) == NULLREGION;
    DeleteObject(hRgn);
  }
  return SetWindowRgnEmpty(empty ? TRUE : FALSE, bRedraw);
}

int CWnd::SetWindowRgnEmpty(BOOL bEmpty, BOOL bRedraw) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return 0;
  // A window with an empty region is skipped by WindowFromPoint although its WS_VISIBLE bit stays
  // set.
  d->emptyRgn = bEmpty != FALSE;
  orv::SyncQtWindow(*d);
  if (bRedraw) Invalidate();
  return 1;
}

BOOL CWnd::HasEmptyWindowRgn() const {
  WindowData* d = FindWindowData(m_hWnd);
  return d && d->emptyRgn ? TRUE : FALSE;
}

// ---- state
BOOL CWnd::ShowWindow(int nCmdShow) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  const HWND h = m_hWnd;
  // This is the return value: whether the window was visible before, not whether the call
  // succeeded.
  const bool wasVisible = (d->style & WS_VISIBLE) != 0;
  bool show = true;
  // Activation starts out allowed for top-level windows alone; the cases below can take it back
  // but not add it for a child.
  bool activate = !d->parent;
  switch (nCmdShow) {
    case SW_HIDE:
      show = false;
      activate = false;
      break;
    case SW_SHOWMAXIMIZED:
      if (!(d->style & WS_MAXIMIZE)) {
        // Coming from the minimized state, the normal rectangle is already stored. After maximize,
        // minimize, maximize, d->rect is the maximized one, and saving it would lose the size to
        // restore.
        if (!(d->style & WS_MINIMIZE)) d->normalRect = d->rect;
        d->style = (d->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
        orv::ApplyRect(*d, orv::MaximizedRect(*d), SIZE_MAXIMIZED, true);
      }
      break;
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE:
    case SW_FORCEMINIMIZE:
      if (!(d->style & WS_MINIMIZE)) {
        if (!(d->style & WS_MAXIMIZE)) d->normalRect = d->rect;
        d->style = (d->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
        orv::SyncQtWindow(*d);
        SendTo(h, WM_SIZE, SIZE_MINIMIZED, 0);
      }
      // Of the minimizing commands just SW_SHOWMINIMIZED may activate the window.
      activate = nCmdShow == SW_SHOWMINIMIZED;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      if (d->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        // The bits are cleared before ApplyRect, so the handlers it calls see the window as
        // restored.
        d->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        orv::ApplyRect(*d, d->normalRect, SIZE_RESTORED, true);
      }
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE:
      activate = false;
      break;
    default:
      break;
  }
  if (!(d = FindWindowData(h))) return wasVisible;
  if (show != wasVisible) {
    // WM_SHOWWINDOW goes out before the visible bit changes, so its handler still sees the old
    // state.
    SendTo(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!(d = FindWindowData(h))) return wasVisible;
    if (show) d->style |= WS_VISIBLE; else d->style &= ~WS_VISIBLE;
    orv::SyncQtWindow(*d);
    if (show) Invalidate(TRUE);
    // The focus must not stay in a window that was just hidden, nor in one of its descendants.
    if (!show && ::GetFocus() && orv::InSubtree(h, ::GetFocus())) ::SetFocus(nullptr);
  }
  if (show && activate) SetActiveWindow();
  // A child that appears with a command that activates is told so (an MDI child comes on top).
  const bool comandoActiva = nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE ||
                             nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_SHOWDEFAULT;
  if (show && !wasVisible && comandoActiva && IsWindow(h) && ::GetParent(h) && (GetStyle() & WS_CHILD))
    SendTo(h, WM_CHILDACTIVATE, 0, 0);
  return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
BOOL CWnd::IsIconic() const { return (GetStyle() & WS_MINIMIZE) ? TRUE : FALSE; }
BOOL CWnd::IsZoomed() const { return (GetStyle() & WS_MAXIMIZE) ? TRUE : FALSE; }

BOOL CWnd::EnableWindow(BOOL bEnable) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  const bool wasDisabled = (d->style & WS_DISABLED) != 0;
  // Returns early when nothing changes. Like the normal return, the value says whether the window
  // was disabled before, so enabling an enabled window gives FALSE.
  if (wasDisabled == !bEnable) return wasDisabled;
  if (bEnable) d->style &= ~WS_DISABLED; else d->style |= WS_DISABLED;
  orv::SyncQtWindow(*d);
  // A disabled window or a child of it cannot keep the focus; it is released before WM_ENABLE is
  // sent.
  if (!bEnable && ::GetFocus() && orv::InSubtree(m_hWnd, ::GetFocus())) ::SetFocus(nullptr);
  SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

CWnd* CWnd::SetFocus() { return FromHandlePermanent(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandlePermanent(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandlePermanent(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandlePermanent(::GetCapture()); }
CWnd* CWnd::GetActiveWindow() { return FromHandlePermanent(::GetActiveWindow()); }

// Works on the top-level window that contains this one and returns the one active before. The
// order is: raise it in its band, store it, tell the old window, tell the new one.
CWnd* CWnd::SetActiveWindow() {
  HWND top = GetAncestor(m_hWnd, GA_ROOT);
  if (!top) return nullptr;
  HWND old = ::GetActiveWindow();
  if (old == top) return FromHandlePermanent(old);
  {
    std::lock_guard lk(orv::TreeLock());
    if (WindowData* d = FindWindowData(top)) orv::InsertTopLevel(*d, true);
  }
  // Stored before the messages, because PaintNonClient compares with it: the WM_NCPAINT below then
  // draws the old caption grey and the new one in the active colour.
  orv::g_active = top;
  if (old) {
    ::SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    ::SendMessage(old, WM_NCPAINT, 1, 0);
  }
  if (IsWindow(top)) ::SendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  if (IsWindow(top)) ::SendMessage(top, WM_NCPAINT, 1, 0);
  if (WindowData* d = FindWindowData(top)) orv::SyncQtWindow(*d);
  return FromHandlePermanent(old);
}

BOOL CWnd::SetForegroundWindow() {
  SetActiveWindow();
  return IsWindow(m_hWnd);
}

void CWnd::SetWindowText(const char* s) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : "")); }

int CWnd::GetWindowText(char* buf, int n) const {
  // On the window's own thread the text is asked for by message, so a control or handler can
  // supply it. From another thread the stored text is read instead, which avoids a send that would
  // have to wait for the window's thread.
  if (orv::WindowThreadId(m_hWnd) == GetCurrentThreadId())
    return static_cast<int>(SendMessage(WM_GETTEXT, static_cast<WPARAM>(std::max(0, n)), reinterpret_cast<LPARAM>(buf)));
  return ::GetWindowText(m_hWnd, buf, n);
}

void CWnd::GetWindowText(CString& rString) const {
  const int n = GetWindowTextLength();
  std::string buf(static_cast<std::size_t>(n) + 1, '\0');
  // The count returned is used and not n, since the text delivered may be shorter than the length
  // announced.
  const int got = GetWindowText(buf.data(), n + 1);
  rString = CString(buf.c_str(), got);
}

int CWnd::GetWindowTextLength() const {
  if (orv::WindowThreadId(m_hWnd) == GetCurrentThreadId()) return static_cast<int>(SendMessage(WM_GETTEXTLENGTH));
  return ::GetWindowTextLength(m_hWnd);
}

HICON CWnd::SetIcon(HICON hIcon, BOOL bBigIcon) {
  return reinterpret_cast<HICON>(SendMessage(WM_SETICON, bBigIcon ? 1 : 0, reinterpret_cast<LPARAM>(hIcon)));
}

HICON CWnd::GetIcon(BOOL bBigIcon) const {
  WindowData* d = FindWindowData(m_hWnd);
  return d ? d->icons[bBigIcon ? 1 : 0] : nullptr;
}

void CWnd::SetFont(HFONT__* font, BOOL bRedraw) {
  SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), bRedraw);
}

HFONT__* CWnd::GetFont() const { return reinterpret_cast<HFONT__*>(SendMessage(WM_GETFONT)); }

BOOL CWnd::DragAcceptFiles(BOOL bAccept) {
  if (!::IsWindow(m_hWnd)) return FALSE;
  ::DragAcceptFiles(m_hWnd, bAccept);
  return TRUE;
}

// ---- painting
void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

// Adds a rectangle, or the whole client area for null, to what must be painted. Painting happens
// later, through one WM_PAINT posted for however many calls come before it is dispatched.
void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return;
  const CSize cs = orv::ClientSize(*d);
  CRect r = lpRect ? CRect(*lpRect) : CRect(0, 0, cs.cx, cs.cy);
  const CRect clientArea(0, 0, cs.cx, cs.cy);
  const CRect asked = r;
  r.IntersectRect(&asked, &clientArea);
  bool post = false;
  {
    std::lock_guard lk(orv::TreeLock());
    if (!r.IsRectEmpty()) {
      if (d->update.IsRectEmpty()) {
        d->update = r;
      } else {
        const CRect before = d->update;
        // The area is kept as one bounding rectangle: (0, 0, 10, 10) and (50, 50, 60, 60) become
        // (0, 0, 60, 60), so more may be repainted than was asked for.
        d->update.UnionRect(&before, &r);
      }
    }
    if (bErase) d->erase = true;
    // The flag is tested and set under the lock, so two threads cannot both decide to post. The
    // post itself is made after the lock is released.
    post = !d->paintPosted && (!d->update.IsRectEmpty() || d->erase);
    if (post) d->paintPosted = true;
  }
  if (post) ::PostMessage(m_hWnd, WM_PAINT, 0, 0);
}

void CWnd::ValidateRect(LPCRECT lpRect) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return;
  std::lock_guard lk(orv::TreeLock());
  if (!lpRect) {
    d->update.SetRectEmpty();
    d->erase = false;
    return;
  }
  CRect rest;
  const CRect before = d->update;
  if (rest.SubtractRect(&before, lpRect)) d->update = rest; else d->update.SetRectEmpty();
  // With no area left the pending erase is dropped too; a WM_PAINT still in the queue then finds
  // nothing to do and DispatchMessage skips it.
  if (d->update.IsRectEmpty()) d->erase = false;
}

// Paints at once, without the queue. A WM_PAINT posted earlier stays queued and is skipped later,
// because the area is cleared here.
void CWnd::UpdateWindow() {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return;
  if (!d->update.IsRectEmpty() || d->erase) orv::CallWindowProcDirect(this, WM_PAINT, 0, 0);
  if ((d = FindWindowData(m_hWnd))) {
    d->update.SetRectEmpty();
    d->erase = false;
  }
  RequestBlit();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* /*prgnUpdate*/, UINT flags) {
  if (!IsWindow(m_hWnd)) return FALSE;
  // Order matters: areas are marked first, then the children are handled, and painting at once
  // comes last, so that it covers what was just marked. Children are marked whole, whatever
  // rectangle was given for this window.
  if (flags & RDW_INVALIDATE) InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_VALIDATE) ValidateRect(lpRectUpdate);
  if (flags & RDW_ALLCHILDREN) {
    for (HWND c : orv::ChildWindows(m_hWnd)) {
      if (CWnd* w = FromHandlePermanent(c)) w->RedrawWindow(nullptr, nullptr, flags);
    }
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow();
  return TRUE;
}

// The whole process has one update lock. The exchange succeeds only when nobody holds it, so a
// second call fails, even from the same window.
BOOL CWnd::LockWindowUpdate() {
  HWND expected = nullptr;
  return orv::g_lockedUpdate.compare_exchange_strong(expected, m_hWnd) ? TRUE : FALSE;
}

void CWnd::UnlockWindowUpdate() {
  HWND expected = m_hWnd;
  // Only the window that holds the lock can release it. It and its descendants are then
  // invalidated, so that what changed in the meantime gets painted.
  if (orv::g_lockedUpdate.compare_exchange_strong(expected, nullptr)) RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL /*bErase*/) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  if (lpRect) *lpRect = d->update;
  return d->update.IsRectEmpty() ? FALSE : TRUE;
}

orv::Surface* CWnd::GetSurface() const {
  // The surface belongs to the window's data, so the pointer must not be kept beyond the window's
  // life.
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(m_hWnd);
  return d ? d->surface.get() : nullptr;
}

orv::QtWindow* CWnd::GetQtWindow() const {
  WindowData* d = FindWindowData(m_hWnd);
  return d ? d->qt : nullptr;
}

int CWnd::MessageBox(const char* lpszText, const char* lpszCaption, UINT nType) {
  orv::MessageBoxRequest r;
  r.text = lpszText ? lpszText : "";
  // Without a caption the program's own message-box caption is used, whereas the global MessageBox
  // falls back to "Error".
  r.caption = lpszCaption ? lpszCaption : orv::GetMessageBoxCaption();
  r.type = nType;
  return orv::ShowMessageBox(r);
}

BOOL MessageBeep(UINT /*type*/) {
  orv::Beep();
  return TRUE;
}
