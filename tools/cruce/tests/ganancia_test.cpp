// The crossover stand-in with its statistics calculator and the gain-line indicators drawn over
// it: both gain lines answer one value per bar, the statistics count the closed trades, and the
// last value of the line in points is the system's net result.
#include "cruce/sistemacruce.h"

#include "base/fields.h"
#include "indicators4/oscgananciasys.h"
#include "livaro/generador.h"
#include "statistics/estadistica.h"
#include "symbols/simbolos.h"
#include "testsupport/app_folders.h"
#include "testsupport/source_dir.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// The data of the crossover picture (tools/appshot/scripts/cruce.txt and sistema.txt): the daily
// sample bars the data server makes for the IBEX 35 on the picture tool's settings (seed 20260101,
// one year of daily bars, one week of minute bars, up to today), the system with the lengths 10 and
// 30 and the gain line in points drawn below it.
TEST_F(GananciaCruce, OnThePictureDataTheGainLineEndsAtTheStatisticsNetResult) {
  CAdmSimbolos simbolos;
  ASSERT_EQ(simbolos.Load((orv::test::SourceDir() + "/data/Datos/General/Simbolos.dat").c_str()), 1);
  const tagSIMBOLO* ibex = nullptr;
  for (const tagSIMBOLO& s : simbolos.GetItems())
    if (orv::GetTextField(s.Codigo) == CString("010001.IBEX")) ibex = &s;
  ASSERT_NE(ibex, nullptr);
  orv::livaro::ParametrosGenerador p;
  p.semilla = 20260101;
  p.fechaFin = orv::livaro::FechaHoy();
  p.anos = 1;
  p.semanas = 1;
  p.tipo = ibex->Tipo ? ibex->Tipo : 'V';
  p.decimales = std::clamp(int(ibex->Decimales), 0, 8);
  const orv::livaro::SerieGenerada serie = orv::livaro::GenerarSerie("010001.IBEX", p);
  ASSERT_GT(serie.diarias.size(), 200u);
  CFuenteMemoria precios;
  for (const tagBARRA& b : serie.diarias) precios.Anadir(b);
  const long ultima = static_cast<long>(serie.diarias.size()) - 1;

  auto* estadistica = new CEstadistica(nullptr, 0);
  CSistemaCruce sistema(&precios, 0, estadistica, 10, 30);
  sistema.Calcular(0, ultima, YRB_MODO_TOTAL);
  ASSERT_GT(sistema.GetTotalDatos(1), 0);  // closed trades
  COscGananciaSysPuntos puntos(&sistema, 0);
  ASSERT_EQ(puntos.GetTotalDatos(0), ultima + 1);
  EXPECT_NEAR(puntos.GetDatos(ultima, 0, 0).d, estadistica->GetDatos(207, 200, 0).d, 1e-9);
}
