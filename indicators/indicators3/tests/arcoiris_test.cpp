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

// A long series with bars without price, some far apart and two close together: the lines are
// the chain of two-bar averages written out bar by bar, to the last bit, whether a stretch of bars
// holds a gap or not, for a few and for every line; a run updated bar by bar across a gap equals
// the full run.
TEST(COscRCH, LongSeriesWithGapsEqualsTheChainToTheBit) {
  auto barras = orv::prueba::SerieDePrueba(20000, 4);
  for (int b : {5000, 5001, 12289}) barras[static_cast<std::size_t>(b)].Cierre = M;
  auto precios = orv::prueba::FuenteDe(barras);
  for (int k : {1, 3, 10}) {
    SCOPED_TRACE(k);
    COscRCH rch(precios.get(), 0), partes(precios.get(), 0);
    st_variable v[] = {st_variable(k), st_variable(CAMPO_CIERRE)};
    rch.ModificarParametros(v);
    partes.ModificarParametros(v);
    rch.Calcular(0, 19999, YRB_MODO_NORMAL);
    std::vector<std::vector<double>> esperado(static_cast<std::size_t>(k), std::vector<double>(20000));
    const auto media2 = [](double a, double b) { return EsSinValor(a) || EsSinValor(b) ? M : (a + b) * 0.5; };
    for (auto& linea : esperado) linea[0] = barras[0].Cierre;
    for (std::size_t b = 1; b < 20000; ++b) {
      esperado[0][b] = media2(barras[b].Cierre, barras[b - 1].Cierre);
      for (std::size_t i = 1; i < esperado.size(); ++i) esperado[i][b] = media2(esperado[i - 1][b], esperado[i - 1][b - 1]);
    }
    EXPECT_TRUE(orv::prueba::MismosBits(orv::prueba::Lineas(rch, k), esperado));
    partes.Calcular(0, 4990, YRB_MODO_NORMAL);
    for (long b = 4991; b < 5020; ++b) partes.Calcular(b, b, YRB_MODO_NORMAL);
    partes.Calcular(5020, 19999, YRB_MODO_NORMAL);
    EXPECT_TRUE(orv::prueba::MismosBits(orv::prueba::Lineas(partes, k), esperado));
  }
}

TEST(Contrato, RainbowChart) {
  orv::RegistrarClases_indicators3();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 118;
  caso.nLineas = 10;
  caso.periodoCero = {st_variable(0), st_variable(0)};
  orv::prueba::VerificarContrato(caso);
}
