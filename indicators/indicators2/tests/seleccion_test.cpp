// The commodity selection indices: the formula with a margin, the close in place of the margin,
// the default margin, guards, and the full calculation's helpers.
#include "indicators2/osccsi.h"
#include "indicators2/registro.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST(COscCSI, AdxrTimesAtrTimesTheCostFactor) {
  auto precios = orv::prueba::FuenteDe(orv::prueba::SerieDePrueba(70, 13));
  COscCSI csi(precios.get(), 0);
  EXPECT_EQ(csi.GetOffset(), 40);
  csi.Calcular(40, 69, YRB_MODO_NORMAL);
  for (int b = 40; b < 70; ++b) EXPECT_EQ(csi.GetDatos(b, 0, 0).d, 0.0);  // no margin yet
  st_variable v[4] = {st_variable(14), st_variable(0.01), st_variable(100), st_variable(0.03)};
  csi.ModificarParametros(v);
  csi.Calcular(40, 69, YRB_MODO_NORMAL);
  // The helpers: the average true range from its own first bar 13, the ADXR from 40.
  EXPECT_FALSE(EsSinValor(csi.GetATR()->GetDatos(13, 0, 0).d));
  EXPECT_TRUE(EsSinValor(csi.GetATR()->GetDatos(12, 0, 0).d));
  EXPECT_TRUE(EsSinValor(csi.GetADXR()->GetDatos(39, 0, 0).d));
  EXPECT_EQ(csi.GetADXR()->GetDatos(50, 0, 1).d, 0.0);  // handed a band of 0.0
  for (int b = 40; b < 70; ++b) {
    const double esperado = csi.GetADXR()->GetDatos(b, 0, 0).d * csi.GetATR()->GetDatos(b, 0, 0).d *
                            (0.001 / 150.03) * 100 * 1000;
    EXPECT_NEAR(csi.GetDatos(b, 0, 0).d, esperado, 1e-9 * std::fabs(esperado)) << b;
  }
  EXPECT_TRUE(EsSinValor(csi.GetDatos(39, 0, 0).d));
  // A margin of 0 or below is refused; the others are taken.
  st_variable malo[4] = {st_variable(0), st_variable(0.02), st_variable(-5), st_variable(0.5)};
  csi.ModificarParametros(malo);
  EXPECT_EQ(csi.GetPeriodo(), 14);
  EXPECT_EQ(csi.GetMargen(), 100);
  EXPECT_EQ(csi.GetValorPunto(), 0.02);
  EXPECT_EQ(csi.GetComision(), 0.5);
}

TEST(COscSSA, CloseInPlaceOfTheMargin) {
  // Every close 100: the same index as a CSI with a margin of 100.
  auto barras = orv::prueba::SerieDePrueba(70, 19);
  for (auto& b : barras) {
    const double d = 100.0 - b.Cierre;
    b.Cierre += d, b.Maximo += d, b.Minimo += d, b.Apertura += d;
  }
  barras[60].Cierre = 0.0;
  barras[61].Cierre = -3.0;
  auto precios = orv::prueba::FuenteDe(barras);
  COscSSA ssa(precios.get(), 0, 14, 0.01, 999, 0.03);
  COscCSI csi(precios.get(), 0, 14, 0.01, 100, 0.03);
  EXPECT_EQ(ssa.GetNombreFuente(), "SSI");
  EXPECT_EQ(ssa.GetTipoFuente(), 132);
  EXPECT_EQ(ssa.GetMargen(), 0);  // the margin argument is ignored
  ssa.Calcular(40, 69, YRB_MODO_NORMAL);
  csi.Calcular(40, 69, YRB_MODO_NORMAL);
  for (int b = 40; b < 70; ++b) {
    if (b == 60 || b == 61) {
      EXPECT_EQ(ssa.GetDatos(b, 0, 0).d, 0.0) << b;  // no square root of 0 or below
      continue;
    }
    EXPECT_NEAR(ssa.GetDatos(b, 0, 0).d, csi.GetDatos(b, 0, 0).d, 1e-12) << b;
  }
  st_variable v[3] = {st_variable(10), st_variable(0.05), st_variable(1.0)};
  ssa.ModificarParametros(v);
  EXPECT_EQ(ssa.GetOffset(), 28);
  EXPECT_EQ(ssa.GetValorPunto(), 0.05);
  EXPECT_EQ(ssa.GetComision(), 1.0);
  EXPECT_EQ(ssa.GetATR()->GetPeriodo(), 10);
}

TEST(Contrato, SeleccionMaterias) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO csi;
  csi.lTipo = 113;
  csi.parametros = {st_variable(10), st_variable(0.01), st_variable(100), st_variable(0.03)};
  csi.periodoCero = {st_variable(0), st_variable(0.01), st_variable(100), st_variable(0.03)};
  orv::prueba::VerificarContrato(csi);
  orv::prueba::tagCASO_CONTRATO ssa;
  ssa.lTipo = 132;
  ssa.parametros = {st_variable(10), st_variable(0.01), st_variable(0.03)};
  ssa.periodoCero = {st_variable(0), st_variable(0.01), st_variable(0.03)};
  orv::prueba::VerificarContrato(ssa);
}
