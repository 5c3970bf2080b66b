// The deviation in per cent of the close and the Chaikin volatility: hand values, guards and the
// shared protocol.
#include "indicators1/oscdtp.h"
#include "indicators1/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

TEST(COscDTP, DividesByTheCloseWhateverTheField) {
  // Highs 2, 4, 4, 4, 5, 5, 7, 9 (deviation 2); closes 50, then 0 at the last bar.
  std::vector<tagBARRA> barras(9);
  const double altos[9] = {2, 4, 4, 4, 5, 5, 7, 9, 9};
  for (int i = 0; i < 9; ++i) {
    barras[i].Maximo = altos[i];
    barras[i].Minimo = 1;
    barras[i].Cierre = i == 8 ? 0.0 : 50.0;
  }
  auto precios = orv::prueba::FuenteDe(barras);
  COscDTP dtp(precios.get(), 0);
  st_variable v[2] = {st_variable(8), st_variable(CAMPO_MAXIMO)};
  dtp.ModificarParametros(v);
  dtp.Calcular(7, 8, YRB_MODO_NORMAL);
  EXPECT_DOUBLE_EQ(dtp.GetDatos(7, 0, 0).d, 2.0 * 100 / 50);
  EXPECT_EQ(dtp.GetDatos(8, 0, 0).d, 0.0);  // a close of 0
}

// With the defaults a full calculation starts at bar 19: E is seeded at bar 9 with the mean range
// of bars 0 to 9, and bar 19 compares E(19) with E(9).
TEST(COscCHA, SeedAndRateOfChangeOfTheAverageRange) {
  const auto barras = orv::prueba::SerieDePrueba(40, 23);
  auto precios = orv::prueba::FuenteDe(barras);
  COscCHA cha(precios.get(), 0);
  EXPECT_EQ(cha.GetOffset(), 19);
  cha.Calcular(19, 39, YRB_MODO_NORMAL);
  std::vector<double> e(40, 0.0);
  double s = 0;
  for (int i = 0; i <= 9; ++i) s += barras[i].Maximo - barras[i].Minimo;
  e[9] = s / 10;
  for (int i = 10; i < 40; ++i) e[i] = (barras[i].Maximo - barras[i].Minimo) * (2.0 / 11) + (1 - 2.0 / 11) * e[i - 1];
  EXPECT_NEAR(cha.GetE(9), e[9], 1e-12);
  for (int b = 19; b < 40; ++b) EXPECT_NEAR(cha.GetDatos(b, 0, 0).d, (e[b] - e[b - 10]) * 100 / e[b - 10], 1e-9) << b;
  EXPECT_EQ(cha.GetDatos(18, 0, 0).d, YRB_SIN_VALOR);
  EXPECT_EQ(cha.GetDatos(25, 0, 1).d, 0.0);
  st_variable malo[3] = {st_variable(5), st_variable(0), st_variable(3.0)};
  cha.ModificarParametros(malo);
  EXPECT_EQ(cha.GetMedia(), 10);
  EXPECT_EQ(cha.GetBanda(), 0.0);
}

TEST(COscCHA, ZeroRangeGivesZero) {
  auto plano = std::make_unique<CFuenteMemoria>();
  plano->AnadirCierres(std::vector<double>(30, 5.0));
  COscCHA cha(plano.get(), 0);
  cha.Calcular(19, 29, YRB_MODO_NORMAL);
  for (int b = 19; b < 30; ++b) EXPECT_EQ(cha.GetDatos(b, 0, 0).d, 0.0);
}

TEST(Contrato, DesviacionYChaikin) {
  orv::RegistrarClases_indicators1();
  orv::prueba::tagCASO_CONTRATO dtp;
  dtp.lTipo = 17;
  dtp.periodoCero = {st_variable(0), st_variable(1)};
  orv::prueba::VerificarContrato(dtp);
  orv::prueba::tagCASO_CONTRATO cha;
  cha.lTipo = 55;
  cha.nLineas = 2;
  cha.periodoCero = {st_variable(0), st_variable(10), st_variable(0.0)};
  cha.bandas = {{1, 0.0}};
  orv::prueba::VerificarContrato(cha);
}
