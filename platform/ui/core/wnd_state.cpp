// CWnd: timers, the window tree, styles, geometry and placement, show/enable/activate, text and
// painting.
#include "ui/core/wnd.h"

#include "ui/controls/ctrlclass.h"
#include "ui/gdi/dc.h"
#include "ui/core/cursors.h"
#include "ui/gdi/gdi.h"
#include "ui/core/qtapp.h"
#include "ui/core/shell.h"
#include "ui/core/surface.h"
#include "ui/core/syserror.h"
#include "ui/core/timers.h"
#include "ui/core/wnddata.h"
#include "ui/core/wnd_tables.h"

#include "base/thread.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QRegion>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>

using orv::FindWindowData;
using orv::WindowData;
using orv::wndtab::SendTo;

// ---- timers
UINT_PTR CWnd::SetTimer(UINT_PTR nIDEvent, UINT nElapse, TIMERPROC lpfnTimer) {
  return ::SetTimer(m_hWnd, nIDEvent, nElapse, lpfnTimer);
}
BOOL CWnd::KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }

// ---- tree
CWnd* CWnd::GetParent() const { return FromHandlePermanent(::GetParent(m_hWnd)); }

// An explicit owner wins; without one the parent is returned, so a child with no owner set reports
// its parent.
CWnd* CWnd::GetOwner() const {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return nullptr;
  return FromHandlePermanent(d->owner ? d->owner : d->parent);
}

// Null clears the owner, after which GetOwner falls back to the parent.
void CWnd::SetOwner(CWnd* pOwner) {
  std::lock_guard lk(orv::TreeLock());
  if (WindowData* d = FindWindowData(m_hWnd)) d->owner = pOwner ? pOwner->m_hWnd : nullptr;
}

// Returns the previous parent, or null when the move is refused. A new parent must be a live
// window outside this window's own subtree; otherwise the tree would contain a cycle and walks up
// or down it would not end.
CWnd* CWnd::SetParent(CWnd* pWndNewParent) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return nullptr;
  HWND newParent = pWndNewParent ? pWndNewParent->m_hWnd : nullptr;
  if (newParent && (!IsWindow(newParent) || orv::InSubtree(m_hWnd, newParent))) return nullptr;
  HWND old;
  {
    std::lock_guard lk(orv::TreeLock());
    old = d->parent;
    // The handle must leave its old list while d->parent still names the old parent, because the
    // sibling list is looked up from d.
    if (std::vector<HWND>* sib = orv::SiblingList(*d))
      sib->erase(std::remove(sib->begin(), sib->end(), m_hWnd), sib->end());
    d->parent = newParent;
    if (newParent) {
      d->style |= WS_CHILD;
      d->style &= ~WS_POPUP;
      // The front of a children list is the top of the z-order, so the window arrives above its
      // new siblings.
      FindWindowData(newParent)->children.insert(FindWindowData(newParent)->children.begin(), m_hWnd);
    } else {
      d->style &= ~WS_CHILD;
      orv::InsertTopLevel(*d, true);
    }
  }
  // The Qt side is rebuilt after the links and the WS_CHILD and WS_POPUP bits have settled, so
  // that the attach works from the new parent and not the old one. The tree lock is already
  // released here.
  orv::DetachQtWindow(*d);
  orv::AttachQtWindow(*d);
  // A window that had no parent reports the desktop object, which keeps that case apart from the
  // null of a refused call.
  return old ? FromHandlePermanent(old) : GetDesktopWindow();
}

CWnd* CWnd::GetTopLevelParent() const { return FromHandlePermanent(GetAncestor(m_hWnd, GA_ROOT)); }

CWnd* CWnd::GetTopLevelOwner() const { return FromHandlePermanent(GetAncestor(m_hWnd, GA_ROOTOWNER)); }

CWnd* CWnd::GetWindow(UINT nCmd) const { return FromHandlePermanent(::GetWindow(m_hWnd, nCmd)); }
CWnd* CWnd::GetTopWindow() const { return FromHandlePermanent(::GetTopWindow(m_hWnd)); }
CWnd* CWnd::GetNextWindow(UINT nFlag) const { return FromHandlePermanent(::GetWindow(m_hWnd, nFlag)); }

// Looks at direct children, not deeper descendants, from the top of the z-order down. If two
// children share an id, the upper one is found, so the answer can change when they are restacked.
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

// Returns the previous id. Zero is ambiguous: it is also the answer when there is no window.
int CWnd::SetDlgCtrlID(int nID) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return 0;
  const int old = d->id;
  d->id = nID;
  return old;
}

BOOL CWnd::IsChild(const CWnd* pWnd) const { return pWnd ? ::IsChild(m_hWnd, pWnd->m_hWnd) : FALSE; }

CWnd* CWnd::GetDesktopWindow() {
  // Built on the first call and shared by later callers, so no caller may delete it.
  static CWnd* desktop = [] {
    auto* w = new CWnd;  // a placeholder object for the desktop pseudo handle
    w->m_hWnd = orv::DesktopHandle();
    return w;
  }();
  return desktop;
}

CWnd* CWnd::WindowFromPoint(POINT point) { return FromHandlePermanent(::WindowFromPoint(point)); }

// The point is in this window's client coordinates, the same space the children's rectangles are
// stored in. The topmost child containing it wins, and hidden or disabled children count too,
// since the rectangle is the whole test. A point in the client area but on no child gives this
// window; a point outside gives null.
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
  // Bits present in both masks end up set, because the add comes last. With style 0x3, remove 0x1
  // and add 0x4 the result is 0x6. If nothing changes, the call returns FALSE and sends no
  // message.
  const DWORD next = (d->style & ~dwRemove) | dwAdd;
  if (next == d->style) return FALSE;
  // Border and caption bits can change the client area while the outer rectangle stays the same,
  // so the client size is taken before the new style is stored and compared afterwards.
  const CSize before = orv::ClientSize(*d);
  d->style = next;
  orv::SyncQtWindow(*d);
  SendMessage(WM_NCPAINT, 1, 0);
  // A message handler may destroy the window, which would leave d dangling. The data is therefore
  // looked up again after a send, here and in the methods below; keep that pattern when adding a
  // message.
  if (!(d = FindWindowData(m_hWnd))) return TRUE;
  if (nFlags != 0 || orv::ClientSize(*d) != before) {
    SetWindowPos(nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | nFlags);
    const CSize cs = orv::ClientSize(*d);
    // The SetWindowPos call above asks for no move and no resize, so with the rectangle unchanged
    // it sends no WM_SIZE. It is sent from here so that the window can lay itself out for its new
    // client area.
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
    // A top-level window is put back into the z-order when the topmost bit is named in either
    // mask. The new exStyle must be stored first, so that the insertion sees it.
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
  // A top-level rectangle is already in screen coordinates; a child's is relative to its parent's
  // client area. With the parent's client origin at (100, 50), a child at (10, 20)-(60, 40) is
  // reported as (110, 70)-(160, 90).
  CRect r = d->rect;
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

// Treats the rectangle as two points, which relies on top following left and bottom following
// right in memory. The RECT version of ScreenToClient does the same.
void CWnd::ClientToScreen(LPRECT r) const {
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

// Goes through screen coordinates: with this client origin at (100, 50) and the target's at (30,
// 20), point (5, 5) becomes (105, 55) and then (75, 35). A null or desktop target stops at the
// screen value.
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

// Fills a WINDOWPOS, lets the window adjust it through WM_WINDOWPOSCHANGING, then applies z-order,
// rectangle and visibility in that order. A null pWndInsertAfter means the top, so a caller that
// does not want to restack must pass SWP_NOZORDER.
BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  const HWND h = m_hWnd;
  WINDOWPOS wp{h, pWndInsertAfter ? pWndInsertAfter->m_hWnd : HWND_TOP, x, y, cx, cy, nFlags};
  // Ignored coordinates are replaced by the current ones, so the handler sees real values and the
  // target rectangle below can be computed without looking at the flags again.
  if (nFlags & SWP_NOMOVE) {
    wp.x = d->rect.left;
    wp.y = d->rect.top;
  }
  if (nFlags & SWP_NOSIZE) {
    wp.cx = d->rect.Width();
    wp.cy = d->rect.Height();
  }
  if (!(nFlags & SWP_NOSENDCHANGING)) {
    // The handler may rewrite the position, size and insert-after fields, so the code below reads
    // those from wp and not from the arguments.
    SendTo(h, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(d = FindWindowData(h))) return FALSE;
  }
  if (!(nFlags & SWP_NOZORDER)) {
    // The lock covers the list edits alone and is released before the next message is sent.
    std::lock_guard lk(orv::TreeLock());
    const HWND after = wp.hwndInsertAfter;
    if (!d->parent && (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
      if (after == HWND_TOPMOST)
        d->exStyle |= WS_EX_TOPMOST;
      else
        d->exStyle &= ~WS_EX_TOPMOST;
      // The topmost bit is updated before the insertion, which works from the window's data.
      orv::InsertTopLevel(*d, true);
    } else if (std::vector<HWND>* sib = orv::SiblingList(*d)) {
      sib->erase(std::remove(sib->begin(), sib->end(), h), sib->end());
      if (after == HWND_TOP) {
        if (d->parent)
          sib->insert(sib->begin(), h);
        else
          orv::InsertTopLevel(*d, true);
      } else if (after == HWND_BOTTOM) {
        sib->push_back(h);
      } else {
        // The window has already been taken out of the list, so with siblings A, B, C, placing C
        // after A goes through A, B and ends as A, C, B. A handle that is not a sibling puts the
        // window at the bottom.
        auto it = std::find(sib->begin(), sib->end(), after);
        sib->insert(it == sib->end() ? sib->end() : it + 1, h);
      }
    }
  }
  // Negative sizes collapse to zero: x = 10 with cx = -5 gives a right edge of 10, never an
  // inverted rectangle.
  const CRect target(wp.x, wp.y, wp.x + std::max(0, wp.cx), wp.y + std::max(0, wp.cy));
  // normalRect is the place to restore to. It follows moves made in the normal state and is left
  // alone while the window is maximised or minimised, or the restore position would be lost.
  if (!(d->style & (WS_MAXIMIZE | WS_MINIMIZE))) d->normalRect = target;
  if (target != d->rect) {
    // Saved before the rectangle is overwritten, since they decide below whether WM_MOVE and
    // WM_SIZE are due.
    const CPoint oldPos = d->rect.TopLeft();
    const CSize oldSize = d->rect.Size();
    {
      std::lock_guard lk(orv::TreeLock());
      d->rect = target;
    }
    // The surface is resized when the size changes, not on a plain move. A class background of
    // 0xFFFFFFFF is replaced by white.
    if (d->surface && oldSize != target.Size())
      d->surface->Resize(target.Width(), target.Height(),
                         d->classBackground == 0xFFFFFFFF ? RGB(255, 255, 255) : d->classBackground);
    orv::SyncQtWindow(*d);
    SendTo(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(d = FindWindowData(h))) return TRUE;
    if (oldPos != target.TopLeft()) {
      // WM_MOVE carries the corner of the client area, not of the frame. Each coordinate is cut to
      // 16 bits, so -8 travels as 0xFFF8 and the receiver must sign-extend it.
      const CPoint c = target.TopLeft() + orv::ClientOffset(*d);
      SendTo(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y)));
    }
    if (!(d = FindWindowData(h))) return TRUE;
    if (oldSize != target.Size()) {
      // The frame is painted first, then WM_SIZE lets the window lay itself out, and the client
      // area is invalidated last so that it is painted with the new layout.
      SendTo(h, WM_NCPAINT, 1, 0);
      if (!(d = FindWindowData(h))) return TRUE;
      const CSize cs = orv::ClientSize(*d);
      SendTo(h, WM_SIZE, (d->style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED,
             MAKELPARAM(static_cast<WORD>(cs.cx), static_cast<WORD>(cs.cy)));
      if (!(d = FindWindowData(h))) return TRUE;
      if (!(nFlags & SWP_NOREDRAW)) Invalidate(TRUE);
    }
  } else {
    // An unchanged rectangle still gets a sync and WM_WINDOWPOSCHANGED, because the z-order or
    // frame may have changed; WM_MOVE and WM_SIZE are left out.
    orv::SyncQtWindow(*d);
    SendTo(h, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  }
  if (!IsWindow(h)) return TRUE;
  // Visibility comes last, once the geometry has settled. SWP_NOACTIVATE selects the show command
  // that leaves activation alone.
  if (nFlags & SWP_SHOWWINDOW) ShowWindow((nFlags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (nFlags & SWP_HIDEWINDOW) ShowWindow(SW_HIDE);
  return TRUE;
}

BOOL CWnd::GetWindowPlacement(WINDOWPLACEMENT* p) const {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d || !p) return FALSE;
  p->length = sizeof(WINDOWPLACEMENT);
  p->flags = 0;
  // Minimised is tested before maximised. A hidden window reports SW_HIDE if it is in the normal
  // state; a hidden maximised or minimised one still reports that state.
  p->showCmd = (d->style & WS_MINIMIZE)   ? SW_SHOWMINIMIZED
               : (d->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                          : SW_SHOWNORMAL;
  if (!(d->style & WS_VISIBLE) && p->showCmd == SW_SHOWNORMAL) p->showCmd = SW_HIDE;
  p->ptMinPosition = d->minPos;
  p->ptMaxPosition = d->maxPos;
  p->rcNormalPosition = d->normalRect;
  return TRUE;
}

BOOL CWnd::SetWindowPlacement(const WINDOWPLACEMENT* p) {
  WindowData* d = FindWindowData(m_hWnd);
  // A wrong length rejects the whole structure before anything is stored.
  if (!d || !p || p->length != sizeof(WINDOWPLACEMENT)) return FALSE;
  d->minPos = p->ptMinPosition;
  d->maxPos = p->ptMaxPosition;
  const CRect normal(p->rcNormalPosition);
  // A maximised or minimised window keeps its current rectangle and just remembers the new one for
  // its restore. In the normal state SetWindowPos moves it and updates normalRect itself.
  if (d->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
    d->normalRect = normal;
  } else {
    SetWindowPos(nullptr, normal.left, normal.top, normal.Width(), normal.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Must follow the move: if the command maximises the window, ShowWindow saves the current
  // rectangle as the one to restore.
  ShowWindow(static_cast<int>(p->showCmd));
  return TRUE;
}

void CWnd::BringWindowToTop() { SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// Of the region, just whether it is empty is kept, not its shape. The handle is deleted here, so
// the caller must not use it afterwards. Null removes the region, and a handle with no CRgn counts
// as empty.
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
  const bool wasVisible = (d->style & WS_VISIBLE) != 0;
  bool show = true;
  // By default a window without a parent is activated and a child is not; some commands below
  // override this.
  bool activate = !d->parent;
  switch (nCmdShow) {
    case SW_HIDE:
      show = false;
      activate = false;
      break;
    case SW_SHOWMAXIMIZED:
      if (!(d->style & WS_MAXIMIZE)) {
        // The rectangle is saved only when coming from the normal state. Minimising leaves rect as
        // it was, so after maximise, minimise, maximise it still holds the maximised size, and
        // saving it would lose the real restore position.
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
      // Of the minimising commands, SW_SHOWMINIMIZED is the one that activates.
      activate = nCmdShow == SW_SHOWMINIMIZED;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
    case SW_SHOWDEFAULT:
      // A top-level window the desktop minimised comes back too.
      if (d->style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        d->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        orv::ApplyRect(*d, d->normalRect, SIZE_RESTORED, true);
        if (!(d = FindWindowData(h))) return wasVisible;
      }
      if (!d->parent) orv::RestoreQtWindow(h);
      break;
    case SW_SHOWNA:
    case SW_SHOWNOACTIVATE: activate = false; break;
    default: break;
  }
  if (!(d = FindWindowData(h))) return wasVisible;
  if (show != wasVisible) {
    // Sent only on a real change of visibility, and before WS_VISIBLE is altered, so the handler
    // still finds the old state in the style.
    SendTo(h, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
    if (!(d = FindWindowData(h))) return wasVisible;
    // A child that goes with the keyboard hands it to its parent first: left to Qt, the keyboard
    // would go on to the next control that takes Tab (a tool bar's list).
    if (!show && d->parent && ::GetFocus() && orv::InSubtree(h, ::GetFocus())) {
      const HWND parent = d->parent;
      ::SetFocus(::IsWindowVisible(parent) && ::IsWindowEnabled(parent) ? parent : nullptr);
      if (!(d = FindWindowData(h))) return wasVisible;
    }
    if (show)
      d->style |= WS_VISIBLE;
    else
      d->style &= ~WS_VISIBLE;
    orv::SyncQtWindow(*d);
    if (show) Invalidate(TRUE);
    // Catches focus still inside the hidden window: a top-level window skipped the handover above,
    // and a handler may have moved the focus back in.
    if (!show && ::GetFocus() && orv::InSubtree(h, ::GetFocus())) ::SetFocus(nullptr);
  }
  // Runs even if the window was already visible, so SW_SHOW on a visible top-level window still
  // activates it.
  if (show && activate) SetActiveWindow();
  // A child that appears with a command that activates is told so (an MDI child comes on top).
  const bool comandoActiva = nCmdShow == SW_SHOW || nCmdShow == SW_SHOWNORMAL || nCmdShow == SW_RESTORE ||
                             nCmdShow == SW_SHOWMAXIMIZED || nCmdShow == SW_SHOWDEFAULT;
  if (show && !wasVisible && comandoActiva && IsWindow(h) && ::GetParent(h) && (GetStyle() & WS_CHILD))
    SendTo(h, WM_CHILDACTIVATE, 0, 0);
  return wasVisible ? TRUE : FALSE;
}

BOOL CWnd::IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
// Minimised by the program (WS_MINIMIZE) or, for a top-level window, by the desktop.
BOOL CWnd::IsIconic() const { return (GetStyle() & WS_MINIMIZE) || orv::QtWindowMinimized(m_hWnd) ? TRUE : FALSE; }
BOOL CWnd::IsZoomed() const { return (GetStyle() & WS_MAXIMIZE) ? TRUE : FALSE; }

BOOL CWnd::EnableWindow(BOOL bEnable) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  const bool wasDisabled = (d->style & WS_DISABLED) != 0;
  // Returns whether the window was disabled before, not success. If it is already in the requested
  // state, for example disabled and asked to disable, it returns TRUE without a message or
  // repaint.
  if (wasDisabled == !bEnable) return wasDisabled;
  if (bEnable)
    d->style &= ~WS_DISABLED;
  else
    d->style |= WS_DISABLED;
  orv::SyncQtWindow(*d);
  // A disabled window must not keep the keyboard, whether it or one of its descendants holds it.
  if (!bEnable && ::GetFocus() && orv::InSubtree(m_hWnd, ::GetFocus())) ::SetFocus(nullptr);
  SendMessage(WM_ENABLE, bEnable ? TRUE : FALSE, 0);
  // The window's controls draw their enabled or disabled look into their own surfaces: repaint
  // the whole tree, so a window a modal dialog disabled shows its controls as they are once it
  // is enabled again.
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
  return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }

CWnd* CWnd::SetFocus() { return FromHandlePermanent(::SetFocus(m_hWnd)); }
CWnd* CWnd::GetFocus() { return FromHandlePermanent(::GetFocus()); }
CWnd* CWnd::SetCapture() { return FromHandlePermanent(::SetCapture(m_hWnd)); }
CWnd* CWnd::GetCapture() { return FromHandlePermanent(::GetCapture()); }
CWnd* CWnd::GetActiveWindow() { return FromHandlePermanent(::GetActiveWindow()); }

// Activates the top-level window above this one, so it can be called on a child. Returns the
// window that was active before.
CWnd* CWnd::SetActiveWindow() {
  HWND top = GetAncestor(m_hWnd, GA_ROOT);
  if (!top) return nullptr;
  HWND old = ::GetActiveWindow();
  // An already active window gets no messages and is not raised, which is why SetForegroundWindow
  // raises it separately.
  if (old == top) return FromHandlePermanent(old);
  {
    std::lock_guard lk(orv::TreeLock());
    if (WindowData* d = FindWindowData(top)) orv::InsertTopLevel(*d, true);
  }
  // Set before the messages go out, so handlers run with the new active window in place. The old
  // window is told first, then the new one; each receives the other's handle in lParam and
  // repaints its frame.
  orv::g_active = top;
  if (old) {
    ::SendMessage(old, WM_ACTIVATE, WA_INACTIVE, reinterpret_cast<LPARAM>(top));
    ::SendMessage(old, WM_NCPAINT, 1, 0);
  }
  if (IsWindow(top)) ::SendMessage(top, WM_ACTIVATE, WA_ACTIVE, reinterpret_cast<LPARAM>(old));
  if (IsWindow(top)) ::SendMessage(top, WM_NCPAINT, 1, 0);
  if (WindowData* d = FindWindowData(top)) orv::SyncQtWindow(*d);
  if (IsWindow(top)) orv::RaiseQtWindow(top);
  return FromHandlePermanent(old);
}

// The window's top-level window active and in front of the desktop with the keyboard, also when
// the program counts it active already (the user may have put another window over it since).
BOOL CWnd::SetForegroundWindow() {
  SetActiveWindow();
  if (const HWND top = GetAncestor(m_hWnd, GA_ROOT)) orv::RaiseQtWindow(top, true);
  return IsWindow(m_hWnd);
}

void CWnd::SetWindowText(const char* s) { SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s ? s : "")); }

int CWnd::GetWindowText(char* buf, int n) const {
  // On the window's own thread the text is requested by message, so the window's handler supplies
  // it. Calls from other threads go to the global function. A negative buffer size is passed on as
  // zero.
  if (orv::WindowThreadId(m_hWnd) == GetCurrentThreadId())
    return static_cast<int>(
        SendMessage(WM_GETTEXT, static_cast<WPARAM>(std::max(0, n)), reinterpret_cast<LPARAM>(buf)));
  return ::GetWindowText(m_hWnd, buf, n);
}

void CWnd::GetWindowText(CString& rString) const {
  const int n = GetWindowTextLength();
  // One byte more than the length, for the terminator: "abc" needs a buffer of 4. The text may
  // change between the two calls, so the string is built from the count actually copied.
  std::string buf(static_cast<std::size_t>(n) + 1, '\0');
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

// Slot 1 is the big icon and slot 0 the small one, the same numbering SetIcon sends.
HICON CWnd::GetIcon(BOOL bBigIcon) const {
  WindowData* d = FindWindowData(m_hWnd);
  return d ? d->icons[bBigIcon ? 1 : 0] : nullptr;
}

void CWnd::SetFont(HFONT__* font, BOOL bRedraw) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(font), bRedraw); }

HFONT__* CWnd::GetFont() const { return reinterpret_cast<HFONT__*>(SendMessage(WM_GETFONT)); }

BOOL CWnd::DragAcceptFiles(BOOL bAccept) {
  if (!::IsWindow(m_hWnd)) return FALSE;
  ::DragAcceptFiles(m_hWnd, bAccept);
  return TRUE;
}

// ---- painting
void CWnd::Invalidate(BOOL bErase) { InvalidateRect(nullptr, bErase); }

void CWnd::InvalidateRect(LPCRECT lpRect, BOOL bErase) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return;
  const CSize cs = orv::ClientSize(*d);
  CRect r = lpRect ? CRect(*lpRect) : CRect(0, 0, cs.cx, cs.cy);
  const CRect clientArea(0, 0, cs.cx, cs.cy);
  const CRect asked = r;
  // The request is clipped to the client area, so a rectangle wholly outside adds nothing to the
  // update area.
  r.IntersectRect(&asked, &clientArea);
  bool post = false;
  {
    std::lock_guard lk(orv::TreeLock());
    if (!r.IsRectEmpty()) {
      if (d->update.IsRectEmpty()) {
        d->update = r;
      } else {
        const CRect before = d->update;
        // The pending area is a single bounding box: (0, 0)-(10, 10) plus (50, 50)-(60, 60)
        // becomes (0, 0)-(60, 60), and the space between is repainted too.
        d->update.UnionRect(&before, &r);
      }
    }
    if (bErase) d->erase = true;
    // paintPosted stops repeated invalidations from queueing more WM_PAINT messages. A pending
    // erase is enough to post one even if the update area is empty.
    post = !d->paintPosted && (!d->update.IsRectEmpty() || d->erase);
    if (post) d->paintPosted = true;
  }
  // Posted after the lock is released, with the decision already taken under it.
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
  // The remainder must be a rectangle, so the area shrinks only if lpRect cuts across it
  // completely. Taking (0, 0)-(100, 40) from (0, 0)-(100, 100) leaves (0, 40)-(100, 100); taking
  // (10, 10)-(20, 20) leaves it unchanged. Failure means nothing remains.
  if (rest.SubtractRect(&before, lpRect))
    d->update = rest;
  else
    d->update.SetRectEmpty();
  if (d->update.IsRectEmpty()) d->erase = false;
}

void CWnd::UpdateWindow() {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return;
  // Paints at once by calling the window procedure instead of waiting for the queued message.
  if (!d->update.IsRectEmpty() || d->erase) orv::CallWindowProcDirect(this, WM_PAINT, 0, 0);
  if ((d = FindWindowData(m_hWnd))) {
    // Cleared here even if the handler did not validate; otherwise the next UpdateWindow would
    // paint the same area again. Anything the handler itself invalidated is dropped as well.
    d->update.SetRectEmpty();
    d->erase = false;
  }
  RequestBlit();
}

BOOL CWnd::RedrawWindow(LPCRECT lpRectUpdate, void* /*prgnUpdate*/, UINT flags) {
  if (!IsWindow(m_hWnd)) return FALSE;
  if (flags & RDW_INVALIDATE) InvalidateRect(lpRectUpdate, (flags & RDW_ERASE) ? TRUE : FALSE);
  if (flags & RDW_VALIDATE) ValidateRect(lpRectUpdate);
  if (flags & RDW_ALLCHILDREN) {
    // The caller's rectangle is in this window's coordinates, so it is not passed down: each child
    // is redrawn whole. With RDW_UPDATENOW the children paint before this window does.
    for (HWND c : orv::ChildWindows(m_hWnd)) {
      if (CWnd* w = FromHandlePermanent(c)) w->RedrawWindow(nullptr, nullptr, flags);
    }
  }
  if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) UpdateWindow();
  return TRUE;
}

// A single window can hold the lock at a time. The exchange succeeds only from null, so the call
// returns FALSE if the lock is taken, even by this same window.
BOOL CWnd::LockWindowUpdate() {
  HWND expected = nullptr;
  return orv::g_lockedUpdate.compare_exchange_strong(expected, m_hWnd) ? TRUE : FALSE;
}

void CWnd::UnlockWindowUpdate() {
  HWND expected = m_hWnd;
  // Only the holder can release the lock; a call on another window does nothing. After release the
  // whole tree is invalidated, so that it shows its current state.
  if (orv::g_lockedUpdate.compare_exchange_strong(expected, nullptr))
    RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

BOOL CWnd::GetUpdateRect(LPRECT lpRect, BOOL /*bErase*/) {
  WindowData* d = FindWindowData(m_hWnd);
  if (!d) return FALSE;
  if (lpRect) *lpRect = d->update;
  return d->update.IsRectEmpty() ? FALSE : TRUE;
}

// The surface stays owned by the window's data and the lock covers just the lookup, so the pointer
// must not be kept beyond the window's life.
orv::Surface* CWnd::GetSurface() const {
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
  // Null text becomes an empty string, and a null caption becomes the default one.
  r.text = lpszText ? lpszText : "";
  r.caption = lpszCaption ? lpszCaption : orv::GetMessageBoxCaption();
  r.type = nType;
  return orv::ShowMessageBox(r);
}

BOOL MessageBeep(UINT /*type*/) {
  orv::Beep();
  return TRUE;
}

// ---- room for the title -------------------------------------------------------------------------

namespace orv {
namespace {

// Room for what the title bar holds beside the title: the window's icon and its buttons (close,
// maximise, minimise) and the bar's margins.
constexpr int kBotonesTitulo = 110;

}  // namespace

int AnchoParaTitulo(const CString& titulo) {
  // Zero means no width is asked for. Font metrics are used on the GUI thread alone, so other
  // threads get zero too.
  if (titulo.IsEmpty() || !IsGuiThread()) return 0;
  // The desktop's sans face, as window managers draw titles with it, bold and a little larger than
  // the dialogs' font, so that the estimate errs on the wide side.
  QFont fuente(QStringLiteral("Sans Serif"));
  fuente.setPixelSize(12);
  fuente.setBold(true);
  // A title that measures 200 pixels asks for 310.
  return QFontMetrics(fuente).horizontalAdvance(QString::fromUtf8(titulo.GetString())) + kBotonesTitulo;
}

void EnsancharParaTitulo(HWND hwnd) {
  WindowData* d = FindWindowData(hwnd);
  // WS_CAPTION is made of two bits, so the whole mask is compared; a window with just a border
  // would pass a plain bit test. Children and maximised or minimised windows keep their size.
  if (!d || d->parent || (d->style & WS_CHILD) || (d->style & WS_CAPTION) != WS_CAPTION ||
      (d->style & (WS_MAXIMIZE | WS_MINIMIZE)))
    return;
  const int ancho = AnchoParaTitulo(d->text);
  // The window is widened, never narrowed. An estimate of zero, from an empty title or another
  // thread, also ends here.
  if (ancho <= d->rect.Width() || !d->self) return;
  // The height is passed unchanged because SWP_NOSIZE cannot be used; the zero position is ignored
  // through SWP_NOMOVE.
  d->self->SetWindowPos(nullptr, 0, 0, ancho, d->rect.Height(), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace orv
