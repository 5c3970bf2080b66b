// The trading-system overlay over a daily series of 30 bars (bar i dated 2000-01-01 + i, high 30,
// low 10) on a linear scale (bar offset n at x = 10 n + 5, a price v at y = 500 - 10 v): arrows,
// stacking, colours, trade lines, hit test, inspector, the searches, the pages, the acceptance, the
// command string, and painting while another thread recalculates the system.
#include "figures2/ogsistema.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "appresources/appresources.h"
#include "chartbase/registroclases.h"
#include "chartbase/tests/dobles.h"
#include "chartbase/tiposobjeto.h"
#include "figures2/registrofigures2.h"
#include "systemsengine/sistema.h"
#include "testsupport/app_folders.h"
#include "ui/core/qtapp.h"
#include "utilkit/cmdgenerator.h"
#include "yrbcore/parametros.h"

namespace {

using orv::test::CAdmGraficoFalso;
using orv::test::CDCGrabado;
using orv::test::CEscalaLineal;
using orv::test::CFuenteConSimbolo;
using orv::test::CVentanaFalsa;

// With bar i dated this plus i, the 30 bars run from 20000101 to 20000130. They stay inside
// January, so plain integer addition still gives real dates.
constexpr long kPrimeraFecha = 20000101;

// A trade on the fixture series: entry and exit bars, side, result, keys, counts.
struct Datos {
  // The tests fill this struct with designated initialisers, which C++ accepts only in declaration
  // order, so moving a member breaks the calls that name it.
  int entrada = 0;
  int salida = 0;
  bool largo = true;
  // A positive default makes a trade a winner unless a test says otherwise.
  // COGSistema::kSinResultado in this place gives the colour of an open trade instead.
  double resultado = 1.0;
  // Labels are drawn in the order of the entry keys, while trades with the same exit key share one
  // exit label. A test with several trades therefore has to choose both keys on purpose.
  DWORD claveEntrada = 1;
  DWORD claveSalida = 100;
  int numEntrada = 1;
  int numSalida = 1;
  const char* etiquetaEntrada = "";
  const char* etiquetaSalida = "";
  BYTE entradaCierra = 0;
};

// The calls of one kind a paint recorded.
std::vector<orv::DrawOp> Ops(const orv::DrawRecorder& g, const char* nombre) {
  // The copies keep the order of recording. The tests index the result by position, so that order
  // is part of what they check.
  std::vector<orv::DrawOp> r;
  for (const orv::DrawOp& op : g.Ops())
    if (op.name == nombre) r.push_back(op);
  return r;
}

// Texts come back in drawing order, a label and then its count, as in "L Alza", "1".
std::vector<std::string> Textos(const orv::DrawRecorder& g) {
  std::vector<std::string> r;
  for (const orv::DrawOp& op : Ops(g, "TextOut")) r.push_back(op.text.GetString());
  return r;
}

// The tip of each arrow drawn (the first point of its polygon).
std::vector<std::pair<int, int>> Puntas(const orv::DrawRecorder& g) {
  std::vector<std::pair<int, int>> r;
  for (const orv::DrawOp& op : Ops(g, "Polygon"))
    if (op.args.size() >= 2) r.emplace_back(op.args[0], op.args[1]);
  return r;
}

// A CDC that says it prints.
class CDCImpresora : public CDC {
public:
  // A plain recorded DC can't stand in here, because the printer-scale test needs this answer
  // together with the print object set in the chart's administrator.
  BOOL IsPrinting() const override { return TRUE; }
};

// The link above the overlay: records the recalculations it is asked for.
class CPeticiones : public CObjectYrb {
public:
  struct Peticion {
    CObjectYrb* fuente;
    tagFECHA_HORA fecha;
    long modo;
  };
  int OnNeedCalculate(CObjectYrb* pFuente, tagFECHA_HORA& fecha, long lModo) override {
    // The date is copied because it arrives by reference. The source pointer is kept only to be
    // compared, so nothing here owns it.
    peticiones.push_back({pFuente, fecha, lModo});
    return 1;
  }
  std::vector<Peticion> peticiones;
};

// Shared stage for the painting, inspector, page and command tests. The overlays that Crear
// returns work on the address of these members, so they are held as locals of a test and die
// before the fixture does. Each test gets a new fixture, so changes to the series, the
// administrator or the system don't reach the next one.
class SistemaTest : public orv::test::AppFolders {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(orv::EnsureQtApp()); }

  // The window takes the administrator's address and the system takes the series' address, so
  // serie and adm are declared ahead of their users below.
  SistemaTest() : serie("TEF", 2), ventana(&adm), sistema(&serie, 0, nullptr) {
    std::vector<tagBARRA> barras;
    for (int i = 0; i < 30; ++i) {
      tagBARRA b;
      b.Fecha = kPrimeraFecha + i;
      b.Apertura = b.Cierre = 20.0;
      // High 30 and low 10 put the two edges at y 200 and y 400. Arrows over a bar are measured up
      // from 200 and arrows under it down from 400.
      b.Maximo = 30.0;
      b.Minimo = 10.0;
      barras.push_back(b);
    }
    serie.Anadir(barras);
    adm.ev.AnadirFuente(&serie);
    ventana.pEscala = &escala;
    ventana.pFuente = &serie;
    // This name is the title that the inspector test expects back in its second item.
    sistema.SetNombreFuente("Cruce");
  }
  void SetUp() override {
    AppFolders::SetUp();
    orv::appresources::Registrar();
  }

  // Bar indexes and dates are derived from the same numbers, so they agree. A test that wants them
  // to disagree changes the record afterwards.
  tagNEGOCIO Negocio(const Datos& d) {
    tagNEGOCIO n;
    n.FechaEntrada = static_cast<std::int32_t>(kPrimeraFecha + d.entrada);
    n.FechaSalida = static_cast<std::int32_t>(kPrimeraFecha + d.salida);
    n.Contratos = 1;
    n.NumEntrada = d.numEntrada;
    n.NumSalida = d.numSalida;
    // The prices are fixed so that line ends can be worked out: 15 lies at y 350 and 25 at y 250,
    // whatever bars the trade uses.
    n.PrecioEntrada = 15.0;
    n.PrecioSalida = 25.0;
    n.Lado = d.largo ? 1 : 0;
    n.Resultado[0] = d.resultado;
    n.BarraEntrada = d.entrada;
    n.BarraSalida = d.salida;
    n.EtiquetaEntrada = d.etiquetaEntrada;
    n.EtiquetaSalida = d.etiquetaSalida;
    n.EntradaCierra = d.entradaCierra;
    n.ClaveEntrada = d.claveEntrada;
    n.ClaveSalida = d.claveSalida;
    n.Fuente = &serie;
    return n;
  }
  void Anadir(const Datos& d) { sistema.AgregarNegocioCerrado(Negocio(d)); }

  // Every call gives a fresh overlay, so a switch such as m_bEtiquetas set for one case of a loop
  // doesn't carry over to the next. Settings of the system do carry over, because the system
  // belongs to the fixture.
  std::unique_ptr<COGSistema> Crear() {
    auto o = std::make_unique<COGSistema>(nullptr, &ventana, &adm, &sistema, nullptr, &escala, 0, 0);
    o->SetDibujando(FALSE);
    return o;
  }

  // The fixture's two trades whose labels meet on bar 6: A long entered on 6 and closed on 9 (exit
  // key 100), B short entered on 2 and closed on 6 (exit key 101). Sorted by key: A's exit, A's
  // entry (6, up), B's exit (6, up), B's entry.
  void DosEnBarraSeis() {
    // The trades go in by closing order, bar 6 before bar 9, while the entry keys run the other
    // way. The drawing order the tests expect can therefore come only from the keys, not from the
    // order of insertion.
    Anadir({.entrada = 2, .salida = 6, .largo = false, .claveEntrada = 2, .claveSalida = 101, .numSalida = 7});
    Anadir({.entrada = 6, .salida = 9, .largo = true, .claveEntrada = 1, .claveSalida = 100, .numEntrada = 3});
  }

  CFuenteConSimbolo serie;
  CAdmGraficoFalso adm;
  CEscalaLineal escala;
  CVentanaFalsa ventana;
  CSistema sistema;
};

// ---- painting ---------------------------------------------------------------------------------

TEST_F(SistemaTest, AnEmptySystemDrawsNothingNotEvenTheTracker) {
  auto o = Crear();
  CDCGrabado dc(400, 500);
  o->Pintar(dc.get(), 0, 29);
  // Streaming the recorded names into the failure message shows which call was made.
  EXPECT_TRUE(dc.grabador.Ops().empty()) << dc.grabador.Names();
  EXPECT_EQ(o->GetNumHandles(), 0);
}

TEST_F(SistemaTest, ArrowPolygonsAtScreenScale) {
  Anadir({.entrada = 2, .salida = 5});
  auto o = Crear();
  CDCGrabado dc(400, 500);
  o->Pintar(dc.get(), 0, 29);
  const auto poligonos = Ops(dc.grabador, "Polygon");
  // The count is asserted, not just expected, because the lines below index the list.
  ASSERT_EQ(poligonos.size(), 2u);
  // The exit label goes first (same key, inserted before the entry's): a down arrow over the high
  // of bar 5, then the up arrow under the low of bar 2.
  EXPECT_EQ(poligonos[0].args, (std::vector<int>{55, 185, 51, 179, 54, 180, 54, 175, 56, 175, 56, 180, 59, 179}));
  // Seven points: the tip, a barb 4 left and 6 down, the notch 1 back up, the shaft 2 wide down to
  // 10 below the tip, then the same on the right. The tip is 15 below the low's y of 400. The exit
  // arrow has the same x steps with the y steps negated, from a tip at 200 - 15 = 185.
  EXPECT_EQ(poligonos[1].args, (std::vector<int>{25, 415, 21, 421, 24, 420, 24, 425, 26, 425, 26, 420, 29, 421}));
  // One tracker handle per arrow, at the arrow's bar and price.
  ASSERT_EQ(o->GetTrackerBarra()->GetNumHandles(), 2);
  EXPECT_EQ(o->GetTrackerBarra()->GetHandleInfo(1).nPosicion, 2);
  // The handle takes the price at the arrow's tip, not the trade's entry price of 15: y 415 gives
  // (500 - 415) / 10 = 8.5. Handle 1 is the entry because the exit label comes first.
  EXPECT_DOUBLE_EQ(o->GetTrackerBarra()->GetHandleInfo(1).dValor, 8.5);
  EXPECT_EQ(o->GetTrackerBarra()->GetHandleInfo(1).nTipo, 4);
  EXPECT_EQ(o->GetTrackerBarra()->GetHandleInfo(1).nBordes, 12);
}

TEST_F(SistemaTest, ArrowPolygonsAtPrinterScale) {
  Anadir({.entrada = 2, .salida = 5});
  auto o = Crear();
  // The factors, 2 across and 3 down, multiply the measures of the screen arrow: barbs 4 aside
  // become 8, 6 down becomes 18, and the shaft end at 10 becomes 30. The gap between bar and tip
  // is not scaled, so the tips stay at 415 and 185.
  CPrintGDI impresion(2.0, 3.0);
  adm.pPrint = &impresion;
  CDCImpresora dc;
  // The DC is put together by hand because the class that answers IsPrinting is not the recording
  // one. It needs a bitmap selected to draw on and a recorder attached before the paint.
  dc.CreateCompatibleDC(nullptr);
  CBitmap bitmap;
  bitmap.CreateBitmap(400, 500, 1, 32, nullptr);
  dc.SelectObject(&bitmap);
  orv::DrawRecorder grabador;
  dc.SetRecorder(&grabador);
  o->Pintar(&dc, 0, 29);
  const auto poligonos = Ops(grabador, "Polygon");
  ASSERT_EQ(poligonos.size(), 2u);
  // Shaft width 4 and head half-width 6 across; shaft length 12, head depth 18, notch 3 down.
  EXPECT_EQ(poligonos[1].args, (std::vector<int>{25, 415, 17, 433, 23, 430, 23, 445, 27, 445, 27, 430, 33, 433}));
  EXPECT_EQ(poligonos[0].args, (std::vector<int>{55, 185, 47, 167, 53, 170, 53, 155, 57, 155, 57, 170, 63, 167}));
  // The print object is a local of this test while the administrator lives as long as the fixture,
  // so the pointer is cleared before the object goes away.
  adm.pPrint = nullptr;
}

TEST_F(SistemaTest, StackingStepsTextsAndCounts) {
  DosEnBarraSeis();
  struct Caso {
    int metodo;
    int etiquetas;
    // The first tip lies one step below y 400 and the second lies two. Method 2 steps 15 without
    // labels (415, 430) and 32 with them (432, 464). Method 3 steps 23 either way (423, 446).
    int yEntradaA, yLiquidacionB;
    // With the label switch off, A's entry, which shares bar 6 with B's exit, loses its text,
    // while the "V" alone on bar 2 keeps its own. With it on, the "C" comes back, with its count
    // under method 2 and without it under method 3.
    std::vector<std::string> textos;
  };
  // A's entry (C, count 3) and B's exit ("L Baja", count 7) stack under bar 6's low (y 400).
  const Caso casos[] = {
      {2, 0, 415, 430, {"L Alza", "1", "L Baja", "7", "V", "1"}},
      {2, 1, 432, 464, {"L Alza", "1", "C", "3", "L Baja", "7", "V", "1"}},
      {3, 0, 423, 446, {"L Alza", "1", "L Baja", "7", "V", "1"}},
      {3, 1, 423, 446, {"L Alza", "1", "C", "L Baja", "7", "V", "1"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "metodo " << c.metodo << " etiquetas " << c.etiquetas);
    // The method is stored in the shared system, so each case sets it again before painting.
    sistema.SetMetodoEntrada(c.metodo);
    auto o = Crear();
    o->m_bEtiquetas = c.etiquetas;
    CDCGrabado dc(400, 500);
    o->Pintar(dc.get(), 0, 29);
    const auto puntas = Puntas(dc.grabador);
    // Positions 1 and 2 are the pair on bar 6; positions 0 and 3 are A's exit on bar 9 and B's
    // entry on bar 2. All four must be present for the indexes to mean this.
    ASSERT_EQ(puntas.size(), 4u);
    EXPECT_EQ(puntas[1], std::make_pair(65, c.yEntradaA));
    EXPECT_EQ(puntas[2], std::make_pair(65, c.yLiquidacionB));
    EXPECT_EQ(Textos(dc.grabador), c.textos);
  }
}

TEST_F(SistemaTest, ALabelOfItsOwnReplacesTheFixedText) {
  // Only the entry has a label of its own. It takes the place of "C" and keeps its count of 4,
  // while the exit with an empty label still shows the fixed "L Alza".
  Anadir({.entrada = 2, .salida = 5, .numEntrada = 4, .etiquetaEntrada = "Rotura"});
  auto o = Crear();
  CDCGrabado dc(400, 500);
  o->Pintar(dc.get(), 0, 29);
  EXPECT_EQ(Textos(dc.grabador), (std::vector<std::string>{"L Alza", "1", "Rotura", "4"}));
}

TEST_F(SistemaTest, ColoursOfWinnersLosersOpenTradesAndLiquidations) {
  Anadir({.entrada = 2, .salida = 4, .resultado = 5.0, .claveEntrada = 1, .claveSalida = 10});
  Anadir({.entrada = 5, .salida = 7, .resultado = -5.0, .claveEntrada = 2, .claveSalida = 11});
  // The trade is stored as closed, with an exit bar, but its result is the marker for none. It is
  // drawn with both arrows and gets the open colour for its outlines.
  Anadir({.entrada = 8, .salida = 12, .resultado = COGSistema::kSinResultado, .claveEntrada = 3, .claveSalida = 12});
  auto o = Crear();
  CDCGrabado dc(400, 500);
  o->Pintar(dc.get(), 0, 29);
  const auto poligonos = Ops(dc.grabador, "Polygon");
  ASSERT_EQ(poligonos.size(), 6u);
  // Per key: the exit (a liquidation: filled in the liquidation colour), then the entry.
  const COLORREF plumas[] = {o->m_crPositivo, o->m_crPositivo, o->m_crNegativo,
                             o->m_crNegativo, o->m_crAbierto,  o->m_crAbierto};
  for (std::size_t i = 0; i < poligonos.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(poligonos[i].pen.lopnColor, plumas[i]);
    // Even positions are exits and odd ones are entries. An exit shows the result only in its
    // outline; an entry shows it in both outline and fill.
    EXPECT_EQ(poligonos[i].brush.lbColor, i % 2 == 0 ? o->m_crLiquidacion : plumas[i]);
  }
  // The trade lines in the result's colour.
  const auto lineas = Ops(dc.grabador, "LineTo");
  ASSERT_EQ(lineas.size(), 3u);
  EXPECT_EQ(lineas[0].pen.lopnColor, o->m_crPositivo);
  EXPECT_EQ(lineas[1].pen.lopnColor, o->m_crNegativo);
}

TEST_F(SistemaTest, AnOpenTradeShowsItsEntryInTheOpenColourAndNoExit) {
  CFuenteConSimbolo* datos = &serie;
  // This trade comes from a real order instead of a record added by hand: the market order placed
  // on bar 3 is filled when bar 4 is swept.
  ASSERT_EQ(sistema.Buy(AtMarket, 1, 0.0, "", datos, 3), 1);
  sistema.BarrerBarraComprobandoOrdenes(4);
  ASSERT_EQ(sistema.GetTotalNegociosAbiertos(), 1);
  auto o = Crear();
  CDCGrabado dc(400, 500);
  o->Pintar(dc.get(), 0, 29);
  const auto poligonos = Ops(dc.grabador, "Polygon");
  ASSERT_EQ(poligonos.size(), 1u);
  EXPECT_EQ(poligonos[0].brush.lbColor, o->m_crAbierto);
  // A tip at x 45 is bar 4, the bar of the fill, not bar 3, where the order was placed.
  EXPECT_EQ(poligonos[0].args[0], 45);
  EXPECT_TRUE(Ops(dc.grabador, "LineTo").empty());
}

TEST_F(SistemaTest, TradeLinesAgainstTheThreeSegmentMark) {
  Anadir({.entrada = 6, .salida = 9});
  for (int lineas : {1, 0}) {
    SCOPED_TRACE(lineas);
    auto o = Crear();
    o->m_bLineasNegocio = lineas;
    CDCGrabado dc(400, 500);
    o->Pintar(dc.get(), 0, 29);
    // Moves and lines are kept in one list, so that a path reads as its points in order.
    std::vector<std::vector<int>> trazos;
    for (const orv::DrawOp& op : dc.grabador.Ops())
      if (op.name == "MoveTo" || op.name == "LineTo") trazos.push_back(op.args);
    // Texts move the current position too: keep the segments before the first text.
    std::vector<std::vector<int>> esperados =
        lineas ? std::vector<std::vector<int>>{{65, 350}, {95, 250}}
               : std::vector<std::vector<int>>{{63, 350}, {61, 348}, {61, 352}, {63, 350}};
    // The comparison below builds a vector from the first points, which would read past the end if
    // fewer had been recorded.
    ASSERT_GE(trazos.size(), esperados.size());
    EXPECT_EQ(std::vector<std::vector<int>>(trazos.begin(), trazos.begin() + esperados.size()), esperados);
  }
}

TEST_F(SistemaTest, LinesOfTradesEnteredBeforeTheRange) {
  Anadir({.entrada = 2, .salida = 8, .claveEntrada = 1, .claveSalida = 10});
  Anadir({.entrada = 9, .salida = 12, .claveEntrada = 2, .claveSalida = 11});
  for (int lineas : {1, 0}) {
    SCOPED_TRACE(lineas);
    auto o = Crear();
    o->m_bLineasNegocio = lineas;
    CDCGrabado dc(400, 500);
    // The first visible bar sets the offsets: bar 2 becomes -3 and x = 10 * -3 + 5 = -25, and bar
    // 8 becomes 3 and x 35. The line therefore starts left of the pane.
    adm.primera = 5;
    o->Pintar(dc.get(), 5, 29);
    // The trade entered on bar 2 shows its line from x of offset -3 to offset 3, and no label.
    bool linea = false;
    const auto ops = dc.grabador.Ops();
    // The two calls must be neighbours, because other moves and lines are recorded in the same
    // paint. Writing the bound as i + 1 also keeps an empty list from wrapping around.
    for (std::size_t i = 0; i + 1 < ops.size(); ++i)
      if (ops[i].name == "MoveTo" && ops[i].args == std::vector<int>{-25, 350} && ops[i + 1].name == "LineTo" &&
          ops[i + 1].args == std::vector<int>{35, 250})
        linea = true;
    EXPECT_EQ(linea, lineas == 1);
    // The exit on bar 8 lies inside the painted range, yet it gets no arrow, because its trade was
    // entered before bar 5. The two tips belong to the trade from bar 9 to bar 12.
    EXPECT_EQ(Puntas(dc.grabador).size(), 2u) << "only the trade entered in range has arrows";
  }
}

TEST_F(SistemaTest, EachTradeIsDrawnOncePerPaint) {
  // Two trades entered on bar 3, closed by different orders; under mixed labels too.
  Anadir({.entrada = 3, .salida = 8, .claveEntrada = 1, .claveSalida = 10});
  Anadir({.entrada = 3, .salida = 9, .claveEntrada = 2, .claveSalida = 11});
  for (int metodo : {2, 3}) {
    SCOPED_TRACE(metodo);
    sistema.SetMetodoEntrada(metodo);
    auto o = Crear();
    CDCGrabado dc(400, 500);
    o->Pintar(dc.get(), 0, 29);
    EXPECT_EQ(Puntas(dc.grabador).size(), 4u);
    // One line per trade. A trade reached twice, once for each of its labels or through the bar it
    // shares, would show up here as an extra line.
    EXPECT_EQ(Ops(dc.grabador, "LineTo").size(), 2u);
  }
}

TEST_F(SistemaTest, TwoTradesClosedByOneOrderShowOneExitLabel) {
  Anadir({.entrada = 3, .salida = 8, .claveEntrada = 1, .claveSalida = 10});
  Anadir({.entrada = 3, .salida = 8, .claveEntrada = 2, .claveSalida = 10});
  auto o = Crear();
  CDCGrabado dc(400, 500);
  o->Pintar(dc.get(), 0, 29);
  // Two entries with different keys plus the one exit with key 10 make three arrows.
  EXPECT_EQ(Puntas(dc.grabador).size(), 3u);
}

TEST_F(SistemaTest, ATradeOutsideItsSeriesIsSkippedAndReportedOnce) {
  Datos d{.entrada = 3, .salida = 8};
  tagNEGOCIO n = Negocio(d);
  // Only the exit index is out of the 30 bars; the dates and the entry bar stay valid. The whole
  // trade is left out all the same, including the entry arrow that could have been placed.
  n.BarraSalida = 500;
  sistema.AgregarNegocioCerrado(n);
  auto o = Crear();
  // The same overlay paints three times, so a report on every paint would leave three lines in the
  // log.
  for (int i = 0; i < 3; ++i) {
    CDCGrabado dc(400, 500);
    o->Pintar(dc.get(), 0, 29);
    EXPECT_TRUE(Puntas(dc.grabador).empty());
  }
  std::ifstream log(App("Error.log"));
  std::stringstream texto;
  texto << log.rdbuf();
  const std::string s = texto.str();
  EXPECT_NE(s.find("fuera de su serie"), std::string::npos) << s;
  // The first and last places being equal means a single occurrence. The check before it is needed
  // as well, since both searches also agree when the text is absent.
  EXPECT_EQ(s.find("fuera de su serie"), s.rfind("fuera de su serie")) << "reported once";
}

// ---- hit test and inspector -----------------------------------------------------------------------

TEST_F(SistemaTest, HitsNineButNotTenPixelsFromATipAndThreeButNotFourAside) {
  Anadir({.entrada = 6, .salida = 9});
  auto o = Crear();
  CDCGrabado dc(400, 500);
  // The paint comes first because it places the arrows that the hit test looks for.
  o->Pintar(dc.get(), 0, 29);
  // Up arrow under bar 6 at (65, 415), down arrow over bar 9 at (95, 185).
  struct Caso {
    // Each pair of points straddles an edge. The area reaches from the tip 9 pixels towards the
    // shaft and 3 to each side, limits included: y 415 to 424 for the up arrow, 176 to 185 for the
    // down arrow. One pixel beyond the tip is already a miss.
    int x, y, tocado;
  } casos[] = {{65, 415, 1}, {65, 424, 1}, {65, 425, 0}, {68, 424, 1}, {69, 415, 0}, {62, 415, 1}, {61, 415, 0},
               {65, 414, 0}, {95, 176, 1}, {95, 175, 0}, {98, 185, 1}, {99, 185, 0}, {95, 186, 0}};
  for (const Caso& c : casos) EXPECT_EQ(o->PtInObject(CPoint(c.x, c.y)), c.tocado) << c.x << "," << c.y;
}

// The chart repaints only the strip of columns a tick or a scroll uncovered, padded with a bar on
// each side: the arrows stay where a whole paint puts them, and the hit test still finds the
// arrows outside the strip.
TEST_F(SistemaTest, AStripPaintKeepsTheWholePanesArrows) {
  Anadir({.entrada = 6, .salida = 9});
  auto o = Crear();
  CDCGrabado entera(400, 500);
  o->Pintar(entera.get(), 0, 29);
  // This is a copy, so the paints that follow don't alter the positions they are compared with.
  const auto flechas = o->GetFlechas();
  ASSERT_EQ(flechas.size(), 2u);
  struct Tramo {
    // The strips lie right of both arrows, left of both, and across both. The first two contain
    // neither bar 6 nor bar 9, yet both arrows must still be there afterwards.
    int primera, ultima;
  } tramos[] = {{27, 29}, {0, 3}, {5, 10}};
  // Scrolling by one bar moves everything 10 pixels left, so the entry arrow goes from x 65 to 55.
  // Offsets must be counted from this bar and not from the first bar of the strip, which is 27 in
  // one case and 0 in another.
  adm.primera = 1;  // a scrolled chart: the engine pads the range with the bar before the first
  for (const Tramo& t : tramos) {
    SCOPED_TRACE(t.primera);
    CDCGrabado dc(400, 500);
    o->Pintar(dc.get(), t.primera, t.ultima);
    ASSERT_EQ(o->GetFlechas().size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(o->GetFlechas()[i].x, flechas[i].x - 10) << "one bar scrolled";
      EXPECT_EQ(o->GetFlechas()[i].y, flechas[i].y);
    }
    EXPECT_EQ(o->PtInObject(CPoint(55, 415)), 1) << "the entry arrow under bar 6";
  }
  adm.primera = 0;
}

TEST_F(SistemaTest, InspectorItemsForABarWithTwoTradesAndForOneWithout) {
  Anadir({.entrada = 3, .salida = 8, .claveEntrada = 1, .claveSalida = 10});
  tagNEGOCIO n = Negocio({.entrada = 3, .salida = 9, .largo = false, .claveEntrada = 2, .claveSalida = 11});
  n.Contratos = 4;
  n.PrecioEntrada = 15.5;
  sistema.AgregarNegocioCerrado(n);
  auto o = Crear();
  CArrayCotzItem items;
  // Starting at 10 shows that ids continue from the caller's counter: the first item gets 10, and
  // six items leave the counter at 16.
  UINT contador = 10;
  // x 35 is bar 3, where both trades were entered. Each of them adds its own group after a
  // separator.
  EXPECT_EQ(o->GetInfoInspector(CPoint(35, 100), &items, contador, 0), 1);
  ASSERT_EQ(items.GetSize(), 6);
  EXPECT_EQ(contador, 16u);
  EXPECT_EQ(items[0].nId, 10);
  EXPECT_EQ(items[0].nTipo, 1);
  EXPECT_EQ(items[0].crSeparador, 0x808080u);
  EXPECT_EQ(items[1].strEtiqueta, "Cruce");
  // A COLORREF holds blue in its high byte and red in its low one, so this is blue, the long's
  // value below is red and the second separator is yellow.
  EXPECT_EQ(items[1].crEtiqueta, 0xFF0000u);
  EXPECT_EQ(items[2].strEtiqueta, "C");
  EXPECT_EQ(items[2].strSeparador, ": ");
  // The value is the number of contracts and the entry price, with two decimals and a decimal
  // comma.
  EXPECT_EQ(items[2].strValor, "1 | 15,00");
  EXPECT_EQ(items[2].crValor, 0x0000FFu);
  EXPECT_EQ(items[3].nTipo, 1);
  EXPECT_EQ(items[3].crSeparador, 0x00FFFFu);
  EXPECT_EQ(items[4].strEtiqueta, "V");
  EXPECT_EQ(items[4].strValor, "4 | 15,50");

  items.RemoveAll();
  contador = 0;
  // x 55 is bar 5. Both trades are still open there, but neither was entered on it, so only the
  // separator and the system's name are left.
  o->GetInfoInspector(CPoint(55, 100), &items, contador, 0);
  ASSERT_EQ(items.GetSize(), 2);
  EXPECT_EQ(items[1].strEtiqueta, "Cruce");
}

// ---- searches -------------------------------------------------------------------------------------

TEST(SistemaBusquedas, PreRangeSearchAgreesWithTheLiteralScan) {
  // The fixed seed gives the same rounds on every run, so a failing round can be reproduced from
  // its number.
  std::mt19937 azar(1234);
  for (int ronda = 0; ronda < 200; ++ronda) {
    // A closed list in closing order whose entries stand in order too (first in, first out).
    CArray<tagNEGOCIO> negocios;
    const int total = static_cast<int>(azar() % 40);
    int entrada = 0, salida = 0;
    for (int i = 0; i < total; ++i) {
      entrada += static_cast<int>(azar() % 4);
      // The exit never falls behind the previous exit or its own entry: with a last exit of 5, an
      // entry of 7 and a step of 2 it becomes 9. Steps of zero give equal dates on purpose.
      salida = std::max(salida, entrada) + static_cast<int>(azar() % 5);
      tagNEGOCIO n;
      // These are ordered numbers rather than calendar days; the search only has to compare them.
      n.FechaEntrada = 20000000 + entrada;
      n.FechaSalida = 20000000 + salida;
      negocios.Add(n);
    }
    const tagFECHA_HORA inicio{20000000 + static_cast<std::int32_t>(azar() % 80), 0};
    // The step can be zero. The range is then empty, no exit lies strictly inside it, and the
    // start itself is the expected answer.
    const tagFECHA_HORA fin{inicio.Fecha + static_cast<std::int32_t>(azar() % 30), 0};
    // The literal scan: from the first trade until one entered after the range start.
    tagFECHA_HORA u = inicio;
    for (int m = 0; m < total; ++m) {
      const tagFECHA_HORA e{negocios[m].FechaEntrada, 0}, s{negocios[m].FechaSalida, 0};
      // For a range from 10 to 20 and trades 3-9, 5-12 and 8-15, the first closes too early, the
      // second lowers the answer to 5 and the third can't lower it further. Exits exactly on
      // either limit don't count.
      if (s > inicio && s < fin && e < u) u = e;
      // Entries are in order, so no trade after this one can start before the range.
      if (e > inicio) break;
    }
    const tagFECHA_HORA r = COGSistema::InicioLineasPrevias(negocios, total, inicio, fin);
    EXPECT_EQ(r, u) << "ronda " << ronda;
  }
}

TEST(SistemaBusquedas, SeekNegocioAgreesWithTheLiteralScans) {
  std::mt19937 azar(99);
  for (int ronda = 0; ronda < 100; ++ronda) {
    CSistema s;
    const int total = static_cast<int>(azar() % 30);
    int dia = 0;
    for (int i = 0; i < total; ++i) {
      dia += static_cast<int>(azar() % 3);
      tagNEGOCIO n;
      n.FechaEntrada = 20000000 + dia;
      n.FechaSalida = n.FechaEntrada + 1;
      s.AgregarNegocioCerrado(n);
    }
    const auto& lista = s.GetArrayNegocios();
    for (int q = 0; q < 10; ++q) {
      // Adding 3 lets the date fall up to two days after the last entry, and keeps the divisor
      // above zero when the list is empty.
      const std::int32_t f = 20000000 + static_cast<std::int32_t>(azar() % (dia + 3));
      // The last trade entered on or before the date is wanted. An empty list gives -1, but a date
      // before every entry gives 0, the first trade.
      long ultimo = total == 0 ? -1 : 0;
      for (int i = 0; i < total; ++i)
        if (lista[i].FechaEntrada <= f) ultimo = i;
      EXPECT_EQ(s.SeekNegocio(f, 0, 1), ultimo);
      const tagFECHA_HORA desde{f, 0}, hasta{f + 1, 0};
      // The other overload wants the first entry within two limits, both included, or -1. With
      // entries on days 0, 0, 2 and 5, day 0 gives last 1 and first 0; day 3 gives last 2 and
      // first -1, as nothing was entered on days 3 or 4.
      long primero = -1;
      for (int i = 0; i < total && primero < 0; ++i)
        if (lista[i].FechaEntrada >= f && lista[i].FechaEntrada <= f + 1) primero = i;
      EXPECT_EQ(s.SeekNegocio(desde, hasta, 0), primero);
    }
  }
}

// ---- pages, acceptance, command string --------------------------------------------------------------

int FilaDe(CObjetoGrafico& o, const char* etiqueta) {
  // Rows are found by label because their positions shift with the system's parameters. The first
  // match wins, and -1 means no such row, so a caller that indexes directly must name a row that
  // exists.
  CArrayAtributos* filas = o.GetAtributos();
  for (int i = 0; i < filas->GetSize(); ++i)
    if ((*filas)[i].strEtiqueta == etiqueta) return i;
  return -1;
}

TEST_F(SistemaTest, PagesWithAndWithoutParameters) {
  // The case without parameters has to run first, since the parameter added by the second one
  // stays in the shared system.
  for (bool conParametros : {false, true}) {
    SCOPED_TRACE(conParametros);
    if (conParametros) {
      tagPARAMETRO p;
      p.SetNombre("Rápida");
      p.DesFormal = 0;
      p.Tipo = 0;
      p.Actual = CCatVariant(10.0);
      p.Original = CCatVariant(10.0);
      sistema.GetParametros()->Add(p);
    }
    auto o = Crear();
    o->OnMostrarPropiedades(1, 1);
    CArrayAtributos& filas = *o->GetAtributos();
    // A parameter page, when there is one, takes number 1 and pushes the later pages up: settings,
    // colours and drawing are 1, 2 and 3 without it, and 2, 3 and 4 with it.
    const int ajustes = conParametros ? 2 : 1;
    EXPECT_EQ(filas[FilaDe(*o, "Nombre")].nPagina, 0);
    for (const char* e : {"Slippages", "Modo de Penalización", "Método de Entrada", "Modo de Liquidación",
                          "Núm. Max. Etiquetas", "Núm. Máx. Negocios Abiertos", "Presupuesto", "Cantidad Presupuesto",
                          "Frecuencia de Cálculo", "Valor por Punto"})
      EXPECT_EQ(filas[FilaDe(*o, e)].nPagina, ajustes) << e;
    for (const char* e : {"Posición Positiva", "Posición Negativa", "Posición Abierta", "Liquidación"})
      EXPECT_EQ(filas[FilaDe(*o, e)].nPagina, ajustes + 1) << e;
    for (const char* e : {"Fuente de Letra", "Etiquetas", "Líneas de Negocio", "Estilo", "Grosor"})
      EXPECT_EQ(filas[FilaDe(*o, e)].nPagina, ajustes + 2) << e;
    const int rapida = FilaDe(*o, "Rápida");
    EXPECT_EQ(rapida >= 0, conParametros);
    if (rapida >= 0) {
      EXPECT_EQ(filas[rapida].nPagina, 1);
    }
    const st_Atributo tres = filas[FilaDe(*o, "Slippages")];
    EXPECT_EQ(tres.nTipo, ATRIB_TRES_NUMEROS);
    EXPECT_EQ(tres.strCaption, "Comisión Agencia");
    EXPECT_EQ(tres.strTexto, "Penalización Total");
    const st_Atributo metodo = filas[FilaDe(*o, "Método de Entrada")];
    ASSERT_EQ(metodo.opciones.nNumOpciones, 4);
    EXPECT_EQ(metodo.opciones.aOpciones[3].GetTexto(), "Mezclar Etiquetas");
    // For this row the option's position is the stored method itself, so 2 is the system's default
    // and 3 the mixed labels used in the painting tests.
    EXPECT_EQ(metodo.opciones.nSeleccion, 2);
    EXPECT_EQ(filas[FilaDe(*o, "Modo de Penalización")].opciones.nSeleccion, 1) << "points by default";
  }
}

TEST_F(SistemaTest, TheTotalPenalisationRowIsHeldToItsComputedValue) {
  sistema.SetPenalizacionNegocio(3.0, 2.0);
  auto o = Crear();
  o->OnMostrarPropiedades(1, 1);
  const st_Atributo tres = (*o->GetAtributos())[FilaDe(*o, "Slippages")];
  // Equal limits of 3 + 2 = 5 leave the third number a single possible value, so it shows the sum
  // and can't be edited freely.
  EXPECT_FLOAT_EQ(tres.anNumeros[2].fMinimo, 5.0f);
  EXPECT_FLOAT_EQ(tres.anNumeros[2].fMaximo, 5.0f);
  EXPECT_DOUBLE_EQ(tres.anNumeros[2].dValor, 5.0);
}

TEST_F(SistemaTest, AcceptanceWritesTheSystemAndAsksForOneRecalculation) {
  tagPARAMETRO p;
  p.SetNombre("Lenta");
  p.DesFormal = 0;
  p.Tipo = 0;
  p.Actual = CCatVariant(30.0);
  p.Original = CCatVariant(30.0);
  sistema.GetParametros()->Add(p);
  // The trade is here only so that its disappearance after the acceptance can be seen.
  Anadir({.entrada = 2, .salida = 5});
  CPeticiones peticiones;
  auto o = Crear();
  // Linking the recorder above the overlay is what makes the recalculation request arrive in it.
  peticiones.AddLink(o.get());
  o->OnMostrarPropiedades(1, 1);
  // The callback edits the rows as a user would before they are accepted. Labels typed here must
  // match the pages exactly.
  orv::test::AceptarPropiedades(*o, [&](CArrayAtributos& filas) {
    st_Atributo& tres = filas[FilaDe(*o, "Slippages")];
    tres.anNumeros[0].dValor = 2.0;
    tres.anNumeros[1].dValor = 3.0;
    // The total is typed as 100 to show that it is ignored: the system must end up with 2 + 3 = 5.
    tres.anNumeros[2].dValor = 100.0;
    // The row's choice and the stored flag run in opposite directions: choice 1 is points and
    // stores 0, choice 0 is the percentage and stores 1.
    filas[FilaDe(*o, "Modo de Penalización")].opciones.nSeleccion = 1;
    filas[FilaDe(*o, "Método de Entrada")].opciones.nSeleccion = 0;
    filas[FilaDe(*o, "Modo de Liquidación")].opciones.nSeleccion = 1;
    filas[FilaDe(*o, "Núm. Max. Etiquetas")].entero.nValor = 4;
    filas[FilaDe(*o, "Núm. Máx. Negocios Abiertos")].entero.nValor = 6;
    filas[FilaDe(*o, "Presupuesto")].check.nValor = 1;
    filas[FilaDe(*o, "Cantidad Presupuesto")].anNumeros[0].dValor = 5000.0;
    // A point value of zero isn't stored; the system is expected to hold 1 afterwards.
    filas[FilaDe(*o, "Valor por Punto")].anNumeros[0].dValor = 0.0;
    // The parameter is edited through an integer row, but its value remains a double in the
    // variant, as the 40.0 read back shows.
    filas[FilaDe(*o, "Lenta")].entero.nValor = 40;
    filas[FilaDe(*o, "Posición Positiva")].crColor = 0x0000FF;
    filas[FilaDe(*o, "Etiquetas")].check.nValor = 1;
  });
  EXPECT_DOUBLE_EQ(sistema.GetPenalizacionNegocio(), 5.0);
  EXPECT_DOUBLE_EQ(sistema.GetSlippagesNegocio(), 2.0);
  EXPECT_DOUBLE_EQ(sistema.GetPenalizacionAgenciaNegocio(), 3.0);
  EXPECT_EQ(sistema.GetPenalizacionPorcentual(), 0);
  EXPECT_EQ(sistema.GetMetodoEntrada(), 0);
  EXPECT_EQ(sistema.GetModoLiquidacion(), 1);
  EXPECT_EQ(sistema.GetMaxEtiquetas(), 4);
  EXPECT_EQ(sistema.GetMaxNegociosAbiertos(), 6);
  EXPECT_EQ(sistema.GetPresupuestoActivo(), 1);
  EXPECT_DOUBLE_EQ(sistema.GetPresupuesto(), 5000.0);
  EXPECT_DOUBLE_EQ(sistema.GetValorPunto(), 1.0);
  EXPECT_DOUBLE_EQ(sistema.GetParametros()->GetAt(0).Actual.dblVal, 40.0);
  EXPECT_EQ(o->m_crPositivo, 0x0000FFu);
  EXPECT_EQ(o->m_bEtiquetas, 1);
  EXPECT_TRUE(sistema.GetArrayNegocios().IsEmpty()) << "results reset";
  // All the changed settings together lead to a single request, and it names the system, not the
  // overlay, as the source to recalculate.
  ASSERT_EQ(peticiones.peticiones.size(), 1u);
  EXPECT_EQ(peticiones.peticiones[0].fuente, &sistema);
  EXPECT_EQ(peticiones.peticiones[0].modo, 3);
  EXPECT_EQ(peticiones.peticiones[0].fecha, tagFECHA_HORA{});
  EXPECT_EQ(adm.modificado, 1);

  // "Porcentual %" stores 1.
  o->OnMostrarPropiedades(1, 1);
  orv::test::AceptarPropiedades(
      *o, [&](CArrayAtributos& filas) { filas[FilaDe(*o, "Modo de Penalización")].opciones.nSeleccion = 0; });
  EXPECT_EQ(sistema.GetPenalizacionPorcentual(), 1);
  EXPECT_EQ(peticiones.peticiones.size(), 2u);
  // The link is removed while both objects exist, because the overlay is destroyed before the
  // recorder that would still refer to it.
  peticiones.DelLink(o.get());
}

TEST_F(SistemaTest, AnAcceptanceWithoutRowsChangesNothing) {
  CPeticiones peticiones;
  auto o = Crear();
  peticiones.AddLink(o.get());
  // No property pages were shown first, so there are no rows to read. The acceptance must neither
  // ask for a recalculation nor mark the chart as modified.
  o->OnAceptarEP(0, 0);
  EXPECT_TRUE(peticiones.peticiones.empty());
  EXPECT_EQ(adm.modificado, 0);
  peticiones.DelLink(o.get());
}

std::set<int> Ids(const CString& texto) {
  CCmdGenerator cmd;
  cmd.SetCommand(texto);
  // A set is enough, because only the presence of an id in one part or another is compared.
  std::set<int> ids;
  int pos = 0;
  CString id, valor;
  while (cmd.GetNextCampo(pos, id, valor)) ids.insert(orv::AtoI(id));
  return ids;
}

TEST_F(SistemaTest, TheThreePartCommandStringRoundTripsWithDisjointIds) {
  auto o = Crear();
  o->m_bEtiquetas = 1;
  o->m_bLineasNegocio = 0;
  o->m_crPositivo = 0x112233;
  o->m_crNegativo = 0x445566;
  o->m_crAbierto = 0x778899;
  o->m_crLiquidacion = 0xAABBCC;
  o->m_crFuente = 0x010203;
  o->m_nTamanoFuente = 90;
  orv::SetTextField(o->m_lfFuente.lfFaceName, "Courier New");
  sistema.SetPenalizacionNegocio(1.5, 0.25);
  sistema.SetMetodoEntrada(3);
  sistema.SetValorPunto(10.0);
  const CString texto = o->GetCommand();

  // The three parts use disjoint ids.
  const std::set<int> propias = Ids(o->CrearCommandPropio());
  const std::set<int> delSistema = Ids(sistema.GetCommand());
  // The qualified calls run the base classes' own versions, which gives the part that precedes the
  // overlay's fields and the system's fields.
  const std::set<int> base = Ids(o->CObjetoGrafico::GetCommand() + o->COGLineaDatos::CrearCommand());
  EXPECT_EQ(texto, o->CObjetoGrafico::GetCommand() + o->COGLineaDatos::CrearCommand() + o->CrearCommandPropio() +
                       sistema.GetCommand());
  // One string is handed to the overlay and restores the system too, with fields told apart by id
  // alone. An id used by two parts would let one part's value land in the other.
  for (int id : propias) {
    EXPECT_EQ(delSistema.count(id), 0u) << id;
    EXPECT_EQ(base.count(id), 0u) << "id " << id;
  }
  for (int id : delSistema) EXPECT_EQ(base.count(id), 0u) << id;

  CFuenteConSimbolo otraSerie("TEF", 2);
  // A second system receives the fields, so the values checked below can't simply be those still
  // held by the fixture's system.
  CSistema otro(&otraSerie, 0, nullptr);
  COGSistema copia(nullptr, &ventana, &adm, &otro, nullptr, &escala, 0, 0);
  copia.SetCommand(texto);
  EXPECT_EQ(copia.m_bEtiquetas, 1);
  EXPECT_EQ(copia.m_bLineasNegocio, 0);
  EXPECT_EQ(copia.m_crPositivo, 0x112233u);
  EXPECT_EQ(copia.m_crNegativo, 0x445566u);
  EXPECT_EQ(copia.m_crAbierto, 0x778899u);
  EXPECT_EQ(copia.m_crLiquidacion, 0xAABBCCu);
  EXPECT_EQ(copia.m_crFuente, 0x010203u);
  EXPECT_EQ(copia.m_nTamanoFuente, 90);
  EXPECT_STREQ(copia.m_lfFuente.lfFaceName, "Courier New");
  EXPECT_DOUBLE_EQ(otro.GetPenalizacionAgenciaNegocio(), 1.5);
  EXPECT_DOUBLE_EQ(otro.GetSlippagesNegocio(), 0.25);
  // The total is the agency's 1.5 plus the slippage of 0.25.
  EXPECT_DOUBLE_EQ(otro.GetPenalizacionNegocio(), 1.75);
  EXPECT_EQ(otro.GetMetodoEntrada(), 3);
  EXPECT_DOUBLE_EQ(otro.GetValorPunto(), 10.0);
  // Writing the copy again must give the same text, which also covers fields that have no check of
  // their own above.
  EXPECT_EQ(copia.GetCommand(), texto);
}

TEST_F(SistemaTest, UnknownAndDamagedFieldsAreSkipped) {
  auto o = Crear();
  // One good field stands among an unknown id and a value that isn't a number. The good one takes
  // effect, and the negative colour keeps its default.
  o->SetCommand("312=255;9999=7;313=rojo;311=5;");
  EXPECT_EQ(o->m_crPositivo, 255u) << "red winners";
  EXPECT_EQ(o->m_crNegativo, 0x6A6AFFu);
  EXPECT_EQ(o->m_bLineasNegocio, 1);
}

// ---- registration ---------------------------------------------------------------------------------

TEST_F(SistemaTest, TheRegistryMakesTheOverlayForTheTradingSystemRole) {
  // Registration has to come before the lookups, which ask the single shared registry.
  orv::RegistrarObjetos_figures2();
  CRegistroObjetos& r = CRegistroObjetos::Instancia();
  EXPECT_EQ(r.GetTipoRol(ROL_SISTEMA), OG_SISTEMA);
  CRect rc(0, 0, 0, 0);
  // The registry hands back an object the caller owns, so it goes straight into a unique_ptr. The
  // cast below checks the concrete class, not only the type number.
  std::unique_ptr<CObjetoGrafico> o(r.Crear(OG_SISTEMA, &rc, &ventana, &adm, &sistema, nullptr, &escala, 0));
  ASSERT_NE(dynamic_cast<COGSistema*>(o.get()), nullptr);
  EXPECT_EQ(o->GetTipoObject(), OG_SISTEMA);
}

// ---- threads ---------------------------------------------------------------------------------------

TEST_F(SistemaTest, PaintingWhileAWorkerThreadRecalculatesTheSystem) {
  // Ten trades on bars 0 to 19 with no key in common give 20 arrows, the most that any paint may
  // show.
  for (int i = 0; i < 10; ++i)
    Anadir({.entrada = 2 * i, .salida = 2 * i + 1, .claveEntrada = static_cast<DWORD>(i + 1),
            .claveSalida = static_cast<DWORD>(100 + i)});
  auto o = Crear();
  std::atomic<bool> parar{false};
  std::atomic<int> vueltas{0};
  std::thread calculo([&] {
    while (!parar.load()) {
      // The list is emptied and refilled while the main thread paints, so a paint can meet it with
      // any number of trades from none to ten.
      sistema.ResetSistema();
      for (int i = 0; i < 10; ++i)
        Anadir({.entrada = 2 * i, .salida = 2 * i + 1, .claveEntrada = static_cast<DWORD>(i + 1),
                .claveSalida = static_cast<DWORD>(100 + i)});
      sistema.TerminarCalculo();
      ++vueltas;
    }
  });
  // At least 200 paints are made, and more until the worker has finished five rounds, so that the
  // two threads really overlap.
  for (int i = 0; i < 200 || vueltas.load() < 5; ++i) {
    CDCGrabado dc(400, 500);
    o->Pintar(dc.get(), 0, 29);
    // The results of these calls aren't checked. They are here to read the system and the arrows
    // while the worker changes the system.
    o->PtInObject(CPoint(25, 415));
    CArrayCotzItem items;
    UINT contador = 0;
    o->GetInfoInspector(CPoint(25, 100), &items, contador, 0);
    o->GetInfoCaption(CPoint(25, 100), &items, 1, 0);
    EXPECT_LE(Puntas(dc.grabador).size(), 20u);
    // An upper limit ends the loop even if the worker makes no progress.
    if (i > 100000) break;
  }
  parar = true;
  // The join comes before the last paint and before the captured locals go away. The worker looks
  // at the flag only between rounds, so it leaves the list complete and the final count can be
  // exactly 20.
  calculo.join();
  CDCGrabado dc(400, 500);
  o->Pintar(dc.get(), 0, 29);
  EXPECT_EQ(Puntas(dc.grabador).size(), 20u);
}

}  // namespace
