// The engine: orders executed bar by bar into trades, the trade list the statistics read, and the
// statistics calculator the system owns.
#include "systemsengine/sistema.h"

#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Bars {open, high, low, close}, one day apart from 20240102.
std::unique_ptr<CFuenteMemoria> Barras(const std::vector<std::vector<double>>& filas) {
  auto f = std::make_unique<CFuenteMemoria>();
  long fecha = 20240102;
  for (const auto& x : filas) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    b.Apertura = x.at(0);
    b.Maximo = x.at(1);
    b.Minimo = x.at(2);
    b.Cierre = x.at(3);
    f->Anadir(b);
  }
  return f;
}

// Moves the system from bar b to bar b + 1 as a historical calculation does.
void Avanzar(CSistema& s, int b) {
  s.OnComprobarOrdenesPendientesCierres(b);
  s.BorrarOrdenesPendientesViejas(b + 1);
  s.BarrerBarraComprobandoOrdenes(b + 1);
  s.RestaurarFicticios();
}

const tagNEGOCIO& Negocio(CSistema& s, long i) { return *static_cast<tagNEGOCIO*>(s.GetDatosEx(i, 0)); }

// A statistics calculator stand-in that records what the system asked of it.
class CEstadisticaEspia : public CFuenteDatos {
public:
  explicit CEstadisticaEspia(int* destruida) : m_pDestruida(destruida) {}
  ~CEstadisticaEspia() override { ++*m_pDestruida; }
  void Calcular(long lPrimera, long lUltima, YrbModoEx modo) override {
    primera = lPrimera;
    ultima = lUltima;
    this->modo = modo;
    cerrados = GetProveedor(0).Fuente->GetTotalDatos(1);
  }
  long primera = 0, ultima = 0;
  int modo = 0, cerrados = -1;

private:
  int* m_pDestruida;
};

}  // namespace

TEST(CSistema, MarketOrdersOpenAndCloseAtTheNextOpen) {
  auto p = Barras({{10, 11, 9, 10}, {12, 13, 11, 12}, {14, 15, 13, 14}, {13, 14, 12, 13}, {16, 17, 15, 16}});
  CSistema s(p.get(), 0);
  EXPECT_EQ(s.GetProveedor(0).Fuente, p.get());
  ASSERT_EQ(s.Buy(AtMarket, 2, 0.0, "entra", p.get(), 0), 1);
  Avanzar(s, 0);  // executed at the open of bar 1
  ASSERT_EQ(s.GetTotalNegociosAbiertos(), 1);
  EXPECT_EQ(s.GetTotalDatos(1), 0);  // an open trade is not a closed one
  EXPECT_EQ(Negocio(s, 0).PrecioEntrada, 12.0);
  EXPECT_EQ(Negocio(s, 0).BarraEntrada, 1);
  EXPECT_EQ(Negocio(s, 0).FechaEntrada, 20240103);
  EXPECT_EQ(Negocio(s, 0).Abierto, 1);
  Avanzar(s, 1);
  ASSERT_EQ(s.ExitLong(AtMarket, -1, 0.0, "sale", p.get(), 2), 1);
  Avanzar(s, 2);  // the open of bar 3: 13
  ASSERT_EQ(s.GetTotalDatos(1), 1);
  EXPECT_EQ(s.GetTotalNegociosAbiertos(), 0);
  const tagNEGOCIO& n = Negocio(s, 0);
  EXPECT_EQ(n.Lado, 1);
  EXPECT_EQ(n.Contratos, 2);
  EXPECT_EQ(n.PrecioSalida, 13.0);
  EXPECT_EQ(n.BarraSalida, 3);
  EXPECT_EQ(n.FechaSalida, 20240105);
  EXPECT_DOUBLE_EQ(n.Resultado[0], 2.0);           // 1 point x 2 contracts
  EXPECT_DOUBLE_EQ(n.Resultado[1], 100.0 / 12.0);  // per cent of the entry price
  EXPECT_DOUBLE_EQ(n.Resultado[2], 1.0);           // points per contract
  EXPECT_EQ(n.EtiquetaEntrada, "entra");
  EXPECT_EQ(n.EtiquetaSalida, "sale");
  EXPECT_EQ(n.Cerrado, 1);
  EXPECT_EQ(n.Abierto, 0);
  EXPECT_NE(n.ClaveEntrada, n.ClaveSalida);
  EXPECT_EQ(s.GetDatosEx(1, 0), nullptr);
  EXPECT_EQ(s.GetDatosEx(-1, 0), nullptr);
}

TEST(CSistema, StopsAndLimitsExecuteOnlyWhenTheBarReachesThem) {
  // Bar 1 opens at 12 and ranges 11..13.
  auto p = Barras({{10, 11, 9, 10}, {12, 13, 11, 12}, {12, 13, 11, 12}});
  struct Caso {
    const char* nombre;
    bool compra;
    TradeType tipo;
    double precio;
    bool ejecuta;
    double a;
  } casos[] = {
      {"buy stop inside the bar", true, AtStop, 12.5, true, 12.5},
      {"buy stop below the open: the open", true, AtStop, 11.5, true, 12.0},
      {"buy stop above the high", true, AtStop, 13.5, false, 0},
      {"buy limit inside the bar", true, AtLimit, 11.5, true, 11.5},
      {"buy limit above the open: the open", true, AtLimit, 12.5, true, 12.0},
      {"buy limit below the low", true, AtLimit, 10.5, false, 0},
      {"sell stop inside the bar", false, AtStop, 11.5, true, 11.5},
      {"sell stop above the open: the open", false, AtStop, 12.5, true, 12.0},
      {"sell stop below the low", false, AtStop, 10.0, false, 0},
      {"sell limit inside the bar", false, AtLimit, 12.5, true, 12.5},
      {"sell limit above the high", false, AtLimit, 14.0, false, 0},
      {"a stop at price 0 is the market", true, AtStop, 0.0, true, 12.0},
  };
  for (const Caso& c : casos) {
    CSistema s(p.get(), 0);
    if (c.compra)
      s.Buy(c.tipo, 1, c.precio, "", p.get(), 0);
    else
      s.Sell(c.tipo, 1, c.precio, "", p.get(), 0);
    Avanzar(s, 0);
    ASSERT_EQ(s.GetTotalNegociosAbiertos(), c.ejecuta ? 1 : 0) << c.nombre;
    if (c.ejecuta) {
      EXPECT_EQ(Negocio(s, 0).PrecioEntrada, c.a) << c.nombre;
      EXPECT_EQ(Negocio(s, 0).Lado, c.compra ? 1 : 0) << c.nombre;
    }
    // An order the next bar did not take is dropped when the engine moves past that bar.
    Avanzar(s, 1);
    EXPECT_TRUE(s.GetOrdenesPendientes().IsEmpty()) << c.nombre;
    EXPECT_EQ(s.GetTotalNegociosAbiertos(), c.ejecuta ? 1 : 0) << c.nombre;
  }
}

TEST(CSistema, AtCloseExecutesOnItsOwnBar) {
  auto p = Barras({{10, 11, 9, 10.5}, {12, 13, 11, 12}});
  CSistema s(p.get(), 0);
  s.Sell(AtClose, 3, 0.0, "", p.get(), 0);
  s.BarrerBarraComprobandoOrdenes(0);  // a sweep does not take at-close orders
  EXPECT_EQ(s.GetTotalNegociosAbiertos(), 0);
  Avanzar(s, 0);
  ASSERT_EQ(s.GetTotalNegociosAbiertos(), 1);
  EXPECT_EQ(Negocio(s, 0).PrecioEntrada, 10.5);
  EXPECT_EQ(Negocio(s, 0).BarraEntrada, 0);
  s.ExitShort(AtClose, -1, 0.0, "", p.get(), 1);
  s.OnComprobarOrdenesPendientesCierres(1);
  ASSERT_EQ(s.GetTotalDatos(1), 1);
  EXPECT_DOUBLE_EQ(Negocio(s, 0).Resultado[0], -4.5);  // short from 10.5 to 12, 3 contracts
  EXPECT_DOUBLE_EQ(Negocio(s, 0).Resultado[2], -1.5);
}

TEST(CSistema, AReversalClosesTheOppositePositionFirst) {
  auto p = Barras({{10, 10, 10, 10}, {11, 11, 11, 11}, {9, 9, 9, 9}, {8, 8, 8, 8}});
  CSistema s(p.get(), 0);
  s.Buy(AtMarket, 1, 0, "L", p.get(), 0);
  Avanzar(s, 0);
  s.Sell(AtMarket, 1, 0, "S", p.get(), 1);
  Avanzar(s, 1);
  ASSERT_EQ(s.GetTotalDatos(1), 1);
  ASSERT_EQ(s.GetTotalNegociosAbiertos(), 1);
  EXPECT_DOUBLE_EQ(Negocio(s, 0).Resultado[0], -2.0);  // long 11 -> 9
  EXPECT_EQ(Negocio(s, 0).EtiquetaSalida, "S");
  EXPECT_EQ(Negocio(s, 1).Lado, 0);  // the short trade, still open, after the closed one
  EXPECT_EQ(Negocio(s, 1).PrecioEntrada, 9.0);
  s.ExitShort(AtMarket, -1, 0, "", p.get(), 2);
  Avanzar(s, 2);
  ASSERT_EQ(s.GetTotalDatos(1), 2);
  EXPECT_DOUBLE_EQ(Negocio(s, 1).Resultado[0], 1.0);  // short 9 -> 8
}

TEST(CSistema, APartialExitClosesTheOldestEntriesFirst) {
  auto p = Barras({{10, 10, 10, 10}, {11, 11, 11, 11}, {12, 12, 12, 12}, {15, 15, 15, 15}, {16, 16, 16, 16}});
  CSistema s(p.get(), 0);
  s.Buy(AtMarket, 2, 0, "a", p.get(), 0);
  Avanzar(s, 0);  // 2 at 11
  s.Buy(AtMarket, 3, 0, "b", p.get(), 1);
  Avanzar(s, 1);  // 3 at 12
  ASSERT_EQ(s.GetTotalNegociosAbiertos(), 2);
  s.ExitLong(AtMarket, 3, 0, "", p.get(), 2);
  Avanzar(s, 2);  // 3 contracts at 15: all of a, one of b
  ASSERT_EQ(s.GetTotalDatos(1), 2);
  EXPECT_EQ(Negocio(s, 0).Contratos, 2);
  EXPECT_DOUBLE_EQ(Negocio(s, 0).Resultado[0], 8.0);
  EXPECT_EQ(Negocio(s, 1).Contratos, 1);
  EXPECT_DOUBLE_EQ(Negocio(s, 1).Resultado[0], 3.0);
  ASSERT_EQ(s.GetTotalNegociosAbiertos(), 1);
  EXPECT_EQ(Negocio(s, 2).Contratos, 2);  // what is left of b
  EXPECT_EQ(Negocio(s, 2).EtiquetaEntrada, "b");
  s.ExitLong(AtMarket, -1, 0, "", p.get(), 3);
  Avanzar(s, 3);
  ASSERT_EQ(s.GetTotalDatos(1), 3);
  EXPECT_DOUBLE_EQ(Negocio(s, 2).Resultado[0], 8.0);  // 2 x (16 - 12)
}

TEST(CSistema, RefusedOrdersRecordNothing) {
  auto p = Barras({{10, 10, 10, 10}, {11, 11, 11, 11}});
  CSistema s(p.get(), 0);
  EXPECT_EQ(s.Buy(AtMarket, 0, 0, "", p.get(), 0), 0);        // an entry of no contracts
  EXPECT_EQ(s.Sell(AtMarket, -1, 0, "", p.get(), 0), 0);
  EXPECT_EQ(s.Buy(AtMarket, 1, 0, "", nullptr, 0), 0);        // no data
  EXPECT_EQ(s.Buy(AtMarket, 1, 0, "", p.get(), -1), 0);       // no bar
  EXPECT_EQ(s.Buy(static_cast<TradeType>(7), 1, 0, "", p.get(), 0), 0);
  EXPECT_TRUE(s.GetOrdenesPendientes().IsEmpty());
  // An exit without a position and an order whose next bar does not exist make no trade.
  EXPECT_EQ(s.ExitLong(AtMarket, -1, 0, "", p.get(), 0), 1);
  EXPECT_EQ(s.Buy(AtMarket, 1, 0, "", p.get(), 1), 1);
  Avanzar(s, 0);
  Avanzar(s, 1);
  EXPECT_EQ(s.GetArrayNegocios().GetSize(), 0);
}

TEST(CSistema, AGapInTheDataExecutesNothing) {
  auto p = Barras({{10, 10, 10, 10}, {YRB_SIN_VALOR, 11, 11, 11}});
  CSistema s(p.get(), 0);
  s.Buy(AtMarket, 1, 0, "", p.get(), 0);
  Avanzar(s, 0);
  EXPECT_EQ(s.GetTotalNegociosAbiertos(), 0);
}

TEST(CSistema, OwnsItsStatisticsAndFeedsThemTheClosedTrades) {
  auto p = Barras({{10, 10, 10, 10}, {11, 11, 11, 11}, {12, 12, 12, 12}});
  int destruida = 0;
  {
    auto* espia = new CEstadisticaEspia(&destruida);
    CSistema s(p.get(), 0, espia);
    EXPECT_EQ(s.GetEstadistica(), espia);
    EXPECT_EQ(espia->GetProveedor(0).Fuente, &s);
    s.Buy(AtMarket, 1, 0, "", p.get(), 0);
    Avanzar(s, 0);
    s.ExitLong(AtMarket, -1, 0, "", p.get(), 1);
    Avanzar(s, 1);
    s.CalcularEstadistica();
    EXPECT_EQ(espia->primera, -1);
    EXPECT_EQ(espia->ultima, -2);
    EXPECT_EQ(espia->modo, YRB_MODO_TOTAL);
    EXPECT_EQ(espia->cerrados, 1);
    s.ResetSistema();
    EXPECT_EQ(s.GetTotalDatos(1), 0);
    EXPECT_EQ(s.GetArrayNegocios().GetSize(), 0);
    EXPECT_EQ(destruida, 0);
  }
  EXPECT_EQ(destruida, 1);  // deleted with the system
}
