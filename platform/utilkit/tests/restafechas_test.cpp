#include "utilkit/restafechas.h"

#include <gtest/gtest.h>

TEST(FRestar, DaysAcrossMonthsYearsAndLeapDays) {
  struct Caso {
    long a, b, dias;
  } casos[] = {
      {20240301, 20240228, 2},   // 2024 is a leap year
      {20230301, 20230228, 1},
      {20000301, 20000228, 2},   // 2000 is one too
      {21000301, 21000228, 1},   // 2100 is not
      {20240101, 20231231, 1},
      {20231231, 20240101, -1},  // the earlier first: negative
      {20240115, 20240115, 0},
      {19700101, 19691231, 1},
      {20250101, 20240101, 366},
  };
  for (const Caso& c : casos) EXPECT_EQ(FRestar(c.a, c.b), c.dias) << c.a << " - " << c.b;
}

TEST(FRestar, OutOfRangeMonthsCarryInsteadOfFailing) {
  EXPECT_EQ(FRestar(20241301, 20250101), 0);  // month 13 is January of the next year
  EXPECT_EQ(FRestar(20240001, 20231201), 0);  // month 0 is December of the year before
  EXPECT_EQ(FRestar(0, 0), 0);
}

TEST(HFRestar, MinutesFromTheFirstPairToTheSecond) {
  EXPECT_DOUBLE_EQ(HFRestar(20240101, 930, 20240101, 1000), 30.0);
  EXPECT_DOUBLE_EQ(HFRestar(20240101, 930, 20240102, 1000), 1470.0);
  EXPECT_DOUBLE_EQ(HFRestar(20240102, 1000, 20240101, 930), -1470.0);
  EXPECT_DOUBLE_EQ(HFRestar(20240228, 0, 20240301, 0), 2 * 1440.0);  // across the leap day
  EXPECT_DOUBLE_EQ(HFRestar(20240101, 0, 20240101, 0), 0.0);
}
