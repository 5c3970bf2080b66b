// Where the grid's windows draw: into their own surfaces, or through a device context that the
// window hosting the grid lends them.
//
// A chart shows a grid inside its own window: the grid window gets an empty window region (so
// it is never shown by itself) and the chart paints it with CUGCtrl::Pintar. Whatever the grid
// redraws on its own (a cell that ticked, a scroll, the in-cell editor) must then reach the
// chart's picture at once: with SetCallBackDC(1, get, release) the grid asks `get` for the
// chart's DC, draws each of its windows where it lies inside the grid's parent, and gives the
// DC back with `release`. The three values of SetParamCallBack are passed to both callbacks.
#pragma once

#include "base/geometry.h"
#include "base/types.h"

#include <memory>

class CDC;
class CClientDC;
class CWnd;

using UG_GETDC_CALLBACK = CDC* (*)(void* param, LPARAM handle1, LPARAM handle2);
using UG_RELEASEDC_CALLBACK = void (*)(CDC* dc, void* param, LPARAM handle1, LPARAM handle2);

namespace orv::grid {

struct DcCallback {
  BOOL use = FALSE;
  UG_GETDC_CALLBACK get = nullptr;
  UG_RELEASEDC_CALLBACK release = nullptr;
  void* param = nullptr;
  LPARAM handle1 = 0;
  LPARAM handle2 = 0;
  bool Active() const { return use && get && release; }
};

// A DC for drawing `target` in its client coordinates: through the callback (when active) with
// the origin moved to where the target's client area lies in `host`'s client area and drawing
// limited to it, otherwise the target's own client DC. Get() is null when neither is available.
class WindowDrawDC {
public:
  WindowDrawDC(CWnd* target, CWnd* host, const DcCallback& callback);
  ~WindowDrawDC();
  WindowDrawDC(const WindowDrawDC&) = delete;
  WindowDrawDC& operator=(const WindowDrawDC&) = delete;

  CDC* Get() const { return m_dc; }

private:
  CDC* m_dc = nullptr;
  std::unique_ptr<CClientDC> m_own;
  const DcCallback* m_callback = nullptr;
  int m_saved = 0;
};

// The offset of `target`'s client area inside `host`'s client area.
CPoint ClientOffsetIn(CWnd* target, CWnd* host);

// The window exists and is shown by its own style (its parents may still be hidden).
bool Shown(const CWnd* w);

}  // namespace orv::grid
