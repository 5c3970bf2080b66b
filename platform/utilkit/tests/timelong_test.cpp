// Dates and times of bars as numbers and texts.
#include "utilkit/timelong.h"

#include <gtest/gtest.h>

namespace {

// Separator 0 leaves the separator out, a negative date prints like 0, and 990101 is year 99,
// padded to 0099.
TEST(CTimeLong, FnToFc) {
  const struct {
    long fecha;
    char sep;
    const char* texto;
  } casos[] = {{20240105, '/', "05/01/2024"}, {19991231, '-', "31-12-1999"}, {20240105, 0, "05012024"},
               {0, '/', "00/00/0000"}, {-5, '/', "00/00/0000"}, {990101, '/', "01/01/0099"}};
  for (const auto& c : casos) EXPECT_EQ(CTimeLong::FnToFc(c.fecha, c.sep), c.texto) << c.fecha;
}

TEST(CTimeLong, NumbersOfADateAndBack) {
  const COleDateTime f(2024, 3, 7, 9, 35, 59);
  EXPECT_EQ(CTimeLong::GetDateLong(f), 20240307);
  // 9 * 100 + 35 gives 935: the time is a decimal hhmm number, not a count of minutes.
  EXPECT_EQ(CTimeLong::GetTimeLong(f), 935);  // seconds dropped
  const COleDateTime g = CTimeLong::GetOleDateTime(20240307, 935);
  EXPECT_EQ(g.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(g.GetYear(), 2024);
  EXPECT_EQ(g.GetMonth(), 3);
  EXPECT_EQ(g.GetDay(), 7);
  EXPECT_EQ(g.GetHour(), 9);
  EXPECT_EQ(g.GetMinute(), 35);
  // No date, no time of day: an invalid value, and its numbers are 0.
  for (auto [fecha, hora] : {std::pair{0L, 0L}, {20240307L, 2400L}, {20240307L, 960L}, {20241332L, 0L}}) {
    // The pairs fail for different reasons: no date, hour 24, minute 60, and month 13 with day 32.
    const COleDateTime m = CTimeLong::GetOleDateTime(fecha, hora);
    EXPECT_NE(m.GetStatus(), COleDateTime::valid) << fecha << " " << hora;
    EXPECT_EQ(CTimeLong::GetDateLong(m), 0);
    EXPECT_EQ(CTimeLong::GetTimeLong(m), 0);
  }
}

TEST(CTimeLong, ADateOrATimeAlone) {
  const COleDateTime f = CTimeLong::GetOleDate(20240105);
  ASSERT_EQ(f.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(CTimeLong::GetDateLong(f), 20240105);
  EXPECT_EQ(f.GetHour(), 0);
  EXPECT_EQ(f.GetMinute(), 0);
  const COleDateTime h = CTimeLong::GetOleTime(1730);
  ASSERT_EQ(h.GetStatus(), COleDateTime::valid);
  EXPECT_EQ(CTimeLong::GetTimeLong(h), 1730);
  // The time sits on the zero date: its value is the fraction of the day alone.
  EXPECT_DOUBLE_EQ(static_cast<DATE>(h), (17 * 60 + 30) / 1440.0);
  // Midnight is a valid time although its value is 0, unlike date 0, which is invalid.
  EXPECT_DOUBLE_EQ(static_cast<DATE>(CTimeLong::GetOleTime(0)), 0.0);
  for (long fecha : {0L, -3L, 20241301L, 20240132L}) EXPECT_NE(CTimeLong::GetOleDate(fecha).GetStatus(), COleDateTime::valid) << fecha;
  // 1260 is below 2400 but has minute 60, so a check on the whole number alone would let it
  // through.
  for (long hora : {-1L, 2400L, 1260L}) EXPECT_NE(CTimeLong::GetOleTime(hora).GetStatus(), COleDateTime::valid) << hora;
}

}  // namespace

namespace {

TEST(CTimeLong, LosTiemposQueLeeElCodigoDeUsuario) {
  // The callers pass a bar's time plus one.
  const struct {
    long entrada, hora;
  } horas[] = {{1530 + 1, 1530}, {0 + 1, 0}, {2359 + 1, 2359}, {1, 0}, {0, 0}, {-7, 0}};
  // Inputs 1, 0 and -7 all give 0, so a result of 0 does not tell midnight from a missing time.
  for (const auto& c : horas) EXPECT_EQ(CTimeLong::GetZuluTimeFormat(c.entrada), c.hora) << c.entrada;

  // 10101 is 1 January of year 1, the lowest date accepted; 100000101 falls in year 10000, one
  // past the highest. Dates that do not exist become 0 and are not moved to a neighbouring day.
  const struct {
    long fecha, usuario;
  } fechas[] = {{20240105, 20240105}, {20240229, 20240229}, {20230229, 0}, {20241301, 0},
                {20240100, 0},        {0, 0},               {-20240105, 0}, {100000101, 0}, {10101, 10101}};
  for (const auto& c : fechas) {
    EXPECT_EQ(CTimeLong::GetZuluDateFormat(c.fecha), c.usuario) << c.fecha;
    EXPECT_EQ(CTimeLong::Zulu2Fn(c.fecha), c.usuario) << c.fecha;
  }
}

TEST(CTimeLong, CuentasDeFechas) {
  // From 2024-03-01, going back 366 days lands on the same day of 2023, because 29 February 2024
  // lies between. A start that does not exist, or a result outside years 1 to 9999, gives 0.
  const struct {
    int y, m, d;
    long dias, fecha;
  } suma[] = {{2024, 2, 28, 1, 20240229},  {2023, 2, 28, 1, 20230301},  {2024, 12, 31, 1, 20250101},
              {2024, 1, 1, -1, 20231231},  {2024, 3, 1, -366, 20230301}, {2000, 1, 1, 0, 20000101},
              {2024, 2, 30, 1, 0},         {2024, 13, 1, 1, 0},          {1, 1, 1, -1, 0},
              {9999, 12, 31, 1, 0},        {2024, 1, 1, 2000000000L, 0}, {2024, 1, 1, -2000000000L, 0}};
  for (const auto& c : suma)
    EXPECT_EQ(CTimeLong::CalcDate(c.y, c.m, c.d, c.dias), c.fecha) << c.y << "-" << c.m << "-" << c.d << " + " << c.dias;

  // The first date minus the second, so an earlier first date gives a negative count.
  EXPECT_EQ(CTimeLong::DateSubtract(2024, 3, 1, 2024, 2, 28), 2);
  EXPECT_EQ(CTimeLong::DateSubtract(2024, 2, 28, 2024, 3, 1), -2);
  EXPECT_EQ(CTimeLong::DateSubtract(2025, 1, 1, 2024, 1, 1), 366);
  EXPECT_EQ(CTimeLong::DateSubtract(2024, 1, 5, 2024, 1, 5), 0);

  // Monday is 0 and Sunday 6. The date in 1600 lies before 1970 and so checks the remainder of a
  // negative day count; -1 marks a date that does not exist.
  const struct {
    long fecha;
    int dia;
  } semana[] = {{20240101, 0}, {20240105, 4}, {20240106, 5}, {20240107, 6}, {19700101, 3},
                {16000301, 2}, {20240229, 3}, {20230229, -1}, {0, -1}};
  for (const auto& c : semana) EXPECT_EQ(CTimeLong::GetDiaSemana(c.fecha), c.dia) << c.fecha;
  const int hoy = CTimeLong::GetDiaSemanaHoy();
  // The day changes with the clock, so just the range can be checked.
  EXPECT_GE(hoy, 0);
  EXPECT_LE(hoy, 6);
}

TEST(CTimeLong, CuentasDeHoras) {
  EXPECT_EQ(CTimeLong::TimeToMinutes(15, 30), 930);
  EXPECT_EQ(CTimeLong::TimeToMinutes(0, 0), 0);
  // Minutes wrap around the day in both directions: 1500 is 60 past midnight, hence 100, and -10
  // is ten to midnight, hence 2350.
  const struct {
    long minutos, hora;
  } horas[] = {{930, 1530}, {0, 0}, {59, 59}, {60, 100}, {1439, 2359}, {1440, 0}, {1500, 100}, {-10, 2350}};
  for (const auto& c : horas) EXPECT_EQ(CTimeLong::MinutesToTime(c.minutos), c.hora) << c.minutos;

  // Three whole days and one minute after 9:00 is 901, since full days drop out.
  const struct {
    int h, m;
    long minutos, hora;
  } sumas[] = {{15, 30, 45, 1615}, {23, 50, 20, 10}, {0, 10, -20, 2350}, {9, 0, 0, 900}, {9, 0, 1440 * 3 + 1, 901}};
  for (const auto& c : sumas) EXPECT_EQ(CTimeLong::CalcTime(c.h, c.m, c.minutos), c.hora) << c.h << ":" << c.m;

  // Session times of symbol records are seconds since midnight.
  const struct {
    // Seconds are cut, so 34259 (9:30:59) is still 930. The end of the day stays 2400 and does not
    // wrap to 0, and later values stop there.
    long segundos, hora;
  } sesiones[] = {{34200, 930}, {34259, 930}, {63000, 1730}, {0, 0}, {86399, 2359}, {86400, 2400}, {90000, 2400}, {-1, 0}};
  for (const auto& c : sesiones) EXPECT_EQ(CTimeLong::SegundosAHora(c.segundos), c.hora) << c.segundos;
}

}  // namespace
