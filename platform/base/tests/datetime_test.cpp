/*
 * Checks the two date classes, their spans and the conversions to and from SYSTEMTIME, VARIANT and
 * time_t. COleDateTime values are days from 1899-12-30 with the time of day as the fraction, which
 * makes values before day zero unusual; several tests concentrate there. CTime values are UTC
 * seconds shown in local time, so those tests fix the zone first, either through TZ or through an
 * injected provider. A bad COleDateTime is reported by its status, while CTime throws.
 */
#include "base/datetime.h"

#include "base/timezone.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

// Days from 1899-12-30 counted one day at a time, to check the calendar arithmetic independently.
long CountDays(int year, int month, int day) {
  // Century years are leap only when divisible by 400, so 1900 has 365 days and 2000 has 366.
  auto leap = [](int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; };
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long days = 2;  // 1899-12-30 -> 1900-01-01
  // The count starts at 1900, so earlier years would give a wrong result. For 1900-03-01 it is 2 +
  // 31 + 28 + 0 = 61.
  for (int y = 1900; y < year; ++y)
    days += leap(y) ? 366 : 365;
  for (int m = 1; m < month; ++m)
    days += lengths[m - 1] + (m == 2 && leap(year));
  return days + day - 1;
}

// Sets TZ for the lifetime of the object.
struct ZoneGuard {
  std::string old;
  bool had;
  explicit ZoneGuard(const char* tz) {
    const char* o = std::getenv("TZ");
    had = o != nullptr;
    // Copied into a string because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    if (had) old = o;
    setenv("TZ", tz, 1);
    // Makes the C library reread TZ; local conversions could otherwise keep using the previous
    // zone.
    tzset();
  }
  ~ZoneGuard() {
    // A variable that was absent is removed again, since an empty TZ is not the same as none.
    if (had)
      setenv("TZ", old.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
};

}  // namespace

TEST(OleDate, KnownDates) {
  struct Case {
    int y, m, d, h, mi, s;
    DATE expected;
  };
  const Case cases[] = {
      {1899, 12, 30, 0, 0, 0, 0.0},    {1899, 12, 31, 0, 0, 0, 1.0},      {1900, 1, 1, 0, 0, 0, 2.0},
      {2000, 1, 1, 0, 0, 0, 36526.0},  {2026, 12, 14, 12, 0, 0, 46370.5}, {1970, 1, 1, 6, 0, 0, 25569.25},
      {1899, 12, 29, 6, 0, 0, -1.25},  // before day 0 the fraction is still the time of day
      {1899, 12, 29, 18, 0, 0, -1.75}, {100, 1, 1, 0, 0, 0, -657434.0},   {9999, 12, 31, 0, 0, 0, 2958465.0},
  };
  for (const Case& c : cases) {
    // The whole part names the day and the fraction adds time going forward, even when the value
    // is negative: 06:00 on 1899-12-29 is day -1 with 0.25, written -1.25.
    COleDateTime dt(c.y, c.m, c.d, c.h, c.mi, c.s);
    ASSERT_EQ(dt.GetStatus(), COleDateTime::valid) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_DOUBLE_EQ(dt.m_dt, c.expected) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(dt.GetYear(), c.y);
    EXPECT_EQ(dt.GetMonth(), c.m);
    EXPECT_EQ(dt.GetDay(), c.d);
    EXPECT_EQ(dt.GetHour(), c.h);
    EXPECT_EQ(dt.GetMinute(), c.mi);
    EXPECT_EQ(dt.GetSecond(), c.s);
  }
  // Independent check of the day counts over a spread of dates.
  for (int y : {1900, 1904, 1999, 2000, 2024, 2026, 2100})
    for (int m : {1, 2, 3, 12}) {
      COleDateTime dt(y, m, 28, 0, 0, 0);
      // Whole days are exact in a double, so plain equality is used here. The 28th exists in every
      // month, which keeps all combinations valid.
      EXPECT_EQ(dt.m_dt, double(CountDays(y, m, 28))) << y << "-" << m;
    }
}

TEST(OleDate, DayOfWeekAndYear) {
  struct Case {
    int y, m, d, dow, doy;
  };
  const Case cases[] = {
      {1899, 12, 30, 7, 364},                                               // a Saturday
      {1899, 12, 29, 6, 363}, {2000, 1, 1, 7, 1},  {2026, 12, 14, 2, 348},  // a Monday
      {2024, 12, 31, 3, 366}, {1800, 3, 1, 7, 60},
  };
  for (const Case& c : cases) {
    const COleDateTime dt(c.y, c.m, c.d, 0, 0, 0);
    // Days run from 1 for Sunday to 7 for Saturday, and the day of the year starts at 1.
    EXPECT_EQ(dt.GetDayOfWeek(), c.dow) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(dt.GetDayOfYear(), c.doy) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(OleDate, FieldsRoundToTheNearestSecond) {
  // 0.99999999 of a day is 86399.999 seconds, which rounds to 86400 and so carries into the next
  // day.
  COleDateTime dt(0.99999999);  // 23:59:59.999 rounds to the next midnight
  EXPECT_EQ(dt.GetDay(), 31);
  EXPECT_EQ(dt.GetHour(), 0);
  dt = 36526.0 + 1.4 / 86400;  // 00:00:01.4
  EXPECT_EQ(dt.GetSecond(), 1);
  dt = 36526.0 + 1.6 / 86400;
  EXPECT_EQ(dt.GetSecond(), 2);
  dt = -1.99999999;  // 1899-12-29 23:59:59.999 -> 1899-12-30 00:00:00
  EXPECT_EQ(dt.GetDay(), 30);
  EXPECT_EQ(dt.GetHour(), 0);
  SYSTEMTIME st{};
  // The extra 0.4 seconds is rounded away, which is why converting the fields back gives exactly
  // 46370.5.
  ASSERT_TRUE(VariantTimeToSystemTime(46370.5 + 0.4 / 86400, &st));
  EXPECT_EQ(st.wYear, 2026);
  EXPECT_EQ(st.wMonth, 12);
  EXPECT_EQ(st.wDay, 14);
  EXPECT_EQ(st.wDayOfWeek, 1);  // Monday, counting from Sunday = 0
  EXPECT_EQ(st.wHour, 12);
  EXPECT_EQ(st.wSecond, 0);
  DATE back;
  ASSERT_TRUE(SystemTimeToVariantTime(&st, &back));
  EXPECT_DOUBLE_EQ(back, 46370.5);
}

TEST(OleDate, RangeAndInvalidFields) {
  EXPECT_EQ(COleDateTime(99, 12, 31, 0, 0, 0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(10000, 1, 1, 0, 0, 0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(2023, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(2024, 2, 29, 0, 0, 0).GetStatus(), COleDateTime::valid);
  EXPECT_EQ(COleDateTime(2024, 1, 1, 24, 0, 0).GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(COleDateTime(2958466.0).GetStatus(), COleDateTime::invalid);
  // The last valid day is 2958465, and its time of day still counts as in range. 0.99999 of a day
  // is about 86399.1 seconds, so it does not round into the year 10000.
  EXPECT_EQ(COleDateTime(2958465.99999).GetStatus(), COleDateTime::valid);  // 23:59:59
  EXPECT_EQ(COleDateTime(-657435.0).GetStatus(), COleDateTime::invalid);
  const COleDateTime bad(1e300);
  EXPECT_EQ(bad.GetYear(), -1);
  EXPECT_EQ(bad.GetDayOfWeek(), -1);

  COleDateTime dt;
  // A nonzero return means failure. SetTime then succeeds on the same object and gives day zero
  // plus the time, so the earlier failure does not stick.
  EXPECT_EQ(dt.SetDate(2026, 13, 1), 1);
  EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid);
  EXPECT_EQ(dt.SetTime(12, 30, 15), 0);
  EXPECT_DOUBLE_EQ(dt.m_dt, (12 * 3600 + 30 * 60 + 15) / 86400.0);
  // The third field is the day of the week, so this is 30 February and the conversion must refuse
  // it.
  SYSTEMTIME st{2026, 2, 0, 30, 0, 0, 0, 0};
  DATE out;
  EXPECT_FALSE(SystemTimeToVariantTime(&st, &out));
}

TEST(OleDate, ArithmeticWorksInRealTimeAcrossDayZero) {
  const COleDateTime before(1899, 12, 29, 18, 0, 0);  // -1.75
  // On a continuous scale -1.75 is -1 + 0.75 = -0.25, and half a day more is 0.25. Adding 0.5 to
  // the raw value would give -1.25, which is 06:00 on the 29th, an earlier time.
  const COleDateTime after = before + COleDateTimeSpan(0, 12, 0, 0);
  EXPECT_EQ(after.GetYear(), 1899);
  EXPECT_EQ(after.GetDay(), 30);
  EXPECT_EQ(after.GetHour(), 6);
  EXPECT_DOUBLE_EQ(after.m_dt, 0.25);
  // Comparison uses the same continuous scale: -0.75 is before -0.25, although the raw numbers are
  // in the opposite order.
  EXPECT_LT(COleDateTime(-1.25), COleDateTime(-1.75));  // 06:00 before 18:00 of the same day
  EXPECT_GT(COleDateTime(0.5), COleDateTime(-1.75));
  const COleDateTimeSpan diff = after - before;
  EXPECT_DOUBLE_EQ(diff.m_span, 0.5);
  const COleDateTime back = after - COleDateTimeSpan(1, 0, 0, 0);
  EXPECT_DOUBLE_EQ(back.m_dt, -1.25);

  COleDateTime d(2026, 12, 14, 12, 0, 0);
  // 14 December at noon plus 18.5 days crosses both the month and the year end and lands on
  // midnight of 2 January.
  d += COleDateTimeSpan(18, 12, 0, 0);
  EXPECT_EQ(d.GetYear(), 2027);
  EXPECT_EQ(d.GetMonth(), 1);
  EXPECT_EQ(d.GetDay(), 2);
  EXPECT_EQ(d.GetHour(), 0);
  EXPECT_TRUE(COleDateTime(2026, 1, 1, 0, 0, 0) == COleDateTime(46023.0));
}

TEST(OleDateSpan, ComponentsAndTotals) {
  const COleDateTimeSpan span(2, 3, 4, 5);
  EXPECT_EQ(span.GetDays(), 2);
  EXPECT_EQ(span.GetHours(), 3);
  EXPECT_EQ(span.GetMinutes(), 4);
  EXPECT_EQ(span.GetSeconds(), 5);
  EXPECT_DOUBLE_EQ(span.GetTotalHours(), 51.0 + 4.0 / 60 + 5.0 / 3600);
  EXPECT_EQ(span.Format("%D días %H:%M:%S"), "2 días 03:04:05");
  const COleDateTimeSpan negative(-1.5);
  EXPECT_EQ(negative.GetDays(), -1);
  // The sign applies to every part: -1.5 days is -1 day and -12 hours.
  EXPECT_EQ(negative.GetHours(), -12);
  EXPECT_EQ(COleDateTimeSpan(1.0 / 86400 * 0.6).GetSeconds(), 1);
}

TEST(OleDate, FormatCodes) {
  const COleDateTime dt(2026, 3, 5, 14, 7, 9);  // a Thursday
  struct Case {
    const char* format;
    const char* expected;
  };
  // "%#" drops leading zeros, and an unknown code such as "%q" is copied as written. "%c" and "%x"
  // put the month first, whereas Format() without arguments puts the day first.
  const Case cases[] = {
      {"%d/%m/%Y %H:%M:%S", "05/03/2026 14:07:09"},
      {"%#d/%#m/%y", "5/3/26"},
      {"%Y%m%d", "20260305"},
      {"%a %A %b %B", "Thu Thursday Mar March"},
      {"%I %p %j %w", "02 PM 064 4"},
      {"%c", "03/05/26 14:07:09"},
      {"%x %X", "03/05/26 14:07:09"},
      {"100%% %q", "100% %q"},
      {"%U %W", "09 09"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(dt.Format(c.format), c.expected) << c.format;
  EXPECT_EQ(COleDateTime(120, 1, 2, 0, 0, 0).Format("%Y-%m-%d"), "120-01-02");
  EXPECT_EQ(dt.Format(), "05/03/2026 14:07:09");
  COleDateTime bad(1e9);
  EXPECT_EQ(bad.Format("%Y"), "Invalid DateTime");
  // A null date formats as empty text, while an invalid one gives a visible message.
  bad.SetStatus(COleDateTime::null);
  EXPECT_EQ(bad.Format(), "");
}

TEST(OleDate, ParseDateTime) {
  struct Case {
    const char* text;
    DWORD flags;
    bool ok;
    DATE expected;
  };
  // The day comes first with slashes, dashes or dots; the year comes first only with dashes.
  // Two-digit years split between centuries: 00 is 2000 and 99 is 1999. A time needs minutes, and
  // trailing text makes the whole input fail.
  const Case cases[] = {
      {"14/12/2026", 0, true, 46370.0},
      {"14/12/2026 12:00", 0, true, 46370.5},
      {" 14/12/2026 18:00:00 ", 0, true, 46370.75},
      {"1/1/2000", 0, true, 36526.0},
      {"01-01-2000", 0, true, 36526.0},
      {"1.1.00", 0, true, 36526.0},
      {"1/1/99", 0, true, 36161.0},
      {"2000-01-01", 0, true, 36526.0},
      {"2026-12-14T12:00", 0, true, 46370.5},
      {"2026-12-14 6:00 PM", 0, true, 46370.75},
      {"12:00", 0, true, 0.5},
      {"14/12/2026 12:00", VAR_DATEVALUEONLY, true, 46370.0},
      {"14/12/2026 12:00", VAR_TIMEVALUEONLY, true, 0.5},
      {"31/02/2026", 0, false, 0},
      {"14/12/2026 25:00", 0, false, 0},
      {"14/12/2026 12", 0, false, 0},
      {"2026/12/14", 0, false, 0},
      {"14/12/20261", 0, false, 0},
      {"hoy", 0, false, 0},
      {"", 0, false, 0},
      {"14/12/2026 12:00 x", 0, false, 0},
  };
  for (const Case& c : cases) {
    COleDateTime dt;
    EXPECT_EQ(dt.ParseDateTime(c.text, c.flags), c.ok) << c.text;
    if (c.ok) {
      EXPECT_DOUBLE_EQ(dt.m_dt, c.expected) << c.text;
    } else {
      EXPECT_EQ(dt.GetStatus(), COleDateTime::invalid) << c.text;
    }
  }
}

TEST(OleDate, FromVariantAndTimeT) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BSTR;
  v.bstrVal = orv::BstrFromUtf8("2000-01-01");
  EXPECT_DOUBLE_EQ(COleDateTime(v).m_dt, 36526.0);
  // Frees the string before the type is changed; once vt says something else, VariantClear would
  // no longer know there is a string to release.
  VariantClear(&v);
  v.vt = VT_NULL;
  EXPECT_EQ(COleDateTime(v).GetStatus(), COleDateTime::null);
  v.vt = VT_R8;
  v.dblVal = 1e7;
  EXPECT_EQ(COleDateTime(v).GetStatus(), COleDateTime::invalid);

  // With UTC the conversion to local time adds no offset, so the result is 25569, the day number
  // of 1970-01-01, plus 365.
  ZoneGuard utc("UTC");
  EXPECT_DOUBLE_EQ(COleDateTime(std::time_t(86400 * 365)).m_dt, 25569.0 + 365);
  const COleDateTime now = COleDateTime::GetCurrentTime();
  EXPECT_EQ(now.GetStatus(), COleDateTime::valid);
  EXPECT_GE(now.GetYear(), 2024);
}

TEST(CTimeTest, LocalFieldsFormatAndSpans) {
  // POSIX zone strings give the offset with the sign reversed: CET-1 is one hour ahead of UTC.
  // Summer time runs from the last Sunday of March to the last Sunday of October.
  ZoneGuard madrid("CET-1CEST,M3.5.0,M10.5.0/3");
  const CTime t(2026, 7, 1, 12, 30, 0);  // summer time: UTC+2
  EXPECT_EQ(t.GetTime(), std::time_t(1782901800));
  EXPECT_EQ(t.GetHour(), 12);
  EXPECT_EQ(t.GetDayOfWeek(), 4);  // Wednesday
  EXPECT_EQ(t.Format("%d/%m/%Y %H:%M"), "01/07/2026 12:30");
  EXPECT_EQ(t.FormatGmt("%H:%M"), "10:30");
  const CTime later = t + CTimeSpan(1, 2, 3, 4);
  const CTimeSpan span = later - t;
  EXPECT_EQ(span.GetDays(), 1);
  EXPECT_EQ(span.GetHours(), 2);
  EXPECT_EQ(span.GetMinutes(), 3);
  EXPECT_EQ(span.GetSeconds(), 4);
  // 86400 + 7200 + 180 + 4 seconds.
  EXPECT_EQ(span.GetTotalSeconds(), 93784);
  EXPECT_EQ(span.Format("%D %H:%M:%S"), "1 02:03:04");
  EXPECT_LT(t, later);
  SYSTEMTIME st{};
  ASSERT_TRUE(t.GetAsSystemTime(st));
  EXPECT_EQ(st.wMonth, 7);
  // Converting to fields and back must reach the same instant, so both directions have to use the
  // same zone.
  EXPECT_EQ(CTime(st).GetTime(), t.GetTime());
  EXPECT_THROW(CTime(2026, 2, 30, 0, 0, 0), std::invalid_argument);
  EXPECT_GT(CTime::GetCurrentTime().GetTime(), std::time_t(1700000000));
}

TEST(CTimeTest, LocalTimeFollowsTheInjectedZone) {
  orv::ScopedTimeZoneProvider zone(orv::RuleTimeZoneProvider::CentralEuropean());
  const CTime summer(2026, 7, 1, 12, 30, 0);
  EXPECT_EQ(summer.GetTime(), std::time_t(1782901800));  // 10:30 UTC
  EXPECT_EQ(summer.GetHour(), 12);
  const CTime winter(2026, 1, 15, 12, 0, 0);
  EXPECT_EQ(winter.FormatGmt("%H:%M"), "11:00");
  EXPECT_EQ(winter.Format("%H:%M"), "12:00");
  // The last argument forces standard time in July: 12:30 is then read at UTC+1, which is 11:30
  // UTC, one hour later than with summer time.
  EXPECT_EQ(CTime(2026, 7, 1, 12, 30, 0, 0).GetTime(), std::time_t(1782901800 + 3600));  // forced standard time
  // Across the spring change (02:00 -> 03:00 on 29 March 2026).
  EXPECT_EQ(CTime(2026, 3, 29, 1, 59, 59).FormatGmt("%H:%M:%S"), "00:59:59");
  // 01:59:59 and 03:00:00 are one second apart in UTC, because the local hour between them does
  // not exist that day.
  EXPECT_EQ(CTime(2026, 3, 29, 3, 0, 0).FormatGmt("%H:%M:%S"), "01:00:00");
  const COleDateTime fromTime(std::time_t(1782901800));
  EXPECT_EQ(fromTime.GetHour(), 12);
  std::tm local{};
  ASSERT_NE(summer.GetLocalTm(&local), nullptr);
  EXPECT_EQ(local.tm_isdst, 1);

  // The second provider takes effect while the first is still in scope. Its offset is in minutes,
  // so -300 is five hours behind UTC and 12:30 becomes 17:30.
  orv::ScopedTimeZoneProvider fixed(orv::FixedOffsetTimeZoneProvider(-300));
  EXPECT_EQ(CTime(2026, 7, 1, 12, 30, 0).FormatGmt("%H:%M"), "17:30");
}
