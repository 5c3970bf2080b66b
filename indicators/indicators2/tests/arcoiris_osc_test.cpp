// The rainbow oscillator: hand values, the flat window, parameters and the shared protocol.
#include "indicators2/oscorc.h"
#include "indicators2/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

std::unique_ptr<CFuenteMemoria> Cierres(const std::vector<double>& c) {
  auto f = std::make_unique<CFuenteMemoria>();
  f->AnadirCierres(c);
  return f;
}

}  // namespace

TEST(COscORC, HandValues) {
  // Rainbow of 2 lines: line 0 10, 11, 13, 13.5; line 1 10, 10.5, 12, 13.25.
  auto precios = Cierres({10, 12, 14, 13});
  // The arguments after the source and line are field 0, 2 averages and a period of 3, so the
  // first valid bar is 2.
  COscORC orc(precios.get(), 0, 0, 2, 3);
  EXPECT_EQ(orc.GetNombreFuente(), "RainbowChartOsc");
  EXPECT_EQ(orc.GetTipoFuente(), 119);
  EXPECT_EQ(orc.GetOffset(), 2);
  orc.Calcular(2, 3, YRB_MODO_NORMAL);
  // Values are per cent of the window's price range: 14 - 10 = 4 at bar 2, 14 - 12 = 2 at bar 3.
  // The width spans the price and both averages together, and the third line is the price less the
  // mean of the averages.
  const auto l = orv::prueba::Lineas(orc, 3);
  EXPECT_EQ(l[0], (std::vector<double>{M, M, 50.0, 25.0}));   // (14 - 12) / 4, (13.5 - 13) / 2
  EXPECT_EQ(l[1], (std::vector<double>{M, M, -50.0, -25.0}));
  EXPECT_EQ(l[2], (std::vector<double>{M, M, 37.5, -18.75}));  // (14 - 12.5) / 4, (13 - 13.375) / 2
}

// Three equal closes leave a range of 0 to divide by, so all three lines get the marker. The 6 at
// bar 3 restores a range and a value.
TEST(COscORC, FlatWindowGivesNoValue) {
  auto precios = Cierres({5, 5, 5, 6});
  COscORC orc(precios.get(), 0, 0, 2, 3);
  orc.Calcular(2, 3, YRB_MODO_NORMAL);
  const auto l = orv::prueba::Lineas(orc, 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(l[static_cast<std::size_t>(i)][2], M) << "line " << i;
  EXPECT_FALSE(EsSinValor(l[0][3]));
}

TEST(COscORC, WidthNeverNegativeAndMirrored) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(200, 7));
  COscORC orc(precios.get(), 0);
  // The default period of 11 puts the first valid bar at 10.
  EXPECT_EQ(orc.GetOffset(), 10);
  orc.Calcular(orc.GetOffset(), 199, YRB_MODO_NORMAL);
  const auto l = orv::prueba::Lineas(orc, 3);
  for (std::size_t b = 10; b < 200; ++b) {
    ASSERT_GE(l[0][b], 0.0) << b;
    ASSERT_EQ(l[1][b], -l[0][b]) << b;
  }
}

TEST(COscORC, ParametersReachTheRainbow) {
  auto precios = Cierres({10, 12, 14});
  COscORC orc(precios.get(), 0);
  // The 15 averages asked for read back as 10, in the oscillator and in its inner rainbow; the
  // period of 5 is taken and moves the first valid bar to 4.
  st_variable v[] = {st_variable(15), st_variable(5), st_variable(CAMPO_MAXIMO)};
  orc.ModificarParametros(v);
  EXPECT_EQ(orc.GetLineas(), 10);
  EXPECT_EQ(orc.GetArcoiris()->GetLineas(), 10);
  EXPECT_EQ(orc.GetOffset(), 4);
  st_variable w[] = {st_variable(0), st_variable(0), st_variable(CAMPO_CIERRE)};
  orc.ModificarParametros(w);  // k and p stay; the field and the first valid bar are taken
  EXPECT_EQ(orc.GetLineas(), 10);
  EXPECT_EQ(orc.GetPeriodo(), 5);
  EXPECT_EQ(orc.GetCampo(), CAMPO_CIERRE);
  EXPECT_EQ(orc.GetArcoiris()->GetCampo(), CAMPO_CIERRE);
  EXPECT_EQ(orc.GetOffset(), 4);
}

TEST(Contrato, RainbowChartOsc) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 119;
  caso.nLineas = 3;
  caso.periodoCero = {st_variable(0), st_variable(0), st_variable(0)};
  orv::prueba::VerificarContrato(caso);
}
