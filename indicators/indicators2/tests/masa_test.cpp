// The mass index: constant range, an independent computation, per-object series and the shared
// protocol.
#include "indicators2/oscmss.h"
#include "indicators2/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

TEST(COscMSS, ConstantRangeGivesTheSumPeriod) {
  std::vector<tagBARRA> barras(60);
  // High minus low is 3 on every bar although the prices climb. Both averages are then 3, their
  // ratio is 1, and the sum over 25 bars is 25.
  for (int i = 0; i < 60; ++i) barras[i].Cierre = 10 + i, barras[i].Maximo = 11 + i, barras[i].Minimo = 8 + i;
  auto precios = orv::prueba::FuenteDe(barras);
  COscMSS mss(precios.get(), 0);
  // The warm-ups add up: the first average starts at bar 8, the average of it at bar 16, and 25
  // ratios from bar 16 end at bar 40.
  EXPECT_EQ(mss.GetOffset(), 40);
  mss.Calcular(40, 59, YRB_MODO_NORMAL);
  for (int b = 40; b < 60; ++b) EXPECT_DOUBLE_EQ(mss.GetDatos(b, 0, 0).d, 25.0);
  EXPECT_EQ(mss.GetDatos(39, 0, 0).d, YRB_SIN_VALOR);
}

TEST(COscMSS, AgainstAnIndependentComputation) {
  const auto barras = orv::prueba::SerieDePrueba(80, 29);
  auto precios = orv::prueba::FuenteDe(barras);
  COscMSS mss(precios.get(), 0);
  mss.Calcular(40, 79, YRB_MODO_NORMAL);
  std::vector<double> r(80), e1(80), e2(80), q(80);
  for (int i = 0; i < 80; ++i) r[i] = barras[i].Maximo - barras[i].Minimo;
  double s = 0;
  for (int i = 0; i <= 8; ++i) s += r[i];
  // Each average is seeded with the plain mean of its first 9 inputs and then moves by 2 / (9 + 1)
  // = 0.2 of the difference. The second takes its seed from bars 8 to 16, the first ones where e1
  // exists.
  e1[8] = s / 9;
  for (int i = 9; i < 80; ++i) e1[i] = e1[i - 1] + 0.2 * (r[i] - e1[i - 1]);
  s = 0;
  for (int i = 8; i <= 16; ++i) s += e1[i];
  e2[16] = s / 9;
  for (int i = 17; i < 80; ++i) e2[i] = e2[i - 1] + 0.2 * (e1[i] - e2[i - 1]);
  for (int i = 16; i < 80; ++i) q[i] = e1[i] / e2[i];
  EXPECT_NEAR(mss.GetE1(8), e1[8], 1e-12);
  EXPECT_NEAR(mss.GetE2(16), e2[16], 1e-12);
  for (int b = 40; b < 80; ++b) {
    double x = 0;
    for (int k = b - 24; k <= b; ++k) x += q[k];
    EXPECT_NEAR(mss.GetDatos(b, 0, 0).d, x, 1e-9) << b;
  }
}

// Each object keeps its own series: an update of one after another calculated gives the values of
// a full run.
TEST(COscMSS, ObjectsKeepTheirOwnSeriesAndPeriodsOfZeroAreKept) {
  auto a = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(70, 1));
  auto b = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(70, 2));
  COscMSS x(a.get(), 0), y(b.get(), 0), entero(a.get(), 0);
  x.Calcular(40, 60, YRB_MODO_NORMAL);
  y.Calcular(40, 69, YRB_MODO_NORMAL);
  // This update needs the averages x left at bar 60, with y calculated in between; state shared
  // between objects would spoil it.
  x.Calcular(61, 69, YRB_MODO_NORMAL);
  entero.Calcular(40, 69, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(x, 1), orv::prueba::Lineas(entero, 1)));
  // Each period is judged alone: the 0 leaves the first at 9 while 5 and 10 are taken. The offset
  // becomes 8 + 4 + 9 = 21.
  st_variable v[3] = {st_variable(0), st_variable(5), st_variable(10)};
  x.ModificarParametros(v);
  EXPECT_EQ(x.GetMedia1(), 9);
  EXPECT_EQ(x.GetMedia2(), 5);
  EXPECT_EQ(x.GetSuma(), 10);
  EXPECT_EQ(x.GetOffset(), 21);
}

TEST(Contrato, IndiceMasa) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 48;
  caso.parametros = {st_variable(5), st_variable(5), st_variable(10)};
  caso.periodoCero = {st_variable(0), st_variable(0), st_variable(0)};
  orv::prueba::VerificarContrato(caso);
}
