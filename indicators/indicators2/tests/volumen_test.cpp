// The price-volume trend.
#include "indicators2/oscpvt.h"
#include "indicators2/registro.h"

#include "../../indicators4/tests/velas.h"
#include "yrbcore/tests/contrato_calculo.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
constexpr double M = YRB_SIN_VALOR;
}

// Closes 10, 11, 0, 5, 6: bar 1 adds (11 - 10) / 10 * 200 = 20, bar 2 adds -1 * 300 and reaches
// -280, bar 4 adds (6 - 5) / 5 * 500 = 100 and reaches -180.
TEST(COscPVT, HandComputedTable) {
  auto precios = orv::prueba::Velas({{10, 10, 10, 100}, {11, 11, 11, 200}, {0, 0, 0, 300}, {5, 5, 5, 400}, {6, 6, 6, 500}});
  COscPVT pvt(precios.get(), 0);
  EXPECT_EQ(pvt.GetNombreFuente(), "PVTrend");
  EXPECT_EQ(pvt.GetTipoFuente(), 51);
  EXPECT_EQ(pvt.GetOffset(), 1);
  pvt.Calcular(1, 4, YRB_MODO_NORMAL);
  // A previous close of 0 (bar 3) counts as no change.
  EXPECT_TRUE(orv::prueba::IgualLinea(orv::prueba::Linea(pvt), {M, 20, -280, -280, -180}));
}

TEST(COscPVT, EqualsTheTextbookPriceVolumeTrend) {
  const auto barras = orv::prueba::SerieDePrueba(100, 5);
  auto precios = orv::prueba::FuenteDe(barras);
  COscPVT pvt(precios.get(), 0);
  // Splitting the run at bar 49 makes the second call pick up the total left by the first; a sum
  // restarted at bar 50 would miss the reference, which runs unbroken from bar 1.
  pvt.Calcular(1, 49, YRB_MODO_NORMAL);
  pvt.Calcular(50, 99, YRB_MODO_NORMAL);  // continued from the line
  std::vector<double> esperado(100, M);
  double suma = 0.0;
  for (int i = 1; i < 100; ++i) {
    suma += (barras[i].Cierre - barras[i - 1].Cierre) / barras[i - 1].Cierre * barras[i].Volumen;
    esperado[i] = suma;
  }
  EXPECT_TRUE(orv::prueba::IgualLinea(orv::prueba::Linea(pvt), esperado));
}

TEST(Contrato, PVTrend) {
  orv::RegistrarClases_indicators2();
  orv::prueba::tagCASO_CONTRATO caso;
  caso.lTipo = 51;
  orv::prueba::VerificarContrato(caso);
}
