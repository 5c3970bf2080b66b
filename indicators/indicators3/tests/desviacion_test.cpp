// The standard deviation of a price field: hand values, a flat price, gaps and the shared protocol.
#include "indicators3/oscdti.h"
#include "indicators3/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

// The squares about the mean 5 add up to 32, and 32 / 8 = 4 gives the deviation 2. Unlike in the
// bands, the mean is not counted as a ninth value, which would give 1.886.
TEST(COscDTI, PopulationDeviationOfTheWindow) {
  auto precios = std::make_unique<CFuenteMemoria>();
  precios->AnadirCierres({2, 4, 4, 4, 5, 5, 7, 9, 3, 3, 3, 3, YRB_SIN_VALOR, 3, 3, 3, 3});
  COscDTI dti(precios.get(), 0);
  st_variable v[2] = {st_variable(8), st_variable(0)};
  dti.ModificarParametros(v);
  EXPECT_EQ(dti.GetOffset(), 7);
  dti.Calcular(7, 16, YRB_MODO_NORMAL);
  EXPECT_EQ(dti.GetDatos(6, 0, 0).d, YRB_SIN_VALOR);
  EXPECT_DOUBLE_EQ(dti.GetDatos(7, 0, 0).d, 2.0);  // the textbook example: mean 5, deviation 2
  // The gap is at bar 12 and the window is 8 bars long, so it is still inside at the last bar, 16.
  for (int b = 12; b <= 16; ++b) EXPECT_EQ(dti.GetDatos(b, 0, 0).d, YRB_SIN_VALOR) << b;

  auto plano = std::make_unique<CFuenteMemoria>();
  plano->AnadirCierres(std::vector<double>(15, 42.5));
  COscDTI cero(plano.get(), 0);
  // Runs on the default parameters. Equal prices must give exactly 0, with no residue of rounding.
  cero.Calcular(9, 14, YRB_MODO_NORMAL);
  for (int b = 9; b < 15; ++b) EXPECT_EQ(cero.GetDatos(b, 0, 0).d, 0.0);
}

TEST(Contrato, DesviacionTipica) {
  orv::RegistrarClases_indicators3();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 36;
  caso.periodoCero = {st_variable(0), st_variable(1)};
  caso.fijarCampo = nullptr;
  orv::prueba::VerificarContrato(caso);
}
