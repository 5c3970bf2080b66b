// What user systems read of the engine: positions and their trades, the statistics of the closed
// trades, and the real-time order checks, alerts and positions.
#include "systemsengine/funcionessistemas.h"
#include "systemsengine/sistema.h"

#include "yrbcore/fuentememoria.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

// Ten daily bars from 20240102 whose open, high - 1, low + 1 and close are all the listed value.
void Llenar(CFuenteMemoria& f) {
  // The values climb to 15 at bar 5 and then fall to 11 at bar 9, so longs bought early win and
  // the long bought at bar 6 loses. Dates advance one day per bar: bar i is dated i days after
  // 20240102, and bar 9 is 20240111.
  const double v[] = {10, 11, 12, 13, 14, 15, 14, 13, 12, 11};
  long fecha = 20240102;
  for (double x : v) {
    tagBARRA b;
    b.Fecha = fecha;
    fecha = CFuenteMemoria::SumarDias(fecha, 1);
    b.Apertura = b.Cierre = x;
    b.Maximo = x + 1;
    b.Minimo = x - 1;
    f.Anadir(b);
  }
}

// Takes the system from bar b to bar b + 1: orders given on bar b are filled against b + 1, so a
// market buy given on bar 0 enters at bar 1's open, 11. Call it once per bar in ascending order,
// after placing that bar's orders, and only when the series already holds bar b + 1.
void Avanzar(CSistema& s, int b) {
  s.OnComprobarOrdenesPendientesCierres(b);
  s.BorrarOrdenesPendientesViejas(b + 1);
  s.BarrerBarraComprobandoOrdenes(b + 1);
  s.RestaurarFicticios();
}

// Market orders executed at the next bar's open:
//   bar 1 buy 1 @11 (entry A) and bar 2 buy 2 @12 (entry B): position 1, long
//   bar 3 exit 2 @13: A whole (+2) and one contract of B (+1); bar 4 exit the rest @14: B (+2)
//   bar 5 sell 1 @15: position 2, short; bar 6 buy 1 @14: the short closes (+1), position 3 long
// and, with bConPerdida, bar 8 exit @12: position 3 closes (-2).
struct Escenario {
  // Must stay declared before the system, which is built with its address: members are constructed
  // in this order and destroyed in reverse, so the series outlives the system.
  CFuenteMemoria serie;
  CSistema sistema{&serie, 0, nullptr};

  explicit Escenario(bool bConPerdida) {
    Llenar(serie);
    CSistema& s = sistema;
    s.Buy(AtMarket, 1, 0, "A", &serie, 0);
    Avanzar(s, 0);
    s.Buy(AtMarket, 2, 0, "B", &serie, 1);
    Avanzar(s, 1);
    s.ExitLong(AtMarket, 2, 0, "", &serie, 2);
    Avanzar(s, 2);
    // A quantity of -1 exits whatever is still open, here the one contract of B left after bar 3.
    s.ExitLong(AtMarket, -1, 0, "", &serie, 3);
    Avanzar(s, 3);
    s.Sell(AtMarket, 1, 0, "", &serie, 4);
    Avanzar(s, 4);
    s.Buy(AtMarket, 1, 0, "", &serie, 5);
    Avanzar(s, 5);
    // No order is given on bar 6, but the bar must still be advanced so that the sweep reaches bar
    // 7 before the optional exit is placed there.
    Avanzar(s, 6);
    if (bConPerdida) {
      s.ExitLong(AtMarket, -1, 0, "", &serie, 7);
      Avanzar(s, 7);
    }
    // Bar counts and the open result are measured from this bar: the long of bar 6 is 8 - 6 = 2
    // bars old and stands at 12 - 14 = -2.
    serie.SetCurrentBar(8L);
  }
};

TEST(FuncionesSistemas, PosicionesConUnaAbierta) {
  Escenario e(false);
  CFuncionesSistemas& f = e.sistema.GetFunciones();
  // Trades are not positions: the exit of 2 contracts on bar 3 closes A and splits B, so the first
  // long alone makes three closed trades and the short makes the fourth.
  ASSERT_EQ(e.sistema.GetTotalNegociosCerrados(), 4);
  EXPECT_EQ(f.GetCurrentContracts(), 1);
  EXPECT_EQ(f.GetCurrentEntries(), 1);
  // `hace` counts positions back, with 0 for the open one. A position that does not exist, or an
  // exit that has not happened, gives -1 for bar counts and 0 for dates and prices.
  const struct {
    int hace;
    long lado, desdeEntrada, desdeSalida, maxContratos, maxEntradas, fechaEntrada, fechaSalida;
    double precioEntrada, precioSalida, resultado;
  } casos[] = {
      // the open long from bar 6 @14; the close of bar 8 is 12
      {0, 1, 2, -1, 1, 1, 20240108, 0, 14, 0, -2},
      // the short of bar 5 @15 closed on bar 6 @14
      {1, -1, 3, 2, 1, 1, 20240107, 20240108, 15, 14, 1},
      // the long of bars 1 and 2 (3 contracts at once, 2 entries) closed on bar 4 @14
      {2, 1, 7, 4, 3, 2, 20240103, 20240106, 11, 14, 5},
      {3, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0},
      {-1, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.hace);
    EXPECT_EQ(f.MarketPosition(c.hace), c.lado);
    EXPECT_EQ(f.BarsSinceEntry(c.hace), c.desdeEntrada);
    EXPECT_EQ(f.BarsSinceExits(c.hace), c.desdeSalida);
    EXPECT_EQ(f.MaxContracts(c.hace), c.maxContratos);
    EXPECT_EQ(f.MaxEntries(c.hace), c.maxEntradas);
    EXPECT_EQ(f.EntryDate(c.hace), c.fechaEntrada);
    EXPECT_EQ(f.EntryTime(c.hace), 0);
    EXPECT_EQ(f.ExitDate(c.hace), c.fechaSalida);
    EXPECT_EQ(f.ExitTime(c.hace), 0);
    EXPECT_DOUBLE_EQ(f.EntryPrice(c.hace), c.precioEntrada);
    EXPECT_DOUBLE_EQ(f.ExitPrice(c.hace), c.precioSalida);
    // The result adds up every trade of the position: two back it is 2 + 1 + 2 = 5, although the
    // entry price is that of the first entry only, 11.
    EXPECT_DOUBLE_EQ(f.PositionProfit(c.hace), c.resultado);
  }
}

TEST(FuncionesSistemas, SinPosicionAbiertaLaUltimaEsLaPrimeraCerrada) {
  Escenario e(true);
  CFuncionesSistemas& f = e.sistema.GetFunciones();
  // Index 0 stays reserved for the open position even when there is none, so the last closed
  // position is still 1 and the numbering does not shift.
  EXPECT_EQ(f.GetCurrentContracts(), 0);
  EXPECT_EQ(f.GetCurrentEntries(), 0);
  EXPECT_EQ(f.MarketPosition(0), 0);
  EXPECT_EQ(f.EntryPrice(0), 0);
  EXPECT_EQ(f.BarsSinceEntry(0), -1);
  EXPECT_EQ(f.MarketPosition(1), 1);
  EXPECT_DOUBLE_EQ(f.EntryPrice(1), 14);
  EXPECT_DOUBLE_EQ(f.ExitPrice(1), 12);
  // The exit was on bar 8, the current bar, so the count is a real 0, distinct from the -1 that
  // means no exit.
  EXPECT_EQ(f.BarsSinceExits(1), 0);
  EXPECT_DOUBLE_EQ(f.PositionProfit(1), -2);
  EXPECT_EQ(f.MarketPosition(2), -1);
  EXPECT_EQ(f.MarketPosition(3), 1);
  EXPECT_EQ(f.MarketPosition(4), 0);
}

TEST(FuncionesSistemas, DiasGanadoresYPerdedores) {
  // Exits: 20240105 +2 +1, 20240106 +2, 20240108 +1, 20240110 -2.
  Escenario e(true);
  CFuncionesSistemas& f = e.sistema.GetFunciones();
  // Days are counted, not trades: the two wins of 20240105 make one winning day. Both limits are
  // inclusive, and -1 leaves that side open, so {-1, 20240105} still finds that day.
  const struct {
    long desde, hasta, ganadores, perdedores;
  } casos[] = {{-1, -1, 3, 1},       {20240106, -1, 2, 1},       {20240106, 20240107, 1, 0},
               {-1, 20240105, 1, 0}, {20240101, 20240109, 3, 0}, {20240111, -1, 0, 0}};
  for (const auto& c : casos) {
    EXPECT_EQ(f.DailyWinners(c.desde, c.hasta), c.ganadores) << c.desde << " " << c.hasta;
    EXPECT_EQ(f.DailyLosers(c.desde, c.hasta), c.perdedores) << c.desde << " " << c.hasta;
  }
}

TEST(SistemaUsuario, EstadisticasDeLosNegociosCerrados) {
  // Results in points 2, 1, 2, 1, -2; bars in the trade 2, 1, 2, 1, 2.
  Escenario e(true);
  CSistema& s = e.sistema;
  // With 5 trades, 4 of them winners, the averages follow from the sums: item 3 is 8 bars / 5,
  // item 7 is 4 / 5 and item 8 is 6 / 4. Item 17 adds the unbroken run 2 + 1 + 2 + 1.
  const struct {
    int item;
    double valor;
  } puntos[] = {{3, 1.6},  {4, 4},  {5, 6},  {6, -2}, {7, 0.8},  {8, 1.5},  {9, -2},
                {10, std::sqrt(2.16)},  // deviations 1.2 .2 1.2 .2 -2.8: squares 10.8 / 5
                {11, 2},   {12, -2}, {13, 80}, {14, 0.75},  // (4 - 2) x 1.5 / ((1 + 1) x 2)
                {15, 3},   {16, 2},  {17, 6},  {18, -2}};
  for (const auto& c : puntos) {
    const COleVariant v = s.GetStk(c.item, 0);
    // The type is asserted before the value because the variant is a union: reading dblVal from
    // another type would compare unrelated bytes.
    ASSERT_EQ(v.vt, VT_R8) << c.item;
    EXPECT_DOUBLE_EQ(v.dblVal, c.valor) << c.item;
  }
  const int cuentas[][2] = {{0, 5}, {1, 4}, {2, 1}};
  for (const auto& c : cuentas) {
    const COleVariant v = s.GetStk(c[0], 0);
    ASSERT_EQ(v.vt, VT_I4);
    EXPECT_EQ(v.lVal, c[1]) << c[0];
    EXPECT_EQ(s.GetStk(c[0], 5).lVal, c[1]) << "counts take no representation";
  }
  // In per cent of the entry price: 2/11, 1/12, 2/12, 1/15, -2/14.
  EXPECT_DOUBLE_EQ(s.GetStk(4, 1).dblVal, 200.0 / 11 + 100.0 / 12 + 200.0 / 12 + 100.0 / 15 - 200.0 / 14);
  EXPECT_DOUBLE_EQ(s.GetStk(12, 1).dblVal, -200.0 / 14);
  EXPECT_DOUBLE_EQ(s.GetStk(13, 1).dblVal, 80) << "per cent profitable takes no representation";
  // An item outside 0 to 18, or a representation of 2, gives an empty variant and not a zero, so a
  // caller can tell it from a real result.
  EXPECT_EQ(s.GetStk(19, 0).vt, VT_EMPTY);
  EXPECT_EQ(s.GetStk(-1, 0).vt, VT_EMPTY);
  EXPECT_EQ(s.GetStk(4, 2).vt, VT_EMPTY);

  CFuenteMemoria serie;
  CSistema vacio(&serie, 0, nullptr);
  // Averages and ratios have nothing to divide by here, and a NaN would fail this comparison, so
  // each item has to yield a plain zero.
  for (int item = 0; item <= 18; ++item) {
    const COleVariant v = vacio.GetStk(item, 0);
    EXPECT_EQ(v.vt == VT_I4 ? v.lVal : v.dblVal, 0.0) << "no trades: item " << item;
  }
}

TEST(SistemaUsuario, SeriesDeGanadoresYPerdedores) {
  // Closed trades -1, -3, +2, -1, +1, +4, -2: best run 1 + 4, worst -1 - 3.
  CFuenteMemoria serie;
  CSistema s(&serie, 0, nullptr);
  for (double r : {-1.0, -3.0, 2.0, -1.0, 1.0, 4.0, -2.0}) {
    tagNEGOCIO n;
    // Only the points result is filled in, which is what representation 0 reads below.
    n.Resultado[0] = r;
    s.AgregarNegocioCerrado(n);
  }
  EXPECT_EQ(s.GetStk(17, 0).dblVal, 5);
  EXPECT_EQ(s.GetStk(18, 0).dblVal, -4);
  EXPECT_EQ(s.GetStk(0, 0).lVal, 7);
  // Recorded trades are positions of their own.
  EXPECT_EQ(s.GetFunciones().MarketPosition(7), -1);
  // Seven trades give seven positions and nothing at the eighth, whereas the trades of the
  // scenario were grouped into fewer positions.
  EXPECT_EQ(s.GetFunciones().MarketPosition(8), 0);
}

// What reaches the object above the system.
class CArriba : public CObjectYrb {
public:
  int DispararAlerta(int, st_Alertas alerta) override {
    alertas.push_back(alerta);
    return 1;
  }
  int SetPosicionesAbiertas(LPARAM lSistema, CArray<st_PosicionAbierta>& posiciones) override {
    sistema = lSistema;
    // Only the number of positions is kept, one element per publication, so the vector's size
    // tells how often the system published.
    publicadas.push_back(static_cast<int>(posiciones.GetSize()));
    return 1;
  }
  int BorrarPosiciones(LPARAM lSistema) override {
    borradas = lSistema;
    // An arbitrary value that the test looks for in the system's own return, to show that the call
    // was passed up.
    return 9;
  }
  std::vector<st_Alertas> alertas;
  std::vector<int> publicadas;
  LPARAM sistema = 0, borradas = 0;
};

TEST(SistemaUsuario, OrdenesDeLaBarraInacabadaYAperturasEnTiempoReal) {
  CFuenteMemoria serie;
  Llenar(serie);
  CSistema s(&serie, 0, nullptr);
  s.Buy(AtMarket, 1, 0, "", &serie, 0);
  Avanzar(s, 0);  // long from bar 1
  s.ExitLong(AtMarket, -1, 0, "", &serie, 2);
  s.Buy(AtMarket, 1, 0, "mas", &serie, 2);
  s.Sell(AtStop, 1, 1.0, "", &serie, 2);  // bar 3 never falls to 1
  // Bar 3 is checked as if only its open were known: the market buy fills, while the exit and the
  // unreached stop stay pending.
  s.ComprobandoOrdenesAperturaRT(3);
  EXPECT_EQ(s.GetTotalNegociosAbiertos(), 2) << "the buy added an entry at bar 3's open";
  ASSERT_EQ(s.GetOrdenesPendientes().GetSize(), 2) << "the exit waits; the stop was not reached";
  EXPECT_EQ(s.GetOrdenesPendientes()[0].Liquidacion, 1);

  // Given on bar 3, unlike the two pending orders of bar 2, so that each deletion below can be
  // seen to remove only the orders of the bar it names.
  s.Buy(AtMarket, 1, 0, "", &serie, 3);
  s.BorrarOrdenesBarraInacabada(3);
  EXPECT_EQ(s.GetOrdenesPendientes().GetSize(), 2) << "only bar 3's order went";
  s.BorrarOrdenesBarraInacabada(2);
  EXPECT_EQ(s.GetOrdenesPendientes().GetSize(), 0);
}

TEST(SistemaUsuario, AlertasDeLaUltimaBarraUnaVez) {
  CArriba arriba;
  CFuenteMemoria serie;
  Llenar(serie);
  serie.SetNombreFuente("Serie");
  CSistema s(&serie, 0, nullptr);
  s.SetNombreFuente("Sistema");
  s.SetParentObjectYrb(&arriba);
  s.SetAlertaActiva(1);
  s.SetIdAlertas(7);
  // Replays the whole history from a reset, as a recalculation does: the entry fills on bar 1 and
  // the exit on bar 9, the last bar of the series.
  auto recorrer = [&] {
    s.ResetSistema();
    s.Buy(AtMarket, 1, 0, "", &serie, 0);
    for (int b = 0; b < 8; ++b) Avanzar(s, b);
    s.ExitLong(AtMarket, -1, 0, "fin", &serie, 8);
    Avanzar(s, 8);  // the exit at the open of bar 9, the last
  };
  recorrer();
  s.SubirTodasAlertas();
  ASSERT_EQ(arriba.alertas.size(), 1u) << "the entry on bar 1 is no alert";
  const st_Alertas& a = arriba.alertas[0];
  EXPECT_EQ(a.Id, 7);
  EXPECT_STREQ(a.Texto, "Cierre de largo 1 a 11 (fin)");
  EXPECT_STREQ(a.Fuente, "Serie");
  EXPECT_STREQ(a.Descripcion, "Sistema");
  EXPECT_STREQ(a.Hora, "11/01/2024 00:00");
  EXPECT_EQ(a.Precio, 11);
  EXPECT_EQ(a.Direccion, 3);
  EXPECT_EQ(a.Linea, -2);

  s.SubirTodasAlertas();
  // The replay produces the same exit on bar 9 again, so the record of raised alerts has to
  // survive ResetSistema.
  recorrer();
  s.SubirTodasAlertas();
  EXPECT_EQ(arriba.alertas.size(), 1u) << "a recalculation raises the same execution once";

  s.SetAlertaActiva(0);
  // The new bar 10 must exist before Avanzar(s, 9) sweeps it. As it is now the last bar, its entry
  // would qualify for an alert were the switch on.
  serie.Anadir(tagBARRA{20240112, 0, 12, 13, 11, 12, 0, 0});
  s.Buy(AtMarket, 1, 0, "", &serie, 9);
  Avanzar(s, 9);
  s.SubirTodasAlertas();
  EXPECT_EQ(arriba.alertas.size(), 1u) << "the alert switched off";
  EXPECT_TRUE(arriba.publicadas.empty()) << "nothing published outside real time";
}

TEST(SistemaUsuario, PosicionesPublicadasEnTiempoReal) {
  CArriba arriba;
  CFuenteMemoria serie;
  Llenar(serie);
  CSistema s(&serie, 0, nullptr);
  s.SetParentObjectYrb(&arriba);
  s.SetRT(1);
  s.Buy(AtMarket, 1, 0, "", &serie, 0);
  Avanzar(s, 0);
  ASSERT_EQ(arriba.publicadas, std::vector<int>{1});
  // The system identifies itself to its parent by its own address.
  EXPECT_EQ(arriba.sistema, reinterpret_cast<LPARAM>(&s));
  // Turning the flag off stops only the publishing: the second buy still opens a trade, as the
  // count of 2 at the end shows.
  s.SetPosicionesActivas(FALSE);
  s.Buy(AtMarket, 1, 0, "", &serie, 1);
  Avanzar(s, 1);
  EXPECT_EQ(arriba.publicadas.size(), 1u) << "the positions flag off";
  EXPECT_EQ(s.BorrarPosiciones(reinterpret_cast<LPARAM>(&s)), 9);
  EXPECT_EQ(arriba.borradas, reinterpret_cast<LPARAM>(&s));
  EXPECT_EQ(s.GetTotalNegociosAbiertos(), 2) << "the engine's trades stay";
}

}  // namespace
