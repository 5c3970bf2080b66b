// The state behind a CDC, shared by the drawing and the text code of the device context.
#pragma once

#include <QFont>
#include <QImage>
#include <QRegion>

#include <initializer_list>
#include <mutex>
#include <span>
#include <vector>

#include "ui/gdi/dc.h"
#include "ui/gdi/raster.h"

namespace orv {

struct PrintJob;
// The device capabilities of a printer or preview DC (printdc.cpp).
int PrinterDeviceCaps(const PrintJob& job, int index);

struct DcState {
  std::shared_ptr<PenData> pen;
  HGDIOBJ hPen = nullptr;
  std::shared_ptr<BrushData> brush;
  HGDIOBJ hBrush = nullptr;
  std::shared_ptr<FontData> font;
  HGDIOBJ hFont = nullptr;
  std::shared_ptr<BitmapData> bitmap;  // memory DCs
  HGDIOBJ hBitmap = nullptr;
  std::shared_ptr<PaletteData> palette;
  HGDIOBJ hPalette = nullptr;
  COLORREF text = 0;
  COLORREF bk = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT align = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  int fillMode = ALTERNATE;
  int stretchMode = BLACKONWHITE;
  int charExtra = 0;
  int arcDirection = AD_COUNTERCLOCKWISE;
  CPoint cp, viewportOrg, windowOrg, brushOrg;
  bool hasClip = false;
  QRegion clip;  // device coordinates
};

// How far outside the drawable area a line is still rasterised as given; beyond it the line is
// cut first (so a line to a point millions of pixels away costs no more than a visible one).
inline constexpr int kLineMargin = 1024;

struct DcImpl {
  Surface* surface = nullptr;  // window DCs
  bool memory = false;
  bool live = false;
  CPoint origin;
  bool hasLimit = false;
  QRect limit;
  DcState st;
  std::vector<DcState> saved;
  DrawRecorder* recorder = nullptr;
  std::shared_ptr<PrintJob> printer;  // printer DCs (printdc.cpp)

  void Record(const char* name, std::vector<int> args, const QString* text = nullptr) const {
    if (recorder == nullptr) return;
    DrawOp op;
    op.name = name;
    op.args = std::move(args);
    if (text != nullptr) op.text = CString(text->toUtf8().constData());
    if (st.pen) op.pen = LOGPEN{static_cast<UINT>(st.pen->style), POINT{st.pen->width, 0}, st.pen->colour};
    if (st.brush) op.brush = LOGBRUSH{st.brush->style, st.brush->colour, static_cast<std::uintptr_t>(st.brush->hatch)};
    if (st.font) op.font = st.font->logFont;
    op.textColour = st.text;
    op.bkColour = st.bk;
    op.bkMode = st.bkMode;
    op.rop2 = st.rop2;
    op.textAlign = st.align;
    recorder->Add(std::move(op));
  }
  // A call with its arguments listed in place: nothing is built when nobody records.
  void Record(const char* name, std::initializer_list<int> args, const QString* text = nullptr) const {
    if (recorder != nullptr) Record(name, std::vector<int>(args), text);
  }
  void RecordPoints(const char* name, const POINT* pts, int count) const {
    if (recorder == nullptr) return;
    std::vector<int> flat;
    for (int i = 0; i < count; ++i) {
      flat.push_back(pts[i].x);
      flat.push_back(pts[i].y);
    }
    Record(name, std::move(flat));
  }

  Surface* Target() const { return memory ? (st.bitmap ? &st.bitmap->surface : nullptr) : surface; }

  // Logical -> surface coordinates.
  QPoint Dev(int x, int y) const {
    return QPoint(x - st.windowOrg.x + st.viewportOrg.x + origin.x, y - st.windowOrg.y + st.viewportOrg.y + origin.y);
  }
  QPoint Dev(const POINT& p) const { return Dev(p.x, p.y); }
  // A logical rectangle in surface coordinates, normalised.
  QRect DevRect(int l, int t, int r, int b) const {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    const QPoint a = Dev(l, t);
    return QRect(a.x(), a.y(), r - l, b - t);
  }

  // Call with the surface locked.
  QRegion Drawable(const Surface& s) const {
    QRegion r(QRect(0, 0, s.Image().width(), s.Image().height()));
    if (hasLimit) r &= limit;
    if (st.hasClip) r &= st.clip.translated(origin.x, origin.y);
    return r;
  }

  // The drawable area in surface coordinates when it is one rectangle (no clip region, or a
  // rectangular one), the common case: drawing then builds no region. False when it is not.
  // Call with the surface locked.
  bool DrawableRect(const Surface& s, QRect& r) const {
    if (st.hasClip && st.clip.rectCount() > 1) return false;
    r = QRect(0, 0, s.Image().width(), s.Image().height());
    if (hasLimit) r &= limit;
    if (st.hasClip) r &= st.clip.boundingRect().translated(origin.x, origin.y);
    return true;
  }

  // The drawable area's bounding box in surface coordinates, grown by `margin` on every side:
  // shapes are built only inside it (the margin keeps their cut edges out of sight).
  QRect Bounds(int margin) const {
    Surface* s = Target();
    if (s == nullptr) return QRect();
    std::lock_guard lock(*s);
    return Drawable(*s).boundingRect().adjusted(-margin, -margin, margin, margin);
  }

  // The whole device area in device coordinates (for clip operations that need "everything").
  QRegion Everything() const {
    Surface* s = Target();
    if (s == nullptr) return QRegion();
    QRect r(0, 0, s->Width(), s->Height());
    if (hasLimit) r &= limit;
    return QRegion(r.translated(-origin.x, -origin.y));
  }

  QRgb Colour(COLORREF c) const { return ToQRgb(ResolveColour(c, st.palette.get())); }

  raster::Source PenSource() const {
    raster::Source s;
    s.colour = Colour(st.pen ? st.pen->colour : 0);
    return s;
  }

  // The brush as a paint source; false for a null brush.
  bool BrushSource(const BrushData* b, raster::Source& s, QImage& patternStore) const {
    if (b == nullptr || b->style == BS_NULL) return false;
    s.origin = QPoint(st.brushOrg.x + origin.x, st.brushOrg.y + origin.y);
    s.colour = Colour(b->colour);
    if (b->style == BS_HATCHED) {
      s.kind = raster::Source::Hatch;
      s.hatch = b->hatch;
      s.opaqueBack = st.bkMode == OPAQUE;
      s.back = Colour(st.bk);
    } else if (b->style == BS_PATTERN) {
      s.kind = raster::Source::Pattern;
      if (b->monoPattern) {
        // Black bits take the text colour, white bits the background colour.
        patternStore = b->pattern.copy();
        const QRgb fg = Colour(st.text), bg = Colour(st.bk);
        for (int y = 0; y < patternStore.height(); ++y) {
          auto* line = reinterpret_cast<QRgb*>(patternStore.scanLine(y));
          for (int x = 0; x < patternStore.width(); ++x) line[x] = (line[x] & 0xFFFFFF) ? bg : fg;
        }
        s.pattern = &patternStore;
      } else {
        s.pattern = &b->pattern;
      }
    }
    return true;
  }

  bool PenVisible() const { return st.pen && st.pen->Kind() != PS_NULL; }
  int PenWidth() const { return st.pen ? std::max(1, st.pen->width) : 1; }

  static const std::vector<int>& Pattern(int kind) {
    static const std::vector<int> solid, dash{18, 6}, dot{3, 3}, dashDot{9, 6, 3, 6}, dashDotDot{9, 3, 3, 3, 3, 3};
    switch (kind) {
      case PS_DASH: return dash;
      case PS_DOT: return dot;
      case PS_DASHDOT: return dashDot;
      case PS_DASHDOTDOT: return dashDotDot;
      default: return solid;
    }
  }

  // The pixels the pen covers along a polyline in surface coordinates: `on` in the pen colour,
  // `off` (styled pens with an opaque background) in the background colour.
  void PenPixels(const std::vector<QPoint>& pts, bool closed, QRegion& on, QRegion& off) const {
    on = QRegion();
    off = QRegion();
    if (!PenVisible() || pts.empty()) return;
    const int width = st.pen->width;
    const QRect far = Bounds(kLineMargin + width);
    if (width > 1) {
      bool inside = true;
      for (const QPoint& p : pts) inside = inside && far.contains(p);
      if (inside) {
        on = raster::WideLineRegion(pts, width, closed);
        return;
      }
      // Parts of the line lie far outside: each visible piece on its own.
      const std::size_t n = pts.size(), segments = closed ? n : n - 1;
      for (std::size_t k = 0; k < segments; ++k) {
        QPoint a = pts[k], b = pts[(k + 1) % n];
        if (raster::ClipSegment(a, b, far)) on |= raster::WideLineRegion({a, b}, width, false);
      }
      return;
    }
    const auto& pattern = Pattern(st.pen->Kind());
    const bool wantOff = !pattern.empty() && st.bkMode == OPAQUE;
    std::vector<raster::Span> onSpans, offSpans;
    int phase = 0;
    const std::size_t n = pts.size();
    const std::size_t segments = closed ? n : n - 1;
    for (std::size_t k = 0; k < segments; ++k) {
      QPoint a = pts[k], b = pts[(k + 1) % n];
      if (raster::ClipSegment(a, b, far))
        raster::LinePixels(a, b, false, pattern, phase, onSpans, wantOff ? &offSpans : nullptr);
    }
    on = raster::RegionFromSpans(std::move(onSpans));
    if (wantOff) off = raster::RegionFromSpans(std::move(offSpans));
  }

  // Paints a shape: `fill` with the brush (minus the outline), `outline`/`outlineOff` with the pen.
  void PaintShape(const QRegion& fill, const QRegion& outline, const QRegion& outlineOff, bool useBrush) {
    Surface* s = Target();
    if (s == nullptr) return;
    std::lock_guard lock(*s);
    if (s->Image().isNull()) return;
    const QRegion drawable = Drawable(*s);
    QImage& img = s->Image();
    if (useBrush) {
      raster::Source b;
      QImage patternStore;
      if (BrushSource(st.brush.get(), b, patternStore)) {
        QRegion inside = fill.subtracted(outline);
        if (!outlineOff.isEmpty()) inside -= outlineOff;
        raster::PaintRegion(img, s->Monochrome(), inside & drawable, b, st.rop2);
      }
    }
    if (!outline.isEmpty()) raster::PaintRegion(img, s->Monochrome(), outline & drawable, PenSource(), st.rop2);
    if (!outlineOff.isEmpty()) {
      raster::Source back;
      back.colour = Colour(st.bk);
      raster::PaintRegion(img, s->Monochrome(), outlineOff & drawable, back, st.rop2);
    }
  }

  // Lines: each segment is painted on its own (as the system does), the pen style's pattern
  // running on from one segment to the next. A one-pixel pen over a rectangular drawable area
  // builds no region: solid lines go straight into the scanlines, styled ones as spans cut to the
  // rectangle.
  void StrokePolyline(std::span<const QPoint> pts, bool closed) {
    if (!PenVisible() || pts.size() < 2) return;
    if (st.pen->width > 1) {
      QRegion on, off;
      PenPixels(std::vector<QPoint>(pts.begin(), pts.end()), closed, on, off);
      PaintShape(QRegion(), on, off, false);
      return;
    }
    Surface* s = Target();
    if (s == nullptr) return;
    std::lock_guard lock(*s);
    QImage& img = s->Image();
    if (img.isNull() || st.rop2 == R2_NOP) return;
    QRect rect;
    QRegion drawable;
    const bool oneRect = DrawableRect(*s, rect);
    if (oneRect) {
      if (rect.isEmpty()) return;
    } else {
      drawable = Drawable(*s);
      rect = drawable.boundingRect();
    }
    const QRect far = rect.adjusted(-kLineMargin, -kLineMargin, kLineMargin, kLineMargin);
    const auto& pattern = Pattern(st.pen->Kind());
    const std::size_t n = pts.size();
    const std::size_t segments = closed ? n : n - 1;
    if (oneRect && pattern.empty()) {
      const QRgb colour = PenSource().colour;
      for (std::size_t k = 0; k < segments; ++k) {
        QPoint a = pts[k], b = pts[(k + 1) % n];
        if (raster::ClipSegment(a, b, far)) raster::PaintLine(img, s->Monochrome(), a, b, rect, colour, st.rop2);
      }
      return;
    }
    const bool wantOff = !pattern.empty() && st.bkMode == OPAQUE;
    raster::Source pen = PenSource(), back;
    back.colour = Colour(st.bk);
    // Kept between calls so that a styled line allocates nothing once they have grown.
    thread_local std::vector<raster::Span> on, off;
    int phase = 0;
    for (std::size_t k = 0; k < segments; ++k) {
      on.clear();
      off.clear();
      QPoint a = pts[k], b = pts[(k + 1) % n];
      if (!raster::ClipSegment(a, b, far)) continue;
      raster::LinePixels(a, b, false, pattern, phase, on, wantOff ? &off : nullptr);
      if (oneRect) {
        raster::PaintSpans(img, s->Monochrome(), on, rect, pen, st.rop2);
        if (wantOff) raster::PaintSpans(img, s->Monochrome(), off, rect, back, st.rop2);
      } else {
        raster::PaintSpans(img, s->Monochrome(), on, drawable, pen, st.rop2);
        if (wantOff) raster::PaintSpans(img, s->Monochrome(), off, drawable, back, st.rop2);
      }
    }
  }

  // A closed shape given as a pixel set: the pen draws its border (PenWidth() thick), the brush
  // its inside. With a null pen the shape is `shapeNoPen` (GDI draws it one pixel smaller).
  void FillAndFrame(const QRegion& shape) {
    QRegion outline;
    if (PenVisible()) outline = raster::Outline(shape, PenWidth());
    PaintShape(shape, outline, QRegion(), true);
  }

  // Paints `set` (surface coordinates) with a ternary raster operation and the given brush.
  void PatBltRegion(const QRegion& set, DWORD rop, const BrushData* brush) {
    Surface* s = Target();
    if (s == nullptr) return;
    std::lock_guard lock(*s);
    raster::Source b;
    QImage patternStore;
    const bool haveBrush = BrushSource(brush, b, patternStore);
    raster::BlitRegion(s->Image(), s->Monochrome(), set & Drawable(*s), QPoint(), nullptr, haveBrush ? &b : nullptr,
                       rop);
  }

  QFont Font(const Surface* s) const {
    QFont f = st.font ? st.font->Font() : QFont(SansStandIn());
    if (s != nullptr && s->Monochrome()) f.setStyleStrategy(QFont::NoAntialias);
    if (st.charExtra != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, st.charExtra);
    return f;
  }
  QFont Font() const { return Font(Target()); }
};

}  // namespace orv
