// The smoothed band oscillator: its seed bar and window, the smoothing factor, the constructor's
// argument order, open ranges and the shared protocol.
#include "indicators2/oscbpe.h"
#include "indicators2/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr double M = YRB_SIN_VALOR;

}  // namespace

TEST(COscBPE, SeedAtBar27ThenExponential) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(60, 7));
  COscBPE bpe(precios.get(), 0);
  EXPECT_EQ(bpe.GetNombreFuente(), "BPE");
  EXPECT_EQ(bpe.GetTipoFuente(), 102);
  EXPECT_EQ(bpe.GetOffset(), 0);
  EXPECT_EQ(bpe.GetBarraSemilla(), 27);
  bpe.Calcular(0, 59, YRB_MODO_NORMAL);
  COscBBN& bbn = *bpe.GetOscilador();
  for (int b = 0; b < 27; ++b) EXPECT_EQ(bpe.GetDatos(b, 0, 0).d, M) << b;
  // The seed window 8..27 reaches before the oscillator's first value (bar 19): the mean of the
  // oscillator over 19..27.
  double suma = 0.0;
  for (int b = 19; b <= 27; ++b) suma += bbn.GetDatos(b, 0, 0).d;
  EXPECT_EQ(bbn.GetDatos(18, 0, 0).d, M);
  EXPECT_NEAR(bpe.GetDatos(27, 0, 0).d, suma / 9.0, 1e-12);
  double previo = bpe.GetDatos(27, 0, 0).d;
  for (int b = 28; b < 60; ++b) {
    previo = bbn.GetDatos(b, 0, 0).d * (2.0 / 21.0) + (1.0 - 2.0 / 21.0) * previo;
    EXPECT_NEAR(bpe.GetDatos(b, 0, 0).d, previo, 1e-9) << b;
  }
  // The whole series through the open range gives the same.
  COscBPE abierto(precios.get(), 0);
  abierto.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(abierto, 1), orv::prueba::Lineas(bpe, 1)));
}

TEST(COscBPE, ConstructorTakesTheFieldBeforeThePeriod) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(80, 3));
  COscBPE porConstructor(precios.get(), 0, 3, CAMPO_MAXIMO, 10, 1.5);
  EXPECT_EQ(porConstructor.GetDesplazamiento(), 3);
  EXPECT_EQ(porConstructor.GetCampo(), CAMPO_MAXIMO);
  EXPECT_EQ(porConstructor.GetPeriodo(), 10);
  EXPECT_EQ(porConstructor.GetAncho(), 1.5);
  EXPECT_EQ(porConstructor.GetBarraSemilla(), 13);
  COscBPE porArray(precios.get(), 0);
  st_variable v[] = {st_variable(3), st_variable(10), st_variable(1.5), st_variable(CAMPO_MAXIMO)};
  porArray.ModificarParametros(v);
  EXPECT_EQ(porArray.GetOscilador()->GetPeriodo(), 10);
  EXPECT_EQ(porArray.GetOscilador()->GetCampo(), CAMPO_MAXIMO);
  porConstructor.Calcular(-1, -2, YRB_MODO_NORMAL);
  porArray.Calcular(-1, -2, YRB_MODO_NORMAL);
  EXPECT_TRUE(orv::prueba::MismasLineas(orv::prueba::Lineas(porConstructor, 1), orv::prueba::Lineas(porArray, 1)));
  EXPECT_EQ(porArray.GetDatos(12, 0, 0).d, M);
  EXPECT_FALSE(EsSinValor(porArray.GetDatos(13, 0, 0).d));

  // s and n only above 0, k only above 0.0 (as the oscillator takes it); the field always.
  st_variable malos[] = {st_variable(0), st_variable(-1), st_variable(0.0), st_variable(CAMPO_CIERRE)};
  porArray.ModificarParametros(malos);
  EXPECT_EQ(porArray.GetDesplazamiento(), 3);
  EXPECT_EQ(porArray.GetPeriodo(), 10);
  EXPECT_EQ(porArray.GetAncho(), 1.5);
  EXPECT_EQ(porArray.GetCampo(), CAMPO_CIERRE);
  EXPECT_EQ(porArray.GetOscilador()->GetAncho(), 1.5);
}

// A first calculation that starts past the seed has nothing to continue from: it goes back to the
// seed and gives the values of a full run.
TEST(COscBPE, LateFirstCalculationGoesBackToTheSeed) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(60, 11));
  COscBPE entero(precios.get(), 0), tarde(precios.get(), 0);
  entero.Calcular(-1, -2, YRB_MODO_NORMAL);
  tarde.Calcular(45, 59, YRB_MODO_NORMAL);
  for (int b = 45; b < 60; ++b) EXPECT_NEAR(tarde.GetDatos(b, 0, 0).d, entero.GetDatos(b, 0, 0).d, 1e-9);
}

TEST(Contrato, BPE) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 102;
  caso.nLineas = 1;
  caso.bRangoAbierto = true;
  orv::prueba::VerificarContrato(caso);
}
