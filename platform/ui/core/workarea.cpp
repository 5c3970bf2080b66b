/*
 * Takes the first source that has an answer: the rectangle set by hand, the primary screen's
 * available geometry (GUI thread only), then the whole of ScreenSize().
 */
#include "ui/core/workarea.h"

#include "ui/core/qtapp.h"
#include "ui/core/surface.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <mutex>

namespace orv {
namespace {

std::mutex g_lock;
CRect g_fixed;  // set by hand; empty: the desktop's

}  // namespace

CRect WorkArea() {
  {
    std::lock_guard lk(g_lock);
    if (!g_fixed.IsRectEmpty()) return g_fixed;
  }
  if (QGuiApplication::instance() && IsGuiThread()) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect g = screen->availableGeometry();
      // The far edges come from the size because QRect::right() and bottom() lie one pixel short
      // of them.
      if (!g.isEmpty()) return CRect(g.left(), g.top(), g.left() + g.width(), g.top() + g.height());
    }
  }
  const CSize s = ScreenSize();
  return CRect(0, 0, s.cx, s.cy);
}

CPoint InsideWorkArea(const CRect& r) {
  const CRect area = WorkArea();
  // The lower bound is applied last so that it wins: 1200 wide in an area 0 to 1000 gives min(v,
  // -200), then max(0, -200) = 0.
  const auto dentro = [](LONG v, LONG menor, LONG mayor) { return std::max(menor, std::min(v, mayor)); };
  return CPoint(dentro(r.left, area.left, area.right - r.Width()), dentro(r.top, area.top, area.bottom - r.Height()));
}

void SetWorkArea(const CRect& area) {
  std::lock_guard lk(g_lock);
  g_fixed = area;
}

}  // namespace orv
