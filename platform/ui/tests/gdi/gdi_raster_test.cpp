// One-pixel lines painted straight into the scanlines give exactly the pixels of the Bresenham
// spans, whatever the slope, the raster operation, the clip or the colour depth.
#include <QImage>

#include <random>
#include <vector>

#include "gdi_fixture.h"
#include "ui/gdi/raster.h"

namespace {

using orv::test::FillNoise;
using orv::test::GdiTest;

// A 32-bit image of varied colours, so every raster operation shows in every channel.
QImage Noise(int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.setPixel(x, y, qRgb((x * 29 + y * 7) & 0xFF, (x * 3 + y * 61) & 0xFF, (x * y * 11 + 5) & 0xFF));
  return img;
}

// Where two images differ first, as "x,y" ("" when they are equal).
std::string FirstDifference(const QImage& a, const QImage& b) {
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) return std::to_string(x) + "," + std::to_string(y);
  return "";
}

TEST(RasterLine, PaintsTheBresenhamSpansForEverySlopeClipAndRop) {
  struct Clip {
    const char* name;
    QRect rect;
  };
  // The whole image, a window inside it, one reaching past its edges, a single row and column.
  const Clip clips[] = {{"whole", QRect(0, 0, 64, 48)},
                        {"inner", QRect(9, 7, 30, 21)},
                        {"past the edges", QRect(-20, 30, 200, 100)},
                        {"one row", QRect(0, 20, 64, 1)},
                        {"one column", QRect(31, 0, 1, 48)}};
  std::mt19937 rng(20261215);
  std::uniform_int_distribution<int> coordX(-40, 104), coordY(-40, 88), pick(0, 3);
  const std::vector<int> solid;
  for (const Clip& clip : clips) {
    for (bool mono : {false, true}) {
      for (int rop = 1; rop <= 16; ++rop) {
        for (int k = 0; k < 40; ++k) {
          QPoint a(coordX(rng), coordY(rng)), b(coordX(rng), coordY(rng));
          // Rows, columns, diagonals and single points as well as any slope.
          switch (pick(rng)) {
            case 0: b.setY(a.y()); break;
            case 1: b.setX(a.x()); break;
            case 2: b = a + QPoint(b.x() - a.x(), (b.x() - a.x()) * (k & 1 ? 1 : -1)); break;
            default: break;
          }
          if (k == 0) b = a;
          QImage expected = Noise(64, 48), actual = expected;
          std::vector<orv::raster::Span> spans;
          int phase = 0;
          orv::raster::LinePixels(a, b, false, solid, phase, spans, nullptr);
          orv::raster::Source pen;
          pen.colour = 0xFF3C7A19u;
          orv::raster::PaintSpans(expected, mono, spans, QRegion(clip.rect), pen, rop);
          orv::raster::PaintLine(actual, mono, a, b, clip.rect, pen.colour, rop);
          ASSERT_EQ(FirstDifference(expected, actual), "")
              << clip.name << (mono ? " mono" : "") << " rop " << rop << " from (" << a.x() << "," << a.y() << ") to ("
              << b.x() << "," << b.y() << ")";
        }
      }
    }
  }
}

// Every pixel of `a` but those of `skip` equals the one of `b`.
void ExpectSameOutside(const orv::Surface& a, const orv::Surface& b, const QRect& skip, const std::string& what) {
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x) {
      if (skip.contains(x, y)) continue;
      ASSERT_EQ(a.Pixel(x, y), b.Pixel(x, y)) << what << " at " << x << "," << y;
    }
}

TEST_F(GdiTest, LinesOverARectangularClipMatchTheGeneralClipPixelForPixel) {
  // The same lines through a rectangular clip (drawn without a region) and through that
  // rectangle plus one far pixel (a clip of two pieces, drawn through a region): equal everywhere
  // but on that pixel, for solid and styled pens, every mix mode and shifted origins.
  const QRect far(0, 0, 1, 1);
  struct Pen {
    const char* name;
    int style;
    int bkMode;
  };
  const Pen pens[] = {{"solid", PS_SOLID, TRANSPARENT},
                      {"dash", PS_DASH, TRANSPARENT},
                      {"dot opaque", PS_DOT, OPAQUE},
                      {"dashdotdot opaque", PS_DASHDOTDOT, OPAQUE}};
  const POINT path[] = {{3, 4},  {70, 9}, {70, 60},   {12, 33}, {-500, 900},
                        {40, 2}, {40, 2}, {5000, 41}, {21, 41}, {21, -3000}};
  for (const Pen& p : pens) {
    for (int rop = 1; rop <= 16; ++rop) {
      orv::Surface simple(80, 64), general(80, 64);
      FillNoise(simple);
      FillNoise(general);
      CRgn rect, pieces, corner;
      rect.CreateRectRgn(5, 3, 72, 58);
      pieces.CreateRectRgn(0, 0, 0, 0);
      corner.CreateRectRgn(far.left(), far.top(), far.right() + 1, far.bottom() + 1);
      ASSERT_EQ(pieces.CombineRgn(&rect, &corner, RGN_OR), COMPLEXREGION);
      CPen pen(p.style, 1, RGB(0x31, 0xA2, 0x5C));
      for (auto [surface, clip] : {std::pair{&simple, &rect}, std::pair{&general, &pieces}}) {
        CDC dc;
        dc.Attach(surface);
        dc.SelectClipRgn(clip);
        dc.SelectObject(&pen);
        dc.SetROP2(rop);
        dc.SetBkMode(p.bkMode);
        dc.SetBkColor(RGB(0xE0, 0x11, 0x80));
        dc.SetViewportOrg(2, -1);
        dc.MoveTo(path[0]);
        for (const POINT& q : path) dc.LineTo(q);
        dc.Polyline(path, 10);
        dc.MoveTo(60, 50);
        dc.PolylineTo(path, 4);
      }
      ExpectSameOutside(simple, general, far, std::string(p.name) + " rop " + std::to_string(rop));
    }
  }
}

}  // namespace

namespace {

// The pixels whose centres a pixel-centre test puts inside the polygon(s), found one by one: a
// centre is inside when the crossings of its row at or left of it wind (or, alternating, count odd).
QRegion CentresInside(const std::vector<QPoint>& pts, const std::vector<int>& counts, bool winding, const QRect& box) {
  std::vector<orv::raster::Span> spans;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    const double yc = y + 0.5;
    for (int x = box.left(); x <= box.right(); ++x) {
      const double xc = x + 0.5;
      int wind = 0, crossings = 0;
      std::size_t first = 0;
      for (int n : counts) {
        for (int k = 0; k < n; ++k) {
          QPoint a = pts[first + k], b = pts[first + (k + 1) % n];
          int dir = 1;
          if (a.y() == b.y()) continue;
          if (a.y() > b.y()) {
            std::swap(a, b);
            dir = -1;
          }
          if (yc < a.y() || yc >= b.y()) continue;
          const double cross = a.x() + (yc - a.y()) * double(b.x() - a.x()) / double(b.y() - a.y());
          if (cross <= xc) {
            wind += dir;
            ++crossings;
          }
        }
        first += n;
      }
      if (winding ? wind != 0 : (crossings & 1) != 0) spans.push_back({y, x, x + 1});
    }
  }
  return orv::raster::RegionFromSpans(std::move(spans));
}

TEST(RasterPolygon, RegionHoldsThePixelCentresInsideInCanonicalBands) {
  std::mt19937 rng(151226);
  std::uniform_int_distribution<int> coord(-6, 46), rings(1, 2), vertices(3, 7);
  const QRect whole(-8, -8, 64, 64), cut(5, 9, 23, 17);
  for (int k = 0; k < 300; ++k) {
    std::vector<QPoint> pts;
    std::vector<int> counts(rings(rng));
    for (int& n : counts) {
      n = vertices(rng);
      for (int v = 0; v < n; ++v) pts.emplace_back(coord(rng), coord(rng));
    }
    // A thin slanted band now and then (long, narrow, one run a row).
    if (k % 10 == 0) {
      pts = {{0, 2}, {44, 30}, {44, 33}, {0, 5}};
      counts = {4};
    }
    for (bool winding : {false, true}) {
      const QRegion all =
          orv::raster::PolygonRegion(pts.data(), counts.data(), static_cast<int>(counts.size()), winding);
      const QRegion expected = CentresInside(pts, counts, winding, whole);
      EXPECT_EQ(all, expected) << "polygon " << k << (winding ? " winding" : " alternate");
      EXPECT_EQ(all.rectCount(), expected.rectCount()) << "polygon " << k;
      const QRegion part =
          orv::raster::PolygonRegion(pts.data(), counts.data(), static_cast<int>(counts.size()), winding, &cut);
      EXPECT_EQ(part, CentresInside(pts, counts, winding, cut)) << "polygon " << k << " cut";
    }
  }
}

}  // namespace
