// The Bollinger band family: hand values, the deviation over the window and its average, the
// average methods and their seeds, the oscillators' guards, the running extremes and the shared
// protocol.
#include "indicators3/oscbbl.h"
#include "indicators3/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Marks a bar without a value. The tests both expect it in the results and feed it in as a price
// to make a gap.
constexpr double M = YRB_SIN_VALOR;

// The caller owns the source. The indicators are given its raw pointer, so the tests declare the
// source first: locals are destroyed in reverse order and the source outlives them.
std::unique_ptr<CFuenteMemoria> Cierres(const std::vector<double>& c) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->AnadirCierres(c);
  return f;
}

// Copies one line of an indicator over its bars, including those without a value, so an index in
// the vector is a bar number.
std::vector<double> Linea(CFuenteDatos& o, int l = 0) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, l).d);
  return v;
}

// ModificarParametros gets a bare pointer with no count, so four default entries are added behind
// the given ones as room for a class that reads further. The vector is taken by value and the
// caller's list keeps its length.
void Parametros(CFuenteDatos& o, std::vector<st_variable> v) {
  v.resize(v.size() + 4);
  o.ModificarParametros(v.data());
}

// An independent population deviation.
double Desviacion(const std::vector<double>& x) {
  // Two passes, first the mean and then the squares about it, divided by n and not n - 1. The list
  // must not be empty, since both divisions use its size.
  double m = 0.0;
  for (double v : x) m += v;
  m /= static_cast<double>(x.size());
  double s = 0.0;
  for (double v : x) s += (v - m) * (v - m);
  return std::sqrt(s / static_cast<double>(x.size()));
}

// Twelve prices, bars 0 to 11, hence the last bar 11 in the calls below. No two neighbours are
// equal, so no window of two or more bars is flat.
const std::vector<double> kPrecios = {10, 11, 13, 12, 15, 14, 18, 17, 16, 19, 21, 20};

}  // namespace

// The deviation is that of the n prices and the average itself: narrower than the textbook band of
// the n prices alone.
TEST(COscBBL, BandsOverTheWindowAndItsAverage) {
  auto precios = Cierres(kPrecios);
  COscBBL bbl(precios.get(), 0);
  EXPECT_EQ(bbl.GetNombreFuente(), "BollinguerBands");
  EXPECT_EQ(bbl.GetTipoFuente(), 56);
  // The order is period, width in deviations, price field and average method.
  Parametros(bbl, {st_variable(4), st_variable(1.5), st_variable(0), st_variable(0)});
  // The first valid bar is n - 1: with period 4, bars 0 to 3 fill the first window.
  EXPECT_EQ(bbl.GetOffset(), 3);
  bbl.Calcular(3, 11, YRB_MODO_NORMAL);
  for (int b = 0; b < 12; ++b) {
    SCOPED_TRACE(b);
    if (b < 3) {
      EXPECT_EQ(bbl.GetDatos(b, 0, 0).d, M);
      continue;
    }
    // The window is bars b - 3 to b; the end iterator is exclusive, hence the + 1. For b = 3 it
    // holds 10, 11, 13, 12.
    std::vector<double> w(kPrecios.begin() + b - 3, kPrecios.begin() + b + 1);
    const double media = (w[0] + w[1] + w[2] + w[3]) / 4.0;
    const double textbook = Desviacion(w);
    // Adding the mean leaves the mean and the sum of squares as they were but raises the divisor
    // from 4 to 5, so the deviation shrinks by the square root of 4/5. At bar 3 it is 1 instead of
    // 1.118.
    w.push_back(media);
    const double sd = Desviacion(w);
    EXPECT_NEAR(bbl.GetDatos(b, 0, 0).d, media, 1e-12);
    EXPECT_NEAR(bbl.GetDatos(b, 0, 1).d, media + 1.5 * sd, 1e-12);
    EXPECT_NEAR(bbl.GetDatos(b, 0, 2).d, media - 1.5 * sd, 1e-12);
    EXPECT_LT(sd, textbook);  // the average in the window pulls the deviation in
  }
  // Bar 3 by hand: 10, 11, 13, 12 and their mean 11.5: squares 2.25 .25 2.25 .25 0 -> 5 / 5.
  EXPECT_NEAR(bbl.GetDatos(3, 0, 1).d, 11.5 + 1.5, 1e-12);
}

// With one price in the window the average is that price and the deviation is 0, so both bands
// fall on the average whatever the width. Exact equality is meant: no rounding residue may
// separate the lines.
TEST(COscBBL, PeriodOneGivesThreeEqualLines) {
  auto precios = Cierres({5, 7, 6});
  COscBBL bbl(precios.get(), 0);
  Parametros(bbl, {st_variable(1), st_variable(2.0), st_variable(0), st_variable(0)});
  bbl.Calcular(0, 2, YRB_MODO_NORMAL);
  for (int l = 0; l < 3; ++l) EXPECT_EQ(Linea(bbl, l), (std::vector<double>{5, 7, 6}));
}

TEST(COscBBL, SmoothedAndExponentialAverages) {
  auto precios = Cierres(kPrecios);
  struct Caso {
    int metodo;
    // One step of the recursive average, written apart from the class. With n = 3, method 1 moves
    // half of the way to the new price and method 2 a third of it.
    double (*paso)(double previo, double p, int n);
  } casos[] = {
      {1, [](double previo, double p, int n) { return previo + 2.0 / (n + 1) * (p - previo); }},
      {2, [](double previo, double p, int n) { return (previo * (n - 1) + p) / n; }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.metodo);
    COscBBL bbl(precios.get(), 0);
    Parametros(bbl, {st_variable(3), st_variable(2.0), st_variable(0), st_variable(c.metodo)});
    bbl.Calcular(bbl.GetOffset(), 11, YRB_MODO_NORMAL);
    double esperado = (10 + 11 + 13) / 3.0;  // the seed at the first valid bar
    EXPECT_DOUBLE_EQ(bbl.GetDatos(2, 0, 0).d, esperado);
    for (int b = 3; b < 12; ++b) {
      // From the seed 34 / 3 = 11.333 and the price 12 at bar 3, method 1 gives 11.667 and method
      // 2 gives 11.556. The expected value is carried along here and not read back from the
      // object, so a drift would show.
      esperado = c.paso(esperado, kPrecios[b], 3);
      EXPECT_NEAR(bbl.GetDatos(b, 0, 0).d, esperado, 1e-12) << b;
    }
    // A first calculation that starts later, in the ordinary mode, seeds there too (it has
    // nothing before to continue from) ...
    COscBBL tarde(precios.get(), 0);
    Parametros(tarde, {st_variable(3), st_variable(2.0), st_variable(0), st_variable(c.metodo)});
    // Bar 6 is later than the first valid bar 2, and the object is new: the seed must come from
    // the window of bars 4 to 6 and bar 5 must stay without a value.
    tarde.Calcular(6, 11, YRB_MODO_NORMAL);
    EXPECT_DOUBLE_EQ(tarde.GetDatos(6, 0, 0).d, (14 + 18 + 15) / 3.0);
    EXPECT_EQ(tarde.GetDatos(5, 0, 0).d, M);
    // ... and so does a restart, whatever was calculated before; a continuation in the ordinary
    // mode goes on from the bar before.
    bbl.Calcular(6, 11, YRB_MODO_TOTAL);
    EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(bbl, 3), orv::prueba::Lineas(tarde, 3)));
    // Bar 6 was just a seed, so the series is rebuilt from its first valid bar before the
    // continuation at bar 7 is tried.
    bbl.Calcular(2, 11, YRB_MODO_NORMAL);
    bbl.Calcular(7, 11, YRB_MODO_NORMAL);
    // The expected value starts from the object's own bar 6, so this checks that the step
    // continues. For method 1 it gives 16.417, while a new seed over bars 5 to 7 would give
    // 16.333.
    EXPECT_NEAR(bbl.GetDatos(7, 0, 0).d, c.paso(bbl.GetDatos(6, 0, 0).d, kPrecios[7], 3), 1e-12);
  }
}

TEST(COscBBL, RefusedParametersChangeNothing) {
  auto precios = Cierres(kPrecios);
  COscBBL bbl(precios.get(), 0);
  // In each row one value is bad and the others are acceptable and, for the field, different from
  // the default. A class that stored values before checking them would show field 1 below. The
  // same object takes the rows in turn, so a leftover would also reach the later checks.
  const std::vector<std::vector<st_variable>> malos = {
      {st_variable(0), st_variable(2.0), st_variable(1), st_variable(0)},
      {st_variable(5), st_variable(0.0), st_variable(1), st_variable(0)},
      {st_variable(5), st_variable(-1.0), st_variable(1), st_variable(0)},
      {st_variable(5), st_variable(2.0), st_variable(1), st_variable(3)},  // no such method
      {st_variable(5), st_variable(2.0), st_variable(1), st_variable(-1)},
  };
  for (const auto& m : malos) {
    Parametros(bbl, m);
    EXPECT_EQ(bbl.GetPeriodo(), 20);
    EXPECT_EQ(bbl.GetAncho(), 2.0);
    EXPECT_EQ(bbl.GetCampo(), 0);
    EXPECT_EQ(bbl.GetMetodo(), 0);
    EXPECT_EQ(bbl.GetOffset(), 19);
  }
}

// The gap at bar 2 lies in the windows of bars 2 and 3 with period 2. Bar 4 is the first whose
// window, 12 and 15, is complete again, and its average is 13.5 with the three methods: a
// recursive one finds no average at bar 3 to go on from.
TEST(COscBBL, WindowWithoutValueGivesNoBands) {
  for (int metodo : {0, 1, 2}) {
    auto precios = Cierres({10, 11, M, 12, 15, 14, 18});
    COscBBL bbl(precios.get(), 0);
    Parametros(bbl, {st_variable(2), st_variable(2.0), st_variable(0), st_variable(metodo)});
    bbl.Calcular(1, 6, YRB_MODO_NORMAL);
    for (int l = 0; l < 3; ++l) {
      EXPECT_EQ(bbl.GetDatos(2, 0, l).d, M);
      EXPECT_EQ(bbl.GetDatos(3, 0, l).d, M);
      EXPECT_FALSE(EsSinValor(bbl.GetDatos(4, 0, l).d));
    }
    EXPECT_DOUBLE_EQ(bbl.GetDatos(4, 0, 0).d, 13.5);  // the recursive ones seed again
  }
}

// The oscillator is the distance of the price from the middle of the bands, in per cent of their
// width. Bar 2 by hand: prices 1, 2, 3, average 2, deviation 0.7071, width 2.828, so (3 - 2) x 100
// / 2.828 = 35.36. The windows of bars 4 and 5 are three equal prices, whose width of 0 cannot
// divide, so they repeat the value of bar 3.
TEST(COscBBN, PlaceWithinTheBands) {
  auto precios = Cierres({1, 2, 3, 3, 3, 3, 5});
  COscBBN bbn(precios.get(), 0);
  EXPECT_EQ(bbn.GetNombreFuente(), "BollinguerBandsOsc");
  EXPECT_EQ(bbn.GetTipoFuente(), 101);
  Parametros(bbn, {st_variable(3), st_variable(2.0), st_variable(0), st_variable(0), st_variable(-5.0)});
  EXPECT_EQ(bbn.GetBandas()->GetPeriodo(), 3);
  bbn.Calcular(2, 6, YRB_MODO_NORMAL);
  const COscBBL& bbl = *bbn.GetBandas();
  // The bands lie at equal distances from the average, so their midpoint stands for it. The
  // const_cast is there because GetDatos is called through a non-const reference.
  auto esperado = [&](int b, double p) {
    const double u = const_cast<COscBBL&>(bbl).GetDatos(b, 0, 1).d, d = const_cast<COscBBL&>(bbl).GetDatos(b, 0, 2).d;
    return (p - (u + d) / 2) * 100 / (u - d);
  };
  EXPECT_DOUBLE_EQ(bbn.GetDatos(2, 0, 0).d, esperado(2, 3));
  EXPECT_DOUBLE_EQ(bbn.GetDatos(3, 0, 0).d, esperado(3, 3));
  EXPECT_DOUBLE_EQ(bbn.GetDatos(4, 0, 0).d, bbn.GetDatos(3, 0, 0).d);  // flat window: equal bands
  EXPECT_DOUBLE_EQ(bbn.GetDatos(5, 0, 0).d, bbn.GetDatos(3, 0, 0).d);
  EXPECT_DOUBLE_EQ(bbn.GetDatos(6, 0, 0).d, esperado(6, 5));
  EXPECT_EQ(bbn.GetDatos(1, 0, 0).d, M);
  EXPECT_EQ(bbn.GetDatos(4, 0, 1).d, -5.0);
  // On the average 0, on the bands +-50: the formula's three fixed points.
  const double u = const_cast<COscBBL&>(bbl).GetDatos(6, 0, 1).d, d = const_cast<COscBBL&>(bbl).GetDatos(6, 0, 2).d;
  EXPECT_DOUBLE_EQ((u - (u + d) / 2) * 100 / (u - d), 50.0);
  EXPECT_DOUBLE_EQ((d - (u + d) / 2) * 100 / (u - d), -50.0);
}

// The oscillator and its inner bands accept or refuse a list together. Method 7 does not exist, so
// the period stays at 20 and even the level 1.0, which has nothing wrong with it, is not taken. If
// one object accepted what the other refused, the two would work with different periods. The
// second list is valid and reaches the inner bands in full.
TEST(COscBBN, RefusesWhatItsBandsRefuse) {
  auto precios = Cierres(kPrecios);
  COscBBN bbn(precios.get(), 0);
  Parametros(bbn, {st_variable(5), st_variable(2.0), st_variable(0), st_variable(7), st_variable(1.0)});
  EXPECT_EQ(bbn.GetPeriodo(), 20);
  EXPECT_EQ(bbn.GetBanda(), 0.0);
  Parametros(bbn, {st_variable(5), st_variable(1.0), st_variable(1), st_variable(2), st_variable(1.0)});
  EXPECT_EQ(bbn.GetPeriodo(), 5);
  EXPECT_EQ(bbn.GetBandas()->GetMetodo(), 2);
  EXPECT_EQ(bbn.GetBandas()->GetCampo(), 1);
}

TEST(COscBBD, WidthOfTheBands) {
  auto precios = Cierres(kPrecios);
  COscBBD bbd(precios.get(), 0);
  EXPECT_EQ(bbd.GetNombreFuente(), "BollVolatility");
  EXPECT_EQ(bbd.GetTipoFuente(), 97);
  Parametros(bbd, {st_variable(4), st_variable(1.5), st_variable(0), st_variable(1)});
  EXPECT_EQ(bbd.GetBandas()->GetMetodo(), 1);
  bbd.Calcular(3, 11, YRB_MODO_NORMAL);
  // The expected width is read from the inner bands that the calculation has just filled, so this
  // checks the subtraction; the values of the bands have their own tests above.
  COscBBL& bbl = *bbd.GetBandas();
  for (int b = 3; b < 12; ++b)
    EXPECT_DOUBLE_EQ(bbd.GetDatos(b, 0, 0).d, bbl.GetDatos(b, 0, 1).d - bbl.GetDatos(b, 0, 2).d);
  EXPECT_EQ(bbd.GetDatos(2, 0, 0).d, M);
}

// The width in per cent of its range: 100 at the widest, 0 at the narrowest of a first
// calculation; newer bars narrower than ever read 0 and move nothing already written; a full
// calculation and a change of parameters start the extremes afresh.
TEST(COscBBP, PercentOfTheRangeOfTheWidth) {
  auto precios = Cierres(kPrecios);
  COscBBP bbp(precios.get(), 0);
  EXPECT_EQ(bbp.GetNombreFuente(), "BollVolatilityOs");
  EXPECT_EQ(bbp.GetTipoFuente(), 100);
  // Period, width in deviations, field and two levels: there is no place for a method here, and
  // the inner width keeps method 0.
  Parametros(bbp, {st_variable(3), st_variable(2.0), st_variable(0), st_variable(70.0), st_variable(30.0)});
  // With period 3 the bands start at bar 2, but this class starts two bars later.
  EXPECT_EQ(bbp.GetOffset(), 4);
  EXPECT_EQ(bbp.GetAnchura()->GetMetodo(), 0);
  // The run stops at bar 9 of 11, so the extremes cover the widths of bars 4 to 9.
  bbp.Calcular(4, 9, YRB_MODO_NORMAL);
  COscBBD& bbd = *bbp.GetAnchura();
  // The starting values lie beyond any width of this series, so the first bar replaces both.
  double hi = -1e300, lo = 1e300;
  for (int b = 4; b <= 9; ++b) hi = std::max(hi, bbd.GetDatos(b, 0, 0).d), lo = std::min(lo, bbd.GetDatos(b, 0, 0).d);
  for (int b = 4; b <= 9; ++b)
    EXPECT_NEAR(bbp.GetDatos(b, 0, 0).d, (bbd.GetDatos(b, 0, 0).d - lo) * 100 / (hi - lo), 1e-9) << b;
  EXPECT_EQ(bbp.GetDatos(3, 0, 0).d, M);
  EXPECT_EQ(bbp.GetDatos(5, 0, 1).d, 70.0);
  EXPECT_EQ(bbp.GetDatos(5, 0, 2).d, 30.0);
  // Kept for exact comparison: later runs must not touch these bars, or must reproduce them to the
  // bit.
  const auto antes = Linea(bbp);

  // Newer bars: a flat stretch gives the narrowest width ever.
  precios->AnadirCierres({20, 20, 20});
  bbp.Calcular(12, 14, YRB_MODO_NORMAL);
  EXPECT_EQ(bbp.GetDatos(14, 0, 0).d, 0.0);
  // The minimum has dropped, yet bars up to 9 keep the percentages measured against the old one.
  // Rewriting them would change values already given out.
  for (int b = 0; b <= 9; ++b) EXPECT_EQ(bbp.GetDatos(b, 0, 0).d, antes[static_cast<std::size_t>(b)]);
  EXPECT_EQ(bbp.GetExtremos().lo, 0.0);

  // A full calculation measures against its own range only.
  bbp.Calcular(4, 9, YRB_MODO_NORMAL);
  for (int b = 4; b <= 9; ++b) EXPECT_EQ(bbp.GetDatos(b, 0, 0).d, antes[static_cast<std::size_t>(b)]);
  EXPECT_EQ(bbp.GetExtremos().lo, lo);
  Parametros(bbp, {st_variable(3), st_variable(2.0), st_variable(0), st_variable(70.0), st_variable(30.0)});
  // The reset comes with the call itself, before any calculation and though the parameters are the
  // same as before. The lowest double as maximum lets the first width replace it.
  EXPECT_EQ(bbp.GetExtremos().hi, std::numeric_limits<double>::lowest());
}

// Twenty equal prices give a width of 0 throughout, so maximum and minimum coincide and the
// percentage would be 0 / 0; it must read 0. The two objects are calculated one after the other
// and looked at afterwards: with extremes shared between them, the maximum could not be 0 in one
// and above 0 in the other.
TEST(COscBBP, FlatWidthReadsZeroAndObjectsKeepTheirOwnExtremes) {
  auto plano = Cierres(std::vector<double>(20, 5.0));
  auto movido = Cierres(kPrecios);
  COscBBP a(plano.get(), 0), b(movido.get(), 0);
  Parametros(a, {st_variable(3), st_variable(2.0), st_variable(0), st_variable(80.0), st_variable(20.0)});
  Parametros(b, {st_variable(3), st_variable(2.0), st_variable(0), st_variable(80.0), st_variable(20.0)});
  b.Calcular(4, 11, YRB_MODO_NORMAL);
  a.Calcular(4, 19, YRB_MODO_NORMAL);
  for (int i = 4; i < 20; ++i) EXPECT_EQ(a.GetDatos(i, 0, 0).d, 0.0);
  EXPECT_EQ(a.GetExtremos().hi, 0.0);
  EXPECT_GT(b.GetExtremos().hi, 0.0);
}

TEST(COsc6H16, PercentOfTheExtremesOfTheBandOscillator) {
  auto precios = Cierres(kPrecios);
  COsc6H16 o(precios.get(), 0);
  EXPECT_EQ(o.GetNombreFuente(), "BollinguerBandsOscP");
  EXPECT_EQ(o.GetTipoFuente(), 137);
  Parametros(o, {st_variable(3), st_variable(1.0), st_variable(0), st_variable(9), st_variable(60.0), st_variable(0.0),
                 st_variable(-60.0)});
  EXPECT_EQ(o.GetOscilador()->GetMetodo(), 0);
  EXPECT_EQ(o.GetOscilador()->GetBanda(), 0.0);
  EXPECT_EQ(o.GetReservado(), 9);
  o.Calcular(2, 11, YRB_MODO_NORMAL);
  COscBBN& bbn = *o.GetOscilador();
  double hi = -1e300, lo = 1e300;
  for (int b = 2; b < 12; ++b) hi = std::max(hi, bbn.GetDatos(b, 0, 0).d), lo = std::min(lo, bbn.GetDatos(b, 0, 0).d);
  // The formula below divides by the maximum and by the minimum with its sign changed, so the
  // series must have values on both sides of 0; otherwise the test stops here.
  ASSERT_GT(hi, 0.0);
  ASSERT_LT(lo, 0.0);
  double mayor = -1e300, menor = 1e300;
  for (int b = 2; b < 12; ++b) {
    const double v = bbn.GetDatos(b, 0, 0).d;
    // Each side has its own scale. With a maximum of 40 and a minimum of -25, a value of 20 reads
    // 50 and a value of -5 reads -20. The extremes are those of the whole run, not those reached
    // up to bar b.
    EXPECT_DOUBLE_EQ(o.GetDatos(b, 0, 0).d, v >= 0 ? v * 100 / hi : v * 100 / -lo) << b;
    mayor = std::max(mayor, o.GetDatos(b, 0, 0).d);
    menor = std::min(menor, o.GetDatos(b, 0, 0).d);
  }
  EXPECT_DOUBLE_EQ(mayor, 100.0);
  EXPECT_DOUBLE_EQ(menor, -100.0);
  EXPECT_EQ(o.GetDatos(5, 0, 1).d, 60.0);
  EXPECT_EQ(o.GetDatos(5, 0, 2).d, 0.0);
  EXPECT_EQ(o.GetDatos(5, 0, 3).d, -60.0);
}

TEST(COsc6H16, ZeroExtremeReadsZeroAndWidthIsCheckedLikeTheOscillator) {
  // The price on the average at bar 2, below it afterwards: no value above 0, so hi = 0 and the
  // bar reading 0 gives 0, not 0/0.
  auto bajando = Cierres({4, 6, 5, 4, 3});
  COsc6H16 o(bajando.get(), 0);
  Parametros(o, {st_variable(3), st_variable(2.0), st_variable(0), st_variable(0), st_variable(80.0),
                 st_variable(0.0), st_variable(-80.0)});
  o.Calcular(2, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(o.GetOscilador()->GetDatos(2, 0, 0).d, 0.0);
  EXPECT_EQ(o.GetExtremos().hi, 0.0);
  EXPECT_EQ(o.GetDatos(2, 0, 0).d, 0.0);
  // The windows of bars 3 and 4 are 6, 5, 4 and 5, 4, 3: in both the price is 1 below the average
  // and the width is the same, 2.828. Both oscillate at -35.36, which is the minimum, and so read
  // -100.
  EXPECT_EQ(o.GetDatos(4, 0, 0).d, -100.0);

  auto precios = Cierres(kPrecios);
  COsc6H16 k(precios.get(), 0);
  Parametros(k, {st_variable(4), st_variable(0.0), st_variable(0), st_variable(0), st_variable(80.0),
                 st_variable(0.0), st_variable(-80.0)});
  EXPECT_EQ(k.GetPeriodo(), 10);  // k = 0 refused by both, so both keep n = 10
  EXPECT_EQ(k.GetOscilador()->GetPeriodo(), 10);
}

// The classes must be registered first, because the cases name them by type number alone. Type 56
// is run three times, once with each average method, since the recursive ones depend on the bar
// before.
TEST(Contrato, BandasBollinger) {
  orv::RegistrarClases_indicators3();
  const st_variable n0 = st_variable(0), k2 = st_variable(2.0), f0 = st_variable(0);
  // What changes from class to class: type, number of lines, a list with period 0, the constant
  // lines as pairs of line and level, whether a continuation must match a full run, and parameters
  // that replace the defaults.
  struct Caso {
    long tipo;
    int lineas;
    std::vector<st_variable> cero;
    std::vector<orv::prueba::tagBANDA_CONTRATO> bandas;
    bool continua;
    std::vector<st_variable> parametros;
  } casos[] = {
      {56, 3, {n0, k2, f0, f0}, {}, true, {}},
      {56, 3, {n0, k2, f0, f0}, {}, true, {st_variable(10), k2, f0, st_variable(1)}},
      {56, 3, {n0, k2, f0, f0}, {}, true, {st_variable(10), k2, f0, st_variable(2)}},
      {101, 2, {n0, k2, f0, f0, st_variable(0.0)}, {{1, 0.0}}, true, {}},
      {97, 1, {n0, k2, f0, f0}, {}, true, {}},
      // The percent forms measure each range against the extremes reached so far: a continuation
      // does not rewrite the bars before it, so it is no full calculation.
      {100, 3, {n0, k2, f0, st_variable(80.0), st_variable(20.0)}, {{1, 80.0}, {2, 20.0}}, false, {}},
      {137, 4, {n0, k2, f0, f0, st_variable(80.0), st_variable(0.0), st_variable(-80.0)},
       {{1, 80.0}, {2, 0.0}, {3, -80.0}}, false, {}},
  };
  for (const Caso& c : casos) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = c.lineas;
    caso.periodoCero = c.cero;
    caso.bandas = c.bandas;
    caso.bContinua = c.continua;
    caso.parametros = c.parametros;
    // An empty list has to stay empty to mean the defaults; resized, it would become eight default
    // values and pass for a real list. Eight entries cover the longest list, which has seven.
    if (!caso.parametros.empty()) caso.parametros.resize(8);
    caso.periodoCero.resize(8);
    orv::prueba::VerificarContrato(caso);
  }
}
