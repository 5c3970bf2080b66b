// Pixels of GDI-style drawing: exact rasterisation, raster operations, pens, shapes.
#include <QImage>

#include "gdi_fixture.h"
#include "ui/gdi/raster.h"

namespace {

using orv::test::CountPixels;
using orv::test::FillNoise;
using orv::test::GdiTest;
using orv::test::Picture;

constexpr COLORREF kInk = RGB(0, 0, 0);

TEST_F(GdiTest, LineToExcludesTheEndPointAndMovesTheCurrentPosition) {
  orv::Surface s(10, 5);
  CDC dc;
  ASSERT_TRUE(dc.Attach(&s));
  dc.MoveTo(1, 1);
  // Covers x = 1 to 5. The corner (6, 1) is left to the next line, which starts there and covers y
  // = 1 to 3, so connected segments do not draw a shared point twice. This matters for XOR pens.
  dc.LineTo(6, 1);
  dc.LineTo(6, 4);
  EXPECT_EQ(dc.GetCurrentPosition(), CPoint(6, 4));
  EXPECT_EQ(Picture(s, 0, 0, 10, 5, kInk),
            "..........\n"
            ".######...\n"
            "......#...\n"
            "......#...\n"
            "..........\n");
}

TEST_F(GdiTest, DiagonalLineIsBresenham) {
  orv::Surface s(6, 4);
  CDC dc;
  dc.Attach(&s);
  dc.MoveTo(0, 0);
  dc.LineTo(6, 3);
  // The ideal height is x / 2, and exact halves round up: x = 1 gives 0.5 and lands in row 1, x =
  // 3 gives 1.5 and lands in row 2. The end point (6, 3) is left out.
  EXPECT_EQ(Picture(s, 0, 0, 6, 4, kInk),
            "#.....\n"
            ".##...\n"
            "...##.\n"
            ".....#\n");
}

// Drawing the same figure twice with an XOR-like operation restores every pixel.
struct XorCase {
  // Becomes part of the test's name, so it must be unique in the list and made of letters, digits
  // or underscores.
  const char* name;
  int rop;
  int penStyle;
  int penWidth;
  int shape;  // 0 lines, 1 rectangle, 2 ellipse, 3 polygon, 4 round rect, 5 arc, 6 pie, 7 chord
};

class XorTwice : public GdiTest, public ::testing::WithParamInterface<XorCase> {};

// With a fixed pen or brush, these operations flip a fixed set of bits in a pixel. A pixel hit n
// times in one drawing is hit 2n times in two, an even number, so it returns to its old value even
// where parts of the figure overlap. This holds just when both passes touch exactly the same
// pixels.
TEST_P(XorTwice, RestoresTheImageExactly) {
  const XorCase& c = GetParam();
  orv::Surface s(80, 60);
  // Noise gives the pixels varied starting values, so a wrong result is unlikely to match by
  // chance as it could on a plain background.
  FillNoise(s);
  // A deep copy, so the later drawing on the surface cannot change the reference image.
  const QImage before = s.Snapshot().copy();
  CDC dc;
  dc.Attach(&s);
  CPen pen(c.penStyle, c.penWidth, RGB(0x12, 0xA0, 0x55));
  // The closed shapes are filled as well as outlined, so the fill has to undo itself too.
  CBrush brush(RGB(0x80, 0x33, 0xF0));
  dc.SelectObject(&pen);
  dc.SelectObject(&brush);
  dc.SetROP2(c.rop);
  // The edges of the star cross one another, which puts overlapping spans and shared pixels to the
  // test.
  const POINT star[] = {{40, 2}, {52, 55}, {10, 20}, {70, 20}, {28, 55}};
  auto draw = [&] {
    switch (c.shape) {
      case 0:
        // Starting from a fixed point, not from where the last pass ended, makes both passes trace
        // the same pixels, including the runs of a dotted pen.
        dc.MoveTo(3, 3);
        dc.LineTo(77, 41);
        dc.LineTo(5, 57);
        dc.LineTo(60, 2);
        dc.MoveTo(10, 30);
        dc.LineTo(70, 30);
        break;
      case 1: dc.Rectangle(5, 6, 70, 50); break;
      case 2: dc.Ellipse(4, 3, 75, 58); break;
      case 3: dc.Polygon(star, 5); break;
      case 4: dc.RoundRect(5, 5, 75, 55, 20, 14); break;
      // The first four numbers are the bounding box; the next two points, (70, 10) and (10, 50),
      // set the directions from the centre (40, 30) at which the curve starts and ends. Pie and
      // Chord take the same arguments.
      case 5: dc.Arc(5, 5, 75, 55, 70, 10, 10, 50); break;
      case 6: dc.Pie(5, 5, 75, 55, 70, 10, 10, 50); break;
      case 7: dc.Chord(5, 5, 75, 55, 70, 10, 10, 50); break;
    }
  };
  draw();
  // Without this check a figure that draws nothing would pass the test.
  EXPECT_NE(s.Snapshot(), before) << "the figure must change the image";
  draw();
  EXPECT_EQ(s.Snapshot(), before);
}

// A case added here must use an operation that undoes itself, such as R2_XORPEN, R2_NOTXORPEN or
// R2_NOT; R2_COPYPEN, for one, would lose the old pixels.
INSTANTIATE_TEST_SUITE_P(
    Figures, XorTwice,
    ::testing::Values(
        XorCase{"LinesNotXor", R2_NOTXORPEN, PS_SOLID, 1, 0}, XorCase{"LinesXor", R2_XORPEN, PS_SOLID, 1, 0},
        XorCase{"LinesDotNotXor", R2_NOTXORPEN, PS_DOT, 1, 0}, XorCase{"LinesWideXor", R2_XORPEN, PS_SOLID, 5, 0},
        XorCase{"LinesNot", R2_NOT, PS_SOLID, 1, 0}, XorCase{"RectangleNotXor", R2_NOTXORPEN, PS_SOLID, 1, 1},
        XorCase{"RectangleDashXor", R2_XORPEN, PS_DASH, 1, 1}, XorCase{"RectangleWideXor", R2_XORPEN, PS_SOLID, 3, 1},
        XorCase{"EllipseNotXor", R2_NOTXORPEN, PS_SOLID, 1, 2}, XorCase{"EllipseWideXor", R2_XORPEN, PS_SOLID, 4, 2},
        XorCase{"PolygonNotXor", R2_NOTXORPEN, PS_SOLID, 1, 3}, XorCase{"PolygonXor", R2_XORPEN, PS_SOLID, 2, 3},
        XorCase{"RoundRectXor", R2_XORPEN, PS_SOLID, 1, 4}, XorCase{"ArcNotXor", R2_NOTXORPEN, PS_SOLID, 1, 5},
        XorCase{"PieXor", R2_XORPEN, PS_SOLID, 1, 6}, XorCase{"ChordNotXor", R2_NOTXORPEN, PS_SOLID, 1, 7}),
    [](const ::testing::TestParamInfo<XorCase>& info) { return std::string(info.param.name); });

TEST_F(GdiTest, NotXorPenOverWhiteLeavesThePenColour) {
  orv::Surface s(4, 1);
  CDC dc;
  dc.Attach(&s);
  CPen pen(PS_SOLID, 1, RGB(10, 20, 30));
  dc.SelectObject(&pen);
  dc.SetROP2(R2_NOTXORPEN);
  dc.MoveTo(0, 0);
  dc.LineTo(4, 0);
  // ~(P ^ white) == P.
  EXPECT_EQ(s.Pixel(0, 0), RGB(10, 20, 30));
  // Runs on the line just drawn, without clearing it, because the black result needs the pen's own
  // colour as the destination.
  dc.SetROP2(R2_XORPEN);
  dc.MoveTo(0, 0);
  dc.LineTo(4, 0);
  // P ^ P == black.
  EXPECT_EQ(s.Pixel(3, 0), RGB(0, 0, 0));
}

TEST_F(GdiTest, Rop2TruthTables) {
  // The colour bytes of the two values bring together the four possible bit pairs: red 00 with 0F
  // gives (0,0) and (0,1), green FF with 0F gives (1,0) and (1,1). Each row thus checks its whole
  // truth table. XOR, for example, gives 0F F0 F0.
  const QRgb p = 0xFF00FF0Fu, d = 0xFF0F0FFFu;
  struct Row {
    int rop;
    QRgb expect;
  } rows[] = {
      {R2_BLACK, 0xFF000000u},
      {R2_WHITE, 0xFFFFFFFFu},
      {R2_COPYPEN, p},
      {R2_NOP, d},
      {R2_NOT, 0xFF000000u | (~d & 0xFFFFFF)},
      {R2_XORPEN, 0xFF000000u | ((p ^ d) & 0xFFFFFF)},
      {R2_NOTXORPEN, 0xFF000000u | (~(p ^ d) & 0xFFFFFF)},
      {R2_MASKPEN, 0xFF000000u | (p & d)},
      {R2_MERGEPEN, 0xFF000000u | (p | d)},
      {R2_NOTCOPYPEN, 0xFF000000u | (~p & 0xFFFFFF)},
      {R2_MASKPENNOT, 0xFF000000u | (p & ~d)},
      {R2_MASKNOTPEN, 0xFF000000u | (~p & d)},
  };
  // The alpha byte must come out as FF whatever the operation does to the colours, which is why
  // the expected values set it again after a complement or an XOR.
  for (const Row& r : rows) EXPECT_EQ(orv::raster::Rop2(r.rop, p, d), r.expect) << "rop " << r.rop;
}

TEST_F(GdiTest, PolygonFillCoversPixelCentresWindingVersusAlternate) {
  // A pentagram: ALTERNATE leaves the centre pentagon empty, WINDING fills it.
  const POINT star[] = {{10, 0}, {16, 19}, {0, 7}, {20, 7}, {4, 19}};
  orv::Surface a(21, 20), w(21, 20);
  CDC da, dw;
  da.Attach(&a);
  dw.Attach(&w);
  for (CDC* dc : {&da, &dw}) {
    // Without a pen just the fill leaves ink; an outline would blacken pixels that the two modes
    // are meant to differ on.
    dc->SelectStockObject(NULL_PEN);
    dc->SelectStockObject(BLACK_BRUSH);
  }
  da.SetPolyFillMode(ALTERNATE);
  dw.SetPolyFillMode(WINDING);
  // The outline goes round the central pentagon twice and round a tip once. ALTERNATE fills where
  // the number of crossings is odd, so it skips the centre; WINDING fills where the count is not
  // zero, so it takes both.
  da.Polygon(star, 5);
  dw.Polygon(star, 5);
  // The centre of the star (10, 11) is inside the pentagon.
  EXPECT_EQ(a.Pixel(10, 11), RGB(255, 255, 255));
  EXPECT_EQ(w.Pixel(10, 11), kInk);
  // A point of a tip is filled in both.
  EXPECT_EQ(a.Pixel(10, 3), kInk);
  EXPECT_EQ(w.Pixel(10, 3), kInk);
  EXPECT_GT(CountPixels(w, kInk), CountPixels(a, kInk));
}

TEST_F(GdiTest, SmallTriangleMatchesHandComputedPixels) {
  // Right triangle (0,0) (4,0) (0,4): row y samples at y + 0.5, where the hypotenuse is at
  // x = 3.5 - y; the pixels whose centres x + 0.5 lie left of it are x < 3 - y.
  const POINT tri[] = {{0, 0}, {4, 0}, {0, 4}};
  orv::Surface s(5, 5);
  CDC dc;
  dc.Attach(&s);
  // An outline would cover the slanted edge and hide which pixels the fill rule picks.
  dc.SelectStockObject(NULL_PEN);
  dc.SelectStockObject(BLACK_BRUSH);
  // In row 0 the edge is at x = 3.5, exactly the centre of pixel 3. A centre on the right edge is
  // left out, so the row ends at pixel 2.
  dc.Polygon(tri, 3);
  EXPECT_EQ(Picture(s, 0, 0, 5, 5, kInk),
            "###..\n"
            "##...\n"
            "#....\n"
            ".....\n"
            ".....\n");
}

TEST_F(GdiTest, RectangleWithPenAndBrush) {
  orv::Surface s(7, 6);
  CDC dc;
  dc.Attach(&s);
  CBrush brush(RGB(255, 0, 0));
  dc.SelectObject(&brush);
  // The right and bottom limits are exclusive: the outline, in the DC's default black pen, runs
  // over x = 1 to 5 and y = 1 to 4.
  dc.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Picture(s, 0, 0, 7, 6, kInk),
            ".......\n"
            ".#####.\n"
            ".#...#.\n"
            ".#...#.\n"
            ".#####.\n"
            ".......\n");
  // The picture marks black pixels alone, so the red interior shows there as dots and is checked
  // here.
  EXPECT_EQ(s.Pixel(2, 2), RGB(255, 0, 0));
  // With a null pen the fill stops one pixel short on the right and bottom, as in the system.
  orv::Surface t(7, 6);
  CDC dt;
  dt.Attach(&t);
  dt.SelectStockObject(NULL_PEN);
  dt.SelectStockObject(BLACK_BRUSH);
  dt.Rectangle(1, 1, 6, 5);
  EXPECT_EQ(Picture(t, 0, 0, 7, 6, kInk),
            ".......\n"
            ".####..\n"
            ".####..\n"
            ".####..\n"
            ".......\n"
            ".......\n");
}

TEST_F(GdiTest, EllipseIsSymmetricAndInsideItsBox) {
  orv::Surface s(30, 20);
  CDC dc;
  dc.Attach(&s);
  dc.SelectStockObject(BLACK_BRUSH);
  dc.Ellipse(2, 3, 26, 17);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 30; ++x) {
      const bool ink = s.Pixel(x, y) == kInk;
      // The box covers x from 2 to 25 and y from 3 to 16; its right and bottom limits are
      // exclusive.
      if (x < 2 || x >= 26 || y < 3 || y >= 17) {
        EXPECT_FALSE(ink) << x << "," << y;
      }
      // The first and last columns add up to 2 + 25 = 27 and the rows to 3 + 16 = 19, which gives
      // the mirrored positions. For x above 27 the mirror falls outside the surface, where the
      // pixel does not read as ink, and neither does the one at x.
      EXPECT_EQ(ink, s.Pixel(27 - x, y) == kInk) << "mirror x at " << x << "," << y;
      EXPECT_EQ(ink, s.Pixel(x, 19 - y) == kInk) << "mirror y at " << x << "," << y;
    }
  EXPECT_EQ(s.Pixel(14, 10), kInk);
}

TEST_F(GdiTest, DottedPenAlternatesRuns) {
  orv::Surface s(12, 1);
  CDC dc;
  dc.Attach(&s);
  CPen dot(PS_DOT, 1, kInk);
  dc.SelectObject(&dot);
  // Keeps the gaps unpainted for this first line; the default background mode would fill them.
  dc.SetBkMode(TRANSPARENT);
  dc.MoveTo(0, 0);
  dc.LineTo(12, 0);
  // The pattern is three pixels on and three off, counted from the start of the line.
  EXPECT_EQ(Picture(s, 0, 0, 12, 1, kInk), "###...###...\n");
  // With an opaque background the gaps take the background colour.
  dc.SetBkMode(OPAQUE);
  dc.SetBkColor(RGB(0, 0, 255));
  dc.MoveTo(0, 0);
  dc.LineTo(12, 0);
  // Pixel 4 lies in the first gap, columns 3 to 5.
  EXPECT_EQ(s.Pixel(4, 0), RGB(0, 0, 255));
}

TEST_F(GdiTest, ArcRunsCounterClockwiseFromStartToEnd) {
  orv::Surface s(41, 41);
  CDC dc;
  dc.Attach(&s);
  // From the radial through the right (3 o'clock) to the one through the top: the upper right
  // quarter only.
  dc.Arc(0, 0, 41, 41, 40, 20, 20, 0);
  // The centre is (20, 20), and pixels on its row and column count as upper right because the
  // arc's two ends lie on them.
  int upperRight = 0, others = 0;
  for (int y = 0; y < 41; ++y)
    for (int x = 0; x < 41; ++x)
      if (s.Pixel(x, y) == kInk) {
        (x >= 20 && y <= 20 ? upperRight : others)++;
      }
  // A lower bound, not the exact length: it rules out an arc that is missing or cut short, while
  // the next check rules out the wrong quarters.
  EXPECT_GT(upperRight, 20);
  EXPECT_EQ(others, 0);
  // Clockwise direction draws the other three quarters.
  orv::Surface t(41, 41);
  CDC dt;
  dt.Attach(&t);
  dt.SetArcDirection(AD_CLOCKWISE);
  dt.Arc(0, 0, 41, 41, 40, 20, 20, 0);
  // The same two radials now go round by the bottom and the left, so the leftmost point is drawn.
  // The point (34, 6) is 14 pixels from the centre both ways, about 19.8 in all, so it would lie
  // on the quarter that must stay blank.
  EXPECT_EQ(t.Pixel(0, 20), kInk);
  EXPECT_NE(t.Pixel(34, 6), kInk);
}

TEST_F(GdiTest, ClippingLimitsDrawing) {
  orv::Surface s(10, 10);
  CDC dc;
  dc.Attach(&s);
  dc.IntersectClipRect(2, 2, 8, 8);
  // Cuts a hole in the clip. The region stops being a rectangle, hence COMPLEXREGION, but its
  // bounding box is unchanged.
  dc.ExcludeClipRect(4, 4, 6, 6);
  CRect box;
  EXPECT_EQ(dc.GetClipBox(&box), COMPLEXREGION);
  EXPECT_EQ(box, CRect(2, 2, 8, 8));
  dc.FillSolidRect(0, 0, 10, 10, kInk);
  EXPECT_EQ(Picture(s, 0, 0, 10, 10, kInk),
            "..........\n"
            "..........\n"
            "..######..\n"
            "..######..\n"
            "..##..##..\n"
            "..##..##..\n"
            "..######..\n"
            "..######..\n"
            "..........\n"
            "..........\n");
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 1, 1);
  // Selecting a region replaces the earlier clip instead of narrowing it: (0, 0) was outside the
  // old one and can now be drawn.
  EXPECT_EQ(dc.SelectClipRgn(&rgn), SIMPLEREGION);
  dc.SetPixel(0, 0, kInk);
  // A pixel outside the clip is not set, and the return value says so.
  EXPECT_EQ(dc.SetPixel(5, 5, kInk), CLR_INVALID);
  EXPECT_EQ(s.Pixel(0, 0), kInk);
  // A null region removes the clip, and the box grows back to the whole surface.
  dc.SelectClipRgn(nullptr);
  EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(0, 0, 10, 10));
}

TEST_F(GdiTest, OriginsOffsetDrawing) {
  orv::Surface s(20, 20);
  CDC dc;
  const RECT limit{5, 5, 15, 15};
  // The point places the DC's origin on the surface, and the rectangle, in surface coordinates,
  // bounds what may be drawn.
  dc.Attach(&s, CPoint(5, 5), &limit);  // a client area at (5, 5) of a window image
  dc.SetPixel(0, 0, kInk);
  EXPECT_EQ(s.Pixel(5, 5), kInk);
  dc.SetViewportOrg(2, 0);
  dc.SetWindowOrg(0, -1);
  dc.SetPixel(0, 0, kInk);
  // Surface position = logical - window origin + viewport origin + attached origin: x = 0 - 0 + 2
  // + 5 = 7 and y = 0 + 1 + 0 + 5 = 6.
  EXPECT_EQ(s.Pixel(7, 6), kInk);
  EXPECT_EQ(dc.GetPixel(0, 0), kInk);
  // Outside the limit nothing is drawn.
  dc.SetViewportOrg(0, 0);
  dc.SetWindowOrg(0, 0);
  // With the origin at 5 this asks for surface pixels 0 to 29, of which the limit lets through 5
  // to 14 in both directions.
  dc.FillSolidRect(-5, -5, 30, 30, RGB(1, 2, 3));
  EXPECT_EQ(s.Pixel(4, 4), RGB(255, 255, 255));
  EXPECT_EQ(s.Pixel(14, 14), RGB(1, 2, 3));
  EXPECT_EQ(s.Pixel(15, 15), RGB(255, 255, 255));
  CRect box;
  dc.GetClipBox(&box);
  // The box is given in logical coordinates, so the limit from 5 to 15 reads as 0 to 10.
  EXPECT_EQ(box, CRect(0, 0, 10, 10));
}

TEST_F(GdiTest, FillSolidRectLeavesTheBackgroundColourAndDraw3dRect) {
  orv::Surface s(6, 5);
  CDC dc;
  dc.Attach(&s);
  dc.FillSolidRect(0, 0, 6, 5, RGB(9, 9, 9));
  // A lasting side effect of FillSolidRect: later opaque text or dotted lines on the same DC would
  // use this colour.
  EXPECT_EQ(dc.GetBkColor(), RGB(9, 9, 9));
  const COLORREF hi = RGB(255, 255, 255), lo = RGB(128, 128, 128);
  // The first colour takes the top and left edges, the second the right and bottom. The second
  // also owns the top right and bottom left corners, as the two pictures show.
  dc.Draw3dRect(0, 0, 6, 5, hi, lo);
  EXPECT_EQ(Picture(s, 0, 0, 6, 5, hi),
            "#####.\n"
            "#.....\n"
            "#.....\n"
            "#.....\n"
            "......\n");
  EXPECT_EQ(Picture(s, 0, 0, 6, 5, lo),
            ".....#\n"
            ".....#\n"
            ".....#\n"
            ".....#\n"
            "######\n");
}

TEST_F(GdiTest, HatchBrushDrawsLinesOnlyWhereTheHatchIs) {
  orv::Surface s(16, 16);
  CDC dc;
  dc.Attach(&s);
  CBrush cross(HS_CROSS, kInk);
  dc.SetBkMode(TRANSPARENT);
  const RECT all{0, 0, 16, 16};
  dc.FillRect(&all, &cross);
  // The hatch repeats every 8 pixels, so 16 x 16 holds two horizontal and two vertical lines of 16
  // pixels, 64 together. Their 4 crossings are counted twice, which leaves 60.
  EXPECT_EQ(CountPixels(s, kInk), 2 * 16 * 2 - 4);
}

TEST_F(GdiTest, FrameAndInvertRect) {
  orv::Surface s(5, 4);
  CDC dc;
  dc.Attach(&s);
  CBrush black(kInk);
  const RECT r{0, 0, 5, 4};
  // The frame is one pixel wide and lies inside the rectangle, drawn with the brush and not the
  // pen.
  dc.FrameRect(&r, &black);
  EXPECT_EQ(Picture(s, 0, 0, 5, 4, kInk),
            "#####\n"
            "#...#\n"
            "#...#\n"
            "#####\n");
  // Black and white change places, so the former interior is what now counts as ink.
  dc.InvertRect(&r);
  EXPECT_EQ(Picture(s, 0, 0, 5, 4, kInk),
            ".....\n"
            ".###.\n"
            ".###.\n"
            ".....\n");
}

}  // namespace

namespace {

using orv::test::CountPixels;
using orv::test::GdiTest;

TEST_F(GdiTest, FiguresFarLargerThanTheSurfaceDrawTheirVisiblePart) {
  orv::Surface s(40, 30);
  CDC dc;
  dc.Attach(&s);
  // A horizontal line from far left to far right crosses the whole surface.
  dc.MoveTo(-100000000, 10);
  // The span of 200,000,000 fits in an int, but a product of two such numbers does not, and a walk
  // over the points outside the surface would take very long. The drawing has to avoid both.
  dc.LineTo(100000000, 10);
  for (int x = 0; x < 40; ++x) EXPECT_EQ(s.Pixel(x, 10), RGB(0, 0, 0)) << x;
  // A wide pen too.
  CPen wide(PS_SOLID, 3, RGB(0, 0, 255));
  dc.SelectObject(&wide);
  dc.MoveTo(20, -50000000);
  dc.LineTo(20, 50000000);
  for (int y = 0; y < 30; ++y) EXPECT_EQ(s.Pixel(20, y), RGB(0, 0, 255)) << y;
  // A huge ellipse and polygon cover the surface.
  dc.SelectStockObject(NULL_PEN);
  CBrush red(RGB(255, 0, 0));
  dc.SelectObject(&red);
  // The centre is the surface's corner (0, 0) and the radius 30 million, so the 40 x 30 pixels lie
  // deep inside.
  dc.Ellipse(-30000000, -30000000, 30000000, 30000000);
  EXPECT_EQ(CountPixels(s, RGB(255, 0, 0)), 40 * 30);
  CBrush green(RGB(0, 255, 0));
  dc.SelectObject(&green);
  // The base lies 1000 pixels above the surface and the tip 90 million below, so at the surface
  // the triangle is still nearly 180 million wide. A new colour tells its pixels from the
  // ellipse's.
  const POINT tri[] = {{-90000000, -1000}, {90000000, -1000}, {0, 90000000}};
  dc.Polygon(tri, 3);
  EXPECT_EQ(CountPixels(s, RGB(0, 255, 0)), 40 * 30);
}

}  // namespace

namespace {

using orv::test::FillNoise;
using orv::test::GdiTest;

TEST_F(GdiTest, InvertingOperationsTwiceRestoreTheImage) {
  orv::Surface s(30, 20);
  FillNoise(s);
  const QImage before = s.Snapshot().copy();
  CDC dc;
  dc.Attach(&s);
  CBrush hatch(HS_BDIAGONAL, RGB(0x35, 0x99, 0xC1));
  dc.SelectObject(&hatch);
  const RECT r{3, 2, 27, 18};
  CRgn rgn;
  rgn.CreateEllipticRgn(1, 1, 29, 19);
  // Both passes run the same four operations. Each flips a fixed set of bits in a pixel, so the
  // order and the overlaps do not matter and the second pass cancels the first.
  for (int pass = 0; pass < 2; ++pass) {
    dc.DrawFocusRect(&r);
    dc.PatBlt(4, 4, 20, 10, PATINVERT);
    dc.InvertRgn(&rgn);
    dc.PatBlt(0, 0, 30, 20, DSTINVERT);
  }
  EXPECT_EQ(s.Snapshot(), before);
}

TEST_F(GdiTest, MonochromeBitmapsHoldOnlyBlackAndWhite) {
  CDC mem;
  mem.CreateCompatibleDC(nullptr);
  CBitmap mono;
  mono.CreateCompatibleBitmap(&mem, 4, 1);
  mem.SelectObject(&mono);
  // The return value is the colour really stored, which on a 1-bit bitmap is white for a light
  // colour and black for a dark one.
  EXPECT_EQ(mem.SetPixel(0, 0, RGB(250, 240, 230)), RGB(255, 255, 255));
  EXPECT_EQ(mem.SetPixel(1, 0, RGB(20, 40, 60)), RGB(0, 0, 0));
  mem.FillSolidRect(2, 0, 2, 1, RGB(200, 200, 200));
  EXPECT_EQ(mem.GetPixel(3, 0), RGB(255, 255, 255));
}

TEST_F(GdiTest, PolyPolygonFillsEachRing) {
  const POINT pts[] = {{0, 0}, {3, 0}, {3, 3}, {0, 3}, {5, 0}, {8, 0}, {8, 3}, {5, 3}};
  // Points per ring, taken in turn from pts; the counts must add up to the 8 points there. Rings
  // close themselves, so the first corner is not repeated.
  const int counts[] = {4, 4};
  orv::Surface s(9, 4);
  CDC dc;
  dc.Attach(&s);
  dc.SelectStockObject(NULL_PEN);
  dc.SelectStockObject(BLACK_BRUSH);
  // The squares cover columns 0 to 2 and 5 to 7. No edge joins one ring to the next, so columns 3
  // and 4 stay blank.
  dc.PolyPolygon(pts, counts, 2);
  EXPECT_EQ(orv::test::Picture(s, 0, 0, 9, 4, 0),
            "###..###.\n"
            "###..###.\n"
            "###..###.\n"
            ".........\n");
}

TEST_F(GdiTest, ExtTextOutOpaqueFillsTheRectangle) {
  orv::Surface s(20, 10);
  CDC dc;
  dc.Attach(&s);
  dc.SetBkColor(RGB(0, 128, 0));
  const RECT r{2, 2, 12, 8};
  // With no text and a length of 0, ETO_OPAQUE still fills the rectangle with the background
  // colour: 10 x 6 pixels, the right and bottom limits excluded.
  dc.ExtTextOut(0, 0, ETO_OPAQUE, &r, nullptr, 0, nullptr);
  EXPECT_EQ(orv::test::CountPixels(s, RGB(0, 128, 0)), 10 * 6);
  EXPECT_EQ(s.Pixel(2, 2), RGB(0, 128, 0));
  EXPECT_EQ(s.Pixel(12, 8), RGB(255, 255, 255));
}

}  // namespace
