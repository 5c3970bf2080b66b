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

}  // namespace
