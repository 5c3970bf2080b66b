// The vertical horizontal filter and the adaptive average: hand-computed values on short series,
// the short-series and flat-series edges, parameter guards, a cross-check of the adaptive average
// against an independent computation, and the shared protocol table.
#include "indicators4/oscmad.h"
#include "indicators4/oscvhf.h"
#include "indicators4/registro.h"
#include "yrbcore/fuentememoria.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// The calculators receive the raw pointer from get(), so each test keeps the returned owner alive
// for as long as they are used.
std::unique_ptr<CFuenteMemoria> Cierres(const std::vector<double>& c) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->AnadirCierres(c);
  return f;
}

// ModificarParametros gets a bare pointer with no length, so v must hold as many values as the
// class reads: period and field for the filter; filter period, average period and field for the
// average.
void Periodo(CFuenteDatos& o, std::vector<st_variable> v) { o.ModificarParametros(v.data()); }

// The filter written straight from its definition.
double VhfDirecto(const std::vector<double>& p, int n, int i) {
  double hi = p[i], lo = p[i], s = 0.0;
  // The range covers n closes but the n changes also read the close before the window, so i must
  // be at least n.
  for (int j = i - n + 1; j <= i; ++j) {
    hi = std::max(hi, p[j]);
    lo = std::min(lo, p[j]);
    s += std::fabs(p[j] - p[j - 1]);
  }
  // A window with no change at all would give 0 / 0 here, so callers pass only series that move.
  return (hi - lo) / s;
}

}  // namespace

// Three changes need four closes, which makes bar 3 the first with a value.
TEST(VHF, HandComputedWindowOfThree) {
  auto f = Cierres({1, 2, 4, 3, 5});
  COscVHF vhf(f.get(), 0);
  Periodo(vhf, {st_variable(3), st_variable(0)});
  EXPECT_EQ(vhf.GetOffset(), 3);
  vhf.Calcular(3, 4, YRB_MODO_NORMAL);
  for (int b = 0; b < 3; ++b) EXPECT_TRUE(EsSinValor(vhf.GetDatos(b, 0, 0).d));
  EXPECT_DOUBLE_EQ(vhf.GetDatos(3, 0, 0).d, 2.0 / 4.0);  // range 4-2, changes 1+2+1
  EXPECT_DOUBLE_EQ(vhf.GetDatos(4, 0, 0).d, 2.0 / 5.0);  // range 5-3, changes 2+1+2
}

// With the default period of 28, bars 0 to 27 hold only 27 changes. The closes vary, so it is the
// length and not a flat window that leaves them empty; the 29th close gives bar 28 its value.
TEST(VHF, NeedsMoreBarsThanThePeriod) {
  std::vector<double> c(28);
  for (int i = 0; i < 28; ++i) c[i] = 100 + (i * 7 % 5);
  auto f = Cierres(c);
  COscVHF vhf(f.get(), 0);
  vhf.Calcular(0, 27, YRB_MODO_NORMAL);
  for (int b = 0; b < 28; ++b) EXPECT_TRUE(EsSinValor(vhf.GetDatos(b, 0, 0).d));
  c.push_back(103);
  auto g = Cierres(c);
  COscVHF otro(g.get(), 0);
  otro.Calcular(0, 28, YRB_MODO_NORMAL);
  for (int b = 0; b < 28; ++b) EXPECT_TRUE(EsSinValor(otro.GetDatos(b, 0, 0).d));
  EXPECT_DOUBLE_EQ(otro.GetDatos(28, 0, 0).d, VhfDirecto(c, 28, 28));
}

TEST(VHF, FlatSeriesKeepsTheResetValueAndAGapRepeats) {
  auto f = Cierres(std::vector<double>(40, 50.0));
  COscVHF vhf(f.get(), 0);
  vhf.Calcular(28, 39, YRB_MODO_NORMAL);
  for (int b = 0; b < 40; ++b) EXPECT_TRUE(EsSinValor(vhf.GetDatos(b, 0, 0).d));
  // A window without range after one with range repeats the value before it.
  auto g = Cierres({1, 3, 2, 2, 2});
  COscVHF corto(g.get(), 0);
  Periodo(corto, {st_variable(2), st_variable(0)});
  // Bar 2 has range 3-2 over changes 2+1. At bar 3 the plain quotient would be 0 / 1 = 0, so the
  // repeated 1/3 shows that a missing range is what triggers the repeat, not only a zero divisor.
  corto.Calcular(2, 4, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(corto.GetDatos(2, 0, 0).d, 1.0 / 3.0);
  EXPECT_DOUBLE_EQ(corto.GetDatos(3, 0, 0).d, 1.0 / 3.0);  // window 2,2: no range, repeats
  EXPECT_DOUBLE_EQ(corto.GetDatos(4, 0, 0).d, 1.0 / 3.0);
}

TEST(VHF, PeriodZeroStillTakesTheField) {
  COscVHF vhf(nullptr, 0);
  Periodo(vhf, {st_variable(0), st_variable(1)});
  EXPECT_EQ(vhf.GetPeriodo(), 28);
  EXPECT_EQ(vhf.GetCampo(), 1);
  EXPECT_EQ(vhf.GetOffset(), 28);
}

// The offset is 28 + 12 - 1 = 39. The seed at that bar is the mean of the twelve closes before it,
// 27 to 38, without its own close.
TEST(MAD, SeedAtBar39AndTheRecursionMatchesAnIndependentComputation) {
  const auto barras = orv::prueba::SerieDePrueba(80);
  auto f = orv::prueba::FuenteDe(barras);
  COscMAD mad(f.get(), 0);
  EXPECT_EQ(mad.GetOffset(), 39);
  mad.Calcular(39, 79, YRB_MODO_NORMAL);
  std::vector<double> c;
  for (const auto& b : barras) c.push_back(b.Cierre);
  for (int b = 0; b < 39; ++b) EXPECT_TRUE(EsSinValor(mad.GetDatos(b, 0, 0).d));
  double prev = 0.0;
  for (int b = 27; b <= 38; ++b) prev += c[b];
  prev /= 12.0;
  EXPECT_NEAR(mad.GetDatos(39, 0, 0).d, prev, 1e-12);
  for (int i = 40; i < 80; ++i) {
    // The weight compares the filter with its value 12 bars earlier. Bar 40 looks back to bar 28,
    // the filter's first value; an unchanged filter gives a weight of exactly 0.078.
    const double rk = VhfDirecto(c, 28, i) / VhfDirecto(c, 28, i - 12) * 0.078;
    prev = rk * c[i] + (1.0 - rk) * prev;
    EXPECT_NEAR(mad.GetDatos(i, 0, 0).d, prev, 1e-9) << "bar " << i;
  }
}

TEST(MAD, NothingBeforeBar40AndTheFieldOnlyChoosesSeedAndFilter) {
  const auto barras = orv::prueba::SerieDePrueba(40);
  auto f = orv::prueba::FuenteDe(barras);
  COscMAD mad(f.get(), 0);
  // The range ends on the seed bar, and even the seed is not written unless the range reaches bar
  // 40.
  mad.Calcular(39, 39, YRB_MODO_NORMAL);
  EXPECT_TRUE(EsSinValor(mad.GetDatos(39, 0, 0).d));
  COscMAD alto(f.get(), 0);
  Periodo(alto, {st_variable(28), st_variable(12), st_variable(1)});
  EXPECT_EQ(alto.GetFiltro()->GetCampo(), 1);
}

TEST(MAD, AFilterWithoutValueHoldsTheAverageInsteadOfDividingByIt) {
  // Flat for 45 bars: the filter has no value up to there, and the average holds its seed.
  std::vector<double> c(45, 20.0);
  for (int i = 0; i < 30; ++i) c.push_back(20.0 + (i % 3));
  auto f = Cierres(c);
  COscMAD mad(f.get(), 0);
  mad.Calcular(39, static_cast<long>(c.size()) - 1, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(mad.GetDatos(39, 0, 0).d, 20.0);
  for (int b = 40; b < static_cast<int>(c.size()); ++b) {
    const double v = mad.GetDatos(b, 0, 0).d;
    EXPECT_TRUE(std::isfinite(v)) << "bar " << b;
    EXPECT_FALSE(EsSinValor(v)) << "bar " << b;
  }
  // The filter has values from bar 46, where the first 21 enters its window, but bar 50 divides by
  // the filter at bar 38, which has none. The average therefore still holds 20.
  EXPECT_DOUBLE_EQ(mad.GetDatos(50, 0, 0).d, 20.0);
}

// Unlike the filter, which takes the field even when its period is refused, the average drops the
// whole call, and its inner filter stays unchanged too.
TEST(MAD, EitherPeriodBelowOneChangesNothing) {
  COscMAD mad(nullptr, 0);
  Periodo(mad, {st_variable(10), st_variable(0), st_variable(2)});
  Periodo(mad, {st_variable(0), st_variable(5), st_variable(2)});
  EXPECT_EQ(mad.GetPeriodoFiltro(), 28);
  EXPECT_EQ(mad.GetPeriodo(), 12);
  EXPECT_EQ(mad.GetCampo(), 0);
  EXPECT_EQ(mad.GetFiltro()->GetCampo(), 0);
  EXPECT_EQ(mad.GetOffset(), 39);
  Periodo(mad, {st_variable(14), st_variable(6), st_variable(0)});
  // 14 + 6 - 1 = 19.
  EXPECT_EQ(mad.GetOffset(), 19);
  EXPECT_EQ(mad.GetFiltro()->GetPeriodo(), 14);
}

TEST(Contrato, MediasAdaptadas) {
  orv::RegistrarClases_indicators4();
  for (long tipo : {COscVHF::TIPO, COscMAD::TIPO}) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = tipo;
    // Three zeros are enough for both classes: the filter is given two parameters elsewhere in
    // these tests, the average three.
    caso.periodoCero = {st_variable(0), st_variable(0), st_variable(0)};
    orv::prueba::VerificarContrato(caso);
  }
}
