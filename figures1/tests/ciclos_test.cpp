// Time cycles and Fibonacci time cycles: the grid over the visible bars, its creation, moving and
// stretching, the spacing that never falls below one bar, the command string, the registration.
#include "fixture_ciclos.h"

#include "chartbase/registroclases.h"
#include "chartbase/tiposobjeto.h"
#include "propertyeditor/editorpropiedades.h"

#include <climits>
#include <string>

using orv::test::CiclosTest;
using orv::test::CTrackerCiclosPrueba;

namespace {

std::vector<int> Esperadas(std::initializer_list<int> posiciones, int primera) {
  std::vector<int> xs;
  for (int p : posiciones) xs.push_back(10 * (p - primera) + 5);
  return xs;
}

// Origin 100 (pressed there), spacing 10 (released at 110); the chart shows 75 to 150.
TEST_F(CiclosTest, GridCoversTheVisibleBarsBothSidesOfTheOrigin) {
  auto o = Crear<COGCiclos>(X(100), X(110));
  EXPECT_FALSE(o->GetDibujando());
  EXPECT_EQ(o->GetOrigenBarra(), 100);
  EXPECT_EQ(o->GetDifBarra(), 10);
  EXPECT_EQ(Pintar(*o), Esperadas({80, 90, 100, 110, 120, 130, 140, 150}, 75));
  // The pixels of a line: its column from the top of the pane to the row above its bottom.
  for (int y : {0, 250, 499}) EXPECT_EQ(dc->GetPixel(X(80), y), 0xFF0080u) << y;
  EXPECT_EQ(dc->GetPixel(X(80) + 1, 250), 0xFFFFFFu);
  EXPECT_EQ(dc->GetPixel(X(80) - 1, 250), 0xFFFFFFu);
  EXPECT_EQ(o->GetPrimeraBarra(), 80);
  EXPECT_EQ(o->GetUltimaBarra(), 150);
  EXPECT_EQ(o->GetNumLineas(), 8);
  // A styled pen draws each line as a line (the solid pen fills the columns).
  o->SetEstilo(PS_DOT);
  const auto punteadas = Grabar([&] { o->Pintar(dc.get(), 75, 150); });
  EXPECT_EQ(orv::test::Llamadas(punteadas, "LineTo").size(), 8u);
  EXPECT_EQ(XLineas(punteadas), Esperadas({80, 90, 100, 110, 120, 130, 140, 150}, 75));
  o->SetEstilo(PS_SOLID);
  CTrackerBasico* t = o->GetTracker();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->GetNumHandles(), 16);
  // A top and a bottom handle on every line; the rectangle from the first line to the last.
  CRect r;
  t->GetRectTracker(&r);
  EXPECT_EQ(r.left, X(80));
  EXPECT_EQ(r.right, X(150));
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(t->GetRectHandle(i).CenterPoint().x, X(80 + 10 * i)) << i;
    EXPECT_EQ(t->GetRectHandle(8 + i).CenterPoint().x, X(80 + 10 * i)) << i;
    EXPECT_LT(t->GetRectHandle(i).top, 50);
    EXPECT_GT(t->GetRectHandle(8 + i).bottom, 450);
  }
  // The hit region: a strip 4 pixels wide around each line, nothing between them.
  for (int p = 80; p <= 150; p += 10) {
    EXPECT_TRUE(o->PtInObject(CPoint(X(p) - 2, 300))) << p;
    EXPECT_TRUE(o->PtInObject(CPoint(X(p) + 1, 300))) << p;
    EXPECT_FALSE(o->PtInObject(CPoint(X(p) + 5, 300))) << p;
  }
  EXPECT_FALSE(o->PtInObject(CPoint(X(75), 300)));
}

// The release gives the spacing: the bars to the origin on either side, 5 on the origin's bar;
// meanwhile the drag shows the origin line and the line under the pointer.
TEST_F(CiclosTest, CreationDragGivesTheSpacing) {
  struct Caso {
    int soltar;
    int dif;
  } casos[] = {{100, 5}, {93, 7}, {112, 12}};
  for (const Caso& c : casos) {
    auto o = Nuevo<COGCiclos>();
    const auto pulsar = Grabar([&] { o->OnLButtonDown(MK_LBUTTON, CPoint(X(100) + 3, 200), dc.get(), 0); });
    EXPECT_EQ(XLineas(pulsar), std::vector<int>{X(100)});
    // The band is erased (the same lines again, under R2_NOTXORPEN) and drawn at the pointer.
    const auto arrastre = Grabar([&] { o->OnMouseMove(MK_LBUTTON, CPoint(X(c.soltar), 200), dc.get(), 0); });
    std::vector<int> banda{X(100), X(100)};
    if (c.soltar != 100) banda.push_back(X(c.soltar));
    EXPECT_EQ(XLineas(arrastre), banda) << c.soltar;
    EXPECT_EQ(o->GetDifCreacion(), c.soltar - 100);
    EXPECT_EQ(o->OnLButtonUp(0, CPoint(X(c.soltar), 200), dc.get(), 0), 1);
    EXPECT_FALSE(o->GetDibujando());
    EXPECT_EQ(o->GetOrigenBarra(), 100);
    EXPECT_EQ(o->GetDifBarra(), c.dif) << c.soltar;
    EXPECT_EQ(o->GetAnchoCiclo(), 10 * (c.soltar - 100));
    EXPECT_EQ(adm.finesArrastre, 1);
    adm.finesArrastre = 0;
  }
}

// Dragging the grid by a line away from its handles moves the origin in whole bars; the pixels
// short of a bar count toward the next step.
TEST_F(CiclosTest, MovingTheGridCarriesThePixelsShortOfABar) {
  auto o = Crear<COGCiclos>(X(100), X(110));
  Pintar(*o);
  ASSERT_TRUE(o->GetSeleccionado());
  EXPECT_EQ(o->OnLButtonDown(MK_LBUTTON, CPoint(X(100), 250), dc.get(), 0), 1);
  o->OnMouseMove(MK_LBUTTON, CPoint(X(100) + 25, 250), dc.get(), 0);
  EXPECT_EQ(o->GetOrigenBarra(), 102);
  o->OnMouseMove(MK_LBUTTON, CPoint(X(100) + 30, 250), dc.get(), 0);
  EXPECT_EQ(o->GetOrigenBarra(), 103);  // the 5 pixels carried and 5 more make a bar
  EXPECT_EQ(o->GetDifBarra(), 10);
  EXPECT_EQ(o->OnLButtonUp(0, CPoint(X(100) + 30, 250), dc.get(), 0), 1);
  EXPECT_FALSE(o->GetArrastrando());
  // The first point follows the origin: it keeps it through a repaint.
  EXPECT_EQ(Pintar(*o), Esperadas({83, 93, 103, 113, 123, 133, 143}, 75));
  EXPECT_EQ(o->GetOrigenBarra(), 103);
}

// Bars narrower than a pixel: the move takes the bars between the scale's positions of the two x.
TEST_F(CiclosTest, MovingWithBarsNarrowerThanAPixel) {
  Grafico(3200, 0);
  escala.ancho = 0.25;
  auto o = Crear<COGCiclos>(100, 105);
  EXPECT_EQ(o->GetOrigenBarra(), 400);
  EXPECT_EQ(o->GetDifBarra(), 20);
  o->Pintar(dc.get(), 0, 3199);
  const int x = escala.GetXDeBarra(400);
  ASSERT_TRUE(o->PtInObject(CPoint(x, 250)));
  ASSERT_EQ(o->OnLButtonDown(MK_LBUTTON, CPoint(x, 250), dc.get(), 0), 1);
  o->OnMouseMove(MK_LBUTTON, CPoint(x + 10, 250), dc.get(), 0);
  EXPECT_EQ(o->GetOrigenBarra(), 440);
  o->OnMouseMove(MK_LBUTTON, CPoint(x + 7, 250), dc.get(), 0);
  EXPECT_EQ(o->GetOrigenBarra(), 428);
  EXPECT_EQ(o->OnLButtonUp(0, CPoint(x + 7, 250), dc.get(), 0), 1);
  EXPECT_EQ(o->GetOrigenBarra(), 428);
}

// The stretch, row by row, from a pointer step of a tracker set by hand: spacing 10, origin 20,
// the chart from position 0 (so positions and relative positions agree).
TEST_F(CiclosTest, StretchTableRowByRow) {
  Grafico(151, 0);
  struct Caso {
    const char* fila;
    int dif, asida, primera, antes, ahora;  // the state at the step, and the pointer's position
    int origen, difDespues, asidaDespues, primeraDespues, ultimaDespues;
  } casos[] = {
      {"left, a later line, beyond the line before", 10, 40, 20, 40, 35, 30, 5, 35, 20, 65},
      {"left, a later line, onto the line before", 10, 40, 20, 40, 30, 20, 1, 31, 20, 61},
      {"left, the first line", 10, 20, 20, 20, 15, 15, 15, 15, 20, 70},
      {"left, the first line, pointer a spacing off it", 10, 20, 20, 40, 35, 20, 10, 20, 20, 70},
      {"right, the first line", 10, 20, 20, 20, 25, 25, 5, 25, 25, 70},
      {"right, the first line, onto the next", 10, 20, 20, 20, 32, 29, 1, 11, 11, 70},
      {"right, a later line", 10, 40, 20, 40, 44, 30, 14, 44, 20, 74},
      {"right, a later line, pointer left of the line before", 10, 40, 20, 25, 28, 20, 10, 40, 20, 70},
      {"left, the first line, spacing 1", 1, 25, 25, 25, 22, 22, 1, 22, 25, 70},
  };
  for (const Caso& c : casos) {
    auto o = Nuevo<COGCiclos>();
    o->SetDibujando(FALSE);
    o->SetOrigenBarra(20);
    o->SetDifBarra(c.dif);
    CTrackerCiclosPrueba t;
    t.SetPunteroOwner(o.get());
    t.Asir(c.asida, c.primera, 70, c.antes);
    t.Paso(CPoint(X(c.ahora), 0));
    EXPECT_EQ(o->GetOrigenBarra(), c.origen) << c.fila;
    EXPECT_EQ(o->GetDifBarra(), c.difDespues) << c.fila;
    EXPECT_EQ(t.LineaAsida(), c.asidaDespues) << c.fila;
    EXPECT_EQ(t.PrimeraAsida(), c.primeraDespues) << c.fila;
    EXPECT_EQ(t.UltimaAsida(), c.ultimaDespues) << c.fila;
    // A second step at the same position changes nothing.
    t.Paso(CPoint(X(c.ahora), 0));
    EXPECT_EQ(o->GetDifBarra(), c.difDespues) << c.fila;
  }
}

// A handle of a later line dragged left: the line before it stays, the spacing shrinks; dragged
// onto it, the spacing stays at 1.
TEST_F(CiclosTest, DraggingALineHandleStretchesTheGrid) {
  auto o = Crear<COGCiclos>(X(100), X(110));
  Pintar(*o);
  CTrackerBasico* t = o->GetTracker();
  const CPoint asa = t->GetRectHandle(3).CenterPoint();  // the top handle of the line at 110
  ASSERT_EQ(asa.x, X(110));
  ASSERT_EQ(o->OnLButtonDown(MK_LBUTTON, asa, dc.get(), 0), 1);
  ASSERT_TRUE(t->CambiandoTamano());
  o->OnMouseMove(MK_LBUTTON, CPoint(X(106), asa.y), dc.get(), 0);
  EXPECT_EQ(o->GetOrigenBarra(), 100);
  EXPECT_EQ(o->GetDifBarra(), 6);
  o->OnMouseMove(MK_LBUTTON, CPoint(X(98), asa.y), dc.get(), 0);
  EXPECT_EQ(o->GetDifBarra(), 1);
  EXPECT_EQ(o->OnLButtonUp(0, CPoint(X(98), asa.y), dc.get(), 0), 1);
  EXPECT_EQ(o->GetDifBarra(), 1);
  // Spacing 1: a line on every visible position.
  EXPECT_EQ(Pintar(*o).size(), 76u);
  EXPECT_EQ(o->GetPrimeraBarra(), 75);
  EXPECT_EQ(o->GetUltimaBarra(), 150);
}

// The grabbed line is the grid line nearest the pointer, the left one on a tie, the first or the
// last one beyond the grid.
TEST_F(CiclosTest, GrabbedLineIsTheNearestOfTheGrid) {
  auto o = Crear<COGCiclos>(X(100), X(110));
  Pintar(*o);
  CTrackerCiclosPrueba t;
  t.SetPunteroOwner(o.get());
  struct Caso {
    int posicion, linea;  // relative to the first visible position (75)
  } casos[] = {{5, 5}, {7, 5}, {10, 5}, {11, 15}, {74, 75}, {75, 75}, {0, 5}, {-20, 5}, {90, 75}};
  for (const Caso& c : casos) EXPECT_EQ(t.BuscaBarraIzq(X(75 + c.posicion)), c.linea) << c.posicion;
}

// Whatever sets the spacing holds it at 1 or more.
TEST_F(CiclosTest, SpacingHeldAtOne) {
  auto o = Crear<COGCiclos>(X(100), X(110));
  const CString texto = o->GetCommand();
  const std::string s = texto.GetString();
  // The spacing follows the two-point object's fields.
  ASSERT_GE(s.size(), 7u);
  EXPECT_EQ(s.substr(s.size() - 7), "310=10;");
  struct Caso {
    const char* valor;
    int dif;
  } casos[] = {{"20", 20}, {"0", 1}, {"-5", 1}, {"1", 1}, {"x", 1}, {"99999999999", 1}};
  for (const Caso& c : casos) {
    auto cargado = Nuevo<COGCiclos>();
    cargado->SetCommand(CString((s.substr(0, s.size() - 7) + "310=" + c.valor + ";").c_str()));
    EXPECT_FALSE(cargado->GetDibujando());
    EXPECT_EQ(cargado->GetDifBarra(), c.dif) << c.valor;
    EXPECT_EQ(cargado->GetOrigenBarra(), 100) << c.valor;  // from the first point
    // The grid steps forward whatever the text said.
    const std::vector<int> xs = Pintar(*cargado);
    EXPECT_EQ(cargado->GetNumLineas(), static_cast<int>(xs.size()));
    EXPECT_EQ(cargado->GetUltimaBarra(), 150 - (50 % c.dif)) << c.valor;
  }
  for (int n : {0, -5, INT_MIN}) {
    o->SetDifBarra(n);
    EXPECT_EQ(o->GetDifBarra(), 1) << n;
  }
}

// An origin far left of the view with spacing 1 draws the visible lines only, not every position
// between the origin and the pane.
TEST_F(CiclosTest, FarOriginDrawsOnlyTheLinesNearThePane) {
  Grafico(5000, 0);
  auto o = Crear<COGCiclos>(X(0), X(1));
  ASSERT_EQ(o->GetOrigenBarra(), 0);
  ASSERT_EQ(o->GetDifBarra(), 1);
  adm.primera = 4900;
  const std::vector<int> xs = XLineas(Grabar([&] { o->Pintar(dc.get(), 4900, 4999); }));
  EXPECT_EQ(o->GetOrigenBarra(), 0);
  EXPECT_EQ(o->GetPrimeraBarra(), 4899);
  EXPECT_EQ(o->GetUltimaBarra(), 4999);
  EXPECT_EQ(xs.size(), 101u);
  EXPECT_EQ(o->GetTracker()->GetNumHandles(), 202);
}

// A pane 1,600 pixels wide with bars of one pixel and spacing 1: 1,600 lines, 1,600 strips.
TEST_F(CiclosTest, SixteenHundredLinesAndTheirRegion) {
  Grafico(1600, 0);
  escala.ancho = 1.0;
  ventana.rect = CRect(0, 0, 1600, 900);
  auto o = Nuevo<COGCiclos>();
  o->OnLButtonDown(MK_LBUTTON, CPoint(0, 10), dc.get(), 0);
  o->OnLButtonUp(0, CPoint(1, 10), dc.get(), 0);
  ASSERT_EQ(o->GetDifBarra(), 1);
  // The lines of adjacent columns fill the pane in one call.
  const auto ops = Grabar([&] { o->Pintar(dc.get(), 0, 1599); });
  EXPECT_EQ(orv::test::Llamadas(ops, "FillSolidRect").size(), 1u);
  const std::vector<int> xs = XLineas(ops);
  ASSERT_EQ(xs.size(), 1600u);
  EXPECT_EQ(xs.front(), 0);
  EXPECT_EQ(xs.back(), 1599);
  EXPECT_EQ(o->GetNumLineas(), 1600);
  for (int x : {0, 1, 799, 1599, 1600}) EXPECT_TRUE(o->PtInObject(CPoint(x, 450))) << x;
  EXPECT_FALSE(o->PtInObject(CPoint(1602, 450)));
}

// The Fibonacci lines 1, 3, 6, 11, 19 and 32 bars after an origin on the first visible bar, in a
// plot 400 pixels wide; the tool takes the origin at the press.
TEST_F(CiclosTest, FibonacciLines) {
  Grafico(151, 0);
  ventana.rect = CRect(0, 0, 400, 500);
  auto o = Crear<COGCiclosFibo>(X(0), X(25));
  EXPECT_FALSE(o->GetDibujando());
  EXPECT_EQ(Pintar(*o), Esperadas({0, 1, 3, 6, 11, 19, 32}, 0));
  EXPECT_EQ(o->GetNumLineas(), 7);
  EXPECT_EQ(o->GetOrigenRel(), 0);
  EXPECT_EQ(o->GetUltimaRel(), 32);
  CTrackerBasico* t = o->GetTracker();
  EXPECT_EQ(t->GetNumHandles(), 14);
  const int columnas[] = {0, 1, 3, 6, 11, 19, 32};
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(t->GetHandleInfo(i).nColumna, columnas[i]);
    EXPECT_EQ(t->GetHandleInfo(7 + i).nFila, 2);
    EXPECT_EQ(t->GetRectHandle(i).CenterPoint().x, X(columnas[i])) << i;
  }
  EXPECT_TRUE(o->PtInObject(CPoint(X(19) + 1, 100)));
  EXPECT_FALSE(o->PtInObject(CPoint(X(20), 100)));
  // The tracker moves the lines and never resizes them.
  o->SetSeleccionado(TRUE);
  ASSERT_EQ(o->OnLButtonDown(MK_LBUTTON, t->GetRectHandle(2).CenterPoint(), dc.get(), 0), 1);
  EXPECT_TRUE(t->Moviendo());
  o->OnMouseMove(MK_LBUTTON, t->GetRectHandle(2).CenterPoint() + CPoint(20, 0), dc.get(), 0);
  EXPECT_EQ(o->OnLButtonUp(0, t->GetRectHandle(2).CenterPoint() + CPoint(20, 0), dc.get(), 0), 1);
  EXPECT_EQ(Pintar(*o), Esperadas({2, 3, 5, 8, 13, 21, 34}, 0));
}

// Each Fibonacci object shows its own origin line while the tool places it, whatever another one
// placed just before (and not painted since) did.
TEST_F(CiclosTest, TwoFibonacciObjectsCreatedOneAfterTheOther) {
  Grafico(151, 0);
  std::vector<std::unique_ptr<COGCiclosFibo>> objetos;
  for (int origen : {4, 30}) {
    auto o = Nuevo<COGCiclosFibo>();
    EXPECT_EQ(XLineas(Grabar([&] { o->OnLButtonDown(MK_LBUTTON, CPoint(X(origen), 100), dc.get(), 0); })),
              std::vector<int>{X(origen)})
        << origen;
    // The drag leaves the origin line standing.
    EXPECT_TRUE(XLineas(Grabar([&] { o->OnMouseMove(MK_LBUTTON, CPoint(X(origen + 9), 100), dc.get(), 0); })).empty());
    o->OnLButtonUp(0, CPoint(X(origen + 9), 100), dc.get(), 0);
    EXPECT_FALSE(o->GetDibujando());
    objetos.push_back(std::move(o));
  }
  for (size_t i = 0; i < objetos.size(); ++i) {
    const std::vector<int> xs = Pintar(*objetos[i]);
    ASSERT_FALSE(xs.empty());
    EXPECT_EQ(xs.front(), X(i == 0 ? 4 : 30));
  }
}

// Lines have no fill: the pages of both objects offer none.
TEST_F(CiclosTest, PagesOfferNoFillColour) {
  auto ciclos = Crear<COGCiclos>(X(100), X(110));
  auto fibo = Crear<COGCiclosFibo>(X(100), X(110));
  for (CObjetoGrafico* o : {static_cast<CObjetoGrafico*>(ciclos.get()), static_cast<CObjetoGrafico*>(fibo.get())}) {
    CEditorPropiedades editor;
    o->SetEditorPropiedades(&editor);
    ASSERT_EQ(o->OnMostrarPropiedades(1, 1), 1);
    std::vector<std::string> etiquetas;
    for (int i = 0; i < o->GetAtributos()->GetSize(); ++i)
      etiquetas.push_back(o->GetAtributos()->GetAt(i).strEtiqueta.GetString());
    EXPECT_EQ(etiquetas, (std::vector<std::string>{"Nombre", "Borde", "Estilo", "Grosor"}));
    o->SetEditorPropiedades(nullptr);
  }
}

TEST_F(CiclosTest, ToolsMakeTheCycleClasses) {
  orv::RegistrarClasesCiclos();
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  EXPECT_EQ(r.GetTipoHerramienta(17), OG_CICLOS);
  EXPECT_EQ(r.GetTipoHerramienta(19), OG_CICLOS_FIBO);
  CRect rc(0, 0, 0, 0);
  std::unique_ptr<CObjetoGrafico> ciclos(r.Crear(OG_CICLOS, &rc, &ventana, &adm, nullptr, nullptr, &escala, 0));
  std::unique_ptr<CObjetoGrafico> fibo(r.Crear(OG_CICLOS_FIBO, &rc, &ventana, &adm, nullptr, nullptr, &escala, 0));
  ASSERT_NE(dynamic_cast<COGCiclos*>(ciclos.get()), nullptr);
  ASSERT_NE(dynamic_cast<COGCiclosFibo*>(fibo.get()), nullptr);
  EXPECT_EQ(ciclos->GetColor(), 0xFF0080u);
  EXPECT_EQ(ciclos->GetTipoObject(), OG_CICLOS);
}

}  // namespace
