// Regions: exact sets of pixels, hit tests on the boundary, combine operations, and agreement
// between what a region answers and what painting it covers.
#include "gdi_fixture.h"

namespace {

using orv::test::GdiTest;

TEST_F(GdiTest, RectRegionIncludesLeftTopExcludesRightBottom) {
  CRgn r;
  ASSERT_TRUE(r.CreateRectRgn(10, 20, 30, 40));
  struct {
    int x, y;
    bool in;
  } cases[] = {{10, 20, true}, {29, 39, true},  {30, 20, false}, {10, 40, false},
               {9, 25, false}, {15, 19, false}, {29, 20, true},  {30, 40, false}};
  for (const auto& c : cases) EXPECT_EQ(r.PtInRegion(c.x, c.y) != 0, c.in) << c.x << "," << c.y;
  CRect box;
  EXPECT_EQ(r.GetRgnBox(&box), SIMPLEREGION);
  EXPECT_EQ(box, CRect(10, 20, 30, 40));
  // Swapped corners are normalised.
  CRgn s;
  s.CreateRectRgn(30, 40, 10, 20);
  EXPECT_TRUE(s.EqualRgn(&r));
}

TEST_F(GdiTest, EmptyRegionAsRectXorItself) {
  CRgn a, b, empty;
  a.CreateRectRgn(0, 0, 50, 50);
  b.CreateRectRgn(0, 0, 50, 50);
  empty.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(empty.CombineRgn(&a, &b, RGN_XOR), NULLREGION);
  EXPECT_FALSE(empty.PtInRegion(0, 0));
  CRect box(1, 2, 3, 4);
  EXPECT_EQ(empty.GetRgnBox(&box), NULLREGION);
  EXPECT_TRUE(box.IsRectNull());
  // It then grows by OR, as the system's code builds a region piece by piece.
  EXPECT_EQ(empty.CombineRgn(&empty, &a, RGN_OR), SIMPLEREGION);
  EXPECT_TRUE(empty.EqualRgn(&a));
}

TEST_F(GdiTest, CombineOperationsAndKinds) {
  CRgn a, b, r;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  r.CreateRectRgn(0, 0, 0, 0);
  struct {
    int mode;
    int kind;
    POINT in[2];
    POINT out[2];
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {{5, 5}, {9, 9}}, {{4, 4}, {10, 10}}},
      {RGN_OR, COMPLEXREGION, {{0, 0}, {14, 14}}, {{12, 2}, {2, 12}}},
      {RGN_XOR, COMPLEXREGION, {{0, 0}, {14, 14}}, {{5, 5}, {9, 9}}},
      {RGN_DIFF, COMPLEXREGION, {{0, 0}, {9, 4}}, {{5, 5}, {14, 14}}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(r.CombineRgn(&a, &b, c.mode), c.kind) << c.mode;
    for (const POINT& p : c.in) EXPECT_TRUE(r.PtInRegion(p)) << c.mode << " " << p.x << "," << p.y;
    for (const POINT& p : c.out) EXPECT_FALSE(r.PtInRegion(p)) << c.mode << " " << p.x << "," << p.y;
  }
  EXPECT_EQ(r.CombineRgn(&b, nullptr, RGN_COPY), SIMPLEREGION);
  EXPECT_TRUE(r.EqualRgn(&b));
  EXPECT_EQ(r.OffsetRgn(-5, -5), SIMPLEREGION);
  EXPECT_TRUE(r.EqualRgn(&a));
  const RECT touching{10, 0, 20, 10}, overlapping{9, 9, 20, 20};
  EXPECT_FALSE(a.RectInRegion(&touching));
  EXPECT_TRUE(a.RectInRegion(&overlapping));
}

TEST_F(GdiTest, PolygonRegionWindingVersusAlternate) {
  // Two overlapping squares drawn as one ring that goes round the overlap twice.
  const POINT ring[] = {{0, 0}, {20, 0}, {20, 20}, {0, 20}, {0, 0}, {10, 10}, {30, 10}, {30, 30}, {10, 30}, {10, 10}};
  CRgn alt, wind;
  ASSERT_TRUE(alt.CreatePolygonRgn(ring, 10, ALTERNATE));
  ASSERT_TRUE(wind.CreatePolygonRgn(ring, 10, WINDING));
  EXPECT_FALSE(alt.PtInRegion(15, 15));
  EXPECT_TRUE(wind.PtInRegion(15, 15));
  for (CRgn* r : {&alt, &wind}) {
    EXPECT_TRUE(r->PtInRegion(0, 0));
    EXPECT_TRUE(r->PtInRegion(29, 29));
    EXPECT_FALSE(r->PtInRegion(30, 29));
    EXPECT_FALSE(r->PtInRegion(25, 5));
  }
  // A quadrilateral region with 4 points, as the chart tracker builds it.
  const POINT quad[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
  CRgn q, rect;
  q.CreatePolygonRgn(quad, 4, WINDING);
  rect.CreateRectRgn(0, 0, 10, 10);
  EXPECT_TRUE(q.EqualRgn(&rect));
}

TEST_F(GdiTest, RegionHitTestsAgreeWithPaintedPixels) {
  CRgn ellipse, round, poly;
  ellipse.CreateEllipticRgn(3, 2, 47, 31);
  round.CreateRoundRectRgn(2, 2, 40, 30, 16, 12);
  const POINT tri[] = {{1, 1}, {45, 7}, {12, 33}};
  poly.CreatePolygonRgn(tri, 3, ALTERNATE);
  for (CRgn* rgn : {&ellipse, &round, &poly}) {
    orv::Surface s(50, 36);
    CDC dc;
    dc.Attach(&s);
    CBrush black(RGB(0, 0, 0));
    ASSERT_TRUE(dc.FillRgn(rgn, &black));
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 50; ++x)
        ASSERT_EQ(rgn->PtInRegion(x, y) != 0, s.Pixel(x, y) == RGB(0, 0, 0)) << x << "," << y;
  }
}

TEST_F(GdiTest, EllipseRegionMatchesTheFilledEllipse) {
  CRgn rgn;
  rgn.CreateEllipticRgn(0, 0, 21, 15);
  orv::Surface s(21, 15);
  CDC dc;
  dc.Attach(&s);
  dc.SelectStockObject(BLACK_PEN);
  dc.SelectStockObject(BLACK_BRUSH);
  dc.Ellipse(0, 0, 21, 15);
  for (int y = 0; y < 15; ++y)
    for (int x = 0; x < 21; ++x) EXPECT_EQ(rgn.PtInRegion(x, y) != 0, s.Pixel(x, y) == RGB(0, 0, 0)) << x << "," << y;
  // Centre in, corners out.
  EXPECT_TRUE(rgn.PtInRegion(10, 7));
  EXPECT_FALSE(rgn.PtInRegion(0, 0));
  EXPECT_FALSE(rgn.PtInRegion(20, 14));
}

TEST_F(GdiTest, FrameAndInvertRegion) {
  CRgn rgn;
  rgn.CreateRectRgn(1, 1, 6, 5);
  orv::Surface s(7, 6);
  CDC dc;
  dc.Attach(&s);
  CBrush black(RGB(0, 0, 0));
  dc.FrameRgn(&rgn, &black, 1, 1);
  EXPECT_EQ(orv::test::Picture(s, 0, 0, 7, 6, 0),
            ".......\n"
            ".#####.\n"
            ".#...#.\n"
            ".#...#.\n"
            ".#####.\n"
            ".......\n");
  dc.InvertRgn(&rgn);
  EXPECT_EQ(orv::test::Picture(s, 0, 0, 7, 6, 0),
            ".......\n"
            ".......\n"
            "..###..\n"
            "..###..\n"
            ".......\n"
            ".......\n");
}

TEST_F(GdiTest, SelectedClipRegionIsACopy) {
  CRgn rgn;
  rgn.CreateRectRgn(0, 0, 2, 2);
  orv::Surface s(4, 4);
  CDC dc;
  dc.Attach(&s);
  dc.SelectClipRgn(&rgn);
  rgn.SetRectRgn(0, 0, 4, 4);  // changing the region afterwards does not change the clip
  dc.FillSolidRect(0, 0, 4, 4, RGB(0, 0, 0));
  EXPECT_EQ(orv::test::CountPixels(s, RGB(0, 0, 0)), 4);
  rgn.DeleteObject();
  dc.FillSolidRect(0, 0, 4, 4, RGB(1, 1, 1));
  EXPECT_EQ(orv::test::CountPixels(s, RGB(1, 1, 1)), 4);
}

// A region made from a list of rectangles is the union of them, whatever their overlaps; a long
// list of strips of one band comes out as its separate columns.
TEST_F(GdiTest, RegionFromRectangleListIsTheirUnion) {
  const RECT lista[] = {{0, 0, 4, 10}, {2, 0, 6, 10}, {6, 0, 8, 10}, {20, 5, 10, 0}, {30, 0, 30, 10}, {40, 2, 44, 12}};
  CRgn hecha, esperada, pieza;
  ASSERT_TRUE(hecha.CreateRectsRgn(lista, 6));
  esperada.CreateEmptyRgn();
  for (const RECT& r : lista) {
    pieza.DeleteObject();
    pieza.CreateRectRgnIndirect(&r);
    esperada.CombineRgn(&esperada, &pieza, RGN_OR);
  }
  EXPECT_TRUE(hecha.EqualRgn(&esperada));
  EXPECT_TRUE(hecha.PtInRegion(7, 9));    // the abutting third rectangle joins the first two
  EXPECT_TRUE(hecha.PtInRegion(15, 3));   // the swapped corners are normalised
  EXPECT_FALSE(hecha.PtInRegion(30, 5));  // an empty rectangle adds nothing
  EXPECT_FALSE(hecha.PtInRegion(8, 5));

  CRgn vacia;
  ASSERT_TRUE(vacia.CreateRectsRgn(nullptr, 0));
  CRect caja;
  EXPECT_EQ(vacia.GetRgnBox(&caja), NULLREGION);
  CRgn mala;
  EXPECT_FALSE(mala.CreateRectsRgn(nullptr, 3));
  EXPECT_FALSE(mala.CreateRectsRgn(lista, -1));

  std::vector<RECT> tiras;
  for (int i = 0; i < 1600; ++i) tiras.push_back(RECT{i * 10 - 2, 0, i * 10 + 2, 900});
  CRgn rejilla;
  ASSERT_TRUE(rejilla.CreateRectsRgn(tiras.data(), static_cast<int>(tiras.size())));
  EXPECT_EQ(rejilla.GetQRegion().rectCount(), 1600);
  EXPECT_EQ(rejilla.GetRgnBox(&caja), COMPLEXREGION);
  EXPECT_EQ(caja, CRect(-2, 0, 15992, 900));
  EXPECT_TRUE(rejilla.PtInRegion(15991, 899));
  EXPECT_FALSE(rejilla.PtInRegion(15, 450));
}

}  // namespace

// A region fill mixes its brush with the pixels under it as the mix mode says: copied by default,
// masked (pattern AND destination) under R2_MASKPEN, so a light fill leaves dark pixels dark.
TEST_F(GdiTest, RegionFillsFollowTheMixMode) {
  struct Caso {
    int rop2;
    COLORREF sobreBlanco, sobreNegro;
  };
  const COLORREF relleno = RGB(0xFA, 0xE7, 0xFA);
  const Caso casos[] = {
      {R2_COPYPEN, relleno, relleno},
      {R2_MASKPEN, relleno, RGB(0, 0, 0)},
      {R2_NOP, RGB(255, 255, 255), RGB(0, 0, 0)},
      {R2_NOTXORPEN, relleno, RGB(0x05, 0x18, 0x05)},
  };
  for (const Caso& c : casos) {
    for (bool pintar : {false, true}) {
      orv::Surface s(4, 2);
      CDC dc;
      dc.Attach(&s);
      dc.FillSolidRect(0, 0, 4, 1, RGB(255, 255, 255));
      dc.FillSolidRect(0, 1, 4, 1, RGB(0, 0, 0));
      CRgn rgn;
      rgn.CreateRectRgn(0, 0, 4, 2);
      CBrush brocha(relleno);
      dc.SetROP2(c.rop2);
      if (pintar) {
        CBrush* antes = dc.SelectObject(&brocha);
        ASSERT_TRUE(dc.PaintRgn(&rgn));
        dc.SelectObject(antes);
      } else {
        ASSERT_TRUE(dc.FillRgn(&rgn, &brocha));
      }
      EXPECT_EQ(s.Pixel(1, 0), c.sobreBlanco) << c.rop2 << (pintar ? " PaintRgn" : " FillRgn");
      EXPECT_EQ(s.Pixel(1, 1), c.sobreNegro) << c.rop2 << (pintar ? " PaintRgn" : " FillRgn");
    }
  }
}
