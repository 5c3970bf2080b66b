// The software rasteriser behind CDC and CRgn.
//
// Shapes become exact pixel sets (QRegion) built from scanline spans: a pixel belongs to a filled
// shape when its centre (x + 0.5, y + 0.5) is inside it. Lines are Bresenham runs without the end
// point. Painting applies a binary raster operation (R2_*) or a ternary one (BitBlt) per pixel in
// our own loops, so nothing is antialiased and XOR-style drawing done twice restores the image
// exactly. Nothing here locks: callers hold the surface's lock.
#pragma once

#include <QImage>
#include <QPoint>
#include <QRegion>

#include <vector>

#include "base/types.h"

namespace orv::raster {

// A horizontal run of pixels [x0, x1) on row y.
struct Span {
  int y;
  int x0;
  int x1;
};

// Builds a QRegion from spans in any order (overlaps are merged).
QRegion RegionFromSpans(std::vector<Span> spans);

// Pixels whose centres lie inside the polygon(s); `counts` gives the vertices of each ring.
// With `bounds`, only the part inside it is built (drawing passes the drawable area with a margin,
// so shapes far larger than the window cost no more than the window).
QRegion PolygonRegion(const QPoint* points, const int* counts, int rings, bool winding, const QRect* bounds = nullptr);
// Pixels of the ellipse inscribed in [left, right) x [top, bottom).
QRegion EllipseRegion(int left, int top, int right, int bottom, const QRect* bounds = nullptr);
// A rectangle with corners rounded by an ellipse of ew x eh.
QRegion RoundRectRegion(int left, int top, int right, int bottom, int ew, int eh, const QRect* bounds = nullptr);

// Cuts the segment a-b to `box` when an end lies outside it; false when nothing of it is inside.
// (Used with a box well beyond the drawable area, so the pixels that show keep their places.)
bool ClipSegment(QPoint& a, QPoint& b, const QRect& box);
// The border of `set` `width` pixels thick (pixels of the set with a 4-neighbour outside it,
// repeated inwards).
QRegion Outline(const QRegion& set, int width);
// Pixels of `set` whose direction from (cx, cy) (twice the centre, to keep halves exact) lies on
// the counter-clockwise (as seen on screen, y down) sweep from angle a0 to a1 (radians, screen
// convention: 0 = +x, positive = up).
QRegion AngularSlice(const QRegion& set, double cx2, double cy2, double a0, double a1);

// A Bresenham segment from a to b, the end point excluded (included when includeEnd). `pattern`
// (on/off run lengths, empty = solid) splits the pixels into `on` and, when off is not null, `off`;
// `phase` carries the pattern position from one segment to the next.
void LinePixels(QPoint a, QPoint b, bool includeEnd, const std::vector<int>& pattern, int& phase, std::vector<Span>& on,
                std::vector<Span>* off);
// The pixels a wide pen covers along the polyline (round joins and caps).
QRegion WideLineRegion(const std::vector<QPoint>& points, int width, bool closed);

// Pixels set (alpha > 0) in an Alpha8/ARGB mask, offset by `origin`.
QRegion RegionFromMask(const QImage& mask, QPoint origin);

// Where a colour comes from when painting a set.
struct Source {
  enum Kind { Solid, Hatch, Pattern };
  Kind kind = Solid;
  QRgb colour = 0xFF000000u;  // solid colour or hatch lines
  int hatch = 0;
  bool opaqueBack = false;  // hatch gaps painted with `back`
  QRgb back = 0xFFFFFFFFu;
  const QImage* pattern = nullptr;  // RGB32 tile
  QPoint origin;                    // brush origin
  QRgb PixelAt(int x, int y, bool& skip) const;
};

// Applies R2_* `rop2` with `src` to every pixel of `set` (already clipped to the image).
void PaintRegion(QImage& image, bool monochrome, const QRegion& set, const Source& src, int rop2);

// The same for spans that do not overlap one another (a line's pixels), clipped to `clip`.
void PaintSpans(QImage& image, bool monochrome, const std::vector<Span>& spans, const QRegion& clip, const Source& src,
                int rop2);
// The same clipped to one rectangle (no region is built).
void PaintSpans(QImage& image, bool monochrome, const std::vector<Span>& spans, const QRect& clip, const Source& src,
                int rop2);

// Paints the pixels of the solid one-pixel line a-b (exactly those LinePixels gives, the end point
// excluded) that lie inside `clip`, straight into the scanlines: rows and columns as runs, any other
// slope by Bresenham steps. `colour` is a solid source's colour.
void PaintLine(QImage& image, bool monochrome, QPoint a, QPoint b, const QRect& clip, QRgb colour, int rop2);

// dst = f(P, S, D) for the ternary raster operation `rop` (its truth table in bits 16..23).
// `source` is an RGB32 image of exactly the destination rectangle's size (or null when the
// operation does not use it); `brush` gives P. `set` limits the pixels (clip ∩ rect).
void BlitRegion(QImage& image, bool monochrome, const QRegion& set, QPoint dstOrigin, const QImage* source,
                const Source* brush, DWORD rop);

// Maps a colour to black or white for monochrome surfaces.
inline QRgb ToMono(QRgb c) { return (qRed(c) + qGreen(c) + qBlue(c)) >= 384 ? 0xFFFFFFFFu : 0xFF000000u; }

// Truth tables.
inline QRgb Rop2(int rop2, QRgb p, QRgb d) {
  const unsigned t = static_cast<unsigned>(rop2 - 1) & 0xF;
  const QRgb np = ~p, nd = ~d;
  QRgb r = 0;
  if (t & 1) r |= np & nd;
  if (t & 2) r |= np & d;
  if (t & 4) r |= p & nd;
  if (t & 8) r |= p & d;
  return r | 0xFF000000u;
}

inline QRgb Rop3(unsigned table, QRgb p, QRgb s, QRgb d) {
  QRgb r = 0;
  for (unsigned i = 0; i < 8; ++i) {
    if (!(table & (1u << i))) continue;
    r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  }
  return r | 0xFF000000u;
}

}  // namespace orv::raster
