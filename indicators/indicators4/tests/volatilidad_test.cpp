// The volatility index against the textbook Wilder-smoothed true range, its guards, and the form in
// per cent of its range.
#include "indicators4/oscivp.h"
#include "indicators4/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

// Wilder's average true range as the textbooks give it: the mean of the first n true ranges
// (bars 1 to n), then ((n - 1) prev + tr) / n.
std::vector<double> WilderATR(const std::vector<tagBARRA>& b, int n) {
  std::vector<double> out(b.size(), M);
  auto tr = [&](std::size_t i) {
    const double hi = std::max(b[i].Maximo, b[i - 1].Cierre), lo = std::min(b[i].Minimo, b[i - 1].Cierre);
    return hi - lo;
  };
  double s = 0;
  for (int i = 1; i <= n; ++i) s += tr(i);
  out[n] = s / n;
  for (std::size_t i = n + 1; i < b.size(); ++i) out[i] = (out[i - 1] * (n - 1) + tr(i)) / n;
  return out;
}

std::vector<double> Linea(CFuenteDatos& o, int l = 0) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, l).d);
  return v;
}

}  // namespace

TEST(COscIVP, EqualsWildersAverageTrueRange) {
  for (int n : {14, 5, 1}) {
    SCOPED_TRACE(n);
    const auto barras = orv::prueba::SerieDePrueba(70, 31 + n);
    auto precios = orv::prueba::FuenteDe(barras);
    COscIVP ivp(precios.get(), 0);
    st_variable v[1] = {st_variable(n)};
    ivp.ModificarParametros(v);
    EXPECT_EQ(ivp.GetOffset(), n);
    ivp.Calcular(n, 69, YRB_MODO_NORMAL);
    EXPECT_TRUE(orv::prueba::MismasLineas({Linea(ivp)}, {WilderATR(barras, n)}));
  }
}

TEST(COscIVP, GapAboveThePreviousCloseCountsAndBarsWithoutPricesKeepTheValue) {
  // n = 2. Bar 1: range 2; bar 2 gaps above the close of 10: tr = 16 - 10 = 6, not its range 2.
  std::vector<tagBARRA> b(5);
  const double filas[5][3] = {{10, 11, 9}, {10, 11, 9}, {15, 16, 14}, {15, 16, 14}, {15, 16, 14}};
  for (int i = 0; i < 5; ++i) b[i].Cierre = filas[i][0], b[i].Maximo = filas[i][1], b[i].Minimo = filas[i][2];
  b[3].Maximo = M;
  auto p = orv::prueba::FuenteDe(b);
  COscIVP ivp(p.get(), 0);
  st_variable v[1] = {st_variable(2)};
  ivp.ModificarParametros(v);
  ivp.Calcular(2, 4, YRB_MODO_NORMAL);
  EXPECT_EQ(ivp.GetDatos(2, 0, 0).d, (2.0 + 6.0) / 2);
  EXPECT_EQ(ivp.GetDatos(3, 0, 0).d, 4.0);            // no high: the value stays
  EXPECT_EQ(ivp.GetDatos(4, 0, 0).d, (4.0 + 2.0) / 2);  // bar 4: range 2
}

TEST(COscVPP, PercentOfTheRangeOfTheIndex) {
  const auto barras = orv::prueba::SerieDePrueba(60, 8);
  auto precios = orv::prueba::FuenteDe(barras);
  COscVPP vpp(precios.get(), 0);
  st_variable v[3] = {st_variable(5), st_variable(70.0), st_variable(10.0)};
  vpp.ModificarParametros(v);
  EXPECT_EQ(vpp.GetIndice()->GetPeriodo(), 5);
  vpp.Calcular(5, 39, YRB_MODO_NORMAL);
  const auto w = WilderATR(barras, 5);
  const double hi = *std::max_element(w.begin() + 5, w.begin() + 40);
  const double lo = *std::min_element(w.begin() + 5, w.begin() + 40);
  double mayor = -1, menor = 1000;
  for (int b = 5; b < 40; ++b) {
    EXPECT_NEAR(vpp.GetDatos(b, 0, 0).d, (w[b] - lo) * 100 / (hi - lo), 1e-9);
    mayor = std::max(mayor, vpp.GetDatos(b, 0, 0).d), menor = std::min(menor, vpp.GetDatos(b, 0, 0).d);
  }
  EXPECT_DOUBLE_EQ(mayor, 100.0);
  EXPECT_DOUBLE_EQ(menor, 0.0);
  EXPECT_EQ(vpp.GetDatos(7, 0, 1).d, 70.0);
  EXPECT_EQ(vpp.GetDatos(7, 0, 2).d, 10.0);
  // A continuation measures against the extremes reached so far and rewrites nothing before it.
  const auto antes = Linea(vpp);
  vpp.Calcular(40, 59, YRB_MODO_NORMAL);
  for (int b = 0; b < 40; ++b) EXPECT_EQ(vpp.GetDatos(b, 0, 0).d, antes[static_cast<std::size_t>(b)]);
  const double hi2 = std::max(hi, *std::max_element(w.begin() + 40, w.end()));
  const double lo2 = std::min(lo, *std::min_element(w.begin() + 40, w.end()));
  EXPECT_NEAR(vpp.GetDatos(50, 0, 0).d, (w[50] - lo2) * 100 / (hi2 - lo2), 1e-9);
  // A change of period starts the extremes afresh.
  st_variable otro[3] = {st_variable(7), st_variable(80.0), st_variable(20.0)};
  vpp.ModificarParametros(otro);
  EXPECT_EQ(vpp.GetExtremos().hi, std::numeric_limits<double>::lowest());
  vpp.Calcular(7, 59, YRB_MODO_NORMAL);
  const auto nueva = Linea(vpp);
  EXPECT_DOUBLE_EQ(*std::max_element(nueva.begin() + 7, nueva.end()), 100.0);
}

TEST(COscVPP, FlatSeriesReadsZero) {
  auto p = orv::prueba::FuenteDe(std::vector<tagBARRA>(30, [] {
    tagBARRA b;
    b.Cierre = b.Maximo = b.Minimo = b.Apertura = 7;
    return b;
  }()));
  COscVPP vpp(p.get(), 0);
  vpp.Calcular(14, 29, YRB_MODO_NORMAL);
  for (int b = 14; b < 30; ++b) EXPECT_EQ(vpp.GetDatos(b, 0, 0).d, 0.0);
}

TEST(Contrato, IndiceVolatilidad) {
  orv::RegistrarClases_indicators4();
  orv::prueba::tagCASO_CONTRATO ivp;
  ivp.lTipo = 14;
  ivp.periodoCero = {st_variable(0)};
  orv::prueba::VerificarContrato(ivp);
  orv::prueba::tagCASO_CONTRATO vpp;
  vpp.lTipo = 18;
  vpp.nLineas = 3;
  vpp.periodoCero = {st_variable(0), st_variable(80.0), st_variable(20.0)};
  vpp.bandas = {{1, 80.0}, {2, 20.0}};
  vpp.bContinua = false;  // each range is measured against the extremes reached so far
  orv::prueba::VerificarContrato(vpp);
}
