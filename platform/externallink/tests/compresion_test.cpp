// Compression of price series, checked against bars worked out by hand.
#include "externallink/compresion.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

tagBARRA B(long fecha, long hora, double o, double h, double l, double c, double v, double oi = 0) {
  return tagBARRA{fecha, hora, o, h, l, c, v, oi};
}

void Igual(const std::vector<tagBARRA>& real, const std::vector<tagBARRA>& esperado) {
  ASSERT_EQ(real.size(), esperado.size());
  for (std::size_t i = 0; i < real.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(real[i].Fecha, esperado[i].Fecha);
    EXPECT_EQ(real[i].Hora, esperado[i].Hora);
    EXPECT_EQ(real[i].Apertura, esperado[i].Apertura);
    EXPECT_EQ(real[i].Maximo, esperado[i].Maximo);
    EXPECT_EQ(real[i].Minimo, esperado[i].Minimo);
    EXPECT_EQ(real[i].Cierre, esperado[i].Cierre);
    EXPECT_EQ(real[i].Volumen, esperado[i].Volumen);
    EXPECT_EQ(real[i].InteresAbierto, esperado[i].InteresAbierto);
  }
}

const std::vector<tagBARRA> kMinutos = {
    B(20240102, 930, 10, 11, 9, 10.5, 100, 1),  B(20240102, 931, 10.5, 12, 10, 11, 200, 2),
    B(20240102, 934, 11, 11.5, 8, 9, 300, 3),   B(20240102, 935, 9, 10, 8.5, 9.5, 50, 4),
    B(20240103, 930, 20, 21, 19, 20, 10, 5),
};

// Thursday 29 February, Friday 1 March, Monday 4 and Tuesday 5 March, Monday 1 April 2024.
const std::vector<tagBARRA> kDias = {
    B(20240229, 0, 1, 5, 1, 4, 10), B(20240301, 0, 4, 6, 3, 5, 20), B(20240304, 0, 5, 9, 5, 8, 30),
    B(20240305, 0, 8, 8, 2, 3, 40), B(20240401, 0, 3, 4, 2, 4, 50),
};

TEST(CompactarBarras, MinuteSlotsCountFromMidnightAndCarryTheirFirstMinute) {
  std::vector<tagBARRA> s;
  CompactarBarras(kMinutos, TRUE, COMPRESION_MINUTOS, 5, s);
  Igual(s, {B(20240102, 930, 10, 12, 8, 9, 600, 3), B(20240102, 935, 9, 10, 8.5, 9.5, 50, 4),
            B(20240103, 930, 20, 21, 19, 20, 10, 5)});
  CompactarBarras(kMinutos, TRUE, COMPRESION_MINUTOS, 60, s);
  Igual(s, {B(20240102, 900, 10, 12, 8, 9.5, 650, 4), B(20240103, 900, 20, 21, 19, 20, 10, 5)});
  CompactarBarras(kMinutos, TRUE, COMPRESION_MINUTOS, 0, s);  // taken as 1: unchanged
  Igual(s, kMinutos);
}

TEST(CompactarBarras, DaysFromMinutesAndDailyBars) {
  std::vector<tagBARRA> s;
  CompactarBarras(kMinutos, TRUE, COMPRESION_DIAS, 1, s);
  Igual(s, {B(20240102, 0, 10, 12, 8, 9.5, 650, 4), B(20240103, 0, 20, 21, 19, 20, 10, 5)});
  CompactarBarras(kDias, FALSE, COMPRESION_DIAS, 2, s);
  Igual(s, {B(20240301, 0, 1, 6, 1, 5, 30), B(20240305, 0, 5, 9, 2, 3, 70), B(20240401, 0, 3, 4, 2, 4, 50)});
  CompactarBarras(kDias, FALSE, COMPRESION_MINUTOS, 5, s);  // daily bars cannot be split
  Igual(s, kDias);
}

TEST(CompactarBarras, CalendarWeeksAndMonths) {
  std::vector<tagBARRA> s;
  CompactarBarras(kDias, FALSE, COMPRESION_SEMANAS, 1, s);
  Igual(s, {B(20240301, 0, 1, 6, 1, 5, 30), B(20240305, 0, 5, 9, 2, 3, 70), B(20240401, 0, 3, 4, 2, 4, 50)});
  CompactarBarras(kDias, FALSE, COMPRESION_MESES, 1, s);
  Igual(s, {B(20240229, 0, 1, 5, 1, 4, 10), B(20240305, 0, 4, 9, 2, 3, 90), B(20240401, 0, 3, 4, 2, 4, 50)});
  CompactarBarras(kDias, FALSE, COMPRESION_MESES, 3, s);  // quarters
  Igual(s, {B(20240305, 0, 1, 9, 1, 3, 100), B(20240401, 0, 3, 4, 2, 4, 50)});
  CompactarBarras(kMinutos, TRUE, COMPRESION_SEMANAS, 1, s);
  Igual(s, {B(20240103, 0, 10, 21, 8, 20, 660, 5)});
}

// Breadth bars gather by summing their four counts; a count without value in any bar of the period
// leaves the period without it.
TEST(CompactarBarras, BreadthCountsAreSummed) {
  const double X = YRB_SIN_VALOR;
  const std::vector<tagBARRA> amplitud = {
      B(20240229, 0, 0, 100, 50, 0, 1000, 500), B(20240301, 0, 0, 80, 70, 0, 900, 800),
      B(20240304, 0, 0, 60, X, 0, 700, 600),    B(20240305, 0, 0, 40, 20, 0, 300, 200),
  };
  std::vector<tagBARRA> s;
  CompactarBarras(amplitud, FALSE, COMPRESION_SEMANAS, 1, s, BARRAS_AMPLITUD);
  Igual(s, {B(20240301, 0, 0, 180, 120, 0, 1900, 1300), B(20240305, 0, 0, 100, X, 0, 1000, 800)});
  // The same bars as prices: highest high, lowest low, last open interest.
  CompactarBarras(amplitud, FALSE, COMPRESION_SEMANAS, 1, s);
  EXPECT_EQ(s[0].Maximo, 100.0);
  EXPECT_EQ(s[0].InteresAbierto, 800.0);
}

TEST(CompactarBarras, TicksAndEmptySeriesAreLeftAlone) {
  std::vector<tagBARRA> s;
  CompactarBarras(kMinutos, TRUE, COMPRESION_TICKS, 5, s);
  Igual(s, kMinutos);
  CompactarBarras({}, TRUE, COMPRESION_DIAS, 1, s);
  EXPECT_TRUE(s.empty());
}

// A live series follows the periods bar by bar: for every prefix of the bars, the next bar falls
// in the last compressed bar's period exactly when compressing one bar more keeps the count, a bar
// that opens a period is stamped as compression stamps it, and the bars and dates of the last
// period are those compression gathered.
TEST(CPeriodos, FollowsCompressionBarByBar) {
  struct Caso {
    const std::vector<tagBARRA>* barras;
    BOOL bIntradia;
    TIPO_COMPRESION tipo;
    int n;
  };
  const Caso casos[] = {
      {&kMinutos, TRUE, COMPRESION_MINUTOS, 1},  {&kMinutos, TRUE, COMPRESION_MINUTOS, 5},
      {&kMinutos, TRUE, COMPRESION_MINUTOS, 60}, {&kMinutos, TRUE, COMPRESION_DIAS, 1},
      {&kMinutos, TRUE, COMPRESION_DIAS, 2},     {&kMinutos, TRUE, COMPRESION_SEMANAS, 1},
      {&kMinutos, TRUE, COMPRESION_TICKS, 1},    {&kDias, FALSE, COMPRESION_DIAS, 1},
      {&kDias, FALSE, COMPRESION_DIAS, 2},       {&kDias, FALSE, COMPRESION_DIAS, 3},
      {&kDias, FALSE, COMPRESION_SEMANAS, 1},    {&kDias, FALSE, COMPRESION_SEMANAS, 2},
      {&kDias, FALSE, COMPRESION_MESES, 1},      {&kDias, FALSE, COMPRESION_MESES, 3},
      {&kDias, FALSE, COMPRESION_MINUTOS, 5},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << "tipo " << c.tipo << ", n " << c.n << (c.bIntradia ? ", intradía" : ""));
    const CPeriodos periodos(c.bIntradia, c.tipo, c.n);
    std::vector<tagBARRA> previas, antes, despues;
    for (const tagBARRA& b : *c.barras) {
      SCOPED_TRACE(testing::Message() << b.Fecha << " " << b.Hora);
      CompactarBarras(previas, c.bIntradia, c.tipo, c.n, antes);
      previas.push_back(b);
      CompactarBarras(previas, c.bIntradia, c.tipo, c.n, despues);
      if (!antes.empty()) {
        const POSICION_PERIODO p =
            periodos.Posicion(antes.back(), periodos.FechasUltima({previas.begin(), previas.end() - 1}), b.Fecha, b.Hora);
        EXPECT_EQ(p, despues.size() == antes.size() ? PERIODO_MISMO : PERIODO_SIGUIENTE);
        // Nothing before the last bar's period belongs to it.
        EXPECT_EQ(periodos.Posicion(antes.back(), 1, antes.front().Fecha - 1, 0), PERIODO_ANTERIOR);
      }
      if (despues.size() > antes.size()) {
        tagBARRA sello;
        periodos.Sellar(sello, b.Fecha, b.Hora);
        EXPECT_EQ(sello.Fecha, despues.back().Fecha);
        EXPECT_EQ(sello.Hora, despues.back().Hora);
      }
      // The last period's bars gather into the last compressed bar.
      const std::size_t k = periodos.BarrasUltima(previas);
      ASSERT_GE(k, 1u);
      std::vector<tagBARRA> ultimas(previas.end() - static_cast<std::ptrdiff_t>(k), previas.end()), una;
      CompactarBarras(ultimas, c.bIntradia, c.tipo, c.n, una);
      ASSERT_EQ(una.size(), 1u);
      EXPECT_EQ(una[0].Fecha, despues.back().Fecha);
      EXPECT_EQ(una[0].Hora, despues.back().Hora);
      tagBARRA suma = ultimas.front();
      for (std::size_t i = 1; i < ultimas.size(); ++i) AcumularBarra(suma, ultimas[i]);
      EXPECT_EQ(suma.Apertura, despues.back().Apertura);
      EXPECT_EQ(suma.Maximo, despues.back().Maximo);
      EXPECT_EQ(suma.Minimo, despues.back().Minimo);
      EXPECT_EQ(suma.Volumen, despues.back().Volumen);
    }
  }
}

// Groups of n dates count from the first bar: the last holds what is left over.
TEST(CPeriodos, DatesOfTheLastGroupOfDays) {
  EXPECT_EQ(CPeriodos(FALSE, COMPRESION_DIAS, 3).FechasUltima(kDias), 2);
  EXPECT_EQ(CPeriodos(FALSE, COMPRESION_DIAS, 5).FechasUltima(kDias), 5);
  EXPECT_EQ(CPeriodos(TRUE, COMPRESION_DIAS, 2).FechasUltima(kMinutos), 2);
  EXPECT_EQ(CPeriodos(TRUE, COMPRESION_DIAS, 2).BarrasUltima(kMinutos), 5u);
  EXPECT_EQ(CPeriodos(FALSE, COMPRESION_SEMANAS, 1).FechasUltima(kDias), 1);
  EXPECT_EQ(CPeriodos(FALSE, COMPRESION_DIAS, 2).FechasUltima({}), 0);
  EXPECT_EQ(CPeriodos(FALSE, COMPRESION_DIAS, 2).BarrasUltima({}), 0u);
}

}  // namespace
