// The retracement tool on a linear scale (bar n at x = 10 n + 5, a price v at y = 500 - 10 v) and an
// 800 x 500 pane: its alert lines, drawing, labels, hit region, pages, acceptance and command string.
#include "figures2/ogretrocesos.h"

#include "chartbase/registroclases.h"
#include "chartbase/tests/dobles.h"
#include "chartbase/tiposobjeto.h"
#include "chartbase/trackerbasico.h"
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
using orv::test::CServicioAlertasFalso;
using orv::test::CVentanaFalsa;

// Keeps just the MoveTo and LineTo calls, in recorded order, each joined with its arguments as in
// "LineTo 300 100". Tests compare whole lists of these, so a change in stroke order fails as
// surely as a wrong coordinate.
std::vector<std::string> Trazos(const orv::DrawRecorder& grabador) {
  std::vector<std::string> trazos;
  for (const orv::DrawOp& op : grabador.Ops()) {
    if (op.name != "MoveTo" && op.name != "LineTo") continue;
    std::string t = op.name;
    for (int v : op.args) t += " " + std::to_string(v);
    trazos.push_back(t);
  }
  return trazos;
}

// The labels drawn: "text@x,y".
std::vector<std::string> Etiquetas(const orv::DrawRecorder& grabador) {
  std::vector<std::string> textos;
  for (const orv::DrawOp& op : grabador.Ops()) {
    if (op.name != "TextOut") continue;
    std::string t = op.text.GetString();
    // The position is added only when the operation carries at least two arguments; otherwise the
    // bare text is stored, and a search for '@' finds nothing.
    if (op.args.size() >= 2) t += "@" + std::to_string(op.args[0]) + "," + std::to_string(op.args[1]);
    textos.push_back(t);
  }
  return textos;
}

// Cuts each label at its first '@'. Without one, find gives npos and substr returns the whole
// text, so both forms of label pass through.
std::vector<std::string> TextosDe(const std::vector<std::string>& etiquetas) {
  std::vector<std::string> r;
  for (const std::string& e : etiquetas) r.push_back(e.substr(0, e.find('@')));
  return r;
}

// Index of the first row whose label equals etiqueta exactly, or -1 if there is none. The rows are
// filled when the properties are shown, so each caller here runs OnMostrarPropiedades first.
int Fila(CObjetoGrafico& o, const char* etiqueta) {
  CArrayAtributos* filas = o.GetAtributos();
  for (int i = 0; i < filas->GetSize(); ++i)
    if ((*filas)[i].strEtiqueta == etiqueta) return i;
  return -1;
}

// Builds the fake chart around the tool. Objects made inside a test are destroyed before these
// members, so the pointers they hold to the window, source, scale and alert service stay valid for
// their whole life.
class RetrocesosTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(orv::EnsureQtApp()); }

  // The five closes leave 24 as the last price, which the crossing test relies on to start below
  // its line at 30. The second argument of the source is the symbol's number of decimals.
  RetrocesosTest() : fuente("TEF", 2), ventana(&adm) {
    ventana.pEscala = &escala;
    ventana.pFuente = &fuente;
    fuente.AnadirCierres({20.0, 21.0, 22.0, 23.0, 24.0});
    adm.ev.AnadirFuente(&fuente);
  }

  std::unique_ptr<COGRetrocesos> Crear(CFuenteDatos* pFuente = nullptr) {
    auto o = std::make_unique<COGRetrocesos>(nullptr, &ventana, &adm, pFuente != nullptr ? pFuente : &fuente, nullptr,
                                             &escala, 0);
    // Ends the drawing state at once: while it lasts, labels are not drawn and the hit region is
    // not rebuilt, so most of the tests below would see neither.
    o->SetDibujando(FALSE);
    servicio.AddLink(o.get());
    return o;
  }

  static std::vector<std::pair<CPoint, CPoint>> Lineas(COGRetrocesos& o) {
    std::vector<std::pair<CPoint, CPoint>> lineas;
    for (int k = 0;; ++k) {
      CArray<CPoint> puntos;
      // A leftover point the object must replace. If GetPuntosCart appended to it, a line would
      // come back with three points, the loop would stop at once and the comparison would fail.
      puntos.Add(CPoint(-7, -7));
      o.GetPuntosCart(puntos, k);
      if (puntos.GetSize() != 2) break;
      lineas.emplace_back(puntos[0], puntos[1]);
    }
    return lineas;
  }

  // Sets both anchors in pixels through the tool's own conversion, the first anchor first. The
  // order matters, because the 0 % line belongs to p1 even when p2 lies to its left.
  static void Colocar(COGRetrocesos& o, CPoint p1, CPoint p2) {
    CArray<CPoint> puntos;
    puntos.Add(p1);
    puntos.Add(p2);
    o.SetPuntosCart(puntos, 0);
  }

  // Must stay declared before ventana, whose constructor takes its address; members are built in
  // order of declaration.
  CAdmGraficoFalso adm;
  CFuenteConSimbolo fuente;
  CEscalaLineal escala;
  CVentanaFalsa ventana;
  CServicioAlertasFalso servicio;
};

TEST_F(RetrocesosTest, StartsWithTheGannLevelsAndOneAlertLinePerLevelPlusTheAnchor) {
  auto o = Crear();
  ASSERT_EQ(o->GetNiveles().GetSize(), 4);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[0], 100.0);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[3], 12.5);
  EXPECT_EQ(o->GetTipo(), NIVELES_GANN);
  // Four levels plus the line at the first anchor make 5 alert lines; the entry table holds one
  // spare more, 6. The same sums give 4 and 5 for a list of three levels.
  EXPECT_EQ(o->ObtenerNumeroAlertas(), 5);
  EXPECT_EQ(o->GetNumEntradas(), 6);
  EXPECT_EQ(o->GetColor(), 0xFF0000u);
  EXPECT_EQ(o->GetColorTexto(), 0xFF0000u);
  EXPECT_EQ(o->GetEstiloNiveles(), PS_DOT);
  EXPECT_STREQ(o->GetFuenteEtiquetas().lfFaceName, "Arial");
  EXPECT_EQ(o->GetFuenteEtiquetas().lfHeight, -11);
  ASSERT_NE(o->GetTracker(), nullptr);
  // The four corners and the four edge middles of the anchors' rectangle.
  const AFX_SELECCIONINFO esperados[] = {{0, 0, 1, 5, 1, 1}, {1, 0, 2, 4, 1, 1}, {2, 0, 2, 6, 1, 1},
                                         {0, 2, 1, 9, 1, 1}, {1, 2, 2, 8, 1, 1}, {2, 2, 2, 10, 1, 1},
                                         {0, 1, 2, 1, 1, 1}, {2, 1, 2, 2, 1, 1}};
  // Handles are compared by index, so their order is fixed as well as their contents.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(o->GetTracker()->GetHandleInfo(i), esperados[i]) << i;
}

TEST_F(RetrocesosTest, PresetsReplaceTheLevels) {
  auto o = Crear();
  o->SetLineasVelocidad();
  ASSERT_EQ(o->GetNiveles().GetSize(), 3);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[1], 66.6);
  EXPECT_EQ(o->GetNumEntradas(), 5);
  o->SetFibonacci();
  ASSERT_EQ(o->GetNiveles().GetSize(), 4);
  EXPECT_DOUBLE_EQ(o->GetNiveles()[1], 61.8);
  EXPECT_EQ(o->GetTipo(), NIVELES_GANN);  // a preset leaves the kind alone
}

// The alert lines with the Fibonacci levels: line 0 at the first anchor, then 38.2, 50, 61.8, 100.
TEST_F(RetrocesosTest, AlertLinesForEachPlacementOfTheAnchors) {
  struct Caso {
    const char* nombre;
    CPoint p1, p2;
    std::vector<std::pair<CPoint, CPoint>> lineas;
  };
  const std::vector<Caso> casos = {
      // Second anchor above: 20 -> 40; 38.2 % at 27.64 (y 223.6), 61.8 % at 32.36 (y 176.4).
      {"above right", {105, 300}, {305, 100},
       {{{105, 300}, {305, 300}}, {{0, 224}, {305, 224}}, {{0, 200}, {305, 200}}, {{0, 176}, {305, 176}},
        {{0, 100}, {305, 100}}}},
      // Second anchor below: 20 -> 10.
      {"below right", {105, 300}, {305, 400},
       {{{105, 300}, {305, 300}}, {{0, 338}, {305, 338}}, {{0, 350}, {305, 350}}, {{0, 362}, {305, 362}},
        {{0, 400}, {305, 400}}}},
      // Second anchor to the left: x runs from the smaller to the larger, the 0 % line stays at the
      // first anchor's price.
      {"above left", {305, 300}, {105, 100},
       {{{105, 300}, {305, 300}}, {{0, 224}, {305, 224}}, {{0, 200}, {305, 200}}, {{0, 176}, {305, 176}},
        {{0, 100}, {305, 100}}}},
      {"below left", {305, 300}, {105, 400},
       {{{105, 300}, {305, 300}}, {{0, 338}, {305, 338}}, {{0, 350}, {305, 350}}, {{0, 362}, {305, 362}},
        {{0, 400}, {305, 400}}}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // A fresh object for each case, so no points remain from the previous placement.
    auto o = Crear();
    o->SetFibonacci();
    Colocar(*o, c.p1, c.p2);
    EXPECT_EQ(Lineas(*o), c.lineas);
  }
}

TEST_F(RetrocesosTest, AnchorsAtOneHeightDrawNothingAndSelectAOnePixelStrip) {
  auto o = Crear();
  o->SetFibonacci();
  Colocar(*o, CPoint(100, 300), CPoint(300, 100));
  // Taken while the anchors still differ in height, to show afterwards that neither drawing nor
  // building the region with level anchors rewrites the alert lines.
  const auto antes = Lineas(*o);
  CDCGrabado dc(800, 500);
  o->Dibujar(dc.get(), CPoint(100, 250), CPoint(300, 250));
  EXPECT_TRUE(Trazos(dc.grabador).empty());
  EXPECT_TRUE(Etiquetas(dc.grabador).empty());
  // With y1 = y2 = 250 the rectangle's edges are 251 and 250. A region leaves out its lower edge,
  // so row 250 is the one row inside.
  o->CrearRegion(CPoint(100, 250), CPoint(300, 250));
  // The strip (x1, y1 + 1)-(x2, y2): the one pixel row of the line.
  EXPECT_TRUE(o->PtInObject(CPoint(200, 250)));
  EXPECT_FALSE(o->PtInObject(CPoint(200, 251)));
  EXPECT_FALSE(o->PtInObject(CPoint(200, 249)));
  EXPECT_EQ(Lineas(*o), antes);  // the point tables were left as they were
}

TEST_F(RetrocesosTest, DrawsTheAnchorLinesTheVerticalAndADottedLineForLevelsOtherThanZeroAndHundred) {
  auto o = Crear();
  // Strokes follow the list, 61.8 before 38.2, but labels follow the alert lines: the first
  // anchor, then the list backwards. So 38.2 gives 27,60, 0 gives 20,00, 61.8 gives 32,40 and 100
  // gives 40,00.
  double niveles[] = {100.0, 61.8, 0.0, 38.2};
  // The list is edited in place through the returned reference. Four levels replace four, so the
  // number of alert lines stays at five.
  o->GetNiveles().RemoveAll();
  for (double n : niveles) o->GetNiveles().Add(n);
  CDCGrabado dc(800, 500);
  o->Dibujar(dc.get(), CPoint(100, 300), CPoint(300, 100));
  const std::vector<std::string> esperados = {
      "MoveTo 100 300", "LineTo 100 100",  // vertical at the first anchor
      "MoveTo 100 100", "LineTo 300 100",  // second anchor
      "MoveTo 100 300", "LineTo 300 300",  // first anchor
      "MoveTo 100 176", "LineTo 300 176",  // 61.8
      "MoveTo 100 224", "LineTo 300 224",  // 38.2
  };
  EXPECT_EQ(Trazos(dc.grabador), esperados);
  // The level lines are dotted, in the object's colour.
  int punteadas = 0;
  // Picks out the two level lines by their end height: 61.8 % lies at y 176 and 38.2 % at y 224.
  // The anchor lines at 100 and 300 are left out, since only the level lines must be dotted.
  for (const orv::DrawOp& op : dc.grabador.Ops())
    if (op.name == "LineTo" && op.args.size() >= 2 && (op.args[1] == 176 || op.args[1] == 224)) {
      EXPECT_EQ(op.pen.lopnStyle, static_cast<UINT>(PS_DOT));
      EXPECT_EQ(op.pen.lopnColor, 0xFF0000u);
      ++punteadas;
    }
  // Without this count the loop would also pass if no level line had been drawn at all.
  EXPECT_EQ(punteadas, 2);
  // 0 and 100 keep their labels: one per alert line.
  EXPECT_EQ(TextosDe(Etiquetas(dc.grabador)),
            (std::vector<std::string>{"20,00", "27,60", "20,00", "32,40", "40,00"}));
}

TEST_F(RetrocesosTest, WithoutTheVerticalLineOnlyTheHorizontalsAreDrawn) {
  auto o = Crear();
  o->SetFibonacci();
  o->SetLineaVertical(FALSE);
  CDCGrabado dc(800, 500);
  o->Dibujar(dc.get(), CPoint(100, 300), CPoint(300, 100));
  const auto trazos = Trazos(dc.grabador);
  // Stops the test before trazos[0] is read from an empty list.
  ASSERT_GE(trazos.size(), 2u);
  EXPECT_EQ(trazos[0], "MoveTo 100 100");
  // "LineTo 100 100" is the end of the vertical, which runs from (100, 300) up to the second
  // anchor's height, so its absence shows that the vertical was left out.
  for (const std::string& t : trazos) EXPECT_NE(t, "LineTo 100 100");
}

TEST_F(RetrocesosTest, LabelsStandAboveEachLineWithTheSymbolsDecimals) {
  struct Caso {
    const char* nombre;
    int decimales;  // -1: a source without a symbol
    std::vector<std::string> textos;
  };
  // The price shown is read back from the rounded pixel, not from the exact level: 38.2 % is
  // 27.64, drawn at y 224, which reads as (500 - 224) / 10 = 27.6. With no decimals that rounds to
  // 28, and 32.4 to 32. A source without a symbol gets two decimals.
  const std::vector<Caso> casos = {
      {"two decimals", 2, {"20,00", "27,60", "30,00", "32,40", "40,00"}},
      {"four decimals", 4, {"20,0000", "27,6000", "30,0000", "32,4000", "40,0000"}},
      {"no decimals", 0, {"20", "28", "30", "32", "40"}},
      {"no symbol", -1, {"20,00", "27,60", "30,00", "32,40", "40,00"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // For the case without a symbol this source is built but not used; the 0 merely avoids passing
    // -1 as a number of decimals.
    CFuenteConSimbolo conSimbolo("TEF", c.decimales < 0 ? 0 : c.decimales);
    CFuenteMemoria sinSimbolo;
    CFuenteDatos* f = c.decimales < 0 ? static_cast<CFuenteDatos*>(&sinSimbolo) : &conSimbolo;
    // The window and the object must look at the same source in each case, so the window is
    // switched before the object is created.
    ventana.pFuente = f;
    auto o = Crear(f);
    o->SetFibonacci();
    CDCGrabado dc(800, 500);
    o->Dibujar(dc.get(), CPoint(100, 300), CPoint(300, 100));
    const auto etiquetas = Etiquetas(dc.grabador);
    EXPECT_EQ(TextosDe(etiquetas), c.textos);
    // x1 + 5, the text's bottom one pixel above the line.
    CFont fuenteEtiquetas;
    // The height is measured with the object's own label font on the same context, so the expected
    // position holds whatever font the system supplies.
    fuenteEtiquetas.CreateFontIndirect(&o->GetFuenteEtiquetas());
    CFont* previa = dc->SelectObject(&fuenteEtiquetas);
    const CSize tam = dc->GetTextExtent(CString(c.textos[0].c_str()));
    // Puts the earlier font back before fuenteEtiquetas goes out of scope, so the context does not
    // keep a destroyed font selected.
    dc->SelectObject(previa);
    ASSERT_FALSE(etiquetas.empty());
    EXPECT_EQ(etiquetas[0].substr(etiquetas[0].find('@')), "@105," + std::to_string(300 - 1 - tam.cy));
    // The case's sources are locals that end with this pass, so the window goes back to the
    // fixture's source, which outlives them.
    ventana.pFuente = &fuente;
  }
}

// A printing DC gets a point font of the label size with the screen font's face.
class CDCImpresora : public CDC {
public:
  // This answer alone makes the context count as a printer; otherwise it is an ordinary memory
  // context, so the test needs no real one.
  BOOL IsPrinting() const override { return TRUE; }
};

TEST_F(RetrocesosTest, LabelsUseAPointFontWhenPrinting) {
  auto o = Crear();
  CDCImpresora dc;
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  // A new memory context holds a single monochrome pixel, so it needs a bitmap of the pane's size
  // to draw on.
  bitmap.CreateBitmap(800, 500, 1, 32, nullptr);
  dc.SelectObject(&bitmap);
  orv::DrawRecorder grabador;
  dc.SetRecorder(&grabador);
  o->Dibujar(&dc, CPoint(105, 300), CPoint(305, 100));
  CFont puntos;
  // CreatePointFont counts in tenths of a point, so 90 is 9 points. Creating it on the same
  // context gives the height in that context's resolution, which is what the labels must match.
  puntos.CreatePointFont(90, "Arial", &dc);
  LOGFONT esperada{};
  puntos.GetLogFont(&esperada);
  int textos = 0;
  for (const orv::DrawOp& op : grabador.Ops()) {
    if (op.name != "TextOut") continue;
    ++textos;
    EXPECT_STREQ(op.font.lfFaceName, "Arial");
    EXPECT_EQ(op.font.lfHeight, esperada.lfHeight);
  }
  // One label for the first anchor and one for each of the four initial levels; the count also
  // proves that the checks in the loop ran.
  EXPECT_EQ(textos, 5);
}

TEST_F(RetrocesosTest, LabelsVanishWhileDraggingOrDrawingAndWhenSwitchedOff) {
  struct Caso {
    const char* nombre;
    BOOL arrastrando, dibujando, precios;
  };
  // Each case turns exactly one condition against the labels, so each is shown to be enough by
  // itself.
  for (const Caso& c : {Caso{"dragged", TRUE, FALSE, TRUE}, Caso{"being drawn", FALSE, TRUE, TRUE},
                        Caso{"switched off", FALSE, FALSE, FALSE}}) {
    SCOPED_TRACE(c.nombre);
    auto o = Crear();
    o->SetArrastrando(c.arrastrando);
    o->SetDibujando(c.dibujando);
    o->SetPrecios(c.precios);
    CDCGrabado dc(800, 500);
    o->Dibujar(dc.get(), CPoint(100, 300), CPoint(300, 100));
    EXPECT_TRUE(Etiquetas(dc.grabador).empty());
    // The lines must still be there, or missing labels could simply mean that nothing was drawn.
    EXPECT_FALSE(Trazos(dc.grabador).empty());
  }
}

TEST_F(RetrocesosTest, ProlongationReachesTheRightEdgeOnly) {
  auto o = Crear();
  o->SetFibonacci();
  o->SetProlongarIzquierda(TRUE);  // either switch sets both; only the right one is drawn
  EXPECT_TRUE(o->GetProlongarDerecha());
  EXPECT_TRUE(o->GetProlongarIzquierda());
  CDCGrabado dc(800, 500);
  o->Dibujar(dc.get(), CPoint(100, 300), CPoint(300, 100));
  // Only the right end of each horizontal moves, from x 300 to the pane's width of 800. The left
  // ends stay at 100 and the vertical does not change.
  const std::vector<std::string> esperados = {
      "MoveTo 100 300", "LineTo 100 100", "MoveTo 100 100", "LineTo 800 100", "MoveTo 100 300",
      "LineTo 800 300", "MoveTo 100 176", "LineTo 800 176", "MoveTo 100 200", "LineTo 800 200",
      "MoveTo 100 224", "LineTo 800 224",
  };
  EXPECT_EQ(Trazos(dc.grabador), esperados);
  // The two switches are coupled in this direction as well: clearing the right one clears the
  // left.
  o->SetProlongarDerecha(FALSE);
  EXPECT_FALSE(o->GetProlongarIzquierda());
}

TEST_F(RetrocesosTest, HitRegionIsABandAroundEachLine) {
  auto o = Crear();
  o->SetFibonacci();
  o->CrearRegion(CPoint(100, 300), CPoint(300, 100));
  struct Caso {
    CPoint p;
    bool dentro;
  };
  // A band reaches from 3 pixels before the line to 2 after it, its far edge being excluded.
  // Around y 300 that takes in 297 to 302 and refuses 296; around y 100, 103 is already out. The
  // vertical at x 100 follows the same rule, from 97 to 102.
  const std::vector<Caso> casos = {
      {{200, 300}, true},  {{200, 297}, true},  {{200, 302}, true},  {{200, 304}, false}, {{200, 296}, false},
      {{200, 100}, true},  {{200, 98}, true},   {{200, 103}, false},
      {{200, 176}, true},  {{200, 173}, true},  {{200, 178}, true},  {{200, 180}, false},
      {{200, 200}, true},  {{200, 224}, true},  {{200, 212}, false},
      {{100, 250}, true},  {{97, 250}, true},   {{102, 250}, true},  {{104, 250}, false}, {{96, 250}, false},
      {{310, 300}, false},  // beyond the second anchor's x
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.p.x) + "," + std::to_string(c.p.y));
    EXPECT_EQ(o->PtInObject(c.p) != 0, c.dentro);
  }
  // While the user draws it the region is not rebuilt.
  o->SetDibujando(TRUE);
  // These anchors would put every line between y 350 and 400. The point at y 176 is still hit
  // afterwards, so the region built earlier has survived.
  o->CrearRegion(CPoint(100, 400), CPoint(300, 350));
  o->SetDibujando(FALSE);
  EXPECT_TRUE(o->PtInObject(CPoint(200, 176)));
}

TEST_F(RetrocesosTest, DrawingTwiceUnderXorRestoresThePane) {
  auto o = Crear();
  o->SetFibonacci();
  o->SetArrastrando(TRUE);  // the rubber band: no labels
  CDCGrabado dc(400, 400);
  dc->FillSolidRect(0, 0, 400, 400, 0x336699);
  // The white block ends at 250 in both directions, so horizontals from x 100 to 300 at heights
  // inside it cross two background colours, and the restoring is checked on both.
  dc->FillSolidRect(50, 50, 200, 200, 0xFFFFFF);
  std::vector<COLORREF> antes;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x) antes.push_back(dc->GetPixel(x, y));
  CPen pluma;
  pluma.CreatePen(PS_SOLID, 1, 0x808080);
  CPen* anterior = dc->SelectObject(&pluma);
  o->DibujarXOR(dc.get(), CPoint(100, 300), CPoint(300, 100));
  int cambiados = 0;
  // The index i advances row by row, in the order in which antes was filled, so each pixel is
  // compared with its own earlier value.
  for (int y = 0, i = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x, ++i) cambiados += dc->GetPixel(x, y) != antes[static_cast<std::size_t>(i)];
  // Rules out an empty success: two calls that drew nothing would also leave the pane as it was.
  EXPECT_GT(cambiados, 0);
  o->DibujarXOR(dc.get(), CPoint(100, 300), CPoint(300, 100));
  dc->SelectObject(anterior);
  for (int y = 0, i = 0; y < 400; ++y)
    for (int x = 0; x < 400; ++x, ++i) ASSERT_EQ(dc->GetPixel(x, y), antes[static_cast<std::size_t>(i)]) << x << "," << y;
  // R2_COPYPEN is the mode a context starts with; if XOR mode stayed set, whatever is painted next
  // would be combined with the pane.
  EXPECT_EQ(dc->GetROP2(), R2_COPYPEN);
}

TEST_F(RetrocesosTest, DottedLevelLinesLeaveThePaneInTheirGapsWhateverTheBackgroundLeftInTheContext) {
  // A chart file reopened paints the objects after others that left an opaque black background:
  // the gaps of a dotted level line still show the white pane.
  auto o = Crear();
  o->SetFibonacci();
  o->SetArrastrando(TRUE);  // no labels over the lines
  CDCGrabado dc(400, 400);
  dc->FillSolidRect(0, 0, 400, 400, 0xFFFFFF);
  // In OPAQUE mode GDI fills the gaps of a dotted pen with the background colour, so black pixels
  // would appear along the line unless the tool switches to a transparent background while
  // drawing.
  dc->SetBkMode(OPAQUE);
  dc->SetBkColor(0x000000);
  o->Dibujar(dc.get(), CPoint(100, 300), CPoint(300, 100));
  // The 50% line lies halfway; along it some pixels are the line's colour and some the pane's.
  int tinta = 0, blancos = 0;
  // Starts and stops 10 pixels inside the anchors, so that neither the vertical at x 100 nor the
  // line's ends are counted.
  for (int x = 110; x < 290; ++x) {
    const COLORREF c = dc->GetPixel(x, 200);
    tinta += c == 0xFF0000;
    blancos += c == 0xFFFFFF;
    EXPECT_NE(c, 0x000000u) << x;
  }
  EXPECT_GT(tinta, 0);
  EXPECT_GT(blancos, 0);
  EXPECT_EQ(dc->GetBkMode(), OPAQUE);  // the context as it was given
}

TEST_F(RetrocesosTest, PagesAndRows) {
  auto o = Crear();
  CEditorPropiedades editor;
  o->SetEditorPropiedades(&editor);
  o->OnMostrarPropiedades(1, 1);
  // Pages count from 0, so the alert rows on page 5 are on the last of the six.
  EXPECT_EQ(editor.GetNumeroPaginas(), 6);
  EXPECT_EQ(editor.GetObjectParent(), static_cast<CObjectEP*>(o.get()));  // the editor accepts into it
  struct Caso {
    const char* etiqueta;
    int pagina;
    int tipo;
  };
  for (const Caso& c : {Caso{"Retrocesos", 3, ATRIB_NIVELES}, Caso{"Precios en las Líneas", 3, ATRIB_CHECK},
                        Caso{"Línea vertical", 3, ATRIB_CHECK}, Caso{"Fuente", 3, ATRIB_FUENTE},
                        Caso{"Prolongar", 4, ATRIB_CHECK}, Caso{"Alerta en Línea 0", 5, ATRIB_INTERRUPTORES},
                        Caso{"Alerta en Línea 4", 5, ATRIB_INTERRUPTORES}}) {
    SCOPED_TRACE(c.etiqueta);
    const int f = Fila(*o, c.etiqueta);
    ASSERT_GE(f, 0);
    EXPECT_EQ((*o->GetAtributos())[f].nPagina, c.pagina);
    EXPECT_EQ((*o->GetAtributos())[f].nTipo, c.tipo);
  }
  EXPECT_EQ(Fila(*o, "Alerta en Línea 5"), -1);  // the spare entry has no row
  // The row carries its own block with the count, kind and values of the levels. The editor
  // changes this block, and the object takes it over only on acceptance.
  const st_BloqueNiveles& niveles = (*o->GetAtributos())[Fila(*o, "Retrocesos")].niveles;
  EXPECT_EQ(niveles.GetNumero(), 4);
  EXPECT_EQ(niveles.GetTipo(), NIVELES_GANN);
  EXPECT_DOUBLE_EQ(niveles.adNiveles[2], 25.0);
  EXPECT_EQ(niveles.nGuardar, 0);
  EXPECT_EQ((*o->GetAtributos())[Fila(*o, "Precios en las Líneas")].check.strTexto, "Visibles");
  EXPECT_EQ((*o->GetAtributos())[Fila(*o, "Línea vertical")].check.strTexto, "Visible");
  // The editor is declared after the object and so is destroyed first; detaching it keeps the
  // object from holding a pointer to it.
  o->SetEditorPropiedades(nullptr);
}

// The acceptance: every row applies; a changed level list renumbers the lines, so the alert
// choices start afresh and the object's alerts go.
TEST_F(RetrocesosTest, AcceptanceTable) {
  struct Caso {
    const char* nombre;
    bool cambiarNiveles;
    bool cambiarFuente;
    bool alerta;  // choose an up alert on line 2
    int entradas;
    int alzaLinea2;
    size_t registradas;
  };
  const std::vector<Caso> casos = {
      {"font only", false, true, false, 6, 0, 0},
      {"alert only", false, false, true, 6, 1, 1},
      {"levels and font", true, true, false, 5, 0, 0},
      {"levels and alert", true, false, true, 5, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Each case has its own service, so the count of registered alerts starts at zero. It is
    // declared before the object in order to outlive it, and Crear is not used because it would
    // link the object to the fixture's service.
    CServicioAlertasFalso alertas;
    auto o = std::make_unique<COGRetrocesos>(nullptr, &ventana, &adm, &fuente, nullptr, &escala, 0);
    o->SetDibujando(FALSE);
    alertas.AddLink(o.get());
    Colocar(*o, CPoint(100, 300), CPoint(300, 100));
    o->OnMostrarPropiedades(1, 1);
    CArrayAtributos& filas = *o->GetAtributos();
    if (c.cambiarNiveles) {
      st_BloqueNiveles& b = filas[Fila(*o, "Retrocesos")].niveles;
      // The count, the values and the kind are separate parts of the block, and all three must be
      // set for a consistent new list; the fourth value lies beyond the count.
      b.nNumNiveles = 3;
      b.adNiveles[0] = 100.0;
      b.adNiveles[1] = 66.6;
      b.adNiveles[2] = 33.3;
      b.SetTipo(NIVELES_VELOCIDAD);
    }
    if (c.cambiarFuente) {
      st_Atributo& f = filas[Fila(*o, "Fuente")];
      std::strcpy(f.fuente.lf.lfFaceName, "Courier");
      f.fuente.crColor = 0x00AA00;
    }
    filas[Fila(*o, "Precios en las Líneas")].check.nValor = 0;
    filas[Fila(*o, "Línea vertical")].check.nValor = 0;
    filas[Fila(*o, "Prolongar")].check.nValor = 1;
    if (c.alerta) {
      st_Atributo& a = filas[Fila(*o, "Alerta en Línea 2")];
      // Of the three switches in an alert row, 0 activates the line, 1 is the upward alert and 2
      // the downward one.
      a.interruptores[0].nValor = 1;
      a.interruptores[1].nValor = 1;
    }
    // Placing the anchors may already have notified the chart, so the records are cleared to count
    // acceptance alone.
    adm.cambiados.clear();
    adm.modificado = 0;
    o->OnAceptarEP(0, 0);
    EXPECT_EQ(o->GetNumEntradas(), c.entradas);
    EXPECT_EQ(o->GetAlza(2), c.alzaLinea2);
    EXPECT_EQ(alertas.registradas.size(), c.registradas);
    EXPECT_EQ(o->GetTipo(), c.cambiarNiveles ? NIVELES_VELOCIDAD : NIVELES_GANN);
    EXPECT_EQ(o->GetNiveles().GetSize(), c.cambiarNiveles ? 3 : 4);
    EXPECT_STREQ(o->GetFuenteEtiquetas().lfFaceName, c.cambiarFuente ? "Courier" : "Arial");
    EXPECT_EQ(o->GetColorTexto(), c.cambiarFuente ? 0x00AA00u : 0xFF0000u);
    EXPECT_FALSE(o->GetPrecios());
    EXPECT_FALSE(o->GetLineaVertical());
    EXPECT_TRUE(o->GetProlongarDerecha());
    // One notice of change and one modification for the whole acceptance, however many rows were
    // edited.
    EXPECT_EQ(adm.cambiados.size(), 1u);
    EXPECT_EQ(adm.modificado, 1);
    o->ExitInstance();
  }
}

TEST_F(RetrocesosTest, ChangingTheLevelsRemovesTheRegisteredAlerts) {
  auto o = Crear();
  Colocar(*o, CPoint(100, 300), CPoint(300, 100));
  // The arguments after the line number are activate, up and down. Both directions are on, so one
  // line gives two registrations.
  o->SetAlertasLinea(1, 1, 1, 1);
  o->OnSetAlertas();
  ASSERT_EQ(servicio.registradas.size(), 2u);
  o->OnMostrarPropiedades(1, 1);
  st_BloqueNiveles& b = (*o->GetAtributos())[Fila(*o, "Retrocesos")].niveles;
  // The number of levels stays the same; one different value is enough to count as a changed list.
  b.adNiveles[1] = 60.0;
  o->OnAceptarEP(0, 0);
  EXPECT_EQ(servicio.quitadas.size(), 2u);
  // -1 marks a direction with no registered alert.
  EXPECT_EQ(o->GetIdAlza(1), -1);
  EXPECT_EQ(o->GetActivar(1), 0);
}

// A level line warns once when the live price crosses it (the line's price read from its pixels).
TEST_F(RetrocesosTest, ALevelLineWarnsOncePerCrossing) {
  auto o = Crear();
  o->SetFibonacci();
  Colocar(*o, CPoint(105, 300), CPoint(305, 100));  // 20 -> 40: the 50 % line (line 2) at 30
  o->SetAlertasLinea(2, 1, 1, 1);
  o->OnSetAlertas();  // the last close, 24, lies below: only recorded
  EXPECT_TRUE(servicio.disparadas.empty());
  // Adds the price to the source before sending the tick, so the last close and the tick agree
  // when the object evaluates its lines.
  auto tick = [&](double cierre) {
    fuente.AnadirCierres({cierre});
    CArrayTick ticks;
    tagTICK t;
    t.Simbolo = "TEF";
    t.Campo = 1;
    t.Valor = cierre;
    ticks.Add(t);
    o->OnTicks(ticks);
  };
  // From 24, below the line at 30, the move to 31 warns upwards. 32 stays on the same side and
  // gives nothing, and the fall to 29 has warned downwards by the end, which makes two warnings in
  // all.
  tick(31.0);
  tick(32.0);
  tick(30.0);  // on the line: the side stays above
  tick(29.0);
  ASSERT_EQ(servicio.disparadas.size(), 2u);
  EXPECT_EQ(servicio.disparadas[0].Direccion, ALERTA_SUBE);
  EXPECT_EQ(servicio.disparadas[0].Linea, 2);
  EXPECT_EQ(servicio.disparadas[1].Direccion, ALERTA_BAJA);
  o->ExitInstance();
}

TEST_F(RetrocesosTest, CommandStringRoundTripKeepsLevelsChoicesAndSettings) {
  auto o = Crear();
  o->SetLineasVelocidad();
  Colocar(*o, CPoint(100, 300), CPoint(300, 100));
  o->SetAlertasLinea(2, 1, 0, 1);
  o->SetPrecios(FALSE);
  o->SetLineaVertical(FALSE);
  o->OnMostrarPropiedades(1, 1);
  st_Atributo& f = (*o->GetAtributos())[Fila(*o, "Fuente")];
  f.fuente.lf.lfHeight = -15;
  std::strcpy(f.fuente.lf.lfFaceName, "Verdana");
  f.fuente.crColor = 0x123456;
  (*o->GetAtributos())[Fila(*o, "Precios en las Líneas")].check.nValor = 0;
  (*o->GetAtributos())[Fila(*o, "Línea vertical")].check.nValor = 0;
  (*o->GetAtributos())[Fila(*o, "Alerta en Línea 2")].interruptores[0].nValor = 1;
  (*o->GetAtributos())[Fila(*o, "Alerta en Línea 2")].interruptores[2].nValor = 1;
  o->OnAceptarEP(0, 0);
  const CString texto = o->GetCommand();

  // The receiver starts with four levels and six entries, so the three and five found below can
  // only come from the command.
  auto r = Crear();
  r->SetCommand(texto);
  ASSERT_EQ(r->GetNiveles().GetSize(), 3);
  EXPECT_DOUBLE_EQ(r->GetNiveles()[1], 66.6);
  EXPECT_EQ(r->GetNumEntradas(), 5);
  EXPECT_EQ(r->GetActivar(2), 1);
  EXPECT_EQ(r->GetAlza(2), 0);
  EXPECT_EQ(r->GetBaja(2), 1);
  // The choices travel in the command but the registrations do not: a restored object has no alert
  // id yet.
  EXPECT_EQ(r->GetIdBaja(2), -1);
  EXPECT_FALSE(r->GetPrecios());
  EXPECT_FALSE(r->GetLineaVertical());
  EXPECT_EQ(r->GetColorTexto(), 0x123456u);
  EXPECT_EQ(r->GetFuenteEtiquetas().lfHeight, -15);
  EXPECT_STREQ(r->GetFuenteEtiquetas().lfFaceName, "Verdana");
  // Writing the restored object again must give the same string, which also covers fields that are
  // not compared one by one above.
  EXPECT_EQ(r->GetCommand(), texto);

  // The own fields once each, in order.
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  int pos = 0;
  CString id, valor;
  std::vector<std::string> propios;
  // GetNextCampo moves pos forward and returns false after the last field. Collecting the matches
  // in a list exposes a repeated, missing or misplaced field.
  while (cmd.GetNextCampo(pos, id, valor))
    if (id == "300" || id == "301" || id == "302" || id == "65") propios.push_back(std::string(id.GetString()) + "=" + valor.GetString());
  // 300 is the kind, 301 the prices, 302 the vertical line and 65 the text colour. The kind is
  // still the initial one, 2, because SetLineasVelocidad replaced only the levels.
  EXPECT_EQ(propios, (std::vector<std::string>{"300=2", "301=0", "302=0", "65=" + std::to_string(0x123456)}));
}

TEST_F(RetrocesosTest, ACommandWithoutTheLevelListKeepsTheLevelsOfConstruction) {
  auto r = Crear();
  CCmdGenerator cmd;
  // The kind is taken from the command even though no level list comes with it; the two are
  // restored independently, so the four initial levels remain.
  cmd.Add(300, 1);
  cmd.Add(301, 0);
  cmd.Add(302, 1);
  r->SetCommand(cmd.GetCommand());
  ASSERT_EQ(r->GetNiveles().GetSize(), 4);
  EXPECT_DOUBLE_EQ(r->GetNiveles()[3], 12.5);
  EXPECT_EQ(r->GetTipo(), 1);
  EXPECT_FALSE(r->GetPrecios());
  EXPECT_EQ(r->GetNumEntradas(), 6);
}

TEST_F(RetrocesosTest, DamagedFieldsKeepTheirDefaults) {
  auto r = Crear();
  CCmdGenerator cmd;
  // Three ways for a value to be unusable: not a number, not a whole number, and a negative
  // colour. Each leaves its own setting at the initial value without stopping the reading of the
  // others.
  cmd.Add(300, "x7");
  cmd.Add(301, "1.5");
  cmd.Add(65, "-3");
  r->SetCommand(cmd.GetCommand());
  EXPECT_EQ(r->GetTipo(), NIVELES_GANN);
  EXPECT_TRUE(r->GetPrecios());
  EXPECT_EQ(r->GetColorTexto(), 0xFF0000u);
}

TEST_F(RetrocesosTest, RegisteredForItsTypeAndTool) {
  // Fills the shared registry first; the lookups below depend on it.
  orv::RegistrarObjetos_figures2();
  CRegistroObjetos& registro = CRegistroObjetos::Instancia();
  EXPECT_EQ(registro.GetTipoHerramienta(21), OG_RETROCESOS);
  CRect r(0, 0, 0, 0);
  // The registry hands back a plain pointer as the base type, and the caller owns it, hence the
  // unique_ptr. The cast below checks that the concrete class is the right one.
  std::unique_ptr<CObjetoGrafico> o(registro.Crear(OG_RETROCESOS, &r, &ventana, &adm, &fuente, nullptr, &escala, 0));
  ASSERT_NE(o, nullptr);
  EXPECT_NE(dynamic_cast<COGRetrocesos*>(o.get()), nullptr);
  EXPECT_EQ(o->GetTipoObject(), OG_RETROCESOS);
}

}  // namespace
