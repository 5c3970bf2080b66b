// Drawing the grid's windows into their own surfaces or through a lent DC.
#include "grid/griddc.h"

#include "ui/gdi/dc.h"
#include "ui/core/wnd.h"
#include "ui/gdi/wnddc.h"

namespace orv::grid {

// Lets a window paint in its own client coordinates whether the DC is its own or borrowed from a
// host. The constructor picks the source; for a borrowed DC it saves the state, moves the origin
// by the offset worked out here through screen coordinates, and clips to the client area. The
// destructor then undoes this and releases the DC.
CPoint ClientOffsetIn(CWnd* target, CWnd* host) {
  CPoint p(0, 0);
  if (!target || !host) return p;
  target->ClientToScreen(&p);
  host->ScreenToClient(&p);
  return p;
}

bool Shown(const CWnd* w) { return w && w->GetSafeHwnd() && (w->GetStyle() & WS_VISIBLE) != 0; }

WindowDrawDC::WindowDrawDC(CWnd* target, CWnd* host, const DcCallback& callback) {
  if (!target || !target->GetSafeHwnd()) return;
  if (callback.Active() && host && host->GetSafeHwnd()) {
    m_dc = callback.get(callback.param, callback.handle1, callback.handle2);
    if (!m_dc) return;
    // Held by address, so the DcCallback must outlive this object.
    m_callback = &callback;
    m_saved = m_dc->SaveDC();
    const CPoint at = ClientOffsetIn(target, host);
    m_dc->OffsetViewportOrg(at.x, at.y);
    CRect client;
    target->GetClientRect(&client);
    m_dc->IntersectClipRect(&client);
    return;
  }
  m_own = std::make_unique<CClientDC>(target);
  m_dc = m_own.get();
}

WindowDrawDC::~WindowDrawDC() {
  if (m_callback && m_dc) {
    // Restored before release, so the lender gets back its own origin and clip region.
    if (m_saved) m_dc->RestoreDC(m_saved);
    m_callback->release(m_dc, m_callback->param, m_callback->handle1, m_callback->handle2);
  }
}

}  // namespace orv::grid
