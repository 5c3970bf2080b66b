/*
 * Keeps the window tree behind the HWND functions: a table maps handles to records, and sibling
 * lists hold the z-order with the topmost window in front. A posted message goes to the queue of
 * the window's thread, DispatchMessage passes it to the CWnd's WindowProc, and DefWindowProc ends
 * in a control class or in BaseDefWindowProc. Focus, capture and activation are shared handles
 * that are checked with IsWindow when read. A handler may destroy its window, so a record has to
 * be looked up again after a message is sent.
 */
#include "ui/core/wnd.h"

#include "ui/controls/ctrlclass.h"
#include "ui/gdi/dc.h"
#include "ui/core/cursors.h"
#include "ui/core/keystate.h"
#include "ui/core/menukeys.h"
#include "ui/core/ncmouse.h"
#include "ui/core/ownership.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "ui/core/qtwindow.h"
#include "ui/core/shell.h"
#include "ui/core/surface.h"
#include "ui/core/syserror.h"
#include "ui/core/timers.h"
#include "ui/core/wnddata.h"
#include "ui/core/wnd_tables.h"

#include "base/livewindows.h"
#include "base/thread.h"

#include <QFont>
#include <QPainter>
#include <QRegion>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

using orv::wndtab::SendTo;

namespace orv {
namespace wndtab {
Tables& T() {
  static Tables* t = new Tables;  // never destroyed: windows may outlive static destruction
  return *t;
}

// Keeps the list in two bands, topmost windows first and normal ones after them, and puts d at the
// start or end of its own band. With topmost T and normal A, B, raising B gives T, B, A. The
// window is erased first, so the call serves both new windows and reordering.
void InsertTopLevel(WindowData& d, bool atTop) {
  auto& list = T().topLevel;
  list.erase(std::remove(list.begin(), list.end(), d.hwnd), list.end());
  // Searches at the moment it is called, after the erase above, so the iterator is fresh. A handle
  // without a record counts as normal and ends the topmost band.
  auto firstNormal = [&list] {
    return std::find_if(list.begin(), list.end(), [](HWND h) {
      WindowData* o = FindWindowData(h);
      return !o || !IsTopmost(*o);
    });
  };
  if (IsTopmost(d))
    list.insert(atTop ? list.begin() : firstNormal(), d.hwnd);
  else
    list.insert(atTop ? firstNormal() : list.end(), d.hwnd);
  if (!atTop) return;
  // The windows it owns come up with it and stay above it, in their order.
  std::vector<HWND> owned;
  // Gathers the owned windows, indirect ones included, in list order before they are removed, so
  // their order among themselves survives.
  for (HWND h : list) {
    const WindowData* o = FindWindowData(h);
    if (o && IsOwnedBy(*o, d.hwnd)) owned.push_back(h);
  }
  if (owned.empty()) return;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&owned](HWND h) { return std::find(owned.begin(), owned.end(), h) != owned.end(); }),
             list.end());
  // Inserting before the owner means above it. If P owns D and is raised over A, the list goes
  // from P, A, D to D, P, A.
  list.insert(std::find(list.begin(), list.end(), d.hwnd), owned.begin(), owned.end());
}

// Returns the live list that holds d, not a copy, so the pointer is good while the parent's record
// exists and the caller keeps others from changing it. Null means that d names a parent whose
// record is gone.
std::vector<HWND>* SiblingList(WindowData& d) {
  if (d.parent) {
    WindowData* p = FindWindowData(d.parent);
    return p ? &p->children : nullptr;
  }
  return &T().topLevel;
}

// Climbs from h through parents; owners are not followed. The root counts as part of its own
// subtree, and a null h or a broken chain gives false.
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
// insets, so that its client area covers the screen exactly: insets 4, 24, 4, 4 on a 1024 x 768
// screen give (-4, -24, 1028, 772).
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

// Stores a new rectangle and then tells the window about it: surface and Qt window first, then
// WM_NCPAINT, WM_MOVE and WM_SIZE. Handlers thus see the new geometry. Each send may destroy the
// window, which is why h is copied and tested before d is used again.
void ApplyRect(WindowData& d, const CRect& r, UINT sizeType, bool repaint) {
  const bool moved = r.TopLeft() != d.rect.TopLeft();
  const bool sized = r.Size() != d.rect.Size();
  {
    // This scope ends before the messages below go out, so the function does not itself hold the
    // lock while handlers run.
    std::lock_guard lk(TreeLock());
    d.rect = r;
  }
  if (sized && d.surface) {
    // The surface covers the outer rectangle, frame included. A class background of 0xFFFFFFFF
    // means none, and the surface is then given white.
    d.surface->Resize(std::max(0L, static_cast<long>(r.Width())), std::max(0L, static_cast<long>(r.Height())),
                      d.classBackground == 0xFFFFFFFF ? RGB(255, 255, 255) : d.classBackground);
  }
  SyncQtWindow(d);
  const HWND h = d.hwnd;
  if (sized) SendTo(h, WM_NCPAINT, 1, 0);
  if (!IsWindow(h)) return;
  if (moved) {
    // An outer corner at (100, 50) with insets of 4 and 24 is reported as (104, 74).
    const CPoint c = r.TopLeft() + ClientOffset(d);
    SendTo(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
  }
  if (!IsWindow(h)) return;
  // A maximize or minimize is reported even when the rectangle keeps its size, because the window
  // must learn of the new state.
  if (sized || sizeType != SIZE_RESTORED) {
    const CSize cs = ClientSize(d);
    SendTo(h, WM_SIZE, sizeType, MAKELPARAM(static_cast<WORD>(cs.cx), static_cast<WORD>(cs.cy)));
  }
  if (IsWindow(h) && (sized || repaint) && d.self) d.self->Invalidate(TRUE);
}

std::mutex& ClassLock() {
  static std::mutex m;
  return m;
}
// Not deleted at exit, because AfxRegisterWndClass hands out pointers to the names stored as keys.
// Both users in this file hold ClassLock around it.
std::map<std::string, ClassInfo>& Classes() {
  static auto* c = new std::map<std::string, ClassInfo>;
  return *c;
}

}  // namespace wndtab

// A child's rectangle is relative to its parent's client area, so the offsets are summed up the
// chain. A borderless child at (10, 10) in a window at (100, 50) with insets 4 and 24 has its
// client origin at (114, 84).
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

// The lock covers the locked window and its descendants; with no window locked the result is
// false.
bool IsUpdateLocked(HWND hwnd) {
  const HWND locked = g_lockedUpdate.load();
  return locked && InSubtree(locked, hwnd);
}

// Draws the frame, caption and edges into the window's surface image. The sizes here must agree
// with NonClientInsets, which decides how much room they have; a window without insets has nothing
// to draw.
void PaintNonClient(WindowData& d) {
  if (!d.surface) return;
  const CRect ins = NonClientInsets(d.style, d.exStyle);
  if (ins.left == 0 && ins.top == 0 && ins.right == 0 && ins.bottom == 0) return;
  std::lock_guard lk(*d.surface);
  QImage& img = d.surface->Image();
  if (img.isNull()) return;
  QPainter p(&img);
  const int w = img.width(), h = img.height();
  const QColor face(212, 208, 200), light(255, 255, 255), shadow(128, 128, 128), dark(64, 64, 64);
  // Everything outside the client area gets the frame colour, then the edges are drawn on it.
  const QRegion outside = QRegion(0, 0, w, h)
                              .subtracted(QRegion(ins.left, ins.top, std::max(0, w - ins.left - ins.right),
                                                  std::max(0, h - ins.top - ins.bottom)));
  // The clip leaves out the client area, so filling the whole image with the frame colour does not
  // touch what the window has painted.
  p.setClipRegion(outside);
  p.fillRect(0, 0, w, h, face);
  // The plain black line is for a border on its own. A caption style includes WS_DLGFRAME and so
  // takes the raised-edge branch.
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
    // WS_CAPTION includes WS_DLGFRAME, so the frame is at least 3 pixels here. The bar is drawn
    // one pixel shorter than the height reserved for it, leaving a line of frame colour below.
    const int frame = (d.style & WS_THICKFRAME) ? 4 : 3;
    const int captionHeight = (d.exStyle & WS_EX_TOOLWINDOW) ? 16 : 20;
    const QRect caption(frame, frame, std::max(0, w - 2 * frame), captionHeight - 1);
    const bool active = g_active.load() == d.hwnd;
    p.fillRect(caption, active ? QColor(10, 36, 106) : QColor(128, 128, 128));
    p.setPen(active ? QColor(255, 255, 255) : QColor(212, 208, 200));
    QFont f = p.font();
    f.setBold(true);
    // Gives 12-pixel text in a normal caption (20 - 8) and 8-pixel text in a tool window's (16 -
    // 8).
    f.setPixelSize(captionHeight - 8);
    p.setFont(f);
    p.drawText(caption.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, QString::fromUtf8(d.text.GetString()));
  }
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

// The lock is released on return, so it protects the look-up and not the record. A caller that
// needs look-up and use as one step holds TreeLock itself, which works because the mutex is
// recursive.
WindowData* FindWindowData(HWND hwnd) {
  std::lock_guard lk(T().lock);
  auto it = T().windows.find(Key(hwnd));
  return it == T().windows.end() ? nullptr : it->second;
}

void SetTakesFocusOnClick(HWND hwnd, bool takes) {
  std::lock_guard lk(TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d) return;
  // Stored inverted in the record and passed on to the Qt window when there is one; an unknown
  // handle is ignored.
  d->noClickFocus = !takes;
  if (d->qt) d->qt->setFocusPolicy(takes ? Qt::ClickFocus : Qt::NoFocus);
}

bool TakesFocusOnClick(HWND hwnd) {
  std::lock_guard lk(TreeLock());
  const WindowData* d = FindWindowData(hwnd);
  return d && !d->noClickFocus;
}

// Gives the frame widths that client size, client offset and hit-testing are derived from. The
// border comes from the first style that matches, then caption and edges are added:
// WS_OVERLAPPEDWINDOW gives 4, 24, 4, 4, and with WS_EX_CLIENTEDGE 6, 26, 6, 6.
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
  // Compares with the full mask because WS_BORDER or WS_DLGFRAME alone sets one of the two caption
  // bits.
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

CSize ClientSize(const WindowData& d) {
  const CRect ins = NonClientInsets(d.style, d.exStyle);
  // A window smaller than its frame has an empty client area, not a negative one: width 5 with
  // insets 4 and 4 gives 0.
  return CSize(std::max(0, d.rect.Width() - ins.left - ins.right), std::max(0, d.rect.Height() - ins.top - ins.bottom));
}

// Calls WindowProc without the queue, with a made-up MSG as the current message for the length of
// the call. The destructor puts the previous one back, so nested calls unwind correctly even when
// an exception passes through.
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

// The payload travels with the queue entry and lParam stays 0. When no window or queue is found,
// the unique_ptr frees the payload on return, so the caller has nothing to clean up.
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

// Follows the owner chain upwards: if D is owned by F and F by M, D counts as owned by M too. The
// search starts at d's owner, and a missing record ends it with false.
bool IsOwnedBy(const WindowData& d, HWND owner) {
  for (HWND up = d.owner; up;) {
    if (up == owner) return true;
    const WindowData* u = FindWindowData(up);
    up = u ? u->owner : nullptr;
  }
  return false;
}

// Returns a copy, so a caller can go through it without the lock while windows come and go.
// Handles in it may be dead by the time they are used.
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

// Compares addresses without dereferencing the argument, so it can be asked about a pointer whose
// object may be gone. It scans the whole table, and an object later created at the same address
// matches as well.
CWnd* LiveWindowObject(const void* pointer) {
  if (!pointer) return nullptr;
  std::lock_guard lk(T().lock);
  for (const auto& [clave, datos] : T().windows) {
    if (datos && datos->self == pointer) return datos->self;
  }
  return nullptr;
}

// 0 doubles as the answer for a handle without a window; PostMessage and PostPayload turn it into
// an invalid-handle error.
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
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName) return FALSE;
  std::lock_guard lk(orv::ClassLock());
  // Registering a name again replaces its style, cursor and background and still returns TRUE.
  orv::Classes()[wc->lpszClassName] = orv::ClassInfo{wc->style, wc->hCursor, wc->background};
  return TRUE;
}

// Builds the class name from the arguments, so equal arguments give the same name and share one
// entry. The returned text belongs to the class table and must not be freed.
const char* AfxRegisterWndClass(UINT classStyle, HCURSOR cursor, UINT_PTR hbrBackground, HICON icon) {
  char name[128];
  std::snprintf(name, sizeof name, "Orv:%x:%zx:%zx:%zx", classStyle, reinterpret_cast<std::size_t>(cursor),
                static_cast<std::size_t>(hbrBackground), reinterpret_cast<std::size_t>(icon));
  std::lock_guard lk(orv::ClassLock());
  auto [it, inserted] = orv::Classes().try_emplace(name);
  if (inserted) {
    it->second.style = classStyle;
    it->second.cursor = cursor;
    // The brush value is a colour plus one, which leaves 0 free to mean no background: 0x01000000
    // stands for white, 0x00FFFFFF. No background is stored as 0xFFFFFFFF, the value that painting
    // tests for.
    it->second.background = hbrBackground ? static_cast<COLORREF>(hbrBackground - 1) : 0xFFFFFFFF;
  }
  return it->first.c_str();  // map nodes never move
}

// ---------------------------------------------------------------------------------------------
// Handle functions

BOOL IsWindow(HWND hwnd) { return FindWindowData(hwnd) ? TRUE : FALSE; }

namespace {

// The base layer's GetMessage and PeekMessage drop a message whose payload was posted to a window
// that has been destroyed since (freeing the payload), rather than hand it to DispatchMessage,
// which finds no window to give it to.
[[maybe_unused]] const bool g_liveWindowTestSet =
    (orv::SetLiveWindowTest([](HWND hwnd) { return IsWindow(hwnd) != FALSE; }), true);

}  // namespace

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
  // The flag is set before the post because the window's thread may dispatch the message at once
  // and clear it; set afterwards, it would claim a queued paint that has already been handled.
  if (message == WM_PAINT) {
    std::lock_guard lk(orv::TreeLock());
    if (WindowData* d = FindWindowData(hwnd)) d->paintPosted = true;
  }
  return q->Post(MSG{hwnd, message, wParam, lParam, 0, POINT{0, 0}}) ? TRUE : FALSE;
}

// Routes one queued message. Sent-message carriers, key-state messages and timer callbacks are
// dealt with first; what remains goes to the window's object, provided that the window still
// exists. Messages without a window end here with 0.
LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  if (msg->message == WM_ORV_DELIVERSENT) {
    orv::ServeSentMessages();
    return 0;
  }
  if (orv::ApplyPostedKeyState(*msg)) return 0;
  if (msg->message == WM_TIMER) {
    if (!orv::TimerMessageTaken(msg->hwnd, msg->wParam)) return 0;
    // A timer with a callback carries the function's address in lParam and bypasses WindowProc. If
    // its window has died since the message was queued, the callback is not run.
    if (msg->lParam != 0) {
      if (msg->hwnd && !IsWindow(msg->hwnd)) return 0;
      reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
      return 0;
    }
  }
  if (!msg->hwnd) return 0;
  WindowData* d = FindWindowData(msg->hwnd);
  // A window's procedure runs on the thread that owns it, so a message dispatched on another
  // thread is dropped rather than delivered.
  if (!d || d->thread != GetCurrentThreadId() || !d->self) return 0;
  if (msg->message == WM_PAINT) {
    // Cleared before the handler runs, so a WM_PAINT posted during painting sets it anew.
    d->paintPosted = false;
    if (d->update.IsRectEmpty() && !d->erase) return 0;
  }
  const HWND h = msg->hwnd;
  // The handler may dispatch further messages, so the outer one is kept and put back afterwards.
  const MSG* saved = orv::t_currentMsg;
  orv::t_currentMsg = msg;
  LRESULT r = d->self->WindowProc(msg->message, msg->wParam, msg->lParam);
  orv::t_currentMsg = saved;
  if (msg->message == WM_PAINT) {
    // Looked up again by handle because the handler may have destroyed the window, and d with it.
    if (WindowData* after = FindWindowData(h)) {
      // Emptied whatever the handler did, so one that does not begin a paint leaves no area
      // pending.
      after->update.SetRectEmpty();
      after->erase = false;
      if (after->self) after->self->RequestBlit();
    }
  }
  return r;
}

// Reports whether the message is a key press, and neither changes it nor posts a character message
// itself.
BOOL TranslateMessage(const MSG* msg) {
  return msg && (msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) ? TRUE : FALSE;
}

LRESULT DefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = FindWindowData(hwnd);
  if (!d) return 0;
  // A window backed by a control class gets that class's default behaviour in place of the basic
  // one.
  if (d->control) {
    const std::shared_ptr<orv::ControlClass> control = d->control;  // alive for the whole call
    return control->WindowProc(message, wParam, lParam);
  }
  return orv::BaseDefWindowProc(hwnd, message, wParam, lParam);
}

// The default behaviour of a plain window. Cases that send messages or destroy the window must not
// touch d afterwards without looking it up again, as WM_SETTEXT does.
LRESULT orv::BaseDefWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  WindowData* d = FindWindowData(hwnd);
  if (!d) return 0;
  switch (message) {
    case WM_NCCREATE: return TRUE;
    case WM_CLOSE: DestroyWindow(hwnd); return 0;
    case WM_SYSCOMMAND:
      switch (wParam & 0xFFF0) {
        // Sent as WM_CLOSE rather than destroying the window here, so the window's own handler can
        // refuse to close.
        case SC_CLOSE: SendMessage(hwnd, WM_CLOSE, 0, 0); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        case SC_KEYMENU: orv::KeyMenu(hwnd, static_cast<char16_t>(lParam)); break;
        default: break;
      }
      return 0;
    case WM_SYSCHAR:
      // Alt+letter that nobody took: the menu of that mnemonic (Alt+Space, the window menu, has none).
      if (wParam > 0x20) {
        if (const HWND top = GetAncestor(hwnd, GA_ROOT)) SendMessage(top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam));
      }
      return 0;
    case WM_ERASEBKGND: {
      // 0 tells the sender that the background was not erased.
      if (d->classBackground == 0xFFFFFFFF || !d->surface) return 0;
      if (CDC* dc = orv::DcFromWParam(wParam)) {  // within the DC's clip (the paint's area)
        const CSize s = orv::ClientSize(*d);
        dc->FillSolidRect(0, 0, s.cx, s.cy, d->classBackground);
        return 1;
      }
      // Without a device context the client area is filled directly in the surface image, under
      // the surface's lock.
      std::lock_guard lk(*d->surface);
      const CPoint o = orv::ClientOffset(*d);
      const CSize s = orv::ClientSize(*d);
      QImage& img = d->surface->Image();
      const QRgb c = orv::ToQRgb(d->classBackground);
      // The bounds are clamped to the image, since writing past a scan line would corrupt memory
      // if the client area reached beyond it.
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
    // Works in screen coordinates from the outside in: outside the window, client area, sizing
    // frame, caption, and the plain border for the rest.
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
        // The right and bottom edges are exclusive: a window from 100 to 500 has its left border
        // at x 100-103 and its right border at 496-499.
        const bool l = p.x < wr.left + frame, r = p.x >= wr.right - frame;
        const bool t = p.y < wr.top + frame, b = p.y >= wr.bottom - frame;
        // Corners come before sides because a corner point satisfies both side tests.
        if (t && l) return HTTOPLEFT;
        if (t && r) return HTTOPRIGHT;
        if (b && l) return HTBOTTOMLEFT;
        if (b && r) return HTBOTTOMRIGHT;
        if (l) return HTLEFT;
        if (r) return HTRIGHT;
        if (t) return HTTOP;
        if (b) return HTBOTTOM;
      }
      // With a top inset of 24 the caption starts 24 - 20 = 4 pixels below the window's top, under
      // the sizing frame, and ends where the client area begins.
      if ((d->style & WS_CAPTION) == WS_CAPTION && p.y < cr.top && p.y >= wr.top + ins.top - 20) return HTCAPTION;
      return HTBORDER;
    }
    case WM_NCLBUTTONDOWN:
      // A caption drags the window, a border sizes it (ncmouse.h).
      orv::RunSizeMoveLoop(hwnd, static_cast<int>(static_cast<INT_PTR>(wParam)),
                           CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)));
      return 0;
    case WM_NCRBUTTONUP:
      // wParam names the window that was clicked and stays the same when the message is passed up
      // to parents.
      PostMessage(hwnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(hwnd), lParam);
      return 0;
    case WM_SETCURSOR: {
      if (d->parent && (d->style & WS_CHILD)) {
        // The parent decides first; a nonzero answer keeps the child from setting its own class
        // cursor.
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
      // A child that does not handle these passes them to its parent, and so on upwards until a
      // handler takes them or a window without a child link is reached.
      if (d->parent && (d->style & WS_CHILD)) return SendMessage(d->parent, message, wParam, lParam);
      return 0;
    case WM_MOUSEACTIVATE:
      if (d->parent && (d->style & WS_CHILD)) {
        if (LRESULT r = SendMessage(d->parent, message, wParam, lParam)) return r;
      }
      return MA_ACTIVATE;
    case WM_SETTEXT:
      d->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      if (d->created) orv::EnsancharParaTitulo(hwnd);
      // The call above may end with the window gone, so the record is fetched again before it is
      // used.
      if (!(d = FindWindowData(hwnd))) return TRUE;
      orv::SyncQtWindow(*d);
      // Repainted through a message so that a window drawing its own frame gets its turn.
      if ((d->style & WS_CAPTION) == WS_CAPTION) SendMessage(hwnd, WM_NCPAINT, 1, 0);
      return TRUE;
    case WM_GETTEXT: {
      if (wParam == 0 || !lParam) return 0;
      char* out = reinterpret_cast<char*>(lParam);
      // wParam is the buffer size with the terminator: a text of 10 bytes and wParam 5 copy 4
      // bytes plus the zero, and 4 is returned.
      const std::size_t n = std::min<std::size_t>(d->text.GetLength(), wParam - 1);
      std::memcpy(out, d->text.GetString(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH: return d->text.GetLength();
    case WM_SETFONT:
      d->font = reinterpret_cast<HFONT__*>(wParam);
      if (lParam) d->self->Invalidate();
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(d->font);
    case WM_SETICON: {
      // Slot 1 takes a nonzero wParam (the big icon) and slot 0 the small one. The previous handle
      // goes back to the sender.
      HICON& slot = d->icons[wParam ? 1 : 0];
      HICON old = slot;
      slot = reinterpret_cast<HICON>(lParam);
      return reinterpret_cast<LRESULT>(old);
    }
    case WM_NCPAINT: orv::PaintNonClient(*d); return 0;
    case WM_SETREDRAW: return 0;
    default: return 0;
  }
}

BOOL InSendMessage();  // sendmsg.cpp

HWND GetParent(HWND hwnd) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d) return nullptr;
  // Falls back to the owner, unlike GA_PARENT in GetAncestor, which ignores owners and gives the
  // desktop for a top-level window.
  return d->parent ? d->parent : d->owner;
}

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
        // At the end of the chain up is null, no record is found, and the last window reached is
        // the answer.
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

HWND GetWindow(HWND hwnd, UINT cmd) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d) return nullptr;
  if (cmd == GW_OWNER) return d->owner;
  if (cmd == GW_CHILD) return d->children.empty() ? nullptr : d->children.front();
  std::vector<HWND>* list = orv::SiblingList(*d);
  if (!list || list->empty()) return nullptr;
  // May be the end iterator if the window is missing from its list, so NEXT and PREV test for that
  // before stepping.
  auto it = std::find(list->begin(), list->end(), hwnd);
  switch (cmd) {
    case GW_HWNDFIRST: return list->front();
    case GW_HWNDLAST: return list->back();
    case GW_HWNDNEXT: return (it == list->end() || it + 1 == list->end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == list->end() || it == list->begin()) ? nullptr : *(it - 1);
    default: return nullptr;
  }
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : orv::TopLevelWindows()) {
    // The handles come from a copied list and an earlier callback may have destroyed some, so each
    // is tested before use. FALSE means that a callback stopped the enumeration.
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  }
  return TRUE;
}

namespace {
bool EnumDescendants(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  for (HWND h : orv::ChildWindows(parent)) {
    if (!IsWindow(h)) continue;
    if (!proc(h, lParam)) return false;
    // Goes depth first: a window is reported before its own children. Their list is copied after
    // its callback has run, so children it created or destroyed are accounted for.
    if (!EnumDescendants(h, proc, lParam)) return false;
  }
  return true;
}
}  // namespace

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  if (!parent) return EnumWindows(proc, lParam);
  return EnumDescendants(parent, proc, lParam) ? TRUE : FALSE;
}

HWND GetFocus() {
  HWND h = orv::g_focus.load();
  // A handle left over from a destroyed window reads as no focus.
  return IsWindow(h) ? h : nullptr;
}

// Moves the focus and returns the window that had it; null also stands for a refused request, such
// as a disabled or dead window. A null argument takes the focus away. The top-level window is
// activated before the focus handle changes.
HWND SetFocus(HWND hwnd) {
  HWND old = GetFocus();
  if (hwnd && !IsWindow(hwnd)) return nullptr;
  if (hwnd == old) return old;
  if (hwnd) {
    WindowData* d = FindWindowData(hwnd);
    if (d->style & WS_DISABLED) return nullptr;
    HWND top = GetAncestor(hwnd, GA_ROOT);
    if (top != GetActiveWindow()) {
      if (CWnd* t = CWnd::FromHandlePermanent(top)) t->SetActiveWindow();
    }
  }
  // Stored before the messages go out, so GetFocus already gives the new window inside the
  // WM_KILLFOCUS handler.
  orv::g_focus = hwnd;
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
  // The WM_KILLFOCUS handler may have destroyed the new window, hence the second test.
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
  // The atomic exchange swaps and reads in one step, so the window that loses the capture is known
  // exactly and can be told. Capturing again for the same window sends nothing.
  HWND old = orv::g_capture.exchange(hwnd);
  if (old && old != hwnd && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return IsWindow(old) ? old : nullptr;
}

BOOL ReleaseCapture() {
  HWND old = orv::g_capture.exchange(nullptr);
  if (old && IsWindow(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetActiveWindow() {
  HWND h = orv::g_active.load();
  return IsWindow(h) ? h : nullptr;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

// Takes the first visible top-level window under the point, in z-order, and then descends. A
// disabled child is passed over, so its parent is found in its place.
HWND WindowFromPoint(POINT pt) {
  std::lock_guard lk(orv::TreeLock());
  for (HWND top : orv::T().topLevel) {
    WindowData* d = FindWindowData(top);
    if (!d || !(d->style & WS_VISIBLE) || d->emptyRgn || !d->rect.PtInRect(pt)) continue;
    // Descend into the deepest visible, enabled child under the point.
    for (;;) {
      const CPoint origin = orv::ClientOriginOnScreen(*d);
      // Children's rectangles are in the parent's client coordinates, so the point is converted at
      // each level: (120, 90) with the origin at (104, 74) becomes (16, 16).
      const CPoint local(pt.x - origin.x, pt.y - origin.y);
      WindowData* hit = nullptr;
      for (HWND c : d->children) {
        WindowData* cd = FindWindowData(c);
        if (cd && (cd->style & WS_VISIBLE) && !(cd->style & WS_DISABLED) && !cd->emptyRgn && cd->rect.PtInRect(local)) {
          hit = cd;
          break;
        }
      }
      // Also reached when the point lies on the window's own frame.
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

// Screen values come from the current screen size and the rest are fixed. Caption 20, frame 4,
// dialog frame 3, border 1 and edge 2 repeat the numbers in NonClientInsets, and the two must
// change together.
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
    // The screen height less one caption: 768 gives 748.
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

// Reads the stored text directly instead of sending WM_GETTEXT, so a window that answers that
// message itself is not asked. size includes the terminator.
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

// A window counts as visible when it and its ancestors have WS_VISIBLE. An unknown handle or a
// chain that breaks off gives FALSE.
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
  // Looks at the window's own style alone; a disabled parent does not show here.
  return d && !(d->style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  std::lock_guard lk(orv::TreeLock());
  WindowData* d = FindWindowData(hwnd);
  // Climbs while windows have the child style, so owned popups do not count. A window is not its
  // own child.
  while (d && d->parent && (d->style & WS_CHILD)) {
    if (d->parent == parent) return TRUE;
    d = FindWindowData(d->parent);
  }
  return FALSE;
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  // Answers just for handles with a permanent CWnd; for others rect is left untouched and the
  // result is FALSE.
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
  // Lives until the box has been answered, so the owner stays in effect for the whole call.
  const orv::BoxOwnerScope scope(owner);
  orv::MessageBoxRequest r;
  r.text = text ? text : "";
  // A null caption becomes "Error", while an empty string is kept as an empty title.
  r.caption = caption ? caption : "Error";
  r.type = type;
  return orv::ShowMessageBox(r);
}
