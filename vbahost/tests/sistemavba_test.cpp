// The user trading system keeps the statistics it is given, and they read its closed trades.
#include "vbahost/sistemavba.h"

#include "statistics/estadistica.h"
#include "testsupport/app_folders.h"
#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

namespace {

// The statistics read their settings from the profile: a scratch one.
using SistemaVba = orv::test::AppFolders;

TEST_F(SistemaVba, KeepsItsStatisticsWhichReadItsClosedTrades) {
  CFuenteMemoria precios;
  precios.AnadirCierres({10, 11, 12, 14, 13});
  auto* estadistica = new CEstadistica(nullptr, 0);  // as the data-source manager makes it
  auto* admGrafico = reinterpret_cast<CAdmGraficoAbstract*>(0x1000);
  CSistemaVba sistema("SIS001", &precios, "Proyecto.Sistema", 0, estadistica, admGrafico);
  EXPECT_EQ(sistema.GetNombreFuente(), "SIS001");
  EXPECT_EQ(sistema.GetProgID(), "Proyecto.Sistema");
  EXPECT_EQ(sistema.GetAdmGrafico(), admGrafico);
  EXPECT_EQ(sistema.GetProveedor(0).Fuente, &precios);
  EXPECT_EQ(sistema.GetEstadistica(), estadistica);
  EXPECT_EQ(estadistica->GetProveedor(0).Fuente, &sistema);

  sistema.Buy(AtMarket, 1, 0.0, "", &precios, 0);
  for (int b = 0; b < 2; ++b) {
    sistema.OnComprobarOrdenesPendientesCierres(b);
    sistema.BorrarOrdenesPendientesViejas(b + 1);
    sistema.BarrerBarraComprobandoOrdenes(b + 1);
  }
  sistema.ExitLong(AtClose, -1, 0.0, "", &precios, 3);
  sistema.OnComprobarOrdenesPendientesCierres(3);
  sistema.CalcularEstadistica();
  EXPECT_EQ(estadistica->GetDatos(201, 200, 0).i, 1);
  EXPECT_DOUBLE_EQ(estadistica->GetDatos(207, 200, 0).d, 14.0 - 11.0);
}

}  // namespace
