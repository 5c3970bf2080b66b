// The trend line and the regression line: construction, prolongations, hit regions, property
// pages, the fit over the marked bars, the stored price field, and the crossing alerts.
#include "fixture_linea.h"

#include "base/archive.h"
#include "base/file.h"
#include "chartbase/registroclases.h"
#include "chartengine/admgrafico.h"
#include "chartengine/ventanagrafico.h"
#include "chartbase/tiposobjeto.h"
#include "chartstandins/objetossustitutos.h"
#include "figures1/oglinea.h"
#include "figures1/ogrectaregresion.h"
#include "testsupport/archivo_bytes.h"
#include "ui/core/qtapp.h"
#include "utilkit/cmdgenerator.h"

namespace lineatest {
namespace {

// A trend line that shows the corners of its hit region.
class CLineaVista : public COGLinea {
public:
  using COGLinea::COGLinea;
  // Copies the four corners, so a result taken earlier can be compared after the region has been
  // built again.
  std::vector<CPoint> Region() const { return {m_ptRegion, m_ptRegion + 4}; }
  BOOL EnRegion(CPoint p) { return m_Region.PtInRegion(p); }
};

TEST_F(LineaTest, ATrendLineStartsBlueWithoutProlongationsOrAlertsAndAHandleOnEachPoint) {
  auto linea = Crear<COGLinea>();
  // A COLORREF holds blue in its high byte, so 0xFF0000 is pure blue.
  EXPECT_EQ(linea->GetColor(), 0xFF0000u);
  EXPECT_FALSE(linea->GetProlongarDerecha());
  EXPECT_FALSE(linea->GetProlongarIzquierda());
  EXPECT_FALSE(linea->m_bAlertasActivas);
  EXPECT_FALSE(linea->m_bAvisarSube);
  EXPECT_FALSE(linea->m_bAvisarBaja);
  // An id of -1 means that no alert is registered for that direction.
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_SUBE), -1);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_BAJA), -1);
  // TieneAlertas gives 1 here although nothing is switched on or registered, so it cannot be used
  // to ask whether an alert is active.
  EXPECT_EQ(linea->TieneAlertas(), 1);
  CTrackerBasico* tracker = linea->GetTracker();
  ASSERT_NE(tracker, nullptr);
  ASSERT_EQ(tracker->GetNumHandles(), 2);
  EXPECT_EQ(tracker->GetHandleInfo(0), (AFX_SELECCIONINFO{0, 0, 1, 5, 1, 1}));
  EXPECT_EQ(tracker->GetHandleInfo(1), (AFX_SELECCIONINFO{2, 2, 2, 10, 1, 1}));
}

// A prolonged end moves to x = 0 or to x = 800, the pane's width, and its y follows from the
// slope: -0.5 * 800 + 350 = -50. The y is not cut at the pane's top. A vertical line has no slope
// to follow, so its ends stay where they are.
TEST_F(LineaTest, ProlongationsReachThePaneEdgesAlongTheSlope) {
  const struct {
    const char* caso;
    // Back means towards smaller x and forward towards larger x, whichever point was given first.
    // With the first point on the right, the forward end still replaces the right one, and the
    // trace starts at the left.
    BOOL atras, adelante;
    CPoint p1, p2;
    std::vector<std::string> trazos;
  } casos[] = {
      {"none", FALSE, FALSE, {100, 300}, {200, 250}, {"MoveTo 100 300", "LineTo 200 250"}},
      // y = -0.5 x + 350 through both cases below.
      {"forward, second point left of the first", FALSE, TRUE, {200, 250}, {100, 300}, {"MoveTo 100 300", "LineTo 800 -50"}},
      {"backward, second point left of the first", TRUE, FALSE, {200, 250}, {100, 300}, {"MoveTo 0 350", "LineTo 200 250"}},
      {"both", TRUE, TRUE, {100, 300}, {200, 250}, {"MoveTo 0 350", "LineTo 800 -50"}},
      {"vertical, both on: not prolonged", TRUE, TRUE, {300, 100}, {300, 400}, {"MoveTo 300 100", "LineTo 300 400"}},
  };
  for (const auto& c : casos) {
    auto linea = Crear<COGLinea>();
    linea->SetProlongarIzquierda(c.atras);
    linea->SetProlongarDerecha(c.adelante);
    CDCGrabado dc(800, 500);
    linea->Dibujar(dc.get(), c.p1, c.p2);
    EXPECT_EQ(Trazos(dc.grabador), c.trazos) << c.caso;
  }
}

// R2_NOTXORPEN makes a second drawing of the same line undo the first, which is how a rubber band
// is wiped while dragging. The mode has to be put back afterwards, or later drawing on the same DC
// would invert as well.
TEST_F(LineaTest, TheRubberBandIsDrawnInvertingAndTheDCKeepsItsMode) {
  auto linea = Crear<COGLinea>();
  CDCGrabado dc(800, 500);
  const int antes = dc->GetROP2();
  linea->DibujarXOR(dc.get(), CPoint(10, 10), CPoint(90, 60));
  const auto ops = dc.grabador.Ops();
  ASSERT_FALSE(ops.empty());
  for (const orv::DrawOp& op : ops) EXPECT_EQ(op.rop2, R2_NOTXORPEN) << op.name;
  EXPECT_EQ(Trazos(dc.grabador), (std::vector<std::string>{"MoveTo 10 10", "LineTo 90 60"}));
  EXPECT_EQ(dc->GetROP2(), antes);
}

// The band runs from 3 pixels before the line to 4 after it: at y = 300 the corners are 297 and
// 304. A GDI region leaves out its lower and right edges, so three pixels on either side are hit.
// Steep lines are widened in x instead, because a band widened in y would become very thin across
// them.
TEST_F(LineaTest, TheRegionIsABandOfThreePixelsAcrossOrBesideTheLineBySlope) {
  const struct {
    const char* caso;
    BOOL ambas;
    CPoint p1, p2;
    // The first corner lies on the upper or left side at the first point, and the others follow
    // around the outline. The order matters, since the vectors are compared element by element.
    std::vector<CPoint> esquinas;
    CPoint dentro, fuera;
  } casos[] = {
      {"flat: above and below", FALSE, {100, 300}, {300, 250}, {{100, 297}, {300, 247}, {300, 254}, {100, 304}},
       {200, 275}, {200, 285}},
      {"ten pixels down per pixel: left and right", FALSE, {100, 100}, {110, 200}, {{97, 100}, {104, 100}, {114, 200}, {107, 200}},
       {104, 150}, {110, 150}},
      {"vertical: left and right, not prolonged", TRUE, {300, 100}, {300, 400}, {{297, 100}, {304, 100}, {304, 400}, {297, 400}},
       {302, 250}, {300, 420}},
      // Prolonged both ways: the band follows the line to the pane's edges (cut where it leaves the
      // pane, 4 pixels beyond its top).
      {"prolonged", TRUE, {100, 300}, {200, 250}, {{0, 347}, {708, -7}, {708, 0}, {0, 354}}, {10, 345}, {300, 195}},
  };
  // For the prolonged case the line is y = -0.5 x + 350. It reaches y = -4 at x = 708, where the
  // band's corners are -4 - 3 = -7 and -4 + 4 = 0. At x = 300 the band covers 197 to 204, so the
  // point at 195 is just outside.
  for (const auto& c : casos) {
    auto linea = Crear<CLineaVista>();
    linea->SetProlongarIzquierda(c.ambas);
    linea->SetProlongarDerecha(c.ambas);
    linea->CrearRegion(c.p1, c.p2);
    EXPECT_EQ(linea->Region(), c.esquinas) << c.caso;
    EXPECT_TRUE(linea->EnRegion(c.dentro)) << c.caso;
    EXPECT_FALSE(linea->EnRegion(c.fuera)) << c.caso;
  }
}

TEST_F(LineaTest, PaintingDrawsTheStoredPointsAndHitsAlongTheProlongedLine) {
  Serie(std::vector<double>(40, 10.0));
  auto linea = Crear<COGLinea>();
  // y = -0.4 x + 342.
  Colocar(*linea, CPoint(105, 300), CPoint(205, 260));
  EXPECT_EQ(linea->PtInObject(CPoint(155, 280)), 1);
  // At x = 405 the line's equation gives 180, so this point lies exactly on the extension but
  // beyond the end at 205. It is missed now and must be hit below, once the line is prolonged.
  EXPECT_EQ(linea->PtInObject(CPoint(405, 180)), 0);
  linea->SetProlongarDerecha(TRUE);
  CDCGrabado dc(800, 500);
  // The forward end lands at -0.4 * 800 + 342 = 22. The start keeps its stored point because only
  // the forward prolongation is on.
  linea->Pintar(dc.get(), 0, 39);
  EXPECT_EQ(Trazos(dc.grabador), (std::vector<std::string>{"MoveTo 105 300", "LineTo 800 22"}));
  EXPECT_EQ(linea->PtInObject(CPoint(405, 180)), 1) << "the prolonged part is hit";
}

TEST_F(LineaTest, ThePagesOfTheTrendLine) {
  auto linea = Crear<COGLinea>();
  linea->SetNombre("Soporte");
  linea->SetEditorPropiedades(&editor);
  // Not shown: nothing is built.
  EXPECT_EQ(linea->OnMostrarPropiedades(0, 1), 1);
  EXPECT_EQ(linea->GetAtributos()->GetSize(), 0);
  EXPECT_EQ(editor.GetNumeroPaginas(), 0);

  ASSERT_EQ(linea->OnMostrarPropiedades(1, 1), 1);
  EXPECT_EQ(editor.GetCaption(), "Propiedades del Objeto Soporte");
  EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(linea.get()));
  ASSERT_EQ(editor.GetNumeroPaginas(), 5) << "Generales, Color, Estilo, Prolongaciones, Alertas";
  // The rows are compared page by page, so a row that moves to another page fails here even if the
  // overall order is unchanged.
  EXPECT_EQ(FilasPorPagina(*linea, 5), (std::vector<std::vector<std::string>>{
                                           {"Nombre"},
                                           {"Borde"},
                                           {"Estilo", "Grosor", "Ajustar"},
                                           {"Prolongación Atrás", "Prolongación Adelante"},
                                           {"Alertas"}}));
  const st_Atributo ajustar = linea->GetAtributos()->GetAt(Fila(*linea, "Ajustar"));
  EXPECT_EQ(ajustar.nTipo, ATRIB_CHECK);
  EXPECT_EQ(ajustar.check.strTexto, "Ajusta el objeto a las lineas");
  const st_Atributo adelante = linea->GetAtributos()->GetAt(Fila(*linea, "Prolongación Adelante"));
  EXPECT_EQ(adelante.nTipo, ATRIB_CHECK);
  EXPECT_EQ(adelante.check.strTexto, "Activar");
  const st_Atributo alertas = linea->GetAtributos()->GetAt(Fila(*linea, "Alertas"));
  EXPECT_EQ(alertas.nTipo, ATRIB_INTERRUPTORES);
  EXPECT_EQ(alertas.strCaption, "Aviso ante un");
  EXPECT_EQ(alertas.interruptores[0].strTexto, "Activar");
  EXPECT_EQ(alertas.interruptores[1].strTexto, "Cruce hacia Arriba");
  EXPECT_EQ(alertas.interruptores[2].strTexto, "Cruce hacia Abajo");
  // Fila gives -1 for a caption that is not there. The choice of data source belongs to the
  // regression line and must not show up on a plain trend line.
  EXPECT_EQ(Fila(*linea, "Origen Datos"), -1);
  EXPECT_EQ(linea->GetAtributos()->GetAt(Fila(*linea, "Borde")).crColor, 0xFF0000u);

  // Rebuilt while the alert page is shown, they stay on it.
  editor.SetPaginaActiva(4);
  linea->OnMostrarPropiedades(1, 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 5);
  EXPECT_EQ(editor.GetPaginaActiva(), 4);
}

TEST_F(LineaTest, AcceptingReadsTheProlongationsAdjustAndAlertsThenTheBasesRows) {
  Serie(std::vector<double>(40, 10.0));
  auto linea = Crear<COGLinea>();
  ColocarEnBarras(*linea, 2, 10.0, 8, 10.0);
  linea->SetEditorPropiedades(&editor);
  linea->OnMostrarPropiedades(1, 1);
  // Rows are looked up by caption and not by a fixed index, so a new row on an earlier page does
  // not make the test edit the wrong one.
  orv::test::AceptarPropiedades(*linea, [&](CArrayAtributos& filas) {
    filas[Fila(*linea, "Prolongación Adelante")].check.nValor = 1;
    filas[Fila(*linea, "Ajustar")].check.nValor = 1;
    filas[Fila(*linea, "Nombre")].strTexto = "Resistencia";
    filas[Fila(*linea, "Grosor")].entero.nValor = 3;
    st_Atributo& alertas = filas[Fila(*linea, "Alertas")];
    // Switch 0 turns the alerts on as a whole, 1 asks for the upward crossing and 2 for the
    // downward one. With 2 left off, a single registration is expected.
    alertas.interruptores[0].nValor = 1;
    alertas.interruptores[1].nValor = 1;
  });
  EXPECT_TRUE(linea->GetProlongarDerecha());
  EXPECT_FALSE(linea->GetProlongarIzquierda());
  EXPECT_TRUE(linea->GetAjustarALineas());
  EXPECT_EQ(linea->GetNombre(), "Resistencia");
  EXPECT_EQ(linea->GetGrosor(), 3);
  // The derived class and its base both read rows here, yet the chart is marked as modified just
  // once.
  EXPECT_EQ(adm.modificado, 1);
  // Only the up alert was asked for.
  ASSERT_EQ(servicio.registradas.size(), 1u);
  EXPECT_EQ(servicio.registradas[0].Direccion, ALERTA_SUBE);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_SUBE), 1);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_BAJA), -1);
}

TEST_F(LineaTest, AcceptingWithAnEmptyArrayChangesNothing) {
  auto linea = Crear<COGLinea>();
  // Switched on beforehand so that the test can tell two outcomes apart: if missing rows were read
  // as unticked boxes, this prolongation would be lost. The pages were never shown, so there are
  // no rows to read.
  linea->SetProlongarIzquierda(TRUE);
  linea->OnAceptarEP(0, 0);
  EXPECT_TRUE(linea->GetProlongarIzquierda());
  EXPECT_FALSE(linea->GetProlongarDerecha());
  EXPECT_EQ(adm.modificado, 0) << "the base is not called";
  EXPECT_TRUE(adm.cambiados.empty());
  EXPECT_TRUE(servicio.registradas.empty());
}

TEST_F(LineaTest, DestroyingALineRemovesEachRegisteredAlertOnce) {
  Serie(std::vector<double>(40, 10.0));
  auto linea = Crear<COGLinea>();
  ColocarEnBarras(*linea, 2, 10.0, 8, 10.0);
  linea->m_bAlertasActivas = linea->m_bAvisarSube = linea->m_bAvisarBaja = TRUE;
  linea->OnSetAlertas();
  ASSERT_EQ(servicio.registradas.size(), 2u);
  // The destructor takes the alerts out of the service, which would otherwise go on holding the
  // ids of a line that no longer exists.
  linea.reset();
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2}));

  // Never registered: nothing removed.
  auto otra = Crear<COGLinea>();
  otra.reset();
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2}));
}

TEST_F(LineaTest, MovesAfterACommandThatSwitchedTheAlertsOnLeaveNoOrphanAlert) {
  Serie(std::vector<double>(40, 10.0));
  auto linea = Crear<COGLinea>();
  ColocarEnBarras(*linea, 2, 10.0, 8, 10.0);
  linea->OnSetAlertas();  // the chart opened: nothing asked for
  EXPECT_TRUE(servicio.registradas.empty());
  // A command string switches the alerts on; each move then registers them again.
  auto modelo = Crear<COGLinea>();
  modelo->m_bAlertasActivas = modelo->m_bAvisarSube = modelo->m_bAvisarBaja = TRUE;
  // SetCommand turns the switches on without registering anything: the six registrations counted
  // below are two for each of the three moves.
  linea->SetCommand(modelo->GetCommand());
  for (int movimiento = 0; movimiento < 3; ++movimiento) linea->ModificarAlertas();
  ASSERT_EQ(servicio.registradas.size(), 6u);
  // The first move finds no ids to remove and registers 1 and 2. The second removes those and
  // registers 3 and 4, and the third removes 3 and 4 and registers 5 and 6. Registering without
  // removing first would leave old ids behind in the service.
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2, 3, 4}));
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_SUBE), 5);
  EXPECT_EQ(linea->GetIdAlerta(ALERTA_BAJA), 6);
  linea.reset();
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2, 3, 4, 5, 6})) << "the service keeps none of them";
}

TEST_F(LineaTest, ToolElevenDrawsATrendLineInsteadOfTheStandIn) {
  RegistrarObjetosSustitutos();
  orv::RegistrarClasesLineas();
  RegistrarObjetosSustitutos();  // a stand-in registered later does not take it back
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  EXPECT_EQ(r.GetTipoHerramienta(11), OG_LINEA);
  EXPECT_FALSE(r.EsSustituto(OG_LINEA));
  CRect rc(0, 0, 0, 0);
  // The registry returns a raw pointer that the caller owns, hence the unique_ptr.
  std::unique_ptr<CObjetoGrafico> o(r.Crear(OG_LINEA, &rc, &ventana, &adm, &fuente, nullptr, &escala, 0));
  ASSERT_NE(o, nullptr);
  EXPECT_NE(dynamic_cast<COGLinea*>(o.get()), nullptr);
  EXPECT_EQ(o->GetTipoObject(), OG_LINEA);
}

// ---- the regression line ---------------------------------------------------------------------------

// A regression line that shows its region's corners and its tracker.
class CRegresionVista : public COGRectaRegresion {
public:
  using COGRectaRegresion::COGRectaRegresion;
  std::vector<CPoint> Region() const { return {m_ptRegion, m_ptRegion + 4}; }
  CRect RectTracker() const {
    CRect r;
    GetTracker()->GetRectTracker(&r);
    return r;
  }
};

TEST_F(LineaTest, TheRegressionLineFitsTheClosesOfItsBarsWhicheverWayThePointsCame) {
  // Closes 10, 11, 12, 13 on bars 0 to 3, then others outside the range.
  Serie({10, 11, 12, 13, 30, 2, 30, 2});
  // Bars are 10 pixels wide with their middles at x = 5, 15, 25 and so on, and a price p lies at y
  // = 500 - 10 p. Closes of 10 and 13 on bars 0 and 3 therefore give y = 400 at x = 5 and y = 370
  // at x = 35. The y of the points given has no effect on the fit.
  const struct {
    const char* caso;
    CPoint p1, p2;
    std::vector<std::string> trazos;
  } casos[] = {
      {"left to right", {5, 100}, {35, 450}, {"MoveTo 5 400", "LineTo 35 370"}},
      {"right to left", {35, 450}, {5, 100}, {"MoveTo 5 400", "LineTo 35 370"}},
      // A point before the first bar takes the first, one after the last bar the last; the ends keep
      // the points' x.
      {"before the first bar", {-15, 0}, {35, 0}, {"MoveTo -15 400", "LineTo 35 370"}},
  };
  for (const auto& c : casos) {
    auto recta = Crear<COGRectaRegresion>();
    EXPECT_EQ(recta->GetColor(), 0xFF0000u);
    CDCGrabado dc(800, 500);
    recta->Dibujar(dc.get(), c.p1, c.p2);
    EXPECT_EQ(Trazos(dc.grabador), c.trazos) << c.caso;
  }
}

TEST_F(LineaTest, APointBeyondTheLastBarFitsUpToTheLastBar) {
  Serie({10, 11, 12, 13, 14, 15});
  auto recta = Crear<COGRectaRegresion>();
  CDCGrabado dc(800, 500);
  // Bar 2 to bar 30 (there are 6): the fit runs over bars 2 to 5, not over the whole series.
  recta->Dibujar(dc.get(), CPoint(25, 0), CPoint(305, 0));
  EXPECT_EQ(Trazos(dc.grabador), (std::vector<std::string>{"MoveTo 25 380", "LineTo 305 350"}));
}

TEST_F(LineaTest, NothingIsFittedOnAnEmptySeriesOrOverOneBar) {
  auto recta = Crear<CRegresionVista>();
  CDCGrabado dc(800, 500);
  recta->Dibujar(dc.get(), CPoint(5, 100), CPoint(105, 200));
  EXPECT_TRUE(Trazos(dc.grabador).empty()) << "no bars";
  recta->CrearRegion(CPoint(5, 100), CPoint(105, 200));
  // A new region array holds four zero points, so this shows that CrearRegion returned without
  // writing corners when there were no bars.
  EXPECT_EQ(recta->Region(), std::vector<CPoint>(4)) << "the region stays as it was";

  Serie({10, 11, 12, 13});
  recta->CrearRegion(CPoint(5, 100), CPoint(35, 200));
  const std::vector<CPoint> region = recta->Region();
  EXPECT_NE(region, std::vector<CPoint>(4));
  // Both x = 12 and x = 18 fall in bar 1, which covers 10 to 19. One bar gives no spread in x, so
  // a least-squares slope would divide by zero; nothing is drawn.
  recta->Dibujar(dc.get(), CPoint(12, 100), CPoint(18, 200));
  EXPECT_TRUE(Trazos(dc.grabador).empty()) << "both ends on bar 1";
  recta->CrearRegion(CPoint(12, 100), CPoint(18, 200));
  // The region built from bars 0 to 3 is kept as a whole. A caller that needs an up-to-date region
  // cannot assume one after a call with a single bar.
  EXPECT_EQ(recta->Region(), region);
}

TEST_F(LineaTest, TheRegressionRegionIsAParallelogramBeyondTheFittedEnds) {
  Serie({10, 11, 12, 13});
  auto recta = Crear<CRegresionVista>();
  recta->CrearRegion(CPoint(5, 0), CPoint(35, 0));
  // The fitted ends are (5, 400) and (35, 370), and each gives two corners, 5 pixels across and 2
  // down on either side: (0, 398) and (10, 402) for the first. The outline goes round in order, so
  // the corners of the second end come in the opposite sequence.
  EXPECT_EQ(recta->Region(), (std::vector<CPoint>{{0, 398}, {10, 402}, {40, 372}, {30, 368}}));
  EXPECT_TRUE(recta->PtInObject(CPoint(20, 385)));
  // At x = 20 the band covers about 378 to 392 around the line's y of 385, so 395 is just below
  // it.
  EXPECT_FALSE(recta->PtInObject(CPoint(20, 395)));
}

TEST_F(LineaTest, TheFittedLineIsProlongedWithItsOwnSlope) {
  Serie({10, 11, 12, 13});
  auto recta = Crear<COGRectaRegresion>();
  recta->SetProlongarDerecha(TRUE);
  CDCGrabado dc(800, 500);
  // The points are given from right to left, yet the prolongation still leaves from the right end:
  // at x = 800 the line gives 405 - 800 = -395.
  recta->Dibujar(dc.get(), CPoint(35, 0), CPoint(5, 0));
  // y = 405 - x through the fitted ends.
  EXPECT_EQ(Trazos(dc.grabador), (std::vector<std::string>{"MoveTo 5 400", "LineTo 800 -395"}));
}

TEST_F(LineaTest, MaximaFitsTheHighs) {
  Serie({10, 11, 12, 13});
  for (int i = 0; i < 4; ++i) {
    // The bar is changed in a local copy and has to be written back with SetBarra, or the source
    // would keep the old high.
    tagBARRA b = fuente.GetBarra(i);
    b.Maximo += 5.0;
    fuente.SetBarra(i, b);
  }
  auto recta = Crear<COGRectaRegresion>();
  recta->SetEditorPropiedades(&editor);
  recta->OnMostrarPropiedades(1, 1);
  // The line's own page goes in before the alerts, so the alert page moves from index 4 to index 5
  // compared with the trend line.
  ASSERT_EQ(editor.GetNumeroPaginas(), 6) << "Generales, Color, Estilo, Prolongaciones, Propias, Alertas";
  EXPECT_EQ(FilasPorPagina(*recta, 6), (std::vector<std::vector<std::string>>{
                                          {"Nombre"},
                                          {"Borde"},
                                          {"Estilo", "Grosor", "Ajustar"},
                                          {"Prolongación Atrás", "Prolongación Adelante"},
                                          {"Origen Datos"},
                                          {"Alertas"}}));
  const st_Atributo origen = recta->GetAtributos()->GetAt(Fila(*recta, "Origen Datos"));
  EXPECT_EQ(origen.nTipo, ATRIB_OPCIONES);
  ASSERT_EQ(origen.opciones.GetNumero(), 4);
  EXPECT_EQ(origen.opciones.aOpciones[0].GetTexto(), "Cierre");
  EXPECT_EQ(origen.opciones.aOpciones[1].GetTexto(), "Máxima");
  EXPECT_EQ(origen.opciones.aOpciones[2].GetTexto(), "Mínima");
  EXPECT_EQ(origen.opciones.aOpciones[3].GetTexto(), "Apertura");
  EXPECT_EQ(origen.opciones.nSeleccion, 0);
  // The index of the chosen option is the price field itself, so the order of the four options
  // must match the field numbers. Reordering them would also change the meaning of stored
  // commands.
  orv::test::AceptarPropiedades(*recta, [&](CArrayAtributos& filas) { filas[Fila(*recta, "Origen Datos")].opciones.nSeleccion = 1; });
  EXPECT_EQ(recta->GetCampoPrecio(), 1);
  CDCGrabado dc(800, 500);
  recta->Dibujar(dc.get(), CPoint(5, 0), CPoint(35, 0));
  // The highs are now 15 to 18 where the closes are 10 to 13. The same bars therefore give y = 350
  // and y = 320, 50 pixels above the line through the closes.
  EXPECT_EQ(Trazos(dc.grabador), (std::vector<std::string>{"MoveTo 5 350", "LineTo 35 320"}));
}

TEST_F(LineaTest, FieldOneThirtyNineKeepsThePriceField) {
  Serie({10, 11, 12, 13});
  auto recta = Crear<COGRectaRegresion>();
  ColocarEnBarras(*recta, 0, 10.0, 3, 13.0);
  recta->SetCampoPrecio(2);
  const CString comando = recta->GetCommand();
  // The price field is added at the end of the trend line's command, so the last six characters
  // are exactly this field.
  EXPECT_TRUE(comando.Right(6) == "139=2;") << comando.GetString();
  EXPECT_EQ(recta->CrearCommandOrigen(), "139=2;");
  auto otra = Crear<COGRectaRegresion>();
  otra->SetCommand(comando);
  EXPECT_EQ(otra->GetCampoPrecio(), 2);
  EXPECT_EQ(otra->GetCommand(), comando);

  const struct {
    const char* texto;
    int campo;
  } casos[] = {
      {"", 0}, {"139=0;", 0}, {"139=1;", 1}, {"139=2;", 2}, {"139=3;", 3},
      {"139=4;", 0}, {"139=-1;", 0}, {"139=x;", 0}, {"139=99999999999;", 0},
  };
  for (const auto& c : casos) {
    auto leida = Crear<COGRectaRegresion>();
    // Starts at 3 so that an expected 0 proves something: a missing or unusable field 139 must set
    // the close, not leave the earlier choice in place.
    leida->SetCampoPrecio(3);
    // The qualified call gives the command without field 139. Each case then adds its own text,
    // and the string does not hold the field twice. Values outside 0 to 3, text that is no number
    // and a number too large for 32 bits fall back to 0.
    leida->SetCommand(recta->COGLinea::GetCommand() + c.texto);
    EXPECT_EQ(leida->GetCampoPrecio(), c.campo) << c.texto;
  }
}

TEST_F(LineaTest, AOneBarCreationBecomesTenBarsWideWithItsPointsOnTheFit) {
  std::vector<double> cierres;
  for (int i = 0; i < 30; ++i) cierres.push_back(10.0 + i);
  Serie(cierres);
  auto recta = Crear<COGRectaRegresion>();
  // Without the drawing state, a press on a line that has not been placed would not begin its
  // creation.
  recta->SetDibujando(TRUE);
  CDCGrabado dc(800, 500);
  ASSERT_EQ(recta->OnLButtonDown(MK_LBUTTON, CPoint(55, 300), dc.get(), 0), 1);
  // The release at x = 57 is still in bar 5, so the fit would have a single bar. The end is moved
  // 10 bars to the right instead, to x = 157, which is bar 15.
  EXPECT_EQ(recta->OnLButtonUp(0, CPoint(57, 280), dc.get(), 0), 1);
  EXPECT_FALSE(recta->GetDibujando());
  EXPECT_TRUE(recta->GetSeleccionado());
  // Bar 5 and bar 15 (57 + 10 bars of 10 pixels), on the closes' line.
  EXPECT_EQ(recta->GetPunto(0).Fecha, adm.GetFechaFinEV(5));
  EXPECT_EQ(recta->GetPunto(1).Fecha, adm.GetFechaFinEV(15));
  // The closes are 10 + i, a straight line, so the fit meets them exactly: 15 at bar 5 and 25 at
  // bar 15. The heights of the two clicks, 300 and 280, leave no mark on the points.
  EXPECT_NEAR(recta->GetPunto(0).Precio, 15.0, 1e-9);
  EXPECT_NEAR(recta->GetPunto(1).Precio, 25.0, 1e-9);
  EXPECT_GE(adm.refrescos, 1);
}

TEST_F(LineaTest, ACreationDragPutsThePointsOnTheFitOfTheMarkedBars) {
  Serie({10, 20, 10, 20, 10, 20, 10, 20});
  auto recta = Crear<COGRectaRegresion>();
  recta->SetDibujando(TRUE);
  CDCGrabado dc(800, 500);
  // Pressed at bar 7 and released at bar 1, from right to left. The points come out in order of
  // date, so point 0 is the one where the mouse was released.
  recta->OnLButtonDown(MK_LBUTTON, CPoint(75, 100), dc.get(), 0);
  recta->OnMouseMove(MK_LBUTTON, CPoint(30, 120), dc.get(), 0);
  recta->OnLButtonUp(0, CPoint(15, 480), dc.get(), 0);
  // Bars 1 to 7 (20 10 20 10 20 10 20): the fit is flat at 110 / 7.
  EXPECT_EQ(recta->GetPunto(0).Fecha, adm.GetFechaFinEV(1));
  EXPECT_EQ(recta->GetPunto(1).Fecha, adm.GetFechaFinEV(7));
  // The seven closes read the same in both directions, so the slope is zero and the level is their
  // mean, 110 / 7, about 15.71. The tolerance of 0.11 is a little more than one pixel, which is
  // worth 0.1 in price.
  EXPECT_NEAR(recta->GetPunto(0).Precio, recta->GetPunto(1).Precio, 0.11);
  EXPECT_NEAR(recta->GetPunto(0).Precio, 110.0 / 7.0, 0.11);
}

TEST_F(LineaTest, TheEndOfADragRegistersTheAlertsAgainAtTheNewPlace) {
  std::vector<double> cierres;
  for (int i = 0; i < 40; ++i) cierres.push_back(10.0 + i);
  Serie(cierres);
  auto recta = Crear<CRegresionVista>();
  // The closes are 10 + i, so these pixels are bars 2 and 8 at prices 12 and 18, already on the
  // fit.
  Colocar(*recta, CPoint(25, 380), CPoint(85, 320));
  recta->m_bAlertasActivas = recta->m_bAvisarSube = recta->m_bAvisarBaja = TRUE;
  recta->OnSetAlertas();
  ASSERT_EQ(servicio.registradas.size(), 2u);
  recta->SetSeleccionado(TRUE);
  CDCGrabado dc(800, 500);
  // Pressed on the line at bar 5, moved 100 pixels right and 50 up.
  ASSERT_EQ(recta->OnLButtonDown(MK_LBUTTON, CPoint(55, 350), dc.get(), 0), 1);
  // The intermediate move must not touch the alerts: the four registrations below are the first
  // two and the two made at the release.
  recta->OnMouseMove(MK_LBUTTON, CPoint(105, 330), dc.get(), 0);
  EXPECT_EQ(recta->OnLButtonUp(0, CPoint(155, 300), dc.get(), 0), 1);
  EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2}));
  ASSERT_EQ(servicio.registradas.size(), 4u);
  EXPECT_EQ(recta->GetIdAlerta(ALERTA_SUBE), 3);
  EXPECT_EQ(recta->GetIdAlerta(ALERTA_BAJA), 4);
  // The points went to bars 12 and 18, back onto the closes there.
  EXPECT_EQ(recta->GetPunto(0).Fecha, adm.GetFechaFinEV(12));
  EXPECT_EQ(recta->GetPunto(1).Fecha, adm.GetFechaFinEV(18));
  // The drag's 50 pixels upwards do not survive. Moved as they were, the points would sit at 17
  // and 23; the new fit over bars 12 to 18 puts them at 22 and 28.
  EXPECT_NEAR(recta->GetPunto(0).Precio, 22.0, 1e-9);
  EXPECT_NEAR(recta->GetPunto(1).Precio, 28.0, 1e-9);
  // The tracker follows the fitted points and not the mouse. The rectangle goes from the first
  // point to the second, so on a rising line its top, 280, is greater than its bottom, 220.
  EXPECT_EQ(recta->RectTracker(), CRect(125, 280, 185, 220));
  EXPECT_EQ(adm.modificado, 1);
  // A click that moves nothing registers nothing again.
  ASSERT_EQ(recta->OnLButtonDown(MK_LBUTTON, CPoint(155, 250), dc.get(), 0), 1);
  // Bar 15 closes at 25, so y = 250 is on the line and the press is taken. The release at the same
  // point returns 0, and ids 3 and 4 stay registered.
  EXPECT_EQ(recta->OnLButtonUp(0, CPoint(155, 250), dc.get(), 0), 0);
  EXPECT_EQ(servicio.registradas.size(), 4u);
}

TEST_F(LineaTest, ToolTwentyEightDrawsARegressionLine) {
  orv::RegistrarClasesLineas();
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  // The tool number and the object type are separate numbers: the registry maps the first to the
  // second, and Crear takes the type.
  EXPECT_EQ(r.GetTipoHerramienta(28), OG_RECTA_REGRESION);
  CRect rc(0, 0, 0, 0);
  std::unique_ptr<CObjetoGrafico> o(r.Crear(OG_RECTA_REGRESION, &rc, &ventana, &adm, &fuente, nullptr, &escala, 0));
  ASSERT_NE(o, nullptr);
  EXPECT_NE(dynamic_cast<COGRectaRegresion*>(o.get()), nullptr);
}

// ---- crossing alerts -----------------------------------------------------------------------------------

// Prices put below, above, above, above, on, below and above a line at 10.00, the series' last
// bar taking each price before its batch: the service hears an up, a down and an up alert, each
// once, and nothing else.
TEST_F(LineaTest, APriceAlertFiresOncePerCrossingOnTheTrendLineAndTheRegressionLine) {
  // 9.5 sets the starting side without an alert and 10.5 fires up. 10.75 and 11.0 stay above, and
  // 10.0 lies on the line and counts as no crossing. 9.0 then fires down and 10.25 up again.
  const double precios[] = {9.5, 10.5, 10.75, 11.0, 10.0, 9.0, 10.25};
  for (const char* caso : {"trend line", "regression line"}) {
    SCOPED_TRACE(caso);
    Serie(std::vector<double>(30, 10.0));
    // Both passes use the same service, so its counter and lists are cleared here. Otherwise the
    // second pass would not get ids 1 and 2, as the last check of the loop expects.
    servicio.ultimoId = 0;
    servicio.registradas.clear();
    servicio.quitadas.clear();
    servicio.disparadas.clear();
    std::unique_ptr<COGLinea> linea;
    if (std::string(caso) == "trend line") {
      linea = Crear<COGLinea>();
      ColocarEnBarras(*linea, 2, 10.0, 8, 10.0);
    } else {
      // Drawn over bars 2 to 8 with the mouse: its points go onto the fit of the closes.
      linea = Crear<COGRectaRegresion>();
      linea->SetDibujando(TRUE);
      CDCGrabado dc(800, 500);
      linea->OnLButtonDown(MK_LBUTTON, CPoint(25, 100), dc.get(), 0);
      linea->OnLButtonUp(0, CPoint(85, 300), dc.get(), 0);
      // The mouse went down at y = 100 and up at y = 300, but the closes are flat at 10, so both
      // points must land on 10. The crossings below rely on this level, hence ASSERT.
      ASSERT_DOUBLE_EQ(linea->GetPunto(0).Precio, 10.0);
      ASSERT_DOUBLE_EQ(linea->GetPunto(1).Precio, 10.0);
    }
    linea->m_bAlertasActivas = linea->m_bAvisarSube = linea->m_bAvisarBaja = TRUE;
    linea->OnSetAlertas();
    ASSERT_EQ(servicio.registradas.size(), 2u);
    for (double precio : precios) {
      tagBARRA ultima = fuente.GetBarra(29);
      ultima.Cierre = ultima.Maximo = ultima.Minimo = precio;
      // The last bar takes the price before the tick is sent. Bar 29 lies outside bars 2 to 8, so
      // the regression line's fit is the same after each change.
      fuente.SetBarra(29, ultima);
      Tick(*linea, precio);
    }
    ASSERT_EQ(servicio.disparadas.size(), 3u);
    const int direcciones[] = {ALERTA_SUBE, ALERTA_BAJA, ALERTA_SUBE};
    // These are the prices that completed a crossing, not the level of the line: an alert reports
    // 10.5 although the line is at 10.00.
    const double disparos[] = {10.5, 9.0, 10.25};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(servicio.disparadas[i].Direccion, direcciones[i]);
      EXPECT_EQ(servicio.disparadas[i].Id, linea->GetIdAlerta(direcciones[i]));
      EXPECT_DOUBLE_EQ(servicio.disparadas[i].Precio, disparos[i]);
    }
    // Firing leaves an alert registered, and that is why the upward one can fire a second time
    // under the same id.
    EXPECT_EQ(servicio.registradas.size(), 2u);
    EXPECT_TRUE(servicio.quitadas.empty());
    linea.reset();
    EXPECT_EQ(servicio.quitadas, (std::vector<int>{1, 2}));
  }
}

// ---- in a chart engine ------------------------------------------------------------------------------

std::vector<CObjetoGrafico*> ObjetosDeTipo(CAdministradorGrafico& motor, int nTipo) {
  // The pointers are borrowed from the engine's windows. They must not be deleted, nor used once
  // the engine has let go of its objects.
  std::vector<CObjetoGrafico*> objetos;
  for (int v = 0; v < motor.GetNumeroVentanas(); ++v)
    for (CObjetoGrafico* o : motor.GetVentana(v)->GetObjetos())
      if (o->GetTipoObject() == nTipo) objetos.push_back(o);
  return objetos;
}

TEST(LineaEnMotor, ARegressionLineDrawnWithTheToolIsStoredAndOpenedWithItsPriceFieldAndAlerts) {
  ASSERT_TRUE(orv::EnsureQtApp());
  // Both kinds of class have to be known before the engines are used, since drawing with a tool
  // and loading a chart create objects by their type number.
  RegistrarObjetosSustitutos();
  orv::RegistrarClasesLineas();
  std::vector<double> cierres;
  for (int i = 0; i < 120; ++i) cierres.push_back(50.0 + (i % 7));
  // Each engine gets a source of its own with the same symbol and closes, so the opened chart
  // finds the same bars without sharing any state with the first one.
  CFuenteConSimbolo serie("TEF", 2), copia("TEF", 2);
  serie.AnadirCierres(cierres);
  copia.AnadirCierres(cierres);
  CAdministradorGrafico motor{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  motor.OnSize(0, 800, 600);
  ASSERT_NE(motor.InsertarSerie(&serie), nullptr);
  // Tool 28: press, drag, release.
  motor.SetHerrDibActiva(28, 0);
  motor.OnLButtonDown(MK_LBUTTON, CPoint(200, 150));
  motor.OnMouseMove(MK_LBUTTON, CPoint(300, 160));
  motor.OnLButtonUp(0, CPoint(400, 170));
  const auto rectas = ObjetosDeTipo(motor, OG_RECTA_REGRESION);
  ASSERT_EQ(rectas.size(), 1u);
  auto* recta = dynamic_cast<COGRectaRegresion*>(rectas[0]);
  ASSERT_NE(recta, nullptr);
  EXPECT_FALSE(recta->GetDibujando());
  EXPECT_EQ(motor.GetObjetoSeleccionado(), recta);
  recta->SetCampoPrecio(2);
  // The switches are set directly and OnSetAlertas is not called, so the file carries the wish for
  // alerts and no registration made here.
  recta->m_bAlertasActivas = recta->m_bAvisarSube = recta->m_bAvisarBaja = TRUE;
  const st_punto a = recta->GetPunto(0), b = recta->GetPunto(1);
  EXPECT_LT(a.Fecha, b.Fecha);

  // The whole chart is written to memory, so the price field and the switches must pass through
  // the line's own stored form to reach the second engine.
  std::vector<BYTE> datos = orv::test::ArchivoABytes([&](CArchive& ar) { motor.Serialize(ar); });
  const auto n = static_cast<UINT>(datos.size());

  CServicioAlertasFalso servicio;
  CAdministradorGrafico otro{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0};
  otro.OnSize(0, 800, 600);
  ASSERT_NE(otro.InsertarSerie(&copia), nullptr);
  // The service is linked before the chart is loaded. A line registers its alerts while it is
  // being opened, so a link made later would come too late for the two registrations expected
  // below.
  servicio.AddLink(&otro, 0);
  CMemFile entrada(datos.data(), n);
  CArchive ar(&entrada, CArchive::load);
  otro.Serialize(ar);
  const auto abiertas = ObjetosDeTipo(otro, OG_RECTA_REGRESION);
  ASSERT_EQ(abiertas.size(), 1u);
  auto* abierta = dynamic_cast<COGRectaRegresion*>(abiertas[0]);
  ASSERT_NE(abierta, nullptr);
  EXPECT_EQ(abierta->GetCampoPrecio(), 2);
  EXPECT_EQ(abierta->GetPunto(0).Fecha, a.Fecha);
  EXPECT_EQ(abierta->GetPunto(1).Fecha, b.Fecha);
  EXPECT_NEAR(abierta->GetPunto(0).Precio, a.Precio, 1e-9);  // stored with ten decimals
  // Opened, it registered the alerts its switches ask for.
  EXPECT_EQ(servicio.registradas.size(), 2u);
  // Ids 1 and 2 are the first this new service gives out, so the opened line registered once per
  // direction and did not take over ids from the file.
  EXPECT_EQ(abierta->GetIdAlerta(ALERTA_SUBE), 1);
  EXPECT_EQ(abierta->GetIdAlerta(ALERTA_BAJA), 2);
  // The link is taken out while both sides still exist, and only then does the engine shut down.
  // The service is declared before the engine, so it is also destroyed after it.
  servicio.DelLink(&otro, 0);
  otro.ExitInstance();
  motor.ExitInstance();
}

}  // namespace
}  // namespace lineatest
