/*
 * Pins down the conversions between typed texts and numbers, and the Spanish number format with
 * dots for thousands and a comma for decimals. Each test walks a table of cases that mixes good
 * input with malformed input and limits. The readers answer 0 for a text they cannot take, while
 * the formatter for texts hands such a text back unchanged.
 */
#include "utilkit/timetext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The result is seconds since midnight: 17:35:20 is 61200 + 2100 + 20 = 63320. Minute 60 is
// accepted, so 12:60 equals 13:00, or 46800. A malformed text gives 0, the same as 00:00, so
// callers cannot tell the two apart by the result.
TEST(TimeTextTest, HcToHn) {
  struct Case {
    const char* text;
    long seconds;
  } cases[] = {
      {"00:00", 0},         {"09:30", 34200},    {"9:30", 34200},     {"23:59", 86340},
      {"24:00", 86400},     {"17:35:20", 63320}, {"  08:05  ", 29100}, {"12:60", 46800},
      {"", 0},              {"  ", 0},           {"abc", 0},          {"12", 0},
      {"12:", 0},           {":30", 0},          {"123:00", 0},       {"12:345", 0},
      {"12:30x", 0},        {"12:30:", 0},       {"-1:30", 0},        {"12.30", 0},
      {"__:__", 0},         {"1:2", 3720},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(HcToHn(c.text), c.seconds);
  }
}

// Two-digit years up to 29 belong to 2000 and from 30 on to 1900, so 15/06/29 is 2029 and 15/06/30
// is 1930. Day and month need two digits each, and the day must exist: 1900 was no leap year, 2000
// was.
TEST(TimeTextTest, FcToFn) {
  struct Case {
    const char* text;
    long fecha;
  } cases[] = {
      {"05/01/2024", 20240105}, {"31/12/2025", 20251231}, {"01/01/26", 20260101},
      {"31/12/99", 19991231},   {"15/06/29", 20290615},   {"15/06/30", 19300615},
      {" 29/02/2024 ", 20240229}, {"29/02/2000", 20000229}, {"29/02/1900", 0},
      {"29/02/2025", 0},        {"31/04/2025", 0},        {"00/01/2025", 0},
      {"01/13/2025", 0},        {"01/00/2025", 0},        {"", 0},
      {"  ", 0},                {"31/12", 0},             {"1/1/2025", 0},
      {"01-01-2025", 0},        {"01/01/202", 0},         {"01/01/20255", 0},
      {"ab/cd/efgh", 0},        {"01/01/2O25", 0},        {"01/01/2025x", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FcToFn(c.text), c.fecha);
  }
}

// Seconds are cut, not rounded, so 34259 still shows 09:30. Hours do not wrap at 24: 360000 / 3600
// gives 100:00. Negative input shows as 00:00.
TEST(TimeTextTest, HnToHc) {
  struct Case {
    long seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},     {34200, "09:30"}, {34259, "09:30"}, {86399, "23:59"},
      {86400, "24:00"}, {59, "00:00"},    {-1, "00:00"},    {360000, "100:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(HnToHc(c.seconds), c.text);
  }
  // Every minute of the day goes there and back.
  for (long minute = 0; minute < 24 * 60; ++minute) ASSERT_EQ(HcToHn(HnToHc(minute * 60)), minute * 60);
}

// A value that rounds to zero loses its minus sign, as -0.001 does with two decimals. A negative
// number of decimals acts as 0, and infinities and nan get neither grouping nor decimals.
TEST(TimeTextTest, PonPuntos) {
  struct Case {
    double value;
    int decimals;
    const char* text;
  } cases[] = {
      {0.0, 2, "0,00"},
      {0.0, 0, "0"},
      {999.0, 0, "999"},
      {1000.0, 0, "1.000"},
      {1234567.891, 2, "1.234.567,89"},
      {-1234567.891, 2, "-1.234.567,89"},
      {-0.001, 2, "0,00"},
      {-0.0, 0, "0"},
      {123456.5, 1, "123.456,5"},
      {12.5, -1, "12"},
      {100000.0, 3, "100.000,000"},
      {1e15, 0, "1.000.000.000.000.000"},
      {std::numeric_limits<double>::infinity(), 2, "inf"},
      {-std::numeric_limits<double>::infinity(), 2, "-inf"},
      {std::nan(""), 2, "nan"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PonPuntos(c.value, c.decimals), c.text);
  }
}

// Decimals beyond the minimum appear when the value needs them: 30.8 is padded to 30,80, while
// 3393.125 shows three. Ten decimals hide the binary error of 0.1 + 0.2. When the minimum is above
// the maximum, the maximum wins, so 7 with 4 and 2 shows 7,00.
TEST(TimeTextTest, PonPuntosWithAsFewDecimalsAsTheValueNeeds) {
  struct Case {
    double value;
    int minDecimals, maxDecimals;
    const char* text;
  } cases[] = {
      {30.84, 2, 4, "30,84"},         {30.8, 2, 4, "30,80"},          {1.23456, 2, 4, "1,2346"},
      {3393.125, 2, 4, "3.393,125"},  {100.0, 0, 10, "100"},          {12.5, 0, 10, "12,5"},
      {0.1 + 0.2, 0, 10, "0,3"},      {-0.00001, 2, 4, "0,00"},       {-5.6251, 0, 2, "-5,63"},
      {1234567.0, 0, 3, "1.234.567"}, {7.0, 4, 2, "7,00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PonPuntos(c.value, c.minDecimals, c.maxDecimals), c.text);
  }
}

// The digits are carried over as text, so the trailing zeros of 1234567.8900 stay and a 20-digit
// number loses nothing, as it would through a double. A plus sign is kept except on a zero, where
// either sign goes.
TEST(TimeTextTest, PonPuntosTextoKeepsTheTextsOwnDigits) {
  struct Case {
    const char* text;
    const char* shown;
  } cases[] = {
      // Numbers as a feed or a price file writes them.
      {"31.245", "31,245"},
      {"0.662", "0,662"},
      {"2.16", "2,16"},
      {"-2.16", "-2,16"},
      {"57626842", "57.626.842"},
      {"282317", "282.317"},
      {"769", "769"},
      {"1991.09", "1.991,09"},
      {"1000", "1.000"},
      {"-1234567.8900", "-1.234.567,8900"},
      {"0", "0"},
      {"-0.00", "0,00"},
      {"-0", "0"},
      {"12345678901234567890.123456789", "12.345.678.901.234.567.890,123456789"},
      {"+0.10", "+0,10"},  // a change with its sign
      {"+1234.5", "+1.234,5"},
      {"+12", "+12"},
      {"+0.00", "0,00"},
      // Anything else stays as it is.
      {"", ""},
      {"22:21:23", "22:21:23"},
      {"17/12/2026", "17/12/2026"},
      {"Banco Santander", "Banco Santander"},
      {"SAN", "SAN"},
      {"-", "-"},
      {"12.", "12."},
      {".5", ".5"},
      {"1.2.3", "1.2.3"},
      {" 12.5", " 12.5"},
      {"12.5 ", "12.5 "},
      {"1e5", "1e5"},
      {"+", "+"},
      {"--1", "--1"},
      {"12,5", "12,5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PonPuntosTexto(c.text), c.shown);
  }
}

TEST(TimeTextTest, SpacesAndTrim) {
  EXPECT_EQ(Space(3), "   ");
  EXPECT_EQ(Space(0), "");
  // A negative count gives an empty text.
  EXPECT_EQ(Space(-4), "");
  EXPECT_EQ(Space0(2), "  ");
  // Tabs and line ends are trimmed along with the spaces.
  EXPECT_EQ(AllTrim(" \t código \r\n"), "código");
}

}  // namespace
