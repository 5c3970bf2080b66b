// What user code reads of a source at its current bar, against values worked out by hand over a
// series of eight bars.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "yrbcore/fuentememoria.h"
#include "yrbcore/variable.h"

namespace {

// Stands for "no value" in the tables below, both as an expected result and, in the gap test, as a
// stored price. The checks compare it by equality, so it has to be a number equal to itself: a NaN
// would fail every one of them.
constexpr double M = YRB_SIN_VALOR;

//  bar      0   1   2   3   4   5   6   7
//  high    10  12  11  13  12  12   9  14
//  low      8   9   7  10  11   8   6  12
//  close    9  11   8  12  11  10   7  13
void Llenar(CFuenteMemoria& s) {
  // Many expected values hang on single entries here. The equal 12s at bars 4 and 5 drive the tie
  // cases, and the 9 at bar 6 makes bar 5 a pivot, so a changed number means working the tables
  // out again.
  const double h[] = {10, 12, 11, 13, 12, 12, 9, 14};
  const double l[] = {8, 9, 7, 10, 11, 8, 6, 12};
  const double c[] = {9, 11, 8, 12, 11, 10, 7, 13};
  // The open repeats the close, and the volume is 100 plus the bar's index, so a volume tells
  // which bar was read: 102 can only come from bar 2. The dates run from 20240101 to 20240108, and
  // the time is 0 as for daily bars.
  for (int i = 0; i < 8; ++i) s.Anadir(tagBARRA{20240101 + i, 0, c[i], h[i], l[i], c[i], 100.0 + i, 0});
}

// One row of a test table: where the series stands, what is asked of it and the answer worked out
// by hand.
struct Caso {
  const char* que;
  long barra;  // the current bar
  // Takes the base class, so a row calls what user code calls although the object is a
  // CFuenteMemoria. The double result lets prices, bar offsets and dates share one column; a date
  // such as 20240103 fits in a double exactly.
  std::function<double(CFuenteDatos&)> llamada;
  double esperado;
};

// Runs a table over one source filled once. A failed row does not stop the rows after it, and the
// comparison allows only the few last-place units of EXPECT_DOUBLE_EQ, enough for the square root
// of the volatility.
void Comprobar(const std::vector<Caso>& casos) {
  CFuenteMemoria s;
  Llenar(s);
  for (const Caso& c : casos) {
    // Several rows share a text such as "its bar", so the trace adds the bar; neither the lambda
    // nor its arguments would show in a failure.
    SCOPED_TRACE(testing::Message() << c.que << " at bar " << c.barra);
    // Set anew for each row, since offsets and windows count back from it; rows can then be added
    // or moved freely. Some rows place it at -1 or 8, outside the data.
    s.SetCurrentBar(c.barra);
    EXPECT_DOUBLE_EQ(c.llamada(s), c.esperado);
  }
}

// The bar read is the current one less BarsAgo: from bar 7, 4 back is bar 3, whose high is 13.
// From bar 3, -1 would be bar 4, which the series does hold, yet the answer is M: user code must
// not see bars later than its current one.
TEST(FuenteDatosUsuario, PreciosSoloDentroDeLosDatos) {
  Comprobar({
      {"close now", 7, [](CFuenteDatos& f) { return f.Price(0, CAMPO_CIERRE, 0); }, 13},
      {"close of the first bar", 7, [](CFuenteDatos& f) { return f.Price(7, CAMPO_CIERRE, 0); }, 9},
      {"high 4 back", 7, [](CFuenteDatos& f) { return f.Price(4, CAMPO_MAXIMO, 0); }, 13},
      {"volume", 2, [](CFuenteDatos& f) { return f.Price(0, CAMPO_VOLUMEN, 0); }, 102},
      {"date as its number", 3, [](CFuenteDatos& f) { return f.Price(1, CAMPO_FECHA, 0); }, 20240103},
      {"time of a daily bar", 3, [](CFuenteDatos& f) { return f.Price(0, CAMPO_HORA, 0); }, 0},
      {"before the first bar", 7, [](CFuenteDatos& f) { return f.Price(8, CAMPO_CIERRE, 0); }, M},
      {"a huge BarsAgo", 7, [](CFuenteDatos& f) { return f.Price(2000000000L, CAMPO_CIERRE, 0); }, M},
      {"a bar after the current one", 3, [](CFuenteDatos& f) { return f.Price(-1, CAMPO_CIERRE, 0); }, M},
      {"current bar past the data", 8, [](CFuenteDatos& f) { return f.Price(0, CAMPO_CIERRE, 0); }, M},
      {"current bar -1", -1, [](CFuenteDatos& f) { return f.Price(0, CAMPO_CIERRE, 0); }, M},
      {"a line the series lacks", 7, [](CFuenteDatos& f) { return f.Price(0, CAMPO_CIERRE, 1); }, M},
  });
}

// A window holds the current bar and the Length - 1 before it. From bar 6, length 4 covers bars 3
// to 6, highs 13 12 12 9, so 13 at 3 back; length 3 leaves 12 12 9, and the tie goes to bar 5, 1
// back. A window that would start before bar 0 is not shortened: values give M and offsets -1.
// Volatility divides by the number of values, not by one less, so a single value gives 0.
TEST(FuenteDatosUsuario, ExtremosYVolatilidadDeLaVentana) {
  Comprobar({
      {"highest high of 3", 7, [](CFuenteDatos& f) { return f.GetHighest(CAMPO_MAXIMO, 3, 0); }, 14},
      {"highest high of 4", 6, [](CFuenteDatos& f) { return f.GetHighest(CAMPO_MAXIMO, 4, 0); }, 13},
      {"its bar", 6, [](CFuenteDatos& f) { return f.GetHighestBar(CAMPO_MAXIMO, 4, 0); }, 3},
      {"equal highs: the latest", 6, [](CFuenteDatos& f) { return f.GetHighestBar(CAMPO_MAXIMO, 3, 0); }, 1},
      {"lowest low of 3", 7, [](CFuenteDatos& f) { return f.GetLowest(CAMPO_MINIMO, 3, 0); }, 6},
      {"its bar", 7, [](CFuenteDatos& f) { return f.GetLowestBar(CAMPO_MINIMO, 3, 0); }, 1},
      {"lowest close of all 8", 7, [](CFuenteDatos& f) { return f.GetLowest(CAMPO_CIERRE, 8, 0); }, 7},
      {"a window of 1", 4, [](CFuenteDatos& f) { return f.GetHighest(CAMPO_CIERRE, 1, 0); }, 11},
      {"a window before bar 0", 7, [](CFuenteDatos& f) { return f.GetHighest(CAMPO_MAXIMO, 9, 0); }, M},
      {"its bar", 7, [](CFuenteDatos& f) { return f.GetHighestBar(CAMPO_MAXIMO, 9, 0); }, -1},
      {"Length 0", 7, [](CFuenteDatos& f) { return f.GetLowest(CAMPO_MINIMO, 0, 0); }, M},
      {"Length 0, bar", 7, [](CFuenteDatos& f) { return f.GetLowestBar(CAMPO_MINIMO, 0, 0); }, -1},
      // closes 11 10 7 13: mean 10.25, squares .5625 .0625 10.5625 7.5625, sum 18.75, / 4 = 4.6875
      {"volatility of 4 closes", 7, [](CFuenteDatos& f) { return f.GetVolatility(CAMPO_CIERRE, 4, 0); },
       std::sqrt(4.6875)},
      {"volatility of 1", 7, [](CFuenteDatos& f) { return f.GetVolatility(CAMPO_CIERRE, 1, 0); }, 0},
      {"volatility past the data", 7, [](CFuenteDatos& f) { return f.GetVolatility(CAMPO_CIERRE, 9, 0); }, M},
  });
}

// Ranks count bars, not distinct prices: the three highs of 12 take ranks 3, 4 and 5, and 11 comes
// sixth. A rank below 1 or above the values in the window gives M. The last row ranks only bars 5
// to 7, lows 8 6 12, whose second lowest is 8.
TEST(FuenteDatosUsuario, EnesimoMayorYMenor) {
  // highs in descending order 14 13 12 12 12 11 10 9; lows ascending 6 7 8 8 9 10 11 12
  Comprobar({
      {"1st highest", 7, [](CFuenteDatos& f) { return f.GetNthHighest(1, CAMPO_MAXIMO, 8, 0); }, 14},
      {"2nd highest", 7, [](CFuenteDatos& f) { return f.GetNthHighest(2, CAMPO_MAXIMO, 8, 0); }, 13},
      {"5th highest: equal values one by one", 7, [](CFuenteDatos& f) { return f.GetNthHighest(5, CAMPO_MAXIMO, 8, 0); },
       12},
      {"6th highest", 7, [](CFuenteDatos& f) { return f.GetNthHighest(6, CAMPO_MAXIMO, 8, 0); }, 11},
      {"8th highest", 7, [](CFuenteDatos& f) { return f.GetNthHighest(8, CAMPO_MAXIMO, 8, 0); }, 9},
      {"9th of 8", 7, [](CFuenteDatos& f) { return f.GetNthHighest(9, CAMPO_MAXIMO, 8, 0); }, M},
      {"0th", 7, [](CFuenteDatos& f) { return f.GetNthHighest(0, CAMPO_MAXIMO, 8, 0); }, M},
      {"1st lowest", 7, [](CFuenteDatos& f) { return f.GetNthLowest(1, CAMPO_MINIMO, 8, 0); }, 6},
      {"4th lowest", 7, [](CFuenteDatos& f) { return f.GetNthLowest(4, CAMPO_MINIMO, 8, 0); }, 8},
      {"5th lowest", 7, [](CFuenteDatos& f) { return f.GetNthLowest(5, CAMPO_MINIMO, 8, 0); }, 9},
      {"2nd lowest of 3", 7, [](CFuenteDatos& f) { return f.GetNthLowest(2, CAMPO_MINIMO, 3, 0); }, 8},
  });
}

// The true high is the larger of the high and the close before, the true low the smaller of the
// low and that close. For bar 6 that is 10 and 6, a range of 4. The custom form puts the caller's
// high and low in place of the bar's own but keeps the close before: 9.5 and 6.5 against 10 give
// 10 - 6.5 = 3.5. On bar 0 the plain high less low remains, 20 - 5 = 15.
TEST(FuenteDatosUsuario, RangoVerdadero) {
  Comprobar({
      // bar 7: high 14, low 12, close before 7
      {"true high", 7, [](CFuenteDatos& f) { return f.GetTrueHigh(0, 0); }, 14},
      {"true low", 7, [](CFuenteDatos& f) { return f.GetTrueLow(0, 0); }, 7},
      {"true range", 7, [](CFuenteDatos& f) { return f.GetTrueRange(0, 0); }, 7},
      // bar 6: high 9, low 6, close before 10
      {"true high above the bar", 7, [](CFuenteDatos& f) { return f.GetTrueHigh(1, 0); }, 10},
      {"true low", 7, [](CFuenteDatos& f) { return f.GetTrueLow(1, 0); }, 6},
      {"true range", 7, [](CFuenteDatos& f) { return f.GetTrueRange(1, 0); }, 4},
      // bar 4: high 12, low 11, close before 12
      {"close before on the high", 7, [](CFuenteDatos& f) { return f.GetTrueRange(3, 0); }, 1},
      // bar 0: no close before
      {"first bar: high", 7, [](CFuenteDatos& f) { return f.GetTrueHigh(7, 0); }, 10},
      {"first bar: low", 7, [](CFuenteDatos& f) { return f.GetTrueLow(7, 0); }, 8},
      {"first bar: range", 7, [](CFuenteDatos& f) { return f.GetTrueRange(7, 0); }, 2},
      {"before the data", 7, [](CFuenteDatos& f) { return f.GetTrueRange(8, 0); }, M},
      {"custom, close before 10", 7, [](CFuenteDatos& f) { return f.GetTrueRangeCustom(1, 9.5, 6.5, 0); }, 3.5},
      {"custom inside the close", 7, [](CFuenteDatos& f) { return f.GetTrueRangeCustom(1, 11, 10.5, 0); }, 1},
      {"custom on the first bar", 7, [](CFuenteDatos& f) { return f.GetTrueRangeCustom(7, 20, 5, 0); }, 15},
      {"custom past the data", 7, [](CFuenteDatos& f) { return f.GetTrueRangeCustom(-1, 20, 5, 0); }, M},
  });
}

// Occurrences count from the newest pivot back. A pivot high may equal a bar to its left but must
// exceed those to its right, and the right-hand bars must already exist at the current bar: from
// bar 5, the low of 6 at bar 6 is not seen and 7 is the answer. The length limits the pivot bar,
// not its neighbours: within 3 bars of bar 7, bar 5 counts although bar 4 lies outside. A swing
// uses its strength on both sides, and its bar is an offset: bar 5 is 2 back.
TEST(FuenteDatosUsuario, PivotesYSwings) {
  // Highs 10 12 11 13 12 12 9 14. With one bar each side the pivot highs are bars 5 (12: of the
  // equal 12s at 4 and 5 only the last), 3 (13) and 1 (12). With two bars left and one right, only
  // bar 3. With one left and two right, only bar 3 (bar 5 is not above bar 7's 14).
  // Lows 8 9 7 10 11 8 6 12: pivot lows with one bar each side at 6 (6) and 2 (7).
  Comprobar({
      {"latest pivot high", 7, [](CFuenteDatos& f) { return f.PivotHighVS(1, CAMPO_MAXIMO, 1, 1, 8, 0); }, 12},
      {"2nd", 7, [](CFuenteDatos& f) { return f.PivotHighVS(2, CAMPO_MAXIMO, 1, 1, 8, 0); }, 13},
      {"3rd", 7, [](CFuenteDatos& f) { return f.PivotHighVS(3, CAMPO_MAXIMO, 1, 1, 8, 0); }, 12},
      {"4th: none", 7, [](CFuenteDatos& f) { return f.PivotHighVS(4, CAMPO_MAXIMO, 1, 1, 8, 0); }, M},
      {"two left", 7, [](CFuenteDatos& f) { return f.PivotHighVS(1, CAMPO_MAXIMO, 2, 1, 8, 0); }, 13},
      {"two right", 7, [](CFuenteDatos& f) { return f.PivotHighVS(1, CAMPO_MAXIMO, 1, 2, 8, 0); }, 13},
      {"two right, 2nd", 7, [](CFuenteDatos& f) { return f.PivotHighVS(2, CAMPO_MAXIMO, 1, 2, 8, 0); }, M},
      {"within 3 bars", 7, [](CFuenteDatos& f) { return f.PivotHighVS(1, CAMPO_MAXIMO, 1, 1, 3, 0); }, 12},
      {"within 3 bars, 2nd", 7, [](CFuenteDatos& f) { return f.PivotHighVS(2, CAMPO_MAXIMO, 1, 1, 3, 0); }, M},
      {"within 2 bars", 7, [](CFuenteDatos& f) { return f.PivotHighVS(1, CAMPO_MAXIMO, 1, 1, 2, 0); }, M},
      {"occurrence 0", 7, [](CFuenteDatos& f) { return f.PivotHighVS(0, CAMPO_MAXIMO, 1, 1, 8, 0); }, M},
      {"negative count", 7, [](CFuenteDatos& f) { return f.PivotHighVS(1, CAMPO_MAXIMO, -1, 1, 8, 0); }, M},
      {"latest pivot low", 7, [](CFuenteDatos& f) { return f.PivotLowVS(1, CAMPO_MINIMO, 1, 1, 8, 0); }, 6},
      {"2nd pivot low", 7, [](CFuenteDatos& f) { return f.PivotLowVS(2, CAMPO_MINIMO, 1, 1, 8, 0); }, 7},
      {"3rd pivot low", 7, [](CFuenteDatos& f) { return f.PivotLowVS(3, CAMPO_MINIMO, 1, 1, 8, 0); }, M},
      {"pivot low before bar 6", 5, [](CFuenteDatos& f) { return f.PivotLowVS(1, CAMPO_MINIMO, 1, 1, 6, 0); }, 7},
      {"swing high, strength 1", 7, [](CFuenteDatos& f) { return f.SwingHigh(1, CAMPO_MAXIMO, 1, 8, 0); }, 12},
      {"its bar", 7, [](CFuenteDatos& f) { return f.GetSwingHighBar(1, CAMPO_MAXIMO, 1, 8, 0); }, 2},
      {"2nd swing high", 7, [](CFuenteDatos& f) { return f.SwingHigh(2, CAMPO_MAXIMO, 1, 8, 0); }, 13},
      {"its bar", 7, [](CFuenteDatos& f) { return f.GetSwingHighBar(2, CAMPO_MAXIMO, 1, 8, 0); }, 4},
      {"swing high, strength 2", 7, [](CFuenteDatos& f) { return f.SwingHigh(1, CAMPO_MAXIMO, 2, 8, 0); }, 13},
      {"strength 0", 7, [](CFuenteDatos& f) { return f.SwingHigh(1, CAMPO_MAXIMO, 0, 8, 0); }, M},
      {"strength 0, bar", 7, [](CFuenteDatos& f) { return f.GetSwingHighBar(1, CAMPO_MAXIMO, 0, 8, 0); }, -1},
      {"swing low", 7, [](CFuenteDatos& f) { return f.SwingLow(1, CAMPO_MINIMO, 1, 8, 0); }, 6},
      {"its bar", 7, [](CFuenteDatos& f) { return f.GetSwingLowBar(1, CAMPO_MINIMO, 1, 8, 0); }, 1},
      {"2nd swing low's bar", 7, [](CFuenteDatos& f) { return f.GetSwingLowBar(2, CAMPO_MINIMO, 1, 8, 0); }, 5},
      {"none: bar -1", 7, [](CFuenteDatos& f) { return f.GetSwingLowBar(3, CAMPO_MINIMO, 1, 8, 0); }, -1},
  });
}

TEST(FuenteDatosUsuario, LosHuecosNoCuentan) {
  // closes 5, gap, 7, 3; the gap bar has no high, low or close
  CFuenteMemoria s;
  // The gap bar keeps its place and date, so offsets and window lengths still count it; only its
  // values are left out.
  s.Anadir({tagBARRA{20240101, 0, 5, 6, 4, 5, 1, 0}, tagBARRA{20240102, 0, M, M, M, M, 0, 0},
            tagBARRA{20240103, 0, 7, 8, 6, 7, 1, 0}, tagBARRA{20240104, 0, 3, 4, 2, 3, 1, 0}});
  s.SetCurrentBar(3L);
  EXPECT_EQ(s.GetHighest(CAMPO_CIERRE, 4, 0), 7);
  EXPECT_EQ(s.GetHighestBar(CAMPO_CIERRE, 4, 0), 1);
  EXPECT_EQ(s.GetLowest(CAMPO_CIERRE, 4, 0), 3);
  // The divisor is the three values found, not the window's four bars: dividing by 4 would give
  // the root of 2.
  EXPECT_DOUBLE_EQ(s.GetVolatility(CAMPO_CIERRE, 4, 0), std::sqrt(8.0 / 3.0)) << "5 7 3: mean 5, squares 0 4 4";
  EXPECT_EQ(s.GetNthHighest(3, CAMPO_CIERRE, 4, 0), 3);
  EXPECT_EQ(s.GetNthHighest(4, CAMPO_CIERRE, 4, 0), M) << "three values only";
  // The last real close, 5, is not fetched from further back; with it the range would be 8 - 5 = 3
  // instead of 8 - 6 = 2.
  EXPECT_EQ(s.GetTrueRange(1, 0), 2) << "the close before is a gap: high - low";
  EXPECT_EQ(s.GetTrueRange(2, 0), M) << "the bar itself is a gap";
  EXPECT_EQ(s.Price(2, CAMPO_CIERRE, 0), M);
  // Now the current bar is the gap itself, so a window of 1 holds no value at all. Volatility is
  // then M, unlike the 0 of a single real value.
  s.SetCurrentBar(1L);
  EXPECT_EQ(s.GetHighest(CAMPO_CIERRE, 1, 0), M) << "a window of gaps only";
  EXPECT_EQ(s.GetHighestBar(CAMPO_CIERRE, 1, 0), -1);
  EXPECT_EQ(s.GetVolatility(CAMPO_CIERRE, 1, 0), M);
  s.SetCurrentBar(3L);
  // The 7 of bar 2 tops both real closes around it, but a neighbour without a value cannot be
  // compared, so the pivot is refused rather than granted.
  EXPECT_EQ(s.PivotHighVS(1, CAMPO_CIERRE, 1, 1, 4, 0), M) << "bar 2 has a gap beside it";
}

TEST(FuenteDatosUsuario, ElUltimoEstadoDeUnCalculoEsElDeSuSerie) {
  CFuenteMemoria serie;
  Llenar(serie);
  CFuenteDatos calculo("Calculo", 23);
  // Links the calculation to the series it is computed from; the status it has none of is looked
  // up there.
  calculo.AddProveedor(&serie, 0);
  // Eight bars are already loaded, yet the date is 0: adding bars sets no status.
  EXPECT_EQ(calculo.GetLastStatusEx().lFecha, 0);
  serie.SetLastStatus(20240108, 3600);
  EXPECT_EQ(calculo.GetLastStatusEx().lFecha, 20240108);
  EXPECT_EQ(calculo.GetLastStatusEx().lSegundos, 3600);
  EXPECT_EQ(serie.GetLastStatusEx().lFecha, 20240108);
  // Comes last because from here on the calculation answers with its own status and no longer
  // shows that of the series.
  calculo.SetLastStatus(20240109, 60);
  EXPECT_EQ(calculo.GetLastStatusEx().lFecha, 20240109) << "a status of its own wins";
}

}  // namespace
