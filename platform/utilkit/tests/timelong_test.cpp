// Dates and times of bars as numbers and texts.
#include "utilkit/timelong.h"

#include <gtest/gtest.h>

namespace {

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
  EXPECT_DOUBLE_EQ(static_cast<DATE>(CTimeLong::GetOleTime(0)), 0.0);
  for (long fecha : {0L, -3L, 20241301L, 20240132L}) EXPECT_NE(CTimeLong::GetOleDate(fecha).GetStatus(), COleDateTime::valid) << fecha;
  for (long hora : {-1L, 2400L, 1260L}) EXPECT_NE(CTimeLong::GetOleTime(hora).GetStatus(), COleDateTime::valid) << hora;
}

}  // namespace
