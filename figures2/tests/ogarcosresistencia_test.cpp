// The resistance arcs on an 800 x 500 pane: the arc boxes and their ends up and down, the segment,
// the selectable area around each half circle and along shallow, steep and vertical segments, the
// level row and the command string.
#include "figures2/ogarcosresistencia.h"

#include "chartbase/registroclases.h"
#include "chartbase/tests/dobles.h"
#include "chartbase/tiposobjeto.h"
#include "figures2/registrofigures2.h"
#include "propertyeditor/editorpropiedades.h"
#include "ui/core/qtapp.h"
#include "utilkit/cmdgenerator.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CDCGrabado;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CVentanaFalsa;

// Reduces a recording to its geometry: only MoveTo, LineTo and Arc survive, each as its name and
// integer arguments joined by spaces, in drawing order. Other recorded calls are dropped, so the
// expected lists depend on neither pens nor modes.
std::vector<std::string> Trazos(const orv::DrawRecorder& grabador) {
  std::vector<std::string> trazos;
  for (const orv::DrawOp& op : grabador.Ops()) {
    if (op.name != "MoveTo" && op.name != "LineTo" && op.name != "Arc") continue;
    std::string t = op.name;
    for (int v : op.args) t += " " + std::to_string(v);
    trazos.push_back(t);
  }
  return trazos;
}

class ArcosTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(orv::EnsureQtApp()); }

  ArcosTest() : fuente("TEF", 2), ventana(&adm) {
    ventana.pEscala = &escala;
    ventana.pFuente = &fuente;
  }

  // Each call gives a new object over the same window, manager, source and scale. The object is
  // handed raw pointers to these fixture members, so it must not outlive the test body.
  std::unique_ptr<COGArcosResistencia> Crear() {
    auto o = std::make_unique<COGArcosResistencia>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
    o->SetDibujando(FALSE);
    return o;
  }

  // Replaces the level list in place, through the reference GetNiveles returns. The level type is
  // not set here.
  static void Niveles(COGArcosResistencia& o, std::initializer_list<double> niveles) {
    o.GetNiveles().RemoveAll();
    for (double n : niveles) o.GetNiveles().Add(n);
  }

  // The order of these members matters: adm is built before ventana, which takes its address, and
  // ventana, which points at fuente and escala, is destroyed first.
  CAdmGraficoFalso adm;
  CFuenteConSimbolo fuente;
  CEscalaLineal escala;
  CVentanaFalsa ventana;
};

TEST_F(ArcosTest, Construction) {
  auto o = Crear();
  EXPECT_EQ(o->GetColor(), 0x00B700u);
  EXPECT_EQ(o->GetTipo(), NIVELES_GANN);
  ASSERT_EQ(o->GetNiveles().GetSize(), 4);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[0], 100.0);
  EXPECT_DOUBLE_EQ(o->GetPredeterminados().adNivelesFijos[3], 12.5);
  EXPECT_EQ(o->GetPredeterminados().nTipoFijo, NIVELES_GANN);
  // The setter replaces the list instead of adding to it: four levels become three.
  o->SetFibonacci();
  ASSERT_EQ(o->GetNiveles().GetSize(), 3);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[0], 38.2);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[2], 61.8);
  o->SetLineasVelocidad();
  EXPECT_DOUBLE_EQ(o->GetNiveles()[1], 66.6);
}

TEST_F(ArcosTest, ArcBoxesAndEndsUpAndDown) {
  struct Caso {
    const char* nombre;
    CPoint p2;
    // An Arc reads as the box's left, top, right and bottom, then the start and end points. Arcs
    // run counterclockwise, so starting at the right end gives the upper half and starting at the
    // left end the lower one. Edges are truncated: with radius 141.42 the left is 205 - 141.42 =
    // 63.58, giving 63, and the right is 346.42, giving 346.
    std::vector<std::string> trazos;
  };
  // First anchor (205, 300); the segment is 141.42 long up and down, 100 level.
  const std::vector<Caso> casos = {
      {"up", {305, 200},
       {"Arc 63 158 346 441 346 300 63 300", "Arc 134 229 275 370 275 300 134 300",
        "Arc 169 264 240 335 240 300 169 300", "Arc 187 282 222 317 222 300 187 300", "MoveTo 205 300",
        "LineTo 305 200"}},
      {"down", {305, 400},
       {"Arc 63 158 346 441 63 300 346 300", "Arc 134 229 275 370 134 300 275 300",
        "Arc 169 264 240 335 169 300 240 300", "Arc 187 282 222 317 187 300 222 300", "MoveTo 205 300",
        "LineTo 305 400"}},
      {"level: the lower halves", {305, 300},
       {"Arc 105 200 305 400 105 300 305 300", "Arc 155 250 255 350 155 300 255 300",
        "Arc 180 275 230 325 180 300 230 300", "Arc 192 287 217 312 192 300 217 300", "MoveTo 205 300",
        "LineTo 305 300"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto o = Crear();
    CDCGrabado dc(800, 500);
    o->Dibujar(dc.get(), CPoint(205, 300), c.p2);
    // Comparing whole lists also fixes the order: the arcs in level order first, the segment last.
    EXPECT_EQ(Trazos(dc.grabador), c.trazos);
  }
}

TEST_F(ArcosTest, FibonacciArcsStopShortOfTheSecondAnchor) {
  auto o = Crear();
  o->SetFibonacci();
  CDCGrabado dc(800, 500);
  o->Dibujar(dc.get(), CPoint(205, 300), CPoint(305, 300));
  const auto trazos = Trazos(dc.grabador);
  // Three arcs plus the MoveTo and LineTo of the segment.
  ASSERT_EQ(trazos.size(), 5u);
  // The radius is 61.8, so the box runs from 143.2 to 266.8 across and from 238.2 to 361.8 down,
  // truncated. The right edge stays short of the second anchor at x 305.
  EXPECT_EQ(trazos[2], "Arc 143 238 266 361 143 300 266 300");  // 61.8 of 100
}

TEST_F(ArcosTest, OnePointDrawsNothingAndKeepsTheRegion) {
  auto o = Crear();
  o->CrearRegion(CPoint(205, 300), CPoint(305, 200));
  // The midpoint of the segment must be selectable first, or the last check would not show that
  // the region was kept.
  ASSERT_TRUE(o->PtInObject(CPoint(255, 250)));
  CDCGrabado dc(800, 500);
  o->Dibujar(dc.get(), CPoint(205, 300), CPoint(205, 300));
  o->DibujarXOR(dc.get(), CPoint(205, 300), CPoint(205, 300));
  EXPECT_TRUE(Trazos(dc.grabador).empty());
  // Equal anchors give a segment of no length. The call leaves the earlier region standing instead
  // of replacing it with an empty one.
  o->CrearRegion(CPoint(205, 300), CPoint(205, 300));
  EXPECT_TRUE(o->PtInObject(CPoint(255, 250)));
}

TEST_F(ArcosTest, ArcsAreSelectableNearTheirCurveOnTheirHalfOnly) {
  auto o = Crear();
  o->CrearRegion(CPoint(205, 300), CPoint(305, 200));  // up; radii 141.4, 70.7, 35.4, 17.7
  struct Caso {
    CPoint p;
    bool dentro;
  };
  // The probes at x 205 stay clear of the segment, which is at x 255 when y is 250, so only the
  // rings can answer. There (205, 250) is 50 from the centre, between the radii 35.4 and 70.7.
  const std::vector<Caso> casos = {
      // The largest arc's box starts at y 158: its ring covers rows 155 to 160 above the centre.
      {{205, 159}, true},   {{205, 156}, true},   {{205, 160}, true},   {{205, 153}, false}, {{205, 163}, false},
      {{205, 229}, true},   {{205, 227}, true},   {{205, 231}, true},   {{205, 224}, false}, {{205, 235}, false},
      {{64, 300}, true},    {{346, 299}, true},
      {{205, 441}, false},  {{205, 370}, false},  // the lower halves are not drawn
      {{205, 250}, false},                        // between the rings
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
    EXPECT_EQ(o->PtInObject(c.p) != 0, c.dentro);
  }
}

// The band is widened across the steeper direction because 3 pixels up and down on a slope of -10
// would leave only about 0.3 pixels to each side. A vertical segment needs its own case, as its
// slope would divide by zero.
TEST_F(ArcosTest, TheSegmentsBandAcrossOrAlongItsSlope) {
  struct Caso {
    const char* nombre;
    CPoint p2;
    std::vector<std::pair<CPoint, bool>> puntos;
  };
  const std::vector<Caso> casos = {
      // Slope -1: 3 pixels above and below.
      {"shallow", {305, 200}, {{{255, 250}, true}, {{255, 251}, true}, {{255, 248}, true}, {{255, 256}, false}, {{255, 244}, false}}},
      // Slope -10: 3 pixels left and right.
      {"steep", {215, 200}, {{{210, 250}, true}, {{212, 250}, true}, {{208, 250}, true}, {{215, 250}, false},
                             {{205, 250}, false}}},
      // Vertical: no slope, the band left and right.
      {"vertical", {205, 200}, {{{205, 250}, true}, {{207, 250}, true}, {{203, 250}, true}, {{209, 250}, false},
                                {{201, 250}, false}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto o = Crear();
    // The default 50 level would spoil the steep case: its radius is about 50.2, and (215, 250),
    // expected outside, lies 51 from the centre, within that ring.
    Niveles(*o, {100.0});  // one arc, far from the points probed
    o->CrearRegion(CPoint(205, 300), c.p2);
    for (auto [p, dentro] : c.puntos) EXPECT_EQ(o->PtInObject(p) != 0, dentro) << p.x << "," << p.y;
  }
}

TEST_F(ArcosTest, DrawingTwiceUnderXorRestoresThePane) {
  auto o = Crear();
  CDCGrabado dc(500, 500);
  dc->FillSolidRect(0, 0, 500, 500, 0x336699);
  std::vector<COLORREF> antes;
  // Pixels are stored row by row; the comparison below walks them in the same order with a single
  // index.
  for (int y = 0; y < 500; ++y)
    for (int x = 0; x < 500; ++x) antes.push_back(dc->GetPixel(x, y));
  CPen pluma;
  pluma.CreatePen(PS_SOLID, 1, 0x808080);
  CPen* anterior = dc->SelectObject(&pluma);
  o->DibujarXOR(dc.get(), CPoint(205, 300), CPoint(305, 200));
  o->DibujarXOR(dc.get(), CPoint(205, 300), CPoint(305, 200));
  // The earlier pen goes back before pluma is destroyed, which happens before dc is, since a pen
  // must not be deleted while selected.
  dc->SelectObject(anterior);
  int restos = 0;
  for (int y = 0, i = 0; y < 500; ++y)
    for (int x = 0; x < 500; ++x, ++i) restos += dc->GetPixel(x, y) != antes[static_cast<std::size_t>(i)];
  EXPECT_EQ(restos, 0);
  // The raster mode must also be back to plain copying, or whatever is drawn next on this context
  // would still be combined with the pane.
  EXPECT_EQ(dc->GetROP2(), R2_COPYPEN);
}

TEST_F(ArcosTest, LevelRowAndAcceptance) {
  auto o = Crear();
  CEditorPropiedades editor;
  o->SetEditorPropiedades(&editor);
  o->OnMostrarPropiedades(1, 1);
  EXPECT_EQ(editor.GetNumeroPaginas(), 4);
  CArrayAtributos& filas = *o->GetAtributos();
  // The row is found by its label, not by a fixed position; -1 means not found and stops the test
  // before it is used as an index.
  int f = -1;
  for (int i = 0; i < filas.GetSize(); ++i)
    if (filas[i].strEtiqueta == "Arcos Resistencia") f = i;
  ASSERT_GE(f, 0);
  EXPECT_EQ(filas[f].nPagina, 3);
  EXPECT_EQ(filas[f].nTipo, ATRIB_NIVELES);
  EXPECT_EQ(filas[f].niveles.GetNumero(), 4);
  // Shown again without rebuilding: still one level row.
  o->OnMostrarPropiedades(1, 0);
  int filasNiveles = 0;
  for (int i = 0; i < filas.GetSize(); ++i) filasNiveles += filas[i].nTipo == ATRIB_NIVELES;
  EXPECT_EQ(filasNiveles, 1);
  // The levels are always taken from the row.
  st_BloqueNiveles& b = filas[f].niveles;
  // The count decides how many entries are taken: the block held four levels, and after accepting
  // the object has just these two.
  b.nNumNiveles = 2;
  b.adNiveles[0] = 75.0;
  b.adNiveles[1] = 25.0;
  b.SetTipo(NIVELES_PERSONALIZADO);
  o->OnAceptarEP(0, 0);
  ASSERT_EQ(o->GetNiveles().GetSize(), 2);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[0], 75.0);
  EXPECT_EQ(o->GetTipo(), NIVELES_PERSONALIZADO);
  // Accepting also reports the change to the graph manager.
  EXPECT_FALSE(adm.cambiados.empty());
  // The editor is declared after the object and so dies first; detaching it keeps the object from
  // holding a pointer to a destroyed editor.
  o->SetEditorPropiedades(nullptr);
}

TEST_F(ArcosTest, CommandStringRoundTrip) {
  auto o = Crear();
  o->SetFibonacci();
  CEditorPropiedades editor;
  o->SetEditorPropiedades(&editor);
  o->OnMostrarPropiedades(1, 1);
  // The type is set on the row as well, because accepting takes it from there and not from the
  // earlier SetFibonacci.
  for (int i = 0; i < o->GetAtributos()->GetSize(); ++i)
    if ((*o->GetAtributos())[i].nTipo == ATRIB_NIVELES) (*o->GetAtributos())[i].niveles.SetTipo(NIVELES_FIBONACCI);
  o->OnAceptarEP(0, 0);
  o->SetEditorPropiedades(nullptr);
  const CString texto = o->GetCommand();
  auto r = Crear();
  r->SetCommand(texto);
  EXPECT_EQ(r->GetTipo(), NIVELES_FIBONACCI);
  ASSERT_EQ(r->GetNiveles().GetSize(), 3);
  EXPECT_DOUBLE_EQ(r->GetNiveles()[2], 61.8);
  // Writing the restored object again must give the same text, which covers the fields not checked
  // one by one.
  EXPECT_EQ(r->GetCommand(), texto);
  // A text without the level list keeps the levels of construction.
  auto s = Crear();
  CCmdGenerator cmd;
  // Only field 300 is given. It changes the type to 3 while the four levels stay, so the type
  // alone does not rebuild the list.
  cmd.Add(300, 3);
  s->SetCommand(cmd.GetCommand());
  EXPECT_EQ(s->GetTipo(), 3);
  EXPECT_EQ(s->GetNiveles().GetSize(), 4);
}

TEST_F(ArcosTest, RegisteredForItsTypeAndTool) {
  // Registration comes first, as the lookups by tool and by type below rely on it.
  orv::RegistrarObjetos_figures2();
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  EXPECT_EQ(registro.GetTipoHerramienta(20), OG_ARCOS_RESISTENCIA);
  CRect r(0, 0, 0, 0);
  // The registry returns a raw pointer that the caller owns.
  std::unique_ptr<CObjetoGrafico> o(
      registro.Crear(OG_ARCOS_RESISTENCIA, &r, &ventana, &adm, &fuente, nullptr, &escala, 0));
  ASSERT_NE(o, nullptr);
  EXPECT_NE(dynamic_cast<COGArcosResistencia*>(o.get()), nullptr);
}

}  // namespace
