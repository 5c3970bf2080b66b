// The trackers: handles on the grid, hits by edge mask, moving and resizing with the minimum size
// and the limits, the panel setting 49, the bar tracker's visible handles.
#include "chartbase/trackerbasico.h"
#include "chartbase/tests/dobles.h"

#include <gtest/gtest.h>

namespace {

using orv::test::CDCGrabado;

// The eight box handles of the panels (corners kind 1, edges kind 2).
CArray<AFX_SELECCIONINFO> OchoHandles() {
  CArray<AFX_SELECCIONINFO> h;
  // Each tuple is column, row, kind and edge mask, where 1 is left, 2 right, 4 top and 8 bottom;
  // the top-left corner is 1 + 4 = 5. The tests rely on the order: 0, 2, 3 and 5 are corners, 1
  // top, 4 bottom, 6 left and 7 right.
  for (auto [c, f, k, m] : {std::tuple{0, 0, 1, 5}, {1, 0, 2, 4}, {2, 0, 2, 6}, {0, 2, 1, 9}, {1, 2, 2, 8},
                            {2, 2, 2, 10}, {0, 1, 2, 1}, {2, 1, 2, 2}})
    h.Add(AFX_SELECCIONINFO{c, f, k, m, 1, 1});
  return h;
}

CRect Rect(const CTrackerBasico& t) {
  CRect r;
  t.GetRectTracker(&r);
  return r;
}

TEST(TrackerBasico, HandlesStandOnTheGrid) {
  auto h = OchoHandles();
  CTrackerBasico t(&h, 2, 2);
  CRect r(100, 100, 200, 160);
  t.SetRectTracker(&r);
  EXPECT_EQ(t.GetRectHandle(0).CenterPoint(), CPoint(100, 100));
  // Column 1 of a grid of 2 is the middle: 100 + 100 * 1 / 2 = 150.
  EXPECT_EQ(t.GetRectHandle(1).CenterPoint(), CPoint(150, 100));
  EXPECT_EQ(t.GetRectHandle(5).CenterPoint(), CPoint(200, 160));
  EXPECT_EQ(t.GetRectHandle(6).CenterPoint(), CPoint(100, 130));
  EXPECT_EQ(t.BuscarHandlePorPunto(CPoint(201, 159)), 5);
  EXPECT_EQ(t.BuscarHandlePorPunto(CPoint(150, 130)), -1);
  EXPECT_EQ(t.EstaPuntoSobreTracker(CPoint(150, 130)), TRACKER_DENTRO);
  // This point is a pixel outside the box on the left, yet it answers as a handle, because handles
  // are looked up before the inside.
  EXPECT_EQ(t.EstaPuntoSobreTracker(CPoint(99, 101)), TRACKER_EN_HANDLE);
  EXPECT_EQ(t.EstaPuntoSobreTracker(CPoint(300, 300)), TRACKER_FUERA);
}

TEST(TrackerBasico, EachHandleMovesTheEdgesOfItsMask) {
  // Edge handles are released far off along the axis they do not control (y 500 for the left
  // edge), to show that this coordinate is ignored.
  const struct {
    int handle;
    CPoint hasta;
    CRect esperado;
  } casos[] = {
      {0, {90, 80}, {90, 80, 200, 160}},     // top-left corner
      {1, {170, 90}, {100, 90, 200, 160}},   // top edge: only the top
      {5, {230, 190}, {100, 100, 230, 190}}, // bottom-right corner
      {6, {80, 500}, {80, 100, 200, 160}},   // left edge: only the left
      {7, {260, 0}, {100, 100, 260, 160}},   // right edge
  };
  for (const auto& c : casos) {
    auto h = OchoHandles();
    CTrackerBasico t(&h, 2, 2);
    CRect r(100, 100, 200, 160);
    t.SetRectTracker(&r);
    t.SetSeleccionar(1, 0, nullptr);
    // Pressing on the exact centre makes the edge land on the release point: from (100, 100) to
    // (90, 80) shifts left by -10 and top by -20.
    const CPoint desde = t.GetRectHandle(c.handle).CenterPoint();
    ASSERT_EQ(t.OnLButtonDown(MK_LBUTTON, desde, nullptr, 0), 1);
    EXPECT_TRUE(t.CambiandoTamano());
    EXPECT_EQ(t.GetBordesActivos(), h[c.handle].nBordes);
    t.OnMouseMove(MK_LBUTTON, c.hasta, nullptr, 0);
    // While the button is down only the band changes; the tracker's own rectangle takes the result
    // on release.
    EXPECT_EQ(t.GetRectBanda(), c.esperado) << c.handle;
    ASSERT_EQ(t.OnLButtonUp(0, c.hasta, nullptr, 0), 1);
    EXPECT_EQ(Rect(t), c.esperado) << c.handle;
    EXPECT_FALSE(t.CambiandoTamano());
  }
}

TEST(TrackerBasico, MovingKeepsTheSizeAndTheLimits) {
  auto h = OchoHandles();
  CTrackerBasico t(&h, 2, 2);
  CRect r(100, 100, 200, 160);
  t.SetRectTracker(&r);
  t.SetSeleccionar(1, 0, nullptr);
  CRect limites(0, 0, 300, 200);
  t.ActivaLimites(&limites);
  ASSERT_EQ(t.OnLButtonDown(MK_LBUTTON, CPoint(150, 130), nullptr, 0), 1);
  EXPECT_TRUE(t.Moviendo());
  // The pointer travels (250, 170), which would give 350-450 by 270-330; the box goes back 150 and
  // 130 to fit 300 by 200.
  t.OnLButtonUp(0, CPoint(400, 300), nullptr, 0);  // pushed back inside
  EXPECT_EQ(Rect(t), CRect(200, 140, 300, 200));
  // A resize clips the moving edge at the limits.
  ASSERT_EQ(t.OnLButtonDown(MK_LBUTTON, t.GetRectHandle(0).CenterPoint(), nullptr, 0), 1);
  // The corner starts at (200, 140) and would reach (-50, -50); left and top stop at 0 while right
  // and bottom stay put.
  t.OnLButtonUp(0, CPoint(-50, -50), nullptr, 0);
  EXPECT_EQ(Rect(t), CRect(0, 0, 300, 200));
  // Without size permission a press on a handle moves.
  t.ActivaLimites(nullptr);
  t.SetPermisoTamano(FALSE);
  ASSERT_EQ(t.OnLButtonDown(MK_LBUTTON, t.GetRectHandle(5).CenterPoint(), nullptr, 0), 1);
  EXPECT_TRUE(t.Moviendo());
  t.OnLButtonUp(0, t.GetRectHandle(5).CenterPoint() + CPoint(10, 0), nullptr, 0);
  // The limits had to be lifted before this move, since a right edge at 310 would have been pushed
  // back to 300.
  EXPECT_EQ(Rect(t), CRect(10, 0, 310, 200));
  // Not selected: nothing is taken.
  t.SetSeleccionar(0, 0, nullptr);
  // The point lies inside the box, so only the missing selection can refuse it.
  EXPECT_EQ(t.OnLButtonDown(MK_LBUTTON, CPoint(150, 100), nullptr, 0), 0);
}

TEST(TrackerBasico, MinimumSizeKeepsTheBoxWhenAnEdgeCrossesItsPartner) {
  auto h = OchoHandles();
  CTrackerBasico t(&h, 2, 2);
  CRect r(100, 100, 200, 160);
  t.SetRectTracker(&r);
  t.SetSeleccionar(1, 0, nullptr);
  t.SetTamMin(CSize(120, 120));
  // Starts a resize with no press: the bottom-right corner (200, 160) stands in for the press
  // point, so the pointer at (150, 130) asks for 50 by 30 and the minimum widens it to 120 by 120.
  t.SetCambiandoTamano(1, BORDE_DERECHO | BORDE_INFERIOR);
  t.OnMouseMove(MK_LBUTTON, CPoint(150, 130), nullptr, 0);
  EXPECT_EQ(t.GetRectBanda(), CRect(100, 100, 220, 220));
  // Dragging the top-left corner past the bottom-right one: normalised and at least the minimum.
  t.OnLButtonUp(0, CPoint(150, 130), nullptr, 0);
  ASSERT_EQ(t.OnLButtonDown(MK_LBUTTON, t.GetRectHandle(0).CenterPoint(), nullptr, 0), 1);
  // Left and top go to 400 while right and bottom stay at 220; once the sides are swapped the box
  // is 220-400 each way, which is 180 and above the minimum.
  t.OnLButtonUp(0, CPoint(400, 400), nullptr, 0);
  const CRect n = Rect(t);
  EXPECT_LE(n.left, n.right);
  EXPECT_GE(n.Width(), 120);
  EXPECT_GE(n.Height(), 120);
}

TEST(TrackerBasico, PanelSettingKeepsHandlesAndBandOffTheChildWindow) {
  auto h = OchoHandles();
  CTrackerBasico t(&h, 2, 2);
  // The type is read each time a handle is placed or a band drawn, so it must be set before the
  // positions are asked for.
  t.SetTipoObject(TRACKER_PANEL_RECTANGULAR);
  CRect r(100, 100, 200, 160);
  t.SetRectTracker(&r);
  t.SetSeleccionar(1, 0, nullptr);
  for (int i = 0; i < t.GetNumHandles(); ++i) {
    CRect dentro;
    const CRect handle = t.GetRectHandle(i);
    EXPECT_FALSE(dentro.IntersectRect(&handle, &r)) << "handle " << i << " lies on the child window";
  }
  CDCGrabado dc(400, 400);
  t.DrawRectTracker(dc.get());
  t.DibujarBanda(dc.get(), r);
  const auto ops = dc.grabador.Ops();
  ASSERT_FALSE(ops.empty());
  EXPECT_EQ(ops.back().name, "Rectangle");
  EXPECT_EQ(ops.back().rop2, R2_NOTXORPEN);
  // The band grows to 99-201 by 99-161, and Rectangle is given one more on the right and bottom
  // because it leaves those out.
  EXPECT_EQ(ops.back().args, (std::vector<int>{99, 99, 202, 162}));  // one pixel around it
}

TEST(TrackerBasico, RubberBandIsErasedByDrawingItAgain) {
  auto h = OchoHandles();
  CTrackerBasico t(&h, 2, 2);
  CRect r(50, 50, 150, 120);
  t.SetRectTracker(&r);
  t.SetSeleccionar(1, 0, nullptr);
  CDCGrabado dc(300, 300);
  // The press draws the band, each move draws the old one and then the new, and the release draws
  // the last again. Every shape is drawn twice, so the sampled pixels must be white as at the
  // start.
  t.OnLButtonDown(MK_LBUTTON, CPoint(100, 80), dc.get(), 0);
  t.OnMouseMove(MK_LBUTTON, CPoint(110, 90), dc.get(), 0);
  t.OnMouseMove(MK_LBUTTON, CPoint(130, 95), dc.get(), 0);
  t.OnLButtonUp(0, CPoint(130, 95), dc.get(), 0);
  for (int y = 0; y < 300; y += 7)
    for (int x = 0; x < 300; x += 3) ASSERT_EQ(dc->GetPixel(x, y), 0xFFFFFFu) << x << "," << y;
  EXPECT_EQ(Rect(t), CRect(80, 65, 180, 135));
}

TEST(TrackerBarra, OnlyTheVisibleHandlesAreDrawnAndHit) {
  orv::test::CEscalaLineal escala;
  CArray<AFX_SELECCIONINFOBARRA> h;
  // Handle i stands at position 10 * i with value 20 + i, so the index found by a hit tells its
  // position.
  for (int i = 0; i < 10; ++i) h.Add(AFX_SELECCIONINFOBARRA{i * 10, 20.0 + i, 4, 12, 1, 1});
  CTrackerBarra t(&escala, &h);
  t.SetInicioFinal(20, 60);
  t.SetSeleccionar(1, 0, nullptr);
  CDCGrabado dc(800, 600);
  t.DrawRectTracker(dc.get());
  EXPECT_EQ(dc.grabador.Ops().size(), 5u);  // positions 20, 30, 40, 50, 60
  // Position 30 is offset 10 from the first visible one: x 105, value 23 at y 270.
  EXPECT_EQ(t.BuscarHandlePorPunto(CPoint(105, 270)), 3);
  EXPECT_EQ(t.OnLButtonDown(MK_LBUTTON, CPoint(105, 270), nullptr, 0), 1);
  // The release is taken because a handle was held; nothing moves in between.
  EXPECT_EQ(t.OnLButtonUp(0, CPoint(105, 270), nullptr, 0), 1);
  EXPECT_EQ(t.BuscarHandlePorPunto(CPoint(5, 300)), -1);  // position 0 is out of view
  EXPECT_EQ(t.OnLButtonDown(MK_LBUTTON, CPoint(5, 300), nullptr, 0), 0);
}

}  // namespace
