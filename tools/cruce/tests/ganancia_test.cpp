// The crossover stand-in with its statistics calculator and the gain-line indicators drawn over
// it: both gain lines answer one value per bar, the statistics count the closed trades, and the
// last value of the line in points is the system's net result.
#include "cruce/sistemacruce.h"

#include "indicators4/oscgananciasys.h"
#include "statistics/estadistica.h"
#include "testsupport/app_folders.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class GananciaCruce : public orv::test::AppFolders {};

}  // namespace

TEST_F(GananciaCruce, GainLinesCountBarsWhileTheStatisticsCountClosedTrades) {
  CFuenteMemoria precios;
  long fecha = 20240102;
  for (int b = 0; b < 400; ++b) {
    tagBARRA x;
    x.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    x.Apertura = x.Cierre = 100.0 + 10.0 * std::sin(b / 9.0) + b * 0.01;
    x.Maximo = x.Cierre + 0.5;
    x.Minimo = x.Cierre - 0.5;
    precios.Anadir(x);
  }
  auto* estadistica = new CEstadistica(nullptr, 0);
  CSistemaCruce sistema(&precios, 0, estadistica, 10, 30);
  sistema.Calcular(0, 399, YRB_MODO_TOTAL);
  const int cerrados = sistema.GetTotalDatos(1);
  ASSERT_GT(cerrados, 4);
  EXPECT_EQ(estadistica->GetDatos(201, 200, 0).i, cerrados);  // trades the statistics counted

  COscGananciaSysPuntos puntos(&sistema, 0);
  COscGananciaSysPorcentual porcentual(&sistema, 0);
  for (COscGananciaSys* g : {static_cast<COscGananciaSys*>(&puntos), static_cast<COscGananciaSys*>(&porcentual)}) {
    EXPECT_EQ(g->GetTotalDatos(0), 400);
    EXPECT_EQ(g->GetTotalDatos(1), 400);
    EXPECT_EQ(g->GetDatos(399, CAMPO_FECHA, 1).GetInt(), precios.GetDatos(399, CAMPO_FECHA, 0).GetInt());
  }
  double neto = 0, pct = 0;
  for (int i = 0; i < cerrados; ++i) {
    neto += static_cast<tagNEGOCIO*>(sistema.GetDatosEx(i, 0))->Resultado[0];
    pct += static_cast<tagNEGOCIO*>(sistema.GetDatosEx(i, 0))->Resultado[1];
  }
  EXPECT_NEAR(puntos.GetDatos(399, 0, 0).d, neto, 1e-9);
  EXPECT_NEAR(porcentual.GetDatos(399, 0, 0).d, pct, 1e-9);
  EXPECT_NEAR(puntos.GetDatos(399, 0, 0).d, estadistica->GetDatos(207, 200, 0).d, 1e-9);  // the net result
}
