// The average true range (a rolling mean with its own first value) and its form in per cent of
// its range.
#include "indicators1/oscatr.h"
#include "indicators1/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

std::vector<double> TrueRanges(const std::vector<tagBARRA>& b) {
  std::vector<double> tr(b.size(), M);
  for (std::size_t i = 1; i < b.size(); ++i)
    tr[i] = std::max(b[i].Maximo, b[i - 1].Cierre) - std::min(b[i].Minimo, b[i - 1].Cierre);
  return tr;
}

double Media(const std::vector<double>& v, int desde, int hasta) {
  double s = 0;
  for (int i = desde; i <= hasta; ++i) s += v[i];
  return s / (hasta - desde + 1);
}

std::vector<double> Linea(CFuenteDatos& o, int l = 0) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, l).d);
  return v;
}

}  // namespace

// Not Wilder's smoothing: bar 13 is the mean of the true ranges of bars 1..13, bar 14 that of 1..14
// and bar 20 that of 7..20. Each window is summed in bar order, so the values are those of the
// plain mean to the last bit, also far into a long series (no running total drifts).
TEST(COscATR, RollingMeanWithItsFirstValueOverNMinusOneBars) {
  const auto barras = orv::prueba::SerieDePrueba(400, 2);
  const auto tr = TrueRanges(barras);
  auto precios = orv::prueba::FuenteDe(barras);
  COscATR atr(precios.get(), 0);
  EXPECT_EQ(atr.GetOffset(), 13);
  atr.Calcular(13, 399, YRB_MODO_NORMAL);
  EXPECT_EQ(atr.GetDatos(12, 0, 0).d, M);
  EXPECT_EQ(atr.GetDatos(13, 0, 0).d, Media(tr, 1, 13));
  // The later means are running sums: the window's mean to within the rounding they keep.
  EXPECT_TRUE(orv::prueba::Cerca(atr.GetDatos(14, 0, 0).d, Media(tr, 1, 14)));
  EXPECT_TRUE(orv::prueba::Cerca(atr.GetDatos(20, 0, 0).d, Media(tr, 7, 20)));
  for (int b = 14; b < 400; ++b) EXPECT_TRUE(orv::prueba::Cerca(atr.GetDatos(b, 0, 0).d, Media(tr, b - 13, b))) << b;
}

TEST(COscATR, PeriodOneHoldsEachBarsTrueRange) {
  const auto barras = orv::prueba::SerieDePrueba(10, 6);
  const auto tr = TrueRanges(barras);
  auto precios = orv::prueba::FuenteDe(barras);
  COscATR atr(precios.get(), 0);
  st_variable v[1] = {st_variable(1)};
  atr.ModificarParametros(v);
  EXPECT_EQ(atr.GetOffset(), 0);
  atr.Calcular(0, 9, YRB_MODO_NORMAL);
  EXPECT_EQ(atr.GetDatos(0, 0, 0).d, M);  // no previous close, no 0/0
  for (int b = 1; b < 10; ++b) EXPECT_DOUBLE_EQ(atr.GetDatos(b, 0, 0).d, tr[b]);
}

TEST(COscATR, WindowWithABarWithoutPricesHasNoValue) {
  auto barras = orv::prueba::SerieDePrueba(20, 6);
  barras[10].Minimo = M;
  auto precios = orv::prueba::FuenteDe(barras);
  COscATR atr(precios.get(), 0);
  st_variable v[1] = {st_variable(3)};
  atr.ModificarParametros(v);
  atr.Calcular(2, 19, YRB_MODO_NORMAL);
  for (int b = 10; b <= 12; ++b) EXPECT_EQ(atr.GetDatos(b, 0, 0).d, M) << b;
  EXPECT_FALSE(EsSinValor(atr.GetDatos(13, 0, 0).d));
  EXPECT_FALSE(EsSinValor(atr.GetDatos(9, 0, 0).d));
}

TEST(COscTRP, PercentOfTheRangeOfTheAverage) {
  const auto barras = orv::prueba::SerieDePrueba(50, 12);
  auto precios = orv::prueba::FuenteDe(barras);
  COscTRP trp(precios.get(), 0);
  st_variable v[3] = {st_variable(4), st_variable(75.0), st_variable(25.0)};
  trp.ModificarParametros(v);
  EXPECT_EQ(trp.GetMedia()->GetPeriodo(), 4);
  trp.Calcular(3, 49, YRB_MODO_NORMAL);
  const auto w = Linea(*trp.GetMedia());
  const double hi = *std::max_element(w.begin() + 3, w.end()), lo = *std::min_element(w.begin() + 3, w.end());
  for (int b = 3; b < 50; ++b) EXPECT_NEAR(trp.GetDatos(b, 0, 0).d, (w[b] - lo) * 100 / (hi - lo), 1e-9);
  EXPECT_EQ(trp.GetDatos(2, 0, 0).d, M);
  EXPECT_EQ(trp.GetDatos(9, 0, 1).d, 75.0);
  EXPECT_EQ(trp.GetDatos(9, 0, 2).d, 25.0);
  // A second full calculation starts its extremes anew: the same values.
  const auto antes = Linea(trp);
  trp.Calcular(3, 49, YRB_MODO_NORMAL);
  EXPECT_EQ(Linea(trp), antes);
  st_variable cero[3] = {st_variable(0), st_variable(1.0), st_variable(2.0)};
  trp.ModificarParametros(cero);
  EXPECT_EQ(trp.GetPeriodo(), 4);
}

TEST(Contrato, RangoVerdadero) {
  orv::RegistrarClases_indicators1();
  orv::prueba::tagCASO_CONTRATO atr;
  atr.lTipo = 29;
  atr.periodoCero = {st_variable(0)};
  orv::prueba::VerificarContrato(atr);
  orv::prueba::tagCASO_CONTRATO trp;
  trp.lTipo = 30;
  trp.nLineas = 3;
  trp.periodoCero = {st_variable(0), st_variable(80.0), st_variable(20.0)};
  trp.bandas = {{1, 80.0}, {2, 20.0}};
  trp.bContinua = false;  // each range is measured against the extremes reached so far
  orv::prueba::VerificarContrato(trp);
}
