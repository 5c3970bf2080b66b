/*
 * Turns lines, polygons, ellipses and masks into sets of pixels and paints such sets into images.
 * Shapes are worked out row by row as runs [x0, x1), which RegionFromSpans sorts and merges, or
 * BandBuilder takes directly, to make a QRegion. The painting functions clip a region, a list of
 * runs or a line to the image and combine a colour or a Source with its pixels through a raster
 * operation. Painted images are accessed as rows of QRgb, so callers have to pass 32-bit ones. No
 * state is kept between calls; the dash phase travels through the caller.
 */
#include "ui/gdi/raster.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>

namespace orv::raster {

namespace {

// Builds a region row by row from the top down, straight in QRegion's canonical form: bands of
// consecutive rows with the same runs, each band's rectangles from left to right.
class BandBuilder {
public:
  explicit BandBuilder(std::size_t expected) { rects_.reserve(expected); }

  // The runs of row y (below every row given before), sorted by x0, disjoint and not touching.
  void Row(int y, const Span* runs, std::size_t count) {
    // An empty row leaves prevRow_ as it was, so the next filled row is not adjacent and opens a
    // new band.
    if (count == 0) return;
    bool same = havePrev_ && prevRow_ + 1 == y && prevBandCount_ == count;
    for (std::size_t k = 0; same && k < count; ++k) {
      const QRect& r = rects_[prevBandStart_ + k];
      same = r.left() == runs[k].x0 && r.right() + 1 == runs[k].x1;
    }
    if (same) {
      // Equal runs make the band taller instead of adding rectangles: rows 4, 5 and 6 with runs
      // [2, 5) and [8, 10) end as two rectangles of height 3.
      for (std::size_t k = 0; k < count; ++k) rects_[prevBandStart_ + k].setBottom(y);
    } else {
      prevBandStart_ = rects_.size();
      prevBandCount_ = count;
      for (std::size_t k = 0; k < count; ++k) rects_.emplace_back(runs[k].x0, y, runs[k].x1 - runs[k].x0, 1);
    }
    prevRow_ = y;
    havePrev_ = true;
  }

  // A row of one run [x0, x1) (none when it is empty).
  void Row(int y, int x0, int x1) {
    const Span run{y, x0, x1};
    if (x1 > x0) Row(y, &run, 1);
  }

  QRegion Take() {
    QRegion region;
    // setRects needs rectangles already in band order, which holds as long as the rows came from
    // the top down with sorted, separate runs.
    if (!rects_.empty()) region.setRects(rects_.data(), static_cast<int>(rects_.size()));
    return region;
  }

private:
  std::vector<QRect> rects_;
  std::size_t prevBandStart_ = 0, prevBandCount_ = 0;
  int prevRow_ = 0;
  bool havePrev_ = false;
};

// Appends the run [x0, x1) of a row to `row` (runs arriving sorted by x0), merged with the last
// one when they overlap or touch; empty runs are dropped.
inline void AddRun(std::vector<Span>& row, int y, int x0, int x1) {
  if (x1 <= x0) return;
  // The test is <= so that touching runs join as well, as BandBuilder expects: [2, 5) and [5, 8)
  // become [2, 8). Taking the larger end covers a new run that lies inside the last one.
  if (!row.empty() && x0 <= row.back().x1)
    row.back().x1 = std::max(row.back().x1, x1);
  else
    row.push_back({y, x0, x1});
}

}  // namespace

// Takes runs in any order, overlapping or empty. Sorting by row and then by x0 gives AddRun and
// BandBuilder the order they depend on.
QRegion RegionFromSpans(std::vector<Span> spans) {
  spans.erase(std::remove_if(spans.begin(), spans.end(), [](const Span& s) { return s.x1 <= s.x0; }), spans.end());
  if (spans.empty()) return QRegion();
  std::sort(spans.begin(), spans.end(),
            [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
  BandBuilder bands(spans.size());
  std::vector<Span> row;
  for (std::size_t i = 0; i < spans.size();) {
    const int y = spans[i].y;
    row.clear();
    for (; i < spans.size() && spans[i].y == y; ++i) AddRun(row, y, spans[i].x0, spans[i].x1);
    bands.Row(y, row.data(), row.size());
  }
  return bands.Take();
}

// Fills closed rings by pixel centres: row y is tested at y + 0.5, and a pixel belongs when its
// centre lies between the right crossings. The rings follow one another in `points`, counts[r]
// points for ring r. The square (0, 0), (4, 0), (4, 4), (0, 4) is crossed at 0 and 4, which
// pixel() turns into the run [0, 4) on rows 0 to 3, so the right and bottom edges stay out.
QRegion PolygonRegion(const QPoint* points, const int* counts, int rings, bool winding, const QRect* bounds) {
  struct Edge {
    double x0, y0, x1, y1;
    int dir;
  };
  std::vector<Edge> edges;
  int minY = INT32_MAX, maxY = INT32_MIN;
  const QPoint* p = points;
  for (int r = 0; r < rings; ++r) {
    const int n = counts[r];
    if (n < 2) {
      // A ring too short for an edge still has its points stepped over, or the next ring would
      // start in the wrong place.
      p += std::max(n, 0);
      continue;
    }
    for (int k = 0; k < n; ++k) {
      const QPoint a = p[k], b = p[(k + 1) % n];
      minY = std::min(minY, a.y());
      maxY = std::max(maxY, a.y());
      // A level edge crosses no row centre, and dropping it keeps the later divisions by y1 - y0
      // away from zero.
      if (a.y() == b.y()) continue;
      // Edges are stored from top to bottom; dir remembers which way the outline ran, for the
      // winding count.
      if (a.y() < b.y())
        edges.push_back({double(a.x()), double(a.y()), double(b.x()), double(b.y()), 1});
      else
        edges.push_back({double(b.x()), double(b.y()), double(a.x()), double(a.y()), -1});
    }
    p += n;
  }
  if (edges.empty()) return QRegion();
  if (bounds != nullptr) {
    minY = std::max(minY, bounds->top());
    maxY = std::min(maxY, bounds->bottom() + 1);
  }
  // Without bounds the limits are those of int, so the cast in pixel() stays in range.
  const double clipX0 = bounds != nullptr ? bounds->left() : -2147483648.0;
  const double clipX1 = bounds != nullptr ? bounds->right() + 1.0 : 2147483647.0;
  // Rows from the top down; each looks only at the edges that cross it (taken in as their tops
  // are reached, dropped past their bottoms).
  std::sort(edges.begin(), edges.end(), [](const Edge& a, const Edge& b) { return a.y0 < b.y0; });
  std::vector<const Edge*> active;
  std::size_t next = 0;
  BandBuilder bands(static_cast<std::size_t>(std::max(0, maxY - minY)));
  std::vector<Span> row;
  QVarLengthArray<std::pair<double, int>, 16> xs;
  // The first pixel whose centre lies at or right of x.
  auto pixel = [clipX0, clipX1](double x) { return static_cast<int>(std::ceil(std::clamp(x, clipX0, clipX1) - 0.5)); };
  // The loop head has no step; the body moves y to `stop`. That makes progress on each pass,
  // because active edges end and waiting ones begin at whole rows beyond yc, so stop is at least y
  // + 1.
  for (int y = minY; y < maxY;) {
    const double yc = y + 0.5;
    while (next < edges.size() && edges[next].y0 <= yc) active.push_back(&edges[next++]);
    // An edge ending at y1 = 4 is last used for row 3, with centre 3.5, so a row is not counted
    // twice where one edge follows another.
    active.erase(std::remove_if(active.begin(), active.end(), [yc](const Edge* e) { return yc >= e->y1; }),
                 active.end());
    if (active.empty() && next == edges.size()) break;
    // The rows down to `stop` cross the same edges (ends lie on whole rows: an edge takes in the
    // rows y0 <= y < y1).
    int stop = maxY;
    for (const Edge* e : active) stop = std::min(stop, static_cast<int>(e->y1));
    if (next < edges.size()) stop = std::min(stop, static_cast<int>(edges[next].y0));
    if (active.size() < 2) {
      y = stop;
      continue;
    }
    if (active.size() == 2) {
      // Two crossings (every row of a convex shape): inside between them in either fill mode.
      const Edge &e = *active[0], &f = *active[1];
      const double ew = e.x1 - e.x0, eh = e.y1 - e.y0, fw = f.x1 - f.x0, fh = f.y1 - f.y0;
      for (; y < stop; ++y) {
        const double c = y + 0.5;
        const double xa = e.x0 + (c - e.y0) * ew / eh, xb = f.x0 + (c - f.y0) * fw / fh;
        bands.Row(y, pixel(std::min(xa, xb)), pixel(std::max(xa, xb)));
      }
      continue;
    }
    for (; y < stop; ++y) {
      const double c = y + 0.5;
      xs.clear();
      for (const Edge* e : active) xs.append({e->x0 + (c - e->y0) * (e->x1 - e->x0) / (e->y1 - e->y0), e->dir});
      std::sort(xs.begin(), xs.end());
      row.clear();
      int wind = 0;
      for (qsizetype k = 0; k + 1 < xs.size(); ++k) {
        // For crossings with directions +1, +1, -1, -1 the winding count goes 1, 2, 1 and fills
        // all three gaps; the alternate count goes 1, 2, 3 and fills just the first and third.
        wind += winding ? xs[k].second : 1;
        const bool inside = winding ? wind != 0 : (wind & 1) != 0;
        // Pixels whose centre lies in [xa, xb).
        if (inside) AddRun(row, y, pixel(xs[k].first), pixel(xs[k + 1].first));
      }
      bands.Row(y, row.data(), row.size());
    }
  }
  return bands.Take();
}

namespace {

// The run of row y of the ellipse inscribed in [l, r) x [t, b); false when the row is empty.
bool EllipseRow(double l, double t, double r, double b, int y, int& x0, int& x1) {
  // For [0, 4) x [0, 4), row 0 has dy = (0.5 - 2) / 2 = -0.75 and half = 2 * sqrt(0.4375), about
  // 1.32, so the run is [1, 3); row 1 gives [0, 4).
  const double cx = (l + r) / 2, cy = (t + b) / 2, a = (r - l) / 2, bb = (b - t) / 2;
  if (a <= 0 || bb <= 0) return false;
  const double dy = (y + 0.5 - cy) / bb;
  if (dy <= -1 || dy >= 1) return false;
  const double half = a * std::sqrt(1 - dy * dy);
  x0 = static_cast<int>(std::ceil(cx - half - 0.5));
  x1 = static_cast<int>(std::floor(cx + half - 0.5)) + 1;
  return x1 > x0;
}

}  // namespace

// A run outside the bounds comes back with x1 <= x0, so callers test for an empty run again.
static void ClampSpan(const QRect* bounds, int& x0, int& x1) {
  if (bounds == nullptr) return;
  x0 = std::max(x0, bounds->left());
  x1 = std::min(x1, bounds->right() + 1);
}

QRegion EllipseRegion(int left, int top, int right, int bottom, const QRect* bounds) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  std::vector<Span> spans;
  // Just the rows within the bounds are visited, but the curve is still computed from the full
  // rectangle, so clipping does not change the shape.
  const int y0 = bounds != nullptr ? std::max(top, bounds->top()) : top;
  const int y1 = bounds != nullptr ? std::min(bottom, bounds->bottom() + 1) : bottom;
  for (int y = y0; y < y1; ++y) {
    int x0, x1;
    if (!EllipseRow(left, top, right, bottom, y, x0, x1)) continue;
    ClampSpan(bounds, x0, x1);
    if (x1 > x0) spans.push_back({y, x0, x1});
  }
  return RegionFromSpans(std::move(spans));
}

QRegion RoundRectRegion(int left, int top, int right, int bottom, int ew, int eh, const QRect* bounds) {
  if (left > right) std::swap(left, right);
  if (top > bottom) std::swap(top, bottom);
  ew = std::min(std::abs(ew), right - left);
  eh = std::min(std::abs(eh), bottom - top);
  if (ew < 2 || eh < 2) {
    QRect r(left, top, right - left, bottom - top);
    return QRegion(bounds != nullptr ? r & *bounds : r);
  }
  std::vector<Span> spans;
  // The corner ellipse is split between top and bottom: with eh = 5 the top two rows use its rows
  // 0 and 1, the bottom three its rows 2 to 4.
  const int halfTop = top + eh / 2, halfBottom = bottom - (eh - eh / 2);
  const int y0 = bounds != nullptr ? std::max(top, bounds->top()) : top;
  const int y1 = bounds != nullptr ? std::min(bottom, bounds->bottom() + 1) : bottom;
  for (int y = y0; y < y1; ++y) {
    int x0 = left, x1 = right;
    int ey = -1;
    if (y < halfTop)
      ey = y - top;
    else if (y >= halfBottom)
      ey = y - (bottom - eh);
    if (ey >= 0) {
      int e0, e1;
      if (!EllipseRow(0, 0, ew, eh, ey, e0, e1)) continue;
      x0 = left + e0;
      x1 = right - e0;
    }
    ClampSpan(bounds, x0, x1);
    if (x1 > x0) spans.push_back({y, x0, x1});
  }
  return RegionFromSpans(std::move(spans));
}

// Shortens a segment to its part inside the box, whose border pixels count as inside. On false a
// and b keep their values.
bool ClipSegment(QPoint& a, QPoint& b, const QRect& box) {
  if (box.contains(a) && box.contains(b)) return true;
  // Liang-Barsky on the closed box.
  const double x0 = a.x(), y0 = a.y(), dx = double(b.x()) - x0, dy = double(b.y()) - y0;
  double t0 = 0, t1 = 1;
  // p < 0 means the segment runs inwards across that side and may raise t0, p > 0 outwards and may
  // lower t1; p = 0 is parallel and fails when it lies outside. For a box of 0 to 9 and the
  // segment (-5, 5) to (5, 5), the left side gives t = -5 / -10 = 0.5, and a moves to (0, 5).
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x0 - box.left(), box.right() - x0, y0 - box.top(), box.bottom() - y0};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
    if (t0 > t1) return false;
  }
  const QPoint na(static_cast<int>(std::lround(x0 + t0 * dx)), static_cast<int>(std::lround(y0 + t0 * dy)));
  const QPoint nb(static_cast<int>(std::lround(x0 + t1 * dx)), static_cast<int>(std::lround(y0 + t1 * dy)));
  a = na;
  b = nb;
  return true;
}

QRegion Outline(const QRegion& set, int width) {
  if (width <= 0) return QRegion();
  QRegion inner = set;
  for (int k = 0; k < width && !inner.isEmpty(); ++k) {
    // Peels one layer: a pixel stays when its four direct neighbours are in the set too. A 5 x 5
    // square with width 1 keeps a 3 x 3 inside, which leaves an outline of 16 pixels.
    inner = inner.intersected(inner.translated(1, 0))
                .intersected(inner.translated(-1, 0))
                .intersected(inner.translated(0, 1))
                .intersected(inner.translated(0, -1));
  }
  return set.subtracted(inner);
}

// Keeps the pixels whose centre lies counter-clockwise from a0 to a1, in radians. cx2 and cy2 are
// the centre's coordinates doubled; the pixel offsets are doubled to match, which does not change
// the angle.
QRegion AngularSlice(const QRegion& set, double cx2, double cy2, double a0, double a1) {
  constexpr double kTwoPi = 6.283185307179586;
  double sweep = std::fmod(a1 - a0, kTwoPi);
  // Brings the sweep into the range above 0 up to a full turn. Equal angles mean the whole circle,
  // and from 3/2 pi to 1/2 pi gives -pi + 2 pi = pi.
  if (sweep <= 0) sweep += kTwoPi;
  std::vector<Span> spans;
  for (const QRect& r : set) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      int runStart = 0;
      bool inRun = false;
      // Goes one column past the rectangle, where `in` is false, so that an open run gets closed.
      for (int x = r.left(); x <= r.right() + 1; ++x) {
        bool in = false;
        if (x <= r.right()) {
          const double dx = (2.0 * x + 1 - cx2), dy = -(2.0 * y + 1 - cy2);
          double d = std::fmod(std::atan2(dy, dx) - a0, kTwoPi);
          if (d < 0) d += kTwoPi;
          in = d <= sweep;
        }
        if (in && !inRun) {
          runStart = x;
          inRun = true;
        } else if (!in && inRun) {
          spans.push_back({y, runStart, x});
          inRun = false;
        }
      }
    }
  }
  return RegionFromSpans(std::move(spans));
}

// Appends the runs of a Bresenham line to `on`, and the pattern's gaps to `off` when that is
// given. `phase` advances with each plotted pixel and carries the pattern over to the next
// segment; it must not be negative. An empty pattern draws a solid line and leaves phase alone.
void LinePixels(QPoint a, QPoint b, bool includeEnd, const std::vector<int>& pattern, int& phase, std::vector<Span>& on,
                std::vector<Span>* off) {
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  int err = dx + dy;
  int total = 0;
  for (int v : pattern) total += v;
  auto plot = [&](int px, int py) {
    bool drawn = true;
    if (total > 0) {
      // Even entries draw and odd ones are gaps. With the pattern {3, 1}, phases 0 to 2 draw,
      // phase 3 ends at k = 1 and is a gap, and phase 4 starts over.
      int pos = phase % total, k = 0;
      while (pos >= pattern[k]) pos -= pattern[k++];
      drawn = (k & 1) == 0;
      ++phase;
    }
    std::vector<Span>* target = drawn ? &on : off;
    if (target == nullptr) return;
    if (!target->empty() && target->back().y == py && target->back().x1 == px) {
      ++target->back().x1;
    } else if (!target->empty() && target->back().y == py && target->back().x0 == px + 1) {
      --target->back().x0;
    } else {
      target->push_back({py, px, px + 1});
    }
  };
  while (true) {
    const bool atEnd = x == b.x() && y == b.y();
    if (atEnd) {
      // Leaving the end out lets the next segment of a chain start there without plotting the
      // pixel twice.
      if (includeEnd) plot(x, y);
      break;
    }
    plot(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

QRegion RegionFromMask(const QImage& mask, QPoint origin) {
  const QImage m = mask.format() == QImage::Format_Alpha8 ? mask : mask.convertToFormat(QImage::Format_Alpha8);
  std::vector<Span> spans;
  for (int y = 0; y < m.height(); ++y) {
    const uchar* line = m.constScanLine(y);
    int x = 0;
    while (x < m.width()) {
      while (x < m.width() && line[x] == 0) ++x;
      const int start = x;
      while (x < m.width() && line[x] != 0) ++x;
      if (x > start) spans.push_back({y + origin.y(), start + origin.x(), x + origin.x()});
    }
  }
  return RegionFromSpans(std::move(spans));
}

QRegion WideLineRegion(const std::vector<QPoint>& points, int width, bool closed) {
  if (points.empty()) return QRegion();
  QRect box(points.front(), QSize(1, 1));
  for (const QPoint& p : points) box = box.united(QRect(p, QSize(1, 1)));
  const int pad = width / 2 + 2;
  box.adjust(-pad, -pad, pad, pad);
  // The mask takes one byte per pixel, so 1 << 26 caps it at 64 MiB; a larger box gives an empty
  // region. Multiplying as long long avoids overflow of int.
  if (static_cast<long long>(box.width()) * box.height() > (1LL << 26)) return QRegion();
  QImage mask(box.size(), QImage::Format_Alpha8);
  mask.fill(0);
  {
    // The painter lives in a block of its own so that it has finished before the mask is read.
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QPen pen(QColor(0, 0, 0, 255));
    pen.setWidth(width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.translate(-box.left() + 0.5, -box.top() + 0.5);
    QPainterPath path;
    path.moveTo(points.front());
    for (std::size_t k = 1; k < points.size(); ++k) path.lineTo(points[k]);
    if (closed) path.closeSubpath();
    if (points.size() == 1) path.lineTo(points.front());
    painter.drawPath(path);
  }
  return RegionFromMask(mask, box.topLeft());
}

QRgb Source::PixelAt(int x, int y, bool& skip) const {
  skip = false;
  switch (kind) {
    case Solid: return colour;
    case Hatch: {
      // The & 7 wraps negative offsets too: -1 gives 7, so the hatch goes on without a seam left
      // of and above the origin.
      const int px = (x - origin.x()) & 7, py = (y - origin.y()) & 7;
      bool line = false;
      switch (hatch) {
        case 0: line = py == 7; break;                    // HS_HORIZONTAL
        case 1: line = px == 7; break;                    // HS_VERTICAL
        case 2: line = px == py; break;                   // HS_FDIAGONAL
        case 3: line = px + py == 7; break;               // HS_BDIAGONAL
        case 4: line = px == 7 || py == 7; break;         // HS_CROSS
        default: line = px == py || px + py == 7; break;  // HS_DIAGCROSS
      }
      if (line) return colour;
      if (opaqueBack) return back;
      // Tells the caller that this pixel has no colour of its own; PaintRegion leaves the
      // destination alone there, while BlitRegion takes white.
      skip = true;
      return 0;
    }
    case Pattern: {
      if (pattern == nullptr || pattern->isNull()) return colour;
      const int w = pattern->width(), h = pattern->height();
      int px = (x - origin.x()) % w, py = (y - origin.y()) % h;
      // The remainder keeps the sign of the offset, so -1 with w = 8 has to be moved up to 7.
      if (px < 0) px += w;
      if (py < 0) py += h;
      return reinterpret_cast<const QRgb*>(pattern->constScanLine(py))[px] | 0xFF000000u;
    }
  }
  return colour;
}

void PaintRegion(QImage& image, bool monochrome, const QRegion& set, const Source& src, int rop2) {
  if (image.isNull() || rop2 == 11 /* R2_NOP */) return;
  const QRegion clipped = set.intersected(image.rect());
  for (const QRect& r : clipped) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      if (src.kind == Source::Solid && rop2 == 13 /* R2_COPYPEN */) {
        const QRgb c = monochrome ? ToMono(src.colour) : (src.colour | 0xFF000000u);
        std::fill(line + r.left(), line + r.right() + 1, c);
        continue;
      }
      for (int x = r.left(); x <= r.right(); ++x) {
        bool skip = false;
        QRgb p = src.PixelAt(x, y, skip);
        if (skip) continue;
        if (monochrome) p = ToMono(p);
        line[x] = Rop2(rop2, p, line[x] | 0xFF000000u);
      }
    }
  }
}

namespace {

// Does no clipping, so the caller must pass a run that lies inside the image.
void PaintRun(QRgb* line, int y, int x0, int x1, bool monochrome, const Source& src, int rop2) {
  for (int x = x0; x < x1; ++x) {
    bool skip = false;
    QRgb p = src.PixelAt(x, y, skip);
    if (skip) continue;
    if (monochrome) p = ToMono(p);
    line[x] = rop2 == 13 ? (p | 0xFF000000u) : Rop2(rop2, p, line[x] | 0xFF000000u);
  }
}

}  // namespace

void PaintSpans(QImage& image, bool monochrome, const std::vector<Span>& spans, const QRegion& clip, const Source& src,
                int rop2) {
  if (image.isNull() || spans.empty() || rop2 == 11 /* R2_NOP */) return;
  const QRegion bounded = clip & image.rect();
  // A clip that is not a single rectangle goes through regions, where overlapping runs merge and a
  // pixel is painted once.
  if (bounded.rectCount() != 1) {
    PaintRegion(image, monochrome, RegionFromSpans(spans) & bounded, src, rop2);
    return;
  }
  PaintSpans(image, monochrome, spans, bounded.boundingRect(), src, rop2);
}

void PaintSpans(QImage& image, bool monochrome, const std::vector<Span>& spans, const QRect& clip, const Source& src,
                int rop2) {
  if (image.isNull() || spans.empty() || rop2 == 11 /* R2_NOP */) return;
  const QRect r = clip & image.rect();
  if (r.isEmpty()) return;
  // The spans may come in any order, but each is painted by itself, so they must not overlap when
  // the operation reads the destination.
  for (const Span& s : spans) {
    if (s.y < r.top() || s.y > r.bottom()) continue;
    const int x0 = std::max(s.x0, r.left()), x1 = std::min(s.x1, r.right() + 1);
    if (x1 > x0) PaintRun(reinterpret_cast<QRgb*>(image.scanLine(s.y)), s.y, x0, x1, monochrome, src, rop2);
  }
}

namespace {

// Hands `visit` the pixels of the Bresenham segment from a towards b, b itself excluded.
template <typename Visit>
void BresenhamSteps(QPoint a, QPoint b, Visit&& visit) {
  // Uses the same error terms as LinePixels so that both pick the same pixels; a change to one has
  // to be made in the other.
  int x = a.x(), y = a.y();
  const int dx = std::abs(b.x() - x), dy = -std::abs(b.y() - y);
  const int sx = x < b.x() ? 1 : -1, sy = y < b.y() ? 1 : -1;
  int err = dx + dy;
  while (x != b.x() || y != b.y()) {
    visit(x, y);
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

// The pixels of LinePixels(a, b, end excluded, solid) inside r (within the image), each handed to
// `put` once.
template <typename Put>
void WalkLine(uchar* bits, qsizetype bpl, const QRect& r, QPoint a, QPoint b, Put put) {
  auto pixel = [&](int x, int y) { return reinterpret_cast<QRgb*>(bits + y * bpl) + x; };
  if (a.y() == b.y()) {
    // A row: from a.x towards b.x, b.x itself excluded.
    if (a.y() < r.top() || a.y() > r.bottom()) return;
    // From x = 7 to x = 3 this gives [4, 8), the pixels 7, 6, 5 and 4, with 3 left out.
    int x0 = a.x() < b.x() ? a.x() : b.x() + 1, x1 = a.x() < b.x() ? b.x() : a.x() + 1;
    x0 = std::max(x0, r.left());
    x1 = std::min(x1, r.right() + 1);
    for (QRgb *p = pixel(x0, a.y()), *end = p + std::max(0, x1 - x0); p < end; ++p) put(p);
    return;
  }
  if (a.x() == b.x()) {
    if (a.x() < r.left() || a.x() > r.right()) return;
    int y0 = a.y() < b.y() ? a.y() : b.y() + 1, y1 = a.y() < b.y() ? b.y() : a.y() + 1;
    y0 = std::max(y0, r.top());
    y1 = std::min(y1, r.bottom() + 1);
    for (int y = y0; y < y1; ++y) put(pixel(a.x(), y));
    return;
  }
  const unsigned w = static_cast<unsigned>(r.width()), h = static_cast<unsigned>(r.height());
  const int left = r.left(), top = r.top();
  BresenhamSteps(a, b, [&](int x, int y) {
    // As an unsigned number a negative offset becomes huge, so one comparison checks both sides.
    if (static_cast<unsigned>(x - left) < w && static_cast<unsigned>(y - top) < h) put(pixel(x, y));
  });
}

}  // namespace

void PaintLine(QImage& image, bool monochrome, QPoint a, QPoint b, const QRect& clip, QRgb colour, int rop2) {
  if (image.isNull() || a == b || rop2 == 11 /* R2_NOP */) return;
  const QRect r = clip & image.rect();
  if (r.isEmpty()) return;
  uchar* bits = image.bits();
  const qsizetype bpl = image.bytesPerLine();
  const QRgb p = monochrome ? ToMono(colour) : colour;
  if (rop2 == 13 /* R2_COPYPEN */) {
    const QRgb c = p | 0xFF000000u;
    WalkLine(bits, bpl, r, a, b, [c](QRgb* px) { *px = c; });
  } else {
    WalkLine(bits, bpl, r, a, b, [p, rop2](QRgb* px) { *px = Rop2(rop2, p, *px | 0xFF000000u); });
  }
}

// dstOrigin is where the source's pixel (0, 0) lands. The part of `set` inside the image must not
// reach beyond the source placed there, since source pixels are read without a range check.
void BlitRegion(QImage& image, bool monochrome, const QRegion& set, QPoint dstOrigin, const QImage* source,
                const Source* brush, DWORD rop) {
  if (image.isNull()) return;
  // The operation's truth table sits in bits 16 to 23: SRCCOPY, 0x00CC0020, gives 0xCC. The
  // branches below handle some tables a row at a time; the loop at the end takes the rest through
  // Rop3.
  const unsigned table = (rop >> 16) & 0xFF;
  const QRegion clipped = set.intersected(image.rect());
  for (const QRect& r : clipped) {
    for (int y = r.top(); y <= r.bottom(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
      const QRgb* srcLine =
          source != nullptr ? reinterpret_cast<const QRgb*>(source->constScanLine(y - dstOrigin.y())) : nullptr;
      if (table == 0xF0 && brush != nullptr && brush->kind == Source::Solid) {  // PATCOPY
        const QRgb c = monochrome ? ToMono(brush->colour) : (brush->colour | 0xFF000000u);
        std::fill(line + r.left(), line + r.right() + 1, c);
        continue;
      }
      if (table == 0xA0 && brush != nullptr && brush->kind == Source::Solid && !monochrome) {  // pattern AND dest
        const QRgb c = brush->colour | 0xFF000000u;
        for (int x = r.left(); x <= r.right(); ++x) line[x] &= c;
        continue;
      }
      if (table == 0x55) {  // DSTINVERT
        // Inverting flips the alpha as well, so it is set to opaque again.
        for (int x = r.left(); x <= r.right(); ++x) line[x] = ~line[x] | 0xFF000000u;
        continue;
      }
      // Source XOR, AND and OR into a colour surface, without a pattern: the steps of a
      // transparent copy through a mask, done a line at a time.
      if (srcLine != nullptr && !monochrome && (table == 0x66 || table == 0x88 || table == 0xEE)) {
        const QRgb* s = srcLine - dstOrigin.x();
        if (table == 0x66)
          for (int x = r.left(); x <= r.right(); ++x) line[x] = (s[x] ^ line[x]) | 0xFF000000u;
        else if (table == 0x88)
          for (int x = r.left(); x <= r.right(); ++x) line[x] = (s[x] & line[x]) | 0xFF000000u;
        else
          for (int x = r.left(); x <= r.right(); ++x) line[x] = (s[x] | line[x]) | 0xFF000000u;
        continue;
      }
      if (table == 0xCC && srcLine != nullptr) {
        for (int x = r.left(); x <= r.right(); ++x) {
          const QRgb s = srcLine[x - dstOrigin.x()] | 0xFF000000u;
          line[x] = monochrome ? ToMono(s) : s;
        }
        continue;
      }
      for (int x = r.left(); x <= r.right(); ++x) {
        // Without a brush the pattern operand is black, and so is the source operand without a
        // source.
        QRgb p = 0xFF000000u;
        if (brush != nullptr) {
          bool skip = false;
          p = brush->PixelAt(x, y, skip);
          if (skip) p = 0xFFFFFFFFu;
          if (monochrome) p = ToMono(p);
        }
        const QRgb s = srcLine != nullptr ? (srcLine[x - dstOrigin.x()] | 0xFF000000u) : 0xFF000000u;
        QRgb out = Rop3(table, p, s, line[x] | 0xFF000000u);
        line[x] = monochrome ? ToMono(out) : out;
      }
    }
  }
}

}  // namespace orv::raster
