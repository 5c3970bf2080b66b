// The hit test of a data series as a geometric table, worked with the mouse on a pane window, and
// the handles of its bar tracker.
#include "fixture_info.h"

#include "ui/core/msgloop.h"
#include "ui/core/qtapp.h"
#include "ui/core/userinput.h"
#include "ui/core/winuser.h"
#include "ui/core/wnd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using orv::test::info::CFuenteColumnas;
using orv::test::info::Columna;
using orv::test::info::Escena;
using orv::test::info::Precio;

namespace {

// The window of a pane: a press and a release go to each series in turn, as the chart offers them.
class CPanelSeries : public CWnd {
public:
  std::vector<COGLineaDatos*> series;
  std::vector<int> pulsaciones;  // what OnLButtonDown answered, series by series

protected:
  LRESULT WindowProc(UINT m, WPARAM w, LPARAM l) override {
    const CPoint p(GET_X_LPARAM(l), GET_Y_LPARAM(l));
    if (m == WM_LBUTTONDOWN) {
      for (COGLineaDatos* s : series) pulsaciones.push_back(s->OnLButtonDown(static_cast<UINT>(w), p, nullptr, 0));
    } else if (m == WM_LBUTTONUP) {
      for (COGLineaDatos* s : series) s->OnLButtonUp(static_cast<UINT>(w), p, nullptr, 0);
    }
    return CWnd::WindowProc(m, w, l);
  }
};

class RatonSerie : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(orv::EnsureQtApp());
    ASSERT_TRUE(panel.CreateEx(0, nullptr, "Panel", WS_POPUP | WS_VISIBLE, 0, 0, 800, 500, nullptr, 0));
    orv::PumpPendingMessages();
  }
  void TearDown() override {
    panel.DestroyWindow();
    orv::PumpPendingMessages();
  }
  // A click at p; answers what each series answered to the press.
  std::vector<int> Clic(CPoint p) {
    panel.pulsaciones.clear();
    orv::input::Click(panel.GetSafeHwnd(), p);
    orv::input::Settle();
    return panel.pulsaciones;
  }

  CPanelSeries panel;
};

// Bars on positions 0-9 but 6 (a gap), of an axis of 12: open 97, high 105, low 95, close 103
// (y 430, 350, 450, 370); the line types see closes of 100 (y 400).
std::map<int, Precio> Barras(double cierre) {
  std::map<int, Precio> b;
  for (int i = 0; i < 10; ++i) {
    if (i != 6) b[i] = {97, 105, 95, cierre, 1000};
  }
  return b;
}

struct CasoGeometrico {
  const char* nombre;
  int x, y;
  bool hit;
};

}  // namespace

TEST_F(RatonSerie, BarsCandlesLinesAndHistogramsByTheMouse) {
  struct Tabla {
    int tipo;
    double cierre;
    double banda;
    std::vector<CasoGeometrico> casos;
  };
  const std::vector<Tabla> tablas = {
      {1, 103, 0.0,
       {{"3 px above the high", 25, 347, true},
        {"4 px above the high", 25, 346, false},
        {"3 px below the low", 25, 453, true},
        {"4 px below the low", 25, 454, false},
        {"3 px right of the bar", 28, 400, true},
        {"4 px right of the bar", 29, 400, false},
        {"3 px left of the bar", 22, 400, true},
        {"a gap", 65, 400, false},
        {"right of the last bar", 115, 400, false}}},
      {2, 103, 0.0,
       {{"upper wick 5 px above the body", 25, 365, false},
        {"3 px above the body", 25, 367, true},
        {"inside the body, 4 px off the centre", 29, 400, true},
        {"inside the body, 4 px left of the centre", 21, 400, true},
        {"lower wick 5 px below the body", 25, 435, false}}},
      {0, 100, 0.0,
       {{"4 px below the line", 27, 404, true},
        {"5 px below the line", 27, 405, false},
        {"4 px above the line", 27, 396, true},
        {"on the line across a gap", 65, 400, true},
        {"right of the last bar", 115, 400, false}}},
      {6, 103, 92.0,
       {{"down to 3 px below the base", 25, 483, true},
        {"4 px below the base", 25, 484, false},
        {"3 px above the high", 25, 347, true}}},
      {3, 100, 92.0,
       {{"on the line", 27, 403, true},
        {"on the stroke to the base", 25, 470, true},
        {"below the base", 25, 484, false}}},
  };
  for (const Tabla& t : tablas) {
    for (const CasoGeometrico& c : t.casos) {
      SCOPED_TRACE(std::to_string(t.tipo) + ": " + c.nombre);
      Escena<> e;
      e.Diario(12, Barras(t.cierre));
      COGLineaDatos& serie = e.Crear(t.tipo);
      serie.SetBandaHisto(t.banda, 0);
      panel.series = {&serie};
      EXPECT_EQ(Clic(CPoint(c.x, c.y)), std::vector<int>{0});  // no handle under the press
      EXPECT_EQ(serie.GetSeleccionado() != 0, c.hit);
      EXPECT_EQ(serie.GetTrackerBarra()->GetSeleccionado() != 0, c.hit);
      EXPECT_EQ(serie.PtInObject(CPoint(c.x, c.y)) != 0, c.hit);
    }
  }
}

// Point-and-figure columns and line-break blocks are hit over their span and within their half
// width, capped at 50 pixels.
TEST_F(RatonSerie, ColumnsAndBlocks) {
  struct Caso {
    const char* nombre;
    int tipo;
    std::map<int, double> campos;
    double ancho;
    int dx, y;
    bool hit;
  };
  const std::map<int, double> kSube = {{11, 1.0}, {12, 4}, {13, 100.0}, {14, 1}, {17, YRB_SIN_VALOR}};
  const std::map<int, double> kBaja = {{11, 1.0}, {12, 2}, {13, 100.0}, {14, 0}, {17, YRB_SIN_VALOR}};
  const std::map<int, double> kBloque = {{13, 104.0}, {14, 1}, {20, 100.0}};
  const std::vector<Caso> casos = {
      // A rising column of 4 boxes of 1 from 100 spans 99 to 103: y 410 to 370.
      {"3 px above a rising column", 8, kSube, 10, 0, 367, true},
      {"4 px above a rising column", 8, kSube, 10, 0, 366, false},
      {"3 px below a rising column", 8, kSube, 10, 0, 413, true},
      {"4 px below a rising column", 8, kSube, 10, 0, 414, false},
      // A falling column of 2 boxes from 100 spans 100 to 98: y 400 to 420.
      {"3 px above a falling column", 8, kBaja, 10, 0, 397, true},
      {"4 px above a falling column", 8, kBaja, 10, 0, 396, false},
      {"3 px below a falling column", 8, kBaja, 10, 0, 423, true},
      {"a wide column 50 px off its centre", 8, kSube, 120, 50, 390, true},
      {"a wide column 51 px off its centre", 8, kSube, 120, 51, 390, false},
      {"3 px above a block", 9, kBloque, 10, 0, 357, true},
      {"4 px above a block", 9, kBloque, 10, 0, 356, false},
      {"3 px below a box block", 11, kBloque, 10, 0, 403, true},
      {"a wide block 50 px off its centre", 11, kBloque, 120, -50, 380, true},
      {"a wide block 51 px off its centre", 11, kBloque, 120, -51, 380, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Escena<CFuenteColumnas> e;
    e.escala.ancho = c.ancho;
    e.Diario(6, {{0, {100, 101, 99, 100, 1}}, {1, {100, 101, 99, 100, 1}}, {2, {100, 101, 99, 100, 1}},
                 {3, {100, 101, 99, 100, 1}}, {4, {100, 101, 99, 100, 1}}});
    // Columns completed on positions 1 and 3; none on 2.
    e.fuente.columnas = {Columna{e.adm.ev.GetFechaFinEV(1), 0, {{11, 1.0}, {12, 1}, {13, 150.0}, {14, 1}}},
                         Columna{e.adm.ev.GetFechaFinEV(3), 0, c.campos}};
    COGLineaDatos& serie = e.Crear(c.tipo);
    panel.series = {&serie};
    const CPoint p(e.X(3) + c.dx, c.y);
    Clic(p);
    EXPECT_EQ(serie.GetSeleccionado() != 0, c.hit);
    // The position without a column of its own is never hit.
    EXPECT_EQ(serie.PtInObject(CPoint(e.X(2), c.y)), 0);
  }
}

// Two series on one pane: the press selects the one hit, its active line is the line hit, and the
// day set follows the parity of the bar's date (20240104 even, 20240103 odd).
TEST_F(RatonSerie, TwoSeriesTheActiveLineAndTheDaySet) {
  Escena<CFuenteColumnas> e;
  e.fuente.especial = false;
  e.fuente.SetTotalLineas(2);  // line 1: line 0's prices + 20 (y 200 lower)
  e.Diario(12, Barras(103));
  COGLineaDatos& b = e.Crear(1);
  orv::test::CFuenteConSimbolo otra("SAN", 2);
  for (int i = 0; i < 5; ++i) {
    tagBARRA barra;
    barra.Fecha = e.adm.ev.GetFechaFinEV(i);
    barra.Apertura = 140;
    barra.Maximo = 145;
    barra.Minimo = 135;
    barra.Cierre = 142;
    otra.Anadir(barra);
  }
  otra.SetEspacioVirtual(&e.adm.ev);
  CRect r;
  COGLineaDatos a(&r, &e.ventana, &e.adm, &otra, nullptr, &e.escala);
  a.SetTipoRepLinea(1, 0);
  panel.series = {&a, &b};

  struct Caso {
    const char* nombre;
    CPoint p;
    bool aSeleccionada, bSeleccionada;
    int lineaB, diaParB;
  };
  const std::vector<Caso> casos = {
      {"line 1 of the second series, an even day", CPoint(e.X(2), e.Y(123)), false, true, 1, 1},
      {"line 0 of the second series, an odd day", CPoint(e.X(1), e.Y(100)), false, true, 0, 0},
      {"line 1 of the second series, an odd day", CPoint(e.X(1), e.Y(116)), false, true, 1, 0},
      {"the first series", CPoint(e.X(2), e.Y(138)), true, false, 1, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(Clic(c.p), (std::vector<int>{0, 0}));
    EXPECT_EQ(a.GetSeleccionado() != 0, c.aSeleccionada);
    EXPECT_EQ(b.GetSeleccionado() != 0, c.bSeleccionada);
    EXPECT_EQ(b.GetLineaDatosActiva(), c.lineaB);
    EXPECT_EQ(b.GetDiaParSeleccionado(), c.diaParB);
  }
}

// A press on a handle of the selected series is the tracker's: the handles are placed again and the
// chart refreshed. The cursor is the tracker's while the series is selected.
TEST_F(RatonSerie, APressOnAHandleGoesToTheTracker) {
  Escena<> e;
  std::map<int, Precio> barras;
  for (int i = 0; i < 60; ++i) barras[i] = {100.0 + i, 101.0 + i, 99.0 + i, 100.0 + i, 1};
  e.Diario(60, barras);
  COGLineaDatos& serie = e.Crear(1);
  serie.CalcularTracker(1000);
  ASSERT_EQ(serie.GetNumHandles(), 3);  // bars 0, 20, 40
  panel.series = {&serie};

  const CPoint handle(e.X(20), e.Y(120));
  const CPoint barra(e.X(21), e.Y(121));  // on a bar, off the handles
  EXPECT_EQ(serie.OnSetCursor(&panel, 0, 0, handle, 0), 0);  // not selected yet
  EXPECT_EQ(Clic(barra), std::vector<int>{0});
  EXPECT_TRUE(serie.GetSeleccionado());
  EXPECT_EQ(e.adm.refrescos, 1);
  EXPECT_EQ(serie.OnSetCursor(&panel, 0, 0, handle, 0), 1);
  EXPECT_EQ(serie.OnSetCursor(&panel, 0, 0, barra, 0), 0);

  EXPECT_EQ(Clic(handle), std::vector<int>{1});
  EXPECT_EQ(serie.GetTrackerBarra()->GetHandleActivo(), -1);  // released
  EXPECT_EQ(serie.GetNumHandles(), 3);
  EXPECT_EQ(e.adm.refrescos, 2);

  EXPECT_EQ(Clic(barra), std::vector<int>{0});
  EXPECT_TRUE(serie.GetSeleccionado());
  EXPECT_EQ(e.adm.refrescos, 3);

  EXPECT_EQ(Clic(CPoint(e.X(21), e.Y(110))), std::vector<int>{0});  // off the series
  EXPECT_FALSE(serie.GetSeleccionado());
  EXPECT_FALSE(serie.GetTrackerBarra()->GetSeleccionado());
  EXPECT_EQ(e.adm.refrescos, 3);
  EXPECT_EQ(serie.OnSetCursor(&panel, 0, 0, handle, 0), 0);
}

namespace {

std::vector<AFX_SELECCIONINFOBARRA> Handles(COGLineaDatos& s) {
  std::vector<AFX_SELECCIONINFOBARRA> v;
  CTrackerBarra* t = s.GetTrackerBarra();
  for (int i = 0; i < t->GetNumHandles(); ++i) v.push_back(t->GetHandleInfo(i));
  return v;
}

AFX_SELECCIONINFOBARRA H(int pos, double valor) { return AFX_SELECCIONINFOBARRA{pos, valor, 4, 12, 1, 1}; }

}  // namespace

TEST(TrackerSerie, HandleStepsAndValuesByRepresentation) {
  // 100 bars: bar k has high 101 + k, low 99 + k, close 100 + k + 0.5; bars 20 and 21 without a close.
  std::map<int, Precio> barras;
  for (int k = 0; k < 100; ++k) {
    const double c = (k == 20 || k == 21) ? YRB_SIN_VALOR : 100.5 + k;
    barras[k] = {100.0 + k, 101.0 + k, 99.0 + k, c, 1};
  }
  struct Caso {
    const char* nombre;
    int tipo;
    long primera, ultima;
    std::vector<AFX_SELECCIONINFOBARRA> handles;
  };
  const std::vector<Caso> casos = {
      {"bars: every 20, the middle of high and low", 1, 0, -1,
       {H(0, 100), H(20, 120), H(40, 140), H(60, 160), H(80, 180)}},
      {"a line: every 20, the close; a bar without one moves on by one", 0, 0, -1,
       {H(0, 100.5), H(22, 122.5), H(42, 142.5), H(62, 162.5), H(82, 182.5)}},
      {"candles: every fifth of the visible range", 2, 10, 59,
       {H(0, 100), H(9, 109), H(18, 118), H(27, 127), H(36, 136), H(45, 145), H(54, 154), H(63, 163),
        H(72, 172), H(81, 181), H(90, 190), H(99, 199)}},
      {"candles, fewer than 5 bars visible: every 5", 2, 10, 13, {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    Escena<> e;
    e.Diario(100, barras);
    e.adm.primera = c.primera;
    e.adm.ultima = c.ultima;
    COGLineaDatos& serie = e.Crear(c.tipo);
    serie.CalcularTracker(1000);
    std::vector<AFX_SELECCIONINFOBARRA> esperado = c.handles;
    if (esperado.empty()) {
      for (int k = 0; k < 100; k += 5) esperado.push_back(H(k, 100.0 + k));
    }
    EXPECT_EQ(Handles(serie), esperado);
    EXPECT_EQ(serie.GetNumHandles(), static_cast<int>(esperado.size()));
    EXPECT_EQ(serie.GetPrimeraBarra(), c.primera);
    EXPECT_EQ(serie.GetTrackerBarra()->GetInicio(), c.primera);
  }
}

TEST(TrackerSerie, HandlesOfColumnsAndBlocks) {
  Escena<CFuenteColumnas> e;
  std::map<int, Precio> barras;
  for (int k = 0; k < 10; ++k) barras[k] = {100, 101, 99, 100, 1};
  e.Diario(10, barras);
  // One column or block per position; the one on position 4 has no extent of its own.
  for (int k = 0; k < 10; ++k) {
    Columna c{e.adm.ev.GetFechaFinEV(k), 0, {{11, 1.0}, {12, 4}, {13, 100.0 + k}, {14, 1}}};
    c.campos[17] = YRB_SIN_VALOR;
    c.campos[18] = k == 4 ? YRB_SIN_VALOR : 110.0 + k;
    c.campos[19] = 104.0 + k;
    e.fuente.columnas.push_back(c);
  }
  // Point and figure: the middle of the column's span (a rising column of 4 boxes from p spans
  // p - 1 to p + 3); visible range 0-9, so a handle every (9 - 0) / 5 = 1 column.
  COGLineaDatos& pf = e.Crear(8);
  pf.CalcularTracker(1000);
  std::vector<AFX_SELECCIONINFOBARRA> esperado;
  for (int k = 0; k < 10; ++k) esperado.push_back(H(k, 101.0 + k));
  EXPECT_EQ(Handles(pf), esperado);

  // Line break: the middle of fields 18 and 19; the block without one gets no handle.
  COGLineaDatos& lb = e.Crear(9);
  lb.CalcularTracker(1000);
  esperado.clear();
  for (int k = 0; k < 10; ++k) {
    if (k != 4) esperado.push_back(H(k, 107.0 + k));
  }
  EXPECT_EQ(Handles(lb), esperado);
}

// A damaged series whose dates go back: each handle still stands on its bar's own position.
TEST(TrackerSerie, HandlesOfBarsOutOfOrder) {
  Escena<> e;
  e.adm.Calendario(orv::test::info::kPrimerDia, 60);
  for (int k = 0; k < 60; ++k) {
    tagBARRA b;
    b.Fecha = e.adm.ev.GetFechaFinEV(k == 40 ? 5 : k);  // bar 40 carries the date of position 5
    b.Maximo = b.Minimo = b.Apertura = b.Cierre = 100.0 + k;
    e.fuente.Anadir(b);
  }
  e.fuente.SetEspacioVirtual(&e.adm.ev);
  COGLineaDatos& serie = e.Crear(0);
  serie.CalcularTracker(1000);
  EXPECT_EQ(Handles(serie), (std::vector<AFX_SELECCIONINFOBARRA>{H(0, 100), H(20, 120), H(5, 140)}));
}

// A line that keeps one value per bar (an indicator's: no high, low or open) is hit around that
// value, and a histogram of it down to its base level.
TEST(HitSerie, ALineWithOneValuePerBar) {
  class CIndicador : public orv::test::CFuenteConSimbolo {
  public:
    st_variable GetDatos(int nBarra, int nCampo, int nLinea) override {
      if (nCampo >= CAMPO_MAXIMO && nCampo <= CAMPO_APERTURA) return st_variable(YRB_SIN_VALOR);
      return CFuenteConSimbolo::GetDatos(nBarra, nCampo, nLinea);
    }
  };
  struct Caso {
    int tipo;
    int y;
    bool hit;
  };
  // Value 100 (y 400), base level 95 (y 450).
  const std::vector<Caso> casos = {{1, 397, true}, {1, 396, false}, {1, 403, true}, {1, 404, false},
                                   {6, 453, true}, {6, 454, false}, {6, 420, true}, {6, 396, false}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::to_string(c.tipo) + " at " + std::to_string(c.y));
    Escena<CIndicador> e;
    e.Diario(5, {{0, {0, 0, 0, 100, 0}}, {1, {0, 0, 0, 100, 0}}, {2, {0, 0, 0, 100, 0}}});
    COGLineaDatos& serie = e.Crear(c.tipo);
    serie.SetBandaHisto(95.0, 0);
    EXPECT_EQ(serie.PtInObject(CPoint(e.X(1), c.y)) != 0, c.hit);
  }
}

// The hit test counts bars from the chart's first visible bar as it stands, not from where the line
// was last drawn: a line not drawn since the chart scrolled (or never drawn) is found under the
// pointer all the same.
TEST(HitSerie, AfterAScrollTheLineWasNotDrawnFor) {
  Escena<> e;
  std::map<int, Precio> barras;
  for (int i = 0; i < 12; ++i) barras[i] = {0, 0, 0, 100.0 + i, 0};
  e.Diario(12, barras);
  COGLineaDatos& serie = e.Crear(0);
  for (const int primera : {0, 5, 3}) {
    SCOPED_TRACE("first visible bar " + std::to_string(primera));
    e.adm.primera = primera;
    EXPECT_TRUE(serie.PtInObject(CPoint(e.X(8), e.Y(108))));
    EXPECT_FALSE(serie.PtInObject(CPoint(e.X(8), e.Y(108) - 20)));
  }
}
