// Directional movement: the seeds and the smoothing step against an independent computation, both
// movements of one bar, the ADX's guard at its first valid bar, gaps, and the shared protocol.
#include "indicators4/oscdi.h"
#include "indicators4/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

// An independent reading of the directional movement: +DI, -DI and ADX over a whole series.
// The sums are seeded at n - 1 with bars 1 .. n - 1 and smoothed with X - X / n + x (not the
// usual seed of n bars at bar n); the ADX is seeded at 2n - 1 with the mean of n dx.
struct Referencia {
  std::vector<double> mas, menos, adx, trSum;
  Referencia(const std::vector<tagBARRA>& b, int n) {
    const std::size_t N = b.size();
    mas.assign(N, M), menos.assign(N, M), adx.assign(N, M), trSum.assign(N, M);
    auto tr = [&](std::size_t i) {
      const double c = b[i - 1].Cierre;
      return std::max({b[i].Maximo - b[i].Minimo, std::fabs(c - b[i].Maximo), std::fabs(c - b[i].Minimo)});
    };
    auto up = [&](std::size_t i) { return b[i].Maximo > b[i - 1].Maximo ? b[i].Maximo - b[i - 1].Maximo : 0.0; };
    auto dn = [&](std::size_t i) { return b[i].Minimo < b[i - 1].Minimo ? b[i - 1].Minimo - b[i].Minimo : 0.0; };
    double T = 0, P = 0, Q = 0;
    for (int i = 1; i <= n - 1; ++i) T += tr(i), P += up(i), Q += dn(i);
    trSum[n - 1] = T;
    for (std::size_t i = n; i < N; ++i) {
      T = T - T / n + tr(i), P = P - P / n + up(i), Q = Q - Q / n + dn(i);
      trSum[i] = T;
      mas[i] = P * 100 / T, menos[i] = Q * 100 / T;
    }
    auto dx = [&](std::size_t i) {
      return mas[i] == menos[i] ? 0.0 : std::fabs(mas[i] - menos[i]) * 100 / (mas[i] + menos[i]);
    };
    if (N < static_cast<std::size_t>(2 * n)) return;
    double s = 0;
    for (int i = n; i <= 2 * n - 1; ++i) s += dx(i);
    adx[2 * n - 1] = s / n;
    for (std::size_t i = 2 * n; i < N; ++i) adx[i] = ((n - 1) * adx[i - 1] + dx(i)) / n;
  }
};

std::vector<double> Linea(CFuenteDatos& o, int l = 0) {
  std::vector<double> v;
  for (int i = 0; i < o.GetTotalDatos(0); ++i) v.push_back(o.GetDatos(i, 0, l).d);
  return v;
}

}  // namespace

TEST(COscDI, SmoothedSumsAgainstAnIndependentComputation) {
  const auto barras = orv::prueba::SerieDePrueba(80, 21);
  auto precios = orv::prueba::FuenteDe(barras);
  const Referencia ref(barras, 14);
  COscDI_mas mas(precios.get(), 0);
  COscDI_menos menos(precios.get(), 0);
  COscADX adx(precios.get(), 0);
  EXPECT_EQ(mas.GetOffset(), 14);
  EXPECT_EQ(menos.GetOffset(), 14);
  EXPECT_EQ(adx.GetOffset(), 27);
  mas.Calcular(14, 79, YRB_MODO_NORMAL);
  menos.Calcular(14, 79, YRB_MODO_NORMAL);
  adx.Calcular(27, 79, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas({Linea(mas)}, {ref.mas}));
  EXPECT_TRUE(orv::prueba::MismasLineas({Linea(menos)}, {ref.menos}));
  EXPECT_TRUE(orv::prueba::MismasLineas({Linea(adx)}, {ref.adx}));
  // TR(13) is the sum of the true ranges of bars 1 to 13; TR(14) = TR(13) x 13/14 + tr(14).
  EXPECT_NEAR(mas.GetTR(13), ref.trSum[13], 1e-9);
  EXPECT_NEAR(menos.GetTR(13), ref.trSum[13], 1e-9);
  EXPECT_NEAR(mas.GetTR(14), ref.trSum[14], 1e-9);
  EXPECT_EQ(mas.GetDatos(13, 0, 0).d, M);
  EXPECT_EQ(mas.GetDatos(14, 0, 1).d, 20.0);  // the band over first..last
}

// Bars as {close, high, low}.
std::unique_ptr<CFuenteMemoria> Barras(const std::vector<std::vector<double>>& filas) {
  auto f = std::make_unique<CFuenteMemoria>();
  long fecha = 20000103;
  for (const auto& x : filas) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    b.Cierre = x[0], b.Maximo = x[1], b.Minimo = x[2], b.Apertura = x[0];
    f->Anadir(b);
  }
  return f;
}

TEST(COscDI, BothMovementsOfOneBarAndEqualExtremes) {
  // n = 2: seed at bar 1 from bar 1 alone. Bar 1 widens both ways (+2 up, +1 down); bar 2 keeps
  // its high and low (no movement); bar 3 gaps above the previous close.
  auto p = Barras({{10, 11, 9}, {10, 13, 8}, {10, 13, 8}, {16, 17, 15}});
  COscDI_mas mas(p.get(), 0);
  COscDI_menos menos(p.get(), 0);
  st_variable v[2] = {st_variable(2), st_variable(0.0)};
  mas.ModificarParametros(v);
  menos.ModificarParametros(v);
  mas.Calcular(2, 3, YRB_MODO_NORMAL);
  menos.Calcular(2, 3, YRB_MODO_NORMAL);
  EXPECT_EQ(mas.GetDM(1), 2.0);
  EXPECT_EQ(menos.GetDM(1), 1.0);
  EXPECT_EQ(mas.GetTR(1), 5.0);
  // Bar 2: tr 5, no movement: TR = 5 - 2.5 + 5 = 7.5, +DM = 1, -DM = 0.5.
  EXPECT_EQ(mas.GetTR(2), 7.5);
  EXPECT_DOUBLE_EQ(mas.GetDatos(2, 0, 0).d, 1.0 * 100 / 7.5);
  EXPECT_DOUBLE_EQ(menos.GetDatos(2, 0, 0).d, 0.5 * 100 / 7.5);
  // Bar 3: tr = 17 - 10 = 7 (the gap counts), up 4: TR = 3.75 + 7, +DM = 0.5 + 4, -DM = 0.25.
  EXPECT_EQ(mas.GetTR(3), 10.75);
  EXPECT_DOUBLE_EQ(mas.GetDatos(3, 0, 0).d, 4.5 * 100 / 10.75);
  EXPECT_DOUBLE_EQ(menos.GetDatos(3, 0, 0).d, 0.25 * 100 / 10.75);
}

TEST(COscDI, FlatPricesGiveZero) {
  auto p = Barras(std::vector<std::vector<double>>(20, {5, 5, 5}));
  COscDI_mas mas(p.get(), 0);
  COscADX adx(p.get(), 0);
  st_variable v[2] = {st_variable(3), st_variable(20.0)};
  mas.ModificarParametros(v);
  adx.ModificarParametros(v);
  mas.Calcular(3, 19, YRB_MODO_NORMAL);
  adx.Calcular(5, 19, YRB_MODO_NORMAL);
  for (int b = 3; b < 20; ++b) EXPECT_EQ(mas.GetDatos(b, 0, 0).d, 0.0);
  for (int b = 5; b < 20; ++b) EXPECT_EQ(adx.GetDatos(b, 0, 0).d, 0.0);
}

// The guard is last < 2n: a range that ends at the first valid bar 2n - 1 computes nothing.
TEST(COscADX, RangeEndingAtTheFirstValidBarComputesNothing) {
  const auto barras = orv::prueba::SerieDePrueba(40, 4);
  auto precios = orv::prueba::FuenteDe(barras);
  const Referencia ref(barras, 14);
  COscADX a(precios.get(), 0);
  a.Calcular(27, 27, YRB_MODO_NORMAL);
  EXPECT_EQ(a.GetTotalDatos(0), 40);
  EXPECT_EQ(a.GetDatos(27, 0, 0).d, M);
  EXPECT_EQ(a.GetDatos(27, 0, 1).d, 20.0);
  a.Calcular(27, 28, YRB_MODO_NORMAL);
  EXPECT_NEAR(a.GetDatos(27, 0, 0).d, ref.adx[27], 1e-9);
  EXPECT_NEAR(a.GetDatos(28, 0, 0).d, ref.adx[28], 1e-9);
  EXPECT_EQ(a.GetDatos(29, 0, 0).d, M);
}

TEST(COscDI, BarWithoutPricesStepsOverAndParametersAreChecked) {
  auto barras = orv::prueba::SerieDePrueba(60, 9);
  barras[30].Maximo = M;
  auto precios = orv::prueba::FuenteDe(barras);
  COscDI_mas mas(precios.get(), 0);
  COscADX adx(precios.get(), 0);
  mas.Calcular(14, 59, YRB_MODO_NORMAL);
  adx.Calcular(27, 59, YRB_MODO_NORMAL);
  EXPECT_EQ(mas.GetDatos(30, 0, 0).d, M);
  EXPECT_EQ(mas.GetTR(30), mas.GetTR(29));
  EXPECT_FALSE(EsSinValor(mas.GetDatos(32, 0, 0).d));
  EXPECT_EQ(adx.GetDatos(30, 0, 0).d, adx.GetDatos(29, 0, 0).d);
  for (int b = 27; b < 60; ++b) EXPECT_FALSE(std::isnan(adx.GetDatos(b, 0, 0).d));

  st_variable cero[2] = {st_variable(0), st_variable(50.0)};
  adx.ModificarParametros(cero);
  EXPECT_EQ(adx.GetBanda(), 20.0);
  st_variable cinco[2] = {st_variable(5), st_variable(50.0)};
  adx.ModificarParametros(cinco);
  EXPECT_EQ(adx.GetOffset(), 9);
  EXPECT_EQ(adx.GetDIMas()->GetPeriodo(), 5);
  EXPECT_EQ(adx.GetDIMenos()->GetBanda(), 50.0);
}

// The band lines of the ADX and of its +DI and -DI: a recalculation leaves the band bars it wrote
// before as they are; a new level, a whole recalculation that marks every line, and bars the bands
// have not reached are written.
TEST(COscADX, BandsFollowTheirLevelAcrossRecalculations) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(60, 5));
  COscADX adx(precios.get(), 0);
  const auto bandas = [&](double nivel, long desdeADX) {
    std::vector<double> banda(60, M), bandaDI(60, M);
    std::fill(banda.begin() + desdeADX, banda.end(), nivel);
    std::fill(bandaDI.begin() + desdeADX - 4, bandaDI.end(), nivel);
    EXPECT_EQ(Linea(adx, 1), banda);
    EXPECT_EQ(Linea(*adx.GetDIMas(), 1), bandaDI);
    EXPECT_EQ(Linea(*adx.GetDIMenos(), 1), bandaDI);
  };
  st_variable cinco[2] = {st_variable(5), st_variable(20.0)};
  adx.ModificarParametros(cinco);
  adx.Calcular(30, 59, YRB_MODO_NORMAL);
  adx.Calcular(9, 59, YRB_MODO_NORMAL);
  adx.Calcular(40, 45, YRB_MODO_NORMAL);
  bandas(20.0, 9);
  st_variable otra[2] = {st_variable(5), st_variable(25.0)};
  adx.ModificarParametros(otra);
  adx.Calcular(9, 59, YRB_MODO_NORMAL);
  bandas(25.0, 9);
  for (COscilador* o : std::initializer_list<COscilador*>{&adx, adx.GetDIMas(), adx.GetDIMenos()})
    o->ResetLineas(YRB_MODO_TOTAL);
  EXPECT_EQ(Linea(adx, 1), std::vector<double>(60, M));
  adx.Calcular(9, 59, YRB_MODO_NORMAL);
  bandas(25.0, 9);
}

TEST(Contrato, MovimientoDireccional) {
  orv::RegistrarClases_indicators4();
  for (long tipo : {27L, 28L, 31L}) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = tipo;
    caso.nLineas = 2;
    caso.periodoCero = {st_variable(0), st_variable(20.0)};
    caso.bandas = {{1, 20.0}};
    orv::prueba::VerificarContrato(caso);
  }
}
