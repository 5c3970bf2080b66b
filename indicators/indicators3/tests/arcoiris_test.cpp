// The rainbow chart: hand values, the line cap, gaps and the shared protocol.
#include "indicators3/oscrch.h"
#include "indicators3/registro.h"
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

TEST(COscRCH, HandValues) {
  auto precios = Cierres({10, 12, 14});
  COscRCH rch(precios.get(), 0);
  EXPECT_EQ(rch.GetNombreFuente(), "RainbowChart");
  EXPECT_EQ(rch.GetTipoFuente(), 118);
  EXPECT_EQ(rch.GetOffset(), 0);
  rch.Calcular(0, 2, YRB_MODO_NORMAL);
  const auto l = orv::prueba::Lineas(rch, 10);
  EXPECT_EQ(l[0], (std::vector<double>{10, 11, 13}));
  EXPECT_EQ(l[1], (std::vector<double>{10, 10.5, 12}));
  EXPECT_EQ(l[2], (std::vector<double>{10, 10.25, 11.25}));
  EXPECT_EQ(l[9][0], 10.0);
}

TEST(COscRCH, ParametersCapAndKeep) {
  auto precios = Cierres({10, 12, 14});
  COscRCH rch(precios.get(), 0);
  st_variable quince[] = {st_variable(15), st_variable(CAMPO_CIERRE)};
  rch.ModificarParametros(quince);
  EXPECT_EQ(rch.GetLineas(), 10);
  EXPECT_EQ(rch.GetTotalLineas(), 10);
  st_variable tres[] = {st_variable(3), st_variable(CAMPO_CIERRE)};
  rch.ModificarParametros(tres);
  EXPECT_EQ(rch.GetTotalLineas(), 3);
  st_variable cero[] = {st_variable(0), st_variable(CAMPO_MAXIMO)};
  rch.ModificarParametros(cero);  // k stays, the field is taken
  EXPECT_EQ(rch.GetLineas(), 3);
  EXPECT_EQ(rch.GetCampo(), CAMPO_MAXIMO);
}

TEST(COscRCH, GapsGiveNoValueNotNumbers) {
  auto precios = Cierres({10, M, 14, 16, 18});
  COscRCH rch(precios.get(), 0);
  st_variable dos[] = {st_variable(2), st_variable(0)};
  rch.ModificarParametros(dos);
  rch.Calcular(0, 4, YRB_MODO_NORMAL);
  const auto l = orv::prueba::Lineas(rch, 2);
  EXPECT_EQ(l[0], (std::vector<double>{10, M, M, 15, 17}));
  EXPECT_EQ(l[1], (std::vector<double>{10, M, M, M, 16}));
}

TEST(COscRCH, WholeRecalculationStartsAgain) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(50, 9));
  COscRCH rch(precios.get(), 0), entero(precios.get(), 0);
  rch.Calcular(0, 49, YRB_MODO_NORMAL);
  rch.Calcular(20, 49, YRB_MODO_TOTAL);  // the lines are cleared: the chain is rebuilt from bar 0
  entero.Calcular(0, 49, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(rch, 10), orv::prueba::Lineas(entero, 10)));
}

TEST(Contrato, RainbowChart) {
  orv::RegistrarClases_indicators3();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 118;
  caso.nLineas = 10;
  caso.periodoCero = {st_variable(0), st_variable(0)};
  orv::prueba::VerificarContrato(caso);
}
