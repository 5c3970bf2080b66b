// Shapes and markers: their figures and hit regions on a fixed pane (a geometry table per class),
// and the ones that need the chart's real engine: the zoom box, the triangle placed a click per
// corner, and markers spanning a pane after it is resized.
#include "figures2/ogformas.h"
#include "figures2/ogmedicion.h"

#include "chartbase/objectgdi.h"
#include "chartbase/registroclases.h"
#include "chartbase/tests/dobles.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
#include "chartengine/admgrafico.h"
#include "chartstandins/objetossustitutos.h"
#include "chartstandins/vistagrafico.h"
#include "figures2/registrofigures2.h"
#include "testsupport/app_folders.h"
#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/winuser.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CDCGrabado;
using orv::test::CEscalaLineal;
using orv::test::CVentanaFalsa;

// The figure ops a DC recorded: "Name a b c ...".
std::vector<std::string> Figuras(const orv::DrawRecorder& grabador) {
  std::vector<std::string> r;
  for (const orv::DrawOp& op : grabador.Ops()) {
    // Every other recorded operation is dropped, so the expected strings depend on geometry alone
    // and not on whatever else a figure sends to the DC.
    if (op.name != "Arc" && op.name != "Ellipse" && op.name != "Rectangle" && op.name != "Polygon" &&
        op.name != "MoveTo" && op.name != "LineTo")
      continue;
    std::string t = op.name;
    for (int v : op.args) t += " " + std::to_string(v);
    r.push_back(t);
  }
  return r;
}

// Fixture for figures tested without a real chart: fake manager, fake window and linear scale. The
// figures receive raw pointers to these members, so they must die first; as locals of a test body
// they do.
class FormasTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(orv::EnsureQtApp()); }
  FormasTest() : ventana(&adm) {
    ventana.rect = CRect(0, 0, 800, 500);
    ventana.pEscala = &escala;
  }
  template <class T>
  std::unique_ptr<T> Crear() {
    auto o = std::make_unique<T>(nullptr, &ventana, &adm, nullptr, nullptr, &escala, 0);
    // A figure here is given its points directly, with no mouse placement, so the being-drawn
    // state is switched off by hand.
    o->SetDibujando(FALSE);
    return o;
  }
  CAdmGraficoFalso adm;
  CVentanaFalsa ventana;
  CEscalaLineal escala;
};

// The larger of the two extents becomes the side, and the direction of the drag is kept. A drag of
// 100 x 40 from (100,100) gives a box ending at (200,200). Dragged left and up from (300,300), the
// same extents end at (200,200), with left greater than right.
TEST_F(FormasTest, ACircleTakesTheLargerExtentFromTheFirstPoint) {
  struct Caso {
    CPoint p1, p2;
    CRect caja;
  };
  const Caso casos[] = {
      {{100, 100}, {200, 140}, {100, 100, 200, 200}},  // 100 x 40 dragged right and down
      {{100, 100}, {140, 200}, {100, 100, 200, 200}},  // 40 x 100
      {{300, 300}, {200, 260}, {300, 300, 200, 200}},  // dragged left and up: grows toward p2
      {{100, 100}, {150, 150}, {100, 100, 150, 150}},  // already square
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(COGCircle::Caja(c.p1, c.p2), c.caja) << c.p1.x << "," << c.p1.y;
    auto o = Crear<COGCircle>();
    CDCGrabado dc(800, 500);
    o->Dibujar(dc.get(), c.p1, c.p2);
    ASSERT_EQ(Figuras(dc.grabador).size(), 1u);
    EXPECT_EQ(dc.grabador.Ops().back().name, "Ellipse");
    // The region is built while drawing: the disc, not the corners of its square.
    const CRect n(std::min(c.caja.left, c.caja.right), std::min(c.caja.top, c.caja.bottom),
                  std::max(c.caja.left, c.caja.right), std::max(c.caja.top, c.caja.bottom));
    EXPECT_TRUE(o->PtInObject(n.CenterPoint()));
    // Needs the normalised box: on a reversed one, left + 2 would fall outside the square and the
    // check would pass for the wrong reason. For the 100-pixel square, (102,102) is about 68 from
    // the centre (150,150), beyond the radius of 50.
    EXPECT_FALSE(o->PtInObject(CPoint(n.left + 2, n.top + 2)));
  }
}

TEST_F(FormasTest, ARhombusIsTheSameDraggedEitherWay) {
  auto a = Crear<COGRombo>();
  auto b = Crear<COGRombo>();
  CDCGrabado dc1(800, 500), dc2(800, 500);
  a->Dibujar(dc1.get(), CPoint(100, 50), CPoint(301, 151));
  b->Dibujar(dc2.get(), CPoint(301, 151), CPoint(100, 50));
  // The vertices run top, right, bottom, left. The coordinates have odd sums so that rounding
  // shows: (100 + 301) / 2 gives 200 and (50 + 151) / 2 gives 100. A midpoint that rounded
  // according to the drag direction would make the two drawings differ.
  EXPECT_EQ(Figuras(dc1.grabador), (std::vector<std::string>{"Polygon 200 50 301 100 200 151 100 100"}));
  EXPECT_EQ(Figuras(dc1.grabador), Figuras(dc2.grabador));
  b->CrearRegion(CPoint(301, 151), CPoint(100, 50));
  EXPECT_TRUE(b->PtInObject(CPoint(200, 100)));
  EXPECT_FALSE(b->PtInObject(CPoint(105, 55)));  // the box's corner lies outside the rhombus
}

TEST_F(FormasTest, ARectangleIsDrawnOnePixelWiderThanItsRegion) {
  auto o = Crear<COGRectangulo>();
  CDCGrabado dc(800, 500);
  o->Dibujar(dc.get(), CPoint(100, 50), CPoint(200, 150));
  // Only the right edge gains a pixel, 200 becoming 201; the bottom stays at 150. The region keeps
  // the right edge at 200 and excludes it, hence the hit at x = 199 and the miss at x = 200 below.
  EXPECT_EQ(Figuras(dc.grabador), (std::vector<std::string>{"Rectangle 100 50 201 150"}));
  o->CrearRegion(CPoint(100, 50), CPoint(200, 150));
  EXPECT_TRUE(o->PtInObject(CPoint(199, 100)));
  EXPECT_FALSE(o->PtInObject(CPoint(200, 100)));
  // The ellipse's region is the ellipse.
  auto e = Crear<COGElipse>();
  e->CrearRegion(CPoint(100, 50), CPoint(200, 150));
  EXPECT_TRUE(e->PtInObject(CPoint(150, 100)));
  // Inside the bounding box but outside the curve: the point is 48 pixels from the centre
  // (150,100) on both axes, about 68 in all, against a radius of 50.
  EXPECT_FALSE(e->PtInObject(CPoint(102, 52)));
}

// The full ellipse's box is centred on (x1, y2), with the two extents as radii. For (100,200) to
// (200,100) the centre is (100,100) and both radii are 100, giving the box 0 0 200 200. Start and
// end swap with the quadrant because the arc runs counterclockwise: in the wrong order it would
// cover the other three quarters.
TEST_F(FormasTest, AnArcDrawsTheQuarterBetweenItsPoints) {
  struct Caso {
    CPoint p1, p2;
    std::string arco;  // empty: nothing drawn
  };
  // Centre (x1, y2); counterclockwise from the start to the end.
  const Caso casos[] = {
      {{100, 200}, {200, 100}, "Arc 0 0 200 200 100 200 200 100"},      // p2 right, above: from p1
      {{100, 100}, {200, 200}, "Arc 0 100 200 300 200 200 100 100"},    // p2 right, below: from p2
      {{200, 100}, {100, 200}, "Arc 100 100 300 300 200 100 100 200"},  // p2 left, below: from p1
      {{200, 200}, {100, 100}, "Arc 100 0 300 200 100 100 200 200"},    // p2 left, above: from p2
      {{100, 100}, {200, 100}, ""},                                     // one row
      {{100, 100}, {100, 200}, ""},                                     // one column
  };
  for (const Caso& c : casos) {
    auto o = Crear<COGArco>();
    CDCGrabado dc(800, 500);
    o->Dibujar(dc.get(), c.p1, c.p2);
    // Called for the degenerate cases too: points sharing a row or a column must leave a region
    // that cannot be hit, as well as draw nothing.
    o->CrearRegion(c.p1, c.p2);
    const auto f = Figuras(dc.grabador);
    if (c.arco.empty()) {
      EXPECT_TRUE(f.empty());
      // Cannot be hit anywhere along it.
      for (int t = 0; t <= 10; ++t)
        EXPECT_FALSE(o->PtInObject(CPoint(c.p1.x + (c.p2.x - c.p1.x) * t / 10, c.p1.y + (c.p2.y - c.p1.y) * t / 10)));
    } else {
      EXPECT_EQ(f, (std::vector<std::string>{c.arco}));
    }
  }
  // The ring's hit region: on the curve yes, the centre and the far corner of the box no.
  auto o = Crear<COGArco>();
  // The region is a band around the curve of radius 100 centred on (100,100). The hits lie 99 to
  // just over 100 from the centre; (195,195) is about 134 away, although still inside the box of
  // the quarter.
  o->CrearRegion(CPoint(100, 200), CPoint(200, 100));
  EXPECT_TRUE(o->PtInObject(CPoint(100, 199)));
  EXPECT_TRUE(o->PtInObject(CPoint(199, 100)));
  EXPECT_TRUE(o->PtInObject(CPoint(171, 171)));  // 45 degrees: the centre (100, 100) plus 70.7 each way
  EXPECT_FALSE(o->PtInObject(CPoint(100, 100)));
  EXPECT_FALSE(o->PtInObject(CPoint(195, 195)));
}

// The given point is the arrow's tip. At screen scale the head reaches 7 pixels to either side and
// 9 back, and the shaft is 2 to either side and ends 15 back. The second argument chooses the
// direction: false points down, with the body above the tip, and true mirrors the y offsets.
TEST_F(FormasTest, ArrowPolygonsAtScreenAndPrinterScale) {
  CPoint p[7];
  PoligonoFlecha(CPoint(100, 100), false, nullptr, p);
  EXPECT_EQ(std::vector<CPoint>(p, p + 7), (std::vector<CPoint>{{100, 100}, {93, 91}, {98, 91}, {98, 85}, {102, 85},
                                                                 {102, 91}, {107, 91}}));
  PoligonoFlecha(CPoint(100, 100), true, nullptr, p);
  EXPECT_EQ(std::vector<CPoint>(p, p + 7), (std::vector<CPoint>{{100, 100}, {93, 109}, {98, 109}, {98, 115}, {102, 115},
                                                                 {102, 109}, {107, 109}}));
  // A printer page three times the screen across and twice down.
  const CPrintGDI impresion(3.0, 2.0);
  // The offsets are scaled per axis, while the tip stays where it was given. Across, 7 and 2
  // become 21 and 6; down, 9 and 15 become 18 and 30, so the head's left corner is (1000 - 21,
  // 1000 - 18) = (979,982).
  PoligonoFlecha(CPoint(1000, 1000), false, &impresion, p);
  EXPECT_EQ(std::vector<CPoint>(p, p + 7), (std::vector<CPoint>{{1000, 1000}, {979, 982}, {994, 982}, {994, 970},
                                                                 {1006, 970}, {1006, 982}, {1021, 982}}));
  // The region is the screen polygon; the tracker the head's left part; arrows never resize.
  auto abajo = Crear<COGArrowDown>();
  CPoint punto[1] = {CPoint(100, 100)};
  abajo->CrearRegion(punto);
  // Three points on the arrow's axis: y = 95 is in the head, 87 is in the shaft (85 to 91), and
  // 105 is past the tip.
  EXPECT_TRUE(abajo->PtInObject(CPoint(100, 95)));
  EXPECT_TRUE(abajo->PtInObject(CPoint(100, 87)));
  EXPECT_FALSE(abajo->PtInObject(CPoint(100, 105)));
  // From the head's outer corner at x = 93 to the shaft's left side at 98, and from the head's
  // base at 91 to the tip at 100. The up arrow's rectangle is the same one mirrored below the tip.
  EXPECT_EQ(abajo->RectTracker(CPoint(100, 100)), CRect(93, 91, 98, 100));
  auto arriba = Crear<COGArrowUp>();
  EXPECT_EQ(arriba->RectTracker(CPoint(100, 100)), CRect(93, 100, 98, 109));
}

TEST_F(FormasTest, CrosshairAndVerticalLineSpanThePaneAfterAResize) {
  auto cruz = Crear<COGCruz>();
  auto vertical = Crear<COGLineaVertical>();
  CPoint p[1] = {CPoint(300, 200)};
  for (const CRect& r : {CRect(0, 0, 800, 500), CRect(0, 0, 1200, 700)}) {
    // The pane changes after both figures exist, so they must read its size when they draw and
    // when they build their regions; a size kept from construction or from the first pass would
    // fail the second.
    ventana.rect = r;
    CDCGrabado dc(1200, 700);
    cruz->Dibujar(dc.get(), p);
    vertical->Dibujar(dc.get(), p);
    cruz->CrearRegion(p);
    vertical->CrearRegion(p);
    EXPECT_EQ(Figuras(dc.grabador),
              (std::vector<std::string>{"MoveTo " + std::to_string(r.right) + " 200", "LineTo 0 200", "MoveTo 300 0",
                                        "LineTo 300 " + std::to_string(r.bottom), "MoveTo 300 0",
                                        "LineTo 300 " + std::to_string(r.bottom)}));
    // The lines can be hit a little off their pixels: 2 away counts, while 4 away from the
    // vertical line does not. Testing 2 pixels short of the right and bottom edges shows that the
    // region reaches the new size.
    EXPECT_TRUE(cruz->PtInObject(CPoint(r.right - 2, 202)));
    EXPECT_TRUE(cruz->PtInObject(CPoint(302, r.bottom - 2)));
    EXPECT_FALSE(cruz->PtInObject(CPoint(310, 210)));
    EXPECT_TRUE(vertical->PtInObject(CPoint(298, r.bottom - 2)));
    EXPECT_FALSE(vertical->PtInObject(CPoint(304, 100)));
  }
}

// ---- on the chart's engine ------------------------------------------------------------------------------

class FormasEnGraficoTest : public orv::test::AppFolders {
protected:
  // The classes are registered before the chart is created, the substitutes first and the figures
  // of this library after them. One paint is done before a test reads the pane's rectangle or the
  // axis.
  void SetUp() override {
    AppFolders::SetUp();
    ASSERT_TRUE(orv::EnsureQtApp());
    RegistrarObjetosSustitutos();
    orv::RegistrarObjetos_figures2();
    vista = new CVistaGraficoSimple;
    grafico = std::make_unique<CGraficoEnMarco>(vista);
    ASSERT_TRUE(grafico->Creado());
    motor = grafico->motor.get();
    motor->RePintar(dcPantalla.get());
  }
  void TearDown() override {
    // Destroys the chart before the base class tears down, the reverse of the set-up. Left to the
    // member's destructor, it would outlive that call. The raw pointers vista and motor must not
    // be used after this.
    grafico.reset();
    AppFolders::TearDown();
  }
  // A press and release at one point with no move between them. The release carries no MK_LBUTTON,
  // since the button is already up.
  void Clic(CPoint p) {
    motor->OnLButtonDown(MK_LBUTTON, p);
    motor->OnLButtonUp(0, p);
  }
  CVistaGraficoSimple* vista = nullptr;
  std::unique_ptr<CGraficoEnMarco> grafico;
  CAdministradorGrafico* motor = nullptr;
  CDCGrabado dcPantalla{800, 600};
};

TEST_F(FormasEnGraficoTest, EachToolCodeMakesItsClassAndTheCircleHasItsType) {
  // Pairs of toolbar code and object type. The tests below pass these codes to SetHerrDibActiva,
  // so a changed code breaks them as well.
  const std::pair<int, int> herramientas[] = {{1, OG_ZOOM},         {12, OG_RECTANGULO},     {13, OG_ELIPSE},
                                               {15, OG_ARCO},        {16, OG_ROMBO},          {22, OG_TRIANGULO},
                                               {25, OG_CRUZ},        {26, OG_LINEA_VERTICAL}, {30, OG_FLECHA_ARRIBA},
                                               {31, OG_FLECHA_ABAJO}};
  for (const auto& [herramienta, tipo] : herramientas)
    EXPECT_EQ(CRegistroObjetos::Instancia().GetTipoHerramienta(herramienta), tipo) << herramienta;
  EXPECT_TRUE(CRegistroObjetos::Instancia().EsRegistrado(OG_CIRCULO));
  // The circle has no entry in the table above, so its type is checked directly: registered, and
  // by its own class instead of a substitute.
  EXPECT_FALSE(CRegistroObjetos::Instancia().EsSustituto(OG_CIRCULO));
}

TEST_F(FormasEnGraficoTest, TheZoomBoxZoomsToTheBarsUnderItsCornersAndRemovesItself) {
  CVentanaGrafico* v = motor->GetVentana(0);
  const CRect d = v->GetRectDibujo();
  const std::size_t antes = v->GetObjetos().size();
  const CPoint a(d.left + 200, d.top + 50), b(d.left + 500, d.top + 250);
  // Read before the drag, because the zoom changes the axis and the same x would then name another
  // bar.
  const long primera = motor->GetEje().BarraDeX(a.x), ultima = motor->GetEje().BarraDeX(b.x);
  ASSERT_GT(ultima - primera, 10);
  motor->SetHerrDibActiva(1, 0);
  motor->OnLButtonDown(MK_LBUTTON, a);
  motor->OnMouseMove(MK_LBUTTON, CPoint(d.left + 350, d.top + 150));
  motor->OnMouseMove(MK_LBUTTON, b);
  motor->OnLButtonUp(0, b);
  // The box must leave no trace: the same object count, no active tool and no selection, as a
  // pointer left to the removed box would dangle.
  EXPECT_EQ(v->GetObjetos().size(), antes);
  EXPECT_EQ(motor->GetHerrDibActiva(), 0);
  EXPECT_EQ(motor->GetObjetoSeleccionado(), nullptr);
  EXPECT_EQ(motor->GetEje().GetPrimeraBarra(), primera);
  EXPECT_EQ(motor->GetDesplazamientoBarras(), primera);
  // The first bar must match exactly, but the last may be one beyond the bar under the corner.
  EXPECT_GE(motor->GetEje().GetUltimaBarra(), ultima);
  EXPECT_LE(motor->GetEje().GetUltimaBarra(), ultima + 1);
}

TEST_F(FormasEnGraficoTest, AClickWithTheZoomToolZoomsNothingAndLeavesNothing) {
  CVentanaGrafico* v = motor->GetVentana(0);
  const CRect d = v->GetRectDibujo();
  const std::size_t antes = v->GetObjetos().size();
  // The visible range is saved first: a box with no width must leave both ends of the axis as they
  // were.
  const long primera = motor->GetEje().GetPrimeraBarra(), ultima = motor->GetEje().GetUltimaBarra();
  motor->SetHerrDibActiva(1, 0);
  Clic(CPoint(d.left + 300, d.top + 100));
  EXPECT_EQ(v->GetObjetos().size(), antes);
  EXPECT_EQ(motor->GetHerrDibActiva(), 0);
  EXPECT_EQ(motor->GetEje().GetPrimeraBarra(), primera);
  EXPECT_EQ(motor->GetEje().GetUltimaBarra(), ultima);
}

TEST_F(FormasEnGraficoTest, ATrianglePlacedByThreeClicksHasAHandlePerCornerOnTheBarGrid) {
  CVentanaGrafico* v = motor->GetVentana(0);
  const CRect d = v->GetRectDibujo();
  const CPoint p0(d.left + 100, d.top + 200), p1(d.left + 250, d.top + 60), p2(d.left + 400, d.top + 180);
  motor->SetHerrDibActiva(22, 0);
  Clic(p0);
  // Moves between clicks carry no button flag, since the triangle is placed by separate clicks and
  // not by a drag.
  motor->OnMouseMove(0, p1);
  Clic(p1);
  motor->OnMouseMove(0, p2);
  Clic(p2);
  auto* t = dynamic_cast<COGTriangulo*>(motor->GetObjetoSeleccionado());
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(motor->GetHerrDibActiva(), 0);
  motor->RePintar(dcPantalla.get());
  CTrackerBasico* tracker = t->GetTracker();
  ASSERT_NE(tracker, nullptr);
  ASSERT_EQ(tracker->GetNumHandles(), 3);
  CControlEscalaAbstract* e = v->GetEscala();
  CArray<CPoint> puntos;
  t->GetPuntosCart(puntos, 0);
  ASSERT_EQ(puntos.GetSize(), 3);
  // Handles are measured from the top left of the three corners, in bars across and pixels down.
  // With corners at rows 200, 60 and 180, nFila is 140, 0 and 120.
  const long barraMin = e->GetBarraDeX(std::min({puntos[0].x, puntos[1].x, puntos[2].x}));
  const int yMin = std::min({puntos[0].y, puntos[1].y, puntos[2].y});
  for (int i = 0; i < 3; ++i) {
    const AFX_SELECCIONINFO h = tracker->GetHandleInfo(i);
    EXPECT_EQ(h.nColumna, e->GetBarraDeX(puntos[i].x) - barraMin) << i;
    EXPECT_EQ(h.nFila, puntos[i].y - yMin) << i;
  }
  // The inside of the triangle hits it; a point beside it does not.
  EXPECT_TRUE(t->PtInObject(CPoint((p0.x + p1.x + p2.x) / 3, (p0.y + p1.y + p2.y) / 3)));
  // This point is inside the triangle's bounding box but above its left side, so a hit test by box
  // alone would fail here.
  EXPECT_FALSE(t->PtInObject(CPoint(d.left + 110, d.top + 70)));
}

TEST_F(FormasEnGraficoTest, RulersDrawnOnTheChartStayStraightWhilePlacedAndResized) {
  CVentanaGrafico* v = motor->GetVentana(0);
  const CRect d = v->GetRectDibujo();
  const CPoint a(d.left + 200, d.top + 150), b(d.left + 420, d.top + 230);
  // The drag ends 80 pixels lower than it began, so equal rows afterwards show that the ruler
  // holds its second point to the first one's row.
  motor->SetHerrDibActiva(35, 0);
  motor->OnLButtonDown(MK_LBUTTON, a);
  motor->OnMouseMove(MK_LBUTTON, CPoint(d.left + 300, d.top + 200));
  motor->OnMouseMove(MK_LBUTTON, b);
  motor->OnLButtonUp(0, b);
  auto* h = dynamic_cast<COGMetroHorizontal*>(motor->GetObjetoSeleccionado());
  ASSERT_NE(h, nullptr);
  motor->RePintar(dcPantalla.get());
  EXPECT_EQ(h->GetPuntoCart(1).y, h->GetPuntoCart(0).y);
  // Its second handle dragged down and right: it stays on the first point's row.
  const CPoint fin = h->GetPuntoCart(1);
  motor->OnLButtonDown(MK_LBUTTON, fin);
  motor->OnMouseMove(MK_LBUTTON, fin + CPoint(40, 60));
  motor->OnLButtonUp(0, fin + CPoint(40, 60));
  motor->RePintar(dcPantalla.get());
  EXPECT_EQ(h->GetPuntoCart(1).y, h->GetPuntoCart(0).y);
  // The handle moved 40 pixels right; asking for more than 20 leaves room for the point to land on
  // a nearby bar.
  EXPECT_GT(h->GetPuntoCart(1).x, fin.x + 20);

  // With nothing selected, the object read after the next drag is the one that drag created.
  motor->SeleccionarObjeto(nullptr);
  motor->SetHerrDibActiva(36, 0);
  const CPoint c(d.left + 600, d.top + 100), e(d.left + 650, d.top + 300);
  motor->OnLButtonDown(MK_LBUTTON, c);
  motor->OnMouseMove(MK_LBUTTON, e);
  motor->OnLButtonUp(0, e);
  auto* vr = dynamic_cast<COGMetroVertical*>(motor->GetObjetoSeleccionado());
  ASSERT_NE(vr, nullptr);
  motor->RePintar(dcPantalla.get());
  EXPECT_EQ(vr->GetPuntoCart(1).x, vr->GetPuntoCart(0).x);
  // The column is locked to the first point, 50 pixels left of the release, while the row follows
  // the mouse to within a pixel.
  EXPECT_NEAR(vr->GetPuntoCart(1).y, e.y, 1);

  // The support line: one click, at the price under it.
  motor->SeleccionarObjeto(nullptr);
  motor->SetHerrDibActiva(24, 0);
  const CPoint s(d.left + 500, d.top + 260);
  Clic(s);
  auto* soporte = dynamic_cast<COGLineaSoporte*>(motor->GetObjetoSeleccionado());
  ASSERT_NE(soporte, nullptr);
  EXPECT_EQ(motor->GetHerrDibActiva(), 0);
  // Compared as prices and not as rows, so the tolerance can be tiny: the line must store the
  // scale's value for the clicked y.
  EXPECT_NEAR(soporte->ObtenerValorPrecio(0), v->GetEscala()->GetPrecioDeY(s.y), 1e-9);
}

}  // namespace
