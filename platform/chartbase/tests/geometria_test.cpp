// Rounding, straight lines, prolongations and hit bands of the chart-object base; the printing scale.
#include "chartbase/ogbasico.h"
#include "chartbase/objectgdi.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

namespace {

TEST(Redondear, HalvesGoTowardZero) {
  const struct {
    double x, esperado;
  } casos[] = {{2.5, 2}, {-2.5, -2}, {0.5, 0}, {-0.5, 0}, {1.5, 1}, {-1.5, -1}, {2.4, 2}, {2.6, 3},
               {-2.6, -3}, {-2.4, -2}, {7.0, 7}, {0.0, 0}, {1e12 + 0.5, 1e12}, {-3.49999, -3}};
  for (const auto& c : casos) EXPECT_EQ(CObjetoGrafico::Redondear(c.x), c.esperado) << c.x;
}

TEST(GetUniqueID, NoIdTwiceAcrossThreads) {
  constexpr int kHilos = 8, kPorHilo = 5000;
  std::vector<std::vector<int>> ids(kHilos);
  std::vector<std::thread> hilos;
  for (int h = 0; h < kHilos; ++h)
    hilos.emplace_back([&ids, h] {
      for (int i = 0; i < kPorHilo; ++i) ids[h].push_back(CObjectGDI::GetUniqueID());
    });
  for (auto& t : hilos) t.join();
  std::set<int> todos;
  for (const auto& v : ids) todos.insert(v.begin(), v.end());
  EXPECT_EQ(todos.size(), static_cast<size_t>(kHilos * kPorHilo));
}

TEST(HacerRecta, SlopeInterceptAndTheVerticalCase) {
  const struct {
    CPoint a, b;
    BOOL ok;
    double m, c;
  } casos[] = {
      {{0, 0}, {10, 20}, TRUE, 2.0, 0.0},
      {{10, 5}, {20, 5}, TRUE, 0.0, 5.0},
      {{20, 0}, {10, 10}, TRUE, -1.0, 20.0},
      {{7, 3}, {7, 90}, FALSE, 0.0, 0.0},  // vertical
      {{4, 4}, {4, 4}, FALSE, 0.0, 0.0},   // one point
  };
  for (const auto& c : casos) {
    double m = 99, b = 99;
    EXPECT_EQ(CObjetoGrafico::HacerRecta(c.a, c.b, &m, &b), c.ok);
    EXPECT_DOUBLE_EQ(m, c.m);
    EXPECT_DOUBLE_EQ(b, c.c);
  }
}

TEST(ProlongarSegmento, ToThePaneEdges) {
  const CRect r(0, 0, 200, 100);
  const struct {
    CPoint p1, p2;
    BOOL izq, der;
    BOOL ok;
    CPoint a, b;
  } casos[] = {
      // both off: the segment as it is
      {{50, 50}, {100, 40}, FALSE, FALSE, TRUE, {50, 50}, {100, 40}},
      // forward: the right end runs to the right edge
      {{50, 50}, {100, 40}, FALSE, TRUE, TRUE, {50, 50}, {200, 20}},
      // backward
      {{50, 50}, {100, 40}, TRUE, FALSE, TRUE, {0, 60}, {100, 40}},
      // both
      {{50, 50}, {100, 40}, TRUE, TRUE, TRUE, {0, 60}, {200, 20}},
      // forward with the second point left of the first: the first point's end runs right
      {{100, 40}, {50, 50}, FALSE, TRUE, TRUE, {200, 20}, {50, 50}},
      // vertical and one point are not prolonged
      {{60, 10}, {60, 90}, TRUE, TRUE, FALSE, {60, 10}, {60, 90}},
      {{60, 10}, {60, 10}, TRUE, TRUE, FALSE, {60, 10}, {60, 10}},
  };
  for (const auto& c : casos) {
    CPoint a, b;
    EXPECT_EQ(COGBasico::ProlongarSegmento(c.p1, c.p2, r, c.izq, c.der, &a, &b), c.ok);
    EXPECT_EQ(a, c.a) << c.p1.x << "," << c.p1.y << " " << c.izq << c.der;
    EXPECT_EQ(b, c.b);
  }
}

// Whether the band polygon of a segment holds a point (a polygon region of the window layer).
bool EnBanda(CPoint a, CPoint b, CPoint p) {
  CPoint poligono[4];
  COGBasico::PoligonoBanda(a, b, 3, poligono);
  CRgn rgn;
  rgn.CreatePolygonRgn(poligono, 4, WINDING);
  return rgn.PtInRegion(p) != FALSE;
}

TEST(PoligonoBanda, ThreePixelsEachSide) {
  // A flat segment: 3 pixels above and below.
  EXPECT_TRUE(EnBanda({10, 50}, {100, 50}, {50, 47}));
  EXPECT_TRUE(EnBanda({10, 50}, {100, 50}, {50, 53}));
  EXPECT_FALSE(EnBanda({10, 50}, {100, 50}, {50, 45}));
  EXPECT_FALSE(EnBanda({10, 50}, {100, 50}, {50, 55}));
  // A segment rising 10 pixels per pixel: 3 pixels to each side horizontally.
  // At y 80 the segment is at x 52.
  EXPECT_TRUE(EnBanda({50, 100}, {60, 0}, {49, 80}));
  EXPECT_TRUE(EnBanda({50, 100}, {60, 0}, {55, 80}));
  EXPECT_FALSE(EnBanda({50, 100}, {60, 0}, {47, 80}));
  EXPECT_FALSE(EnBanda({50, 100}, {60, 0}, {57, 80}));
  // Vertical: a band left and right, no division.
  EXPECT_TRUE(EnBanda({60, 10}, {60, 90}, {57, 50}));
  EXPECT_TRUE(EnBanda({60, 10}, {60, 90}, {63, 50}));
  EXPECT_FALSE(EnBanda({60, 10}, {60, 90}, {65, 50}));
  // One point: a square around it.
  EXPECT_TRUE(EnBanda({60, 60}, {60, 60}, {62, 58}));
  EXPECT_FALSE(EnBanda({60, 60}, {60, 60}, {66, 60}));
}

TEST(CPrintGDI, ScalesLengthsAndSizes) {
  CPrintGDI p(2.5, 4.0);
  CRect r(10, 10, 20, 30);
  p.RealToVirtual(&r, false);
  EXPECT_EQ(r, CRect(25, 40, 50, 120));
  // A size keeps at least a pixel.
  CPrintGDI pequeno(0.1, 0.1);
  CRect s(0, 0, 1, 1);
  pequeno.RealToVirtual(&s, true);
  EXPECT_EQ(s, CRect(0, 0, 1, 1));
  EXPECT_EQ(p.RealToVirtual(3), 12);
  EXPECT_EQ(p.RealToVirtual(-2), -8);  // a font height keeps its sign
  // Nonsense ratios are taken as 1.
  CPrintGDI malo(0.0, -3.0);
  EXPECT_EQ(malo.RealToVirtual(7), 7);
}

}  // namespace
