/*
 * Every window DC here gets its surface, origin and limits from AttachToWindow, under the tree
 * lock. A paint DC first takes over the pending update area through BeginPaintInternal, then
 * attaches and clips to it. Destructors and ReleaseDC detach before they ask the window for a
 * blit, and look the window up again by handle because it may be gone by then.
 */
#include "ui/gdi/wnddc.h"

#include "ui/core/surface.h"
#include "ui/core/wnddata.h"

namespace orv {
namespace {

// Attaches dc to the window's surface; client selects the client area, otherwise the window.
bool AttachToWindow(CDC& dc, HWND hwnd, bool client) {
  std::lock_guard lk(TreeLock());
  WindowData* d = FindWindowData(hwnd);
  if (!d || !d->surface) return false;
  if (!client) return dc.Attach(d->surface.get(), CPoint(0, 0)) != FALSE;
  const CPoint o = ClientOffset(*d);
  const CSize s = ClientSize(*d);
  // The limit is in surface coordinates: offset (4, 23) with size 200x100 gives (4, 23)-(204,
  // 123).
  const CRect limit(o.x, o.y, o.x + s.cx, o.y + s.cy);
  return dc.Attach(d->surface.get(), o, &limit) != FALSE;
}

}  // namespace

CDC* DcFromWParam(WPARAM wParam) { return wParam ? CDC::FromHandle(reinterpret_cast<HDC>(wParam)) : nullptr; }

}  // namespace orv

void CWnd::BeginPaintInternal(PAINTSTRUCT* ps) {
  orv::WindowData* d = orv::FindWindowData(m_hWnd);
  if (!d || !ps) return;
  bool erase;
  {
    // Area and flag are taken and cleared in one locked step, so an invalidation that comes later
    // starts a new update. The lock is released before WM_ERASEBKGND runs the window's handler.
    std::lock_guard lk(orv::TreeLock());
    ps->rcPaint = d->update;
    erase = d->erase;
    d->update.SetRectEmpty();
    d->erase = false;
  }
  ps->fErase = FALSE;
  if (erase) {
    // The background is erased where the paint goes, as the paint DC is clipped.
    CClientDC dc(this);
    if (!CRect(ps->rcPaint).IsRectEmpty()) dc.IntersectClipRect(&ps->rcPaint);
    // A handler that returns 0 has not erased, so fErase tells the painter to do it.
    ps->fErase = SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc.m_hDC), 0) ? FALSE : TRUE;
  }
}

void CWnd::EndPaintInternal(const PAINTSTRUCT* /*ps*/) { RequestBlit(); }

CPaintDC::CPaintDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) {
  if (!pWnd) return;
  // This must come before the clip below, which uses the rcPaint it fills in.
  pWnd->BeginPaintInternal(&m_ps);
  if (orv::AttachToWindow(*this, m_hWnd, true)) {
    // Painting is limited to the update area, as the original system clips a paint DC.
    if (!CRect(m_ps.rcPaint).IsRectEmpty()) IntersectClipRect(&m_ps.rcPaint);
  }
  m_ps.hdc = m_hDC;
}

CPaintDC::~CPaintDC() {
  Detach();
  if (CWnd* w = CWnd::FromHandlePermanent(m_hWnd)) w->EndPaintInternal(&m_ps);
}

CClientDC::CClientDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { orv::AttachToWindow(*this, m_hWnd, true); }

CClientDC::~CClientDC() {
  Detach();
  if (CWnd* w = CWnd::FromHandlePermanent(m_hWnd)) w->RequestBlit();
}

CWindowDC::CWindowDC(CWnd* pWnd) : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr) { orv::AttachToWindow(*this, m_hWnd, false); }

CWindowDC::~CWindowDC() {
  Detach();
  if (CWnd* w = CWnd::FromHandlePermanent(m_hWnd)) w->RequestBlit();
}

namespace {

HDC NewWindowDc(HWND hwnd, bool client) {
  // The heap CDC belongs to whoever holds the handle until ReleaseDC deletes it, so ReleaseDC must
  // only get handles made here.
  auto* dc = new CDC;
  if (!orv::AttachToWindow(*dc, hwnd, client)) {
    delete dc;
    return nullptr;
  }
  return dc->m_hDC;
}

}  // namespace

HDC GetDC(HWND hwnd) { return NewWindowDc(hwnd, true); }
HDC GetWindowDC(HWND hwnd) { return NewWindowDc(hwnd, false); }

int ReleaseDC(HWND hwnd, HDC hdc) {
  CDC* dc = CDC::FromHandle(hdc);
  if (!dc) return 0;
  dc->Detach();
  delete dc;
  if (CWnd* w = CWnd::FromHandlePermanent(hwnd)) w->RequestBlit();
  return 1;
}
