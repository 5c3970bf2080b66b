// ADXR and the four directional lines together: the lag of n - 1 bars, the helpers' own first
// bars on a full calculation, the prices read from line 0, and the shared protocol.
#include "indicators2/oscdxr.h"
#include "indicators2/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

TEST(COscDXR, AveragesTheADXWithThatOf13BarsBefore) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(90, 17));
  COscDXR dxr(precios.get(), 0);
  COscADX adx(precios.get(), 0);
  EXPECT_EQ(dxr.GetOffset(), 40);
  dxr.Calcular(40, 89, YRB_MODO_NORMAL);
  adx.Calcular(27, 89, YRB_MODO_NORMAL);
  for (int b = 0; b < 90; ++b) {
    if (b < 40) {
      EXPECT_TRUE(EsSinValor(dxr.GetDatos(b, 0, 0).d)) << b;
      continue;
    }
    EXPECT_NEAR(dxr.GetDatos(b, 0, 0).d, (adx.GetDatos(b, 0, 0).d + adx.GetDatos(b - 13, 0, 0).d) / 2, 1e-9) << b;
  }
  EXPECT_EQ(dxr.GetDatos(50, 0, 1).d, 20.0);
}

TEST(COscSMD, FourLinesFromLineZeroOfTheSource) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(90, 5));
  COscSMD smd(precios.get(), 3);  // given line 3, still reads the prices of line 0
  EXPECT_EQ(smd.GetOffset(), 40);
  smd.Calcular(40, 89, YRB_MODO_NORMAL);
  // Each helper made its own full calculation: +DI and -DI from 14, ADX from 27.
  EXPECT_FALSE(EsSinValor(smd.GetDIMas()->GetDatos(14, 0, 0).d));
  EXPECT_TRUE(EsSinValor(smd.GetDIMas()->GetDatos(13, 0, 0).d));
  EXPECT_FALSE(EsSinValor(smd.GetADX()->GetDatos(27, 0, 0).d));
  COscDI_mas mas(precios.get(), 0);
  COscDI_menos menos(precios.get(), 0);
  COscADX adx(precios.get(), 0);
  COscDXR dxr(precios.get(), 0);
  mas.Calcular(14, 89, YRB_MODO_NORMAL);
  menos.Calcular(14, 89, YRB_MODO_NORMAL);
  adx.Calcular(27, 89, YRB_MODO_NORMAL);
  dxr.Calcular(40, 89, YRB_MODO_NORMAL);
  CFuenteDatos* solos[4] = {&mas, &menos, &adx, &dxr};
  for (int l = 0; l < 4; ++l)
    for (int b = 40; b < 90; ++b) EXPECT_NEAR(smd.GetDatos(b, 0, l).d, solos[l]->GetDatos(b, 0, 0).d, 1e-9);
  for (int b = 40; b < 90; ++b) EXPECT_EQ(smd.GetDatos(b, 0, 4).d, 20.0);
  st_variable v[2] = {st_variable(5), st_variable(25.0)};
  smd.ModificarParametros(v);
  EXPECT_EQ(smd.GetOffset(), 13);
  EXPECT_EQ(smd.GetADXR()->GetADX()->GetDIMas()->GetPeriodo(), 5);
}

TEST(Contrato, ADXR) {
  orv::RegistrarClases_indicators2();
  struct Caso {
    long tipo;
    int lineas;
    int banda;
  } casos[] = {{32, 2, 1}, {33, 5, 4}};
  for (const Caso& c : casos) {
    orv::prueba::tagCASO_CONTRATO caso;
    caso.lTipo = c.tipo;
    caso.nLineas = c.lineas;
    caso.periodoCero = {st_variable(0), st_variable(20.0)};
    caso.bandas = {{c.banda, 20.0}};
    // 60 bars hold a value from bar 40 with n = 14; n = 10 leaves room for the continuation.
    caso.parametros = {st_variable(10), st_variable(20.0)};
    orv::prueba::VerificarContrato(caso);
  }
}
