// Dates and times: the Automation DATE with COleDateTime/COleDateTimeSpan, the time_t based
// CTime/CTimeSpan, SYSTEMTIME and the conversions between them.
//
// A DATE counts days from 1899-12-30 00:00; its fraction is the time of day. Before that day the
// integer part is the (negative) day and the fraction is still the positive time of day, so -1.25
// is 1899-12-29 06:00. Arithmetic and comparisons therefore work on the "linear" value (-0.75 for
// that example). Breaking a DATE into fields rounds to the nearest second. Valid dates run from
// 0100-01-01 to 9999-12-31 23:59:59 on the proleptic Gregorian calendar.
//
// Texts are locale-independent: the default text form is "dd/mm/yyyy hh:mm:ss" (the date alone at
// midnight, the time alone on day 0), and Format's names of days and months are the C locale's.
#pragma once

#include "base/cstring.h"
#include "base/types.h"
#include "base/variant.h"

#include <ctime>
#include <string>
#include <string_view>

struct SYSTEMTIME {
  WORD wYear;
  WORD wMonth;
  WORD wDayOfWeek;  // 0 = Sunday
  WORD wDay;
  WORD wHour;
  WORD wMinute;
  WORD wSecond;
  WORD wMilliseconds;
};
static_assert(sizeof(SYSTEMTIME) == 16);
using LPSYSTEMTIME = SYSTEMTIME*;

void GetLocalTime(LPSYSTEMTIME lpSystemTime);
void GetSystemTime(LPSYSTEMTIME lpSystemTime);  // UTC
// Milliseconds are ignored. FALSE when a field is out of range (wDayOfWeek is not checked).
INT SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DATE* pvtime);
// Rounds to the nearest second; wMilliseconds is 0. FALSE when the date is out of range.
INT VariantTimeToSystemTime(DATE vtime, LPSYSTEMTIME lpSystemTime);

// Flags of ParseDateTime.
inline constexpr DWORD VAR_TIMEVALUEONLY = 0x00000001;  // keep the time, date part 0
inline constexpr DWORD VAR_DATEVALUEONLY = 0x00000002;  // keep the date, time part 0

namespace orv {

inline constexpr DATE kMinOleDate = -657434.0;  // 0100-01-01
inline constexpr DATE kMaxOleDay = 2958465.0;   // 9999-12-31

struct DateParts {
  int year, month, day, hour, minute, second;
  int dayOfWeek;  // 1 = Sunday
  int dayOfYear;  // 1 = 1 January
};

// The DATE of a calendar date and time; false when a field is out of range.
bool OleDateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& out);
// Fields of a DATE rounded to the nearest second; false when NaN or out of range.
bool OleDateToParts(DATE date, DateParts& out);
// Days since 1899-12-30 as one signed number, and back.
double OleDateToLinear(DATE date);
DATE OleDateFromLinear(double linear);
// Default text form of a DATE ("" when out of range).
std::string FormatOleDate(DATE date);
// strftime-like formatting of a DATE (see COleDateTime::Format); false when out of range.
bool FormatOleDate(DATE date, std::string_view format, std::string& out);
// Reads "d/m/yyyy[ h:mm[:ss]]", "yyyy-mm-dd[ h:mm[:ss]]" or "h:mm[:ss]" (surrounding blanks allowed,
// optional AM/PM after the time, two-digit years 00-29 -> 20xx, 30-99 -> 19xx).
bool ParseOleDate(std::string_view text, DWORD flags, DATE& out);

}  // namespace orv

class COleDateTimeSpan;

class COleDateTime {
public:
  enum DateTimeStatus { error = -1, valid = 0, invalid = 1, null = 2 };

  COleDateTime() = default;  // valid, 1899-12-30 00:00
  COleDateTime(DATE dtSrc) : m_dt(dtSrc) { CheckRange(); }
  COleDateTime(const VARIANT& varSrc);
  COleDateTime(std::time_t timeSrc);  // local time
  COleDateTime(const SYSTEMTIME& systimeSrc);
  COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);

  static COleDateTime GetCurrentTime();  // local time, whole seconds

  COleDateTime& operator=(DATE dtSrc);
  COleDateTime& operator=(const VARIANT& varSrc);
  COleDateTime& operator=(std::time_t timeSrc);
  COleDateTime& operator=(const SYSTEMTIME& systimeSrc);

  DateTimeStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeStatus status) { m_status = status; }
  operator DATE() const { return m_dt; }
  bool GetAsSystemTime(SYSTEMTIME& sysTime) const;

  // Fields; -1 when the value is not valid.
  int GetYear() const;
  int GetMonth() const;
  int GetDay() const;
  int GetHour() const;
  int GetMinute() const;
  int GetSecond() const;
  int GetDayOfWeek() const;  // 1 = Sunday
  int GetDayOfYear() const;  // 1 = 1 January

  // 0 on success; otherwise the value becomes invalid (and 0.0) and 1 is returned.
  int SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec);
  int SetDate(int nYear, int nMonth, int nDay) { return SetDateTime(nYear, nMonth, nDay, 0, 0, 0); }
  int SetTime(int nHour, int nMin, int nSec) { return SetDateTime(1899, 12, 30, nHour, nMin, nSec); }

  // Reads the forms of orv::ParseOleDate; on failure the value becomes invalid and false is returned.
  bool ParseDateTime(const char* lpszDate, DWORD dwFlags = 0, LCID lcid = 0);

  // Default text form; "" for null, "Invalid DateTime" when invalid.
  CString Format(DWORD dwFlags = 0, LCID lcid = 0) const;
  // strftime codes: %a %A %b %B %c %d %H %I %j %m %M %p %S %U %w %W %x %X %y %Y %z %Z %%, with
  // '#' after '%' dropping leading zeros; %c = "%m/%d/%y %H:%M:%S", %x = "%m/%d/%y", %X = "%H:%M:%S";
  // %z and %Z give nothing (the value carries no zone).
  CString Format(const char* pFormat) const;

  COleDateTime operator+(const COleDateTimeSpan& dateSpan) const;
  COleDateTime operator-(const COleDateTimeSpan& dateSpan) const;
  COleDateTime& operator+=(const COleDateTimeSpan& dateSpan);
  COleDateTime& operator-=(const COleDateTimeSpan& dateSpan);
  COleDateTimeSpan operator-(const COleDateTime& date) const;

  // Equal when the status and the value are equal; ordering is by real time.
  bool operator==(const COleDateTime& other) const;
  bool operator<(const COleDateTime& other) const;
  bool operator>(const COleDateTime& other) const { return other < *this; }
  bool operator<=(const COleDateTime& other) const { return !(other < *this); }
  bool operator>=(const COleDateTime& other) const { return !(*this < other); }

  DATE m_dt = 0.0;
  DateTimeStatus m_status = valid;

private:
  void CheckRange();
  bool Parts(orv::DateParts& parts) const;
};

class COleDateTimeSpan {
public:
  enum DateTimeSpanStatus { valid = 0, invalid = 1, null = 2 };

  COleDateTimeSpan() = default;
  COleDateTimeSpan(double dblSpanSrc) : m_span(dblSpanSrc) {}
  COleDateTimeSpan(long lDays, int nHours, int nMins, int nSecs) {
    SetDateTimeSpan(lDays, nHours, nMins, nSecs);
  }

  void SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs);
  DateTimeSpanStatus GetStatus() const { return m_status; }
  void SetStatus(DateTimeSpanStatus status) { m_status = status; }
  operator double() const { return m_span; }

  // Totals as exact fractions.
  double GetTotalDays() const { return m_span; }
  double GetTotalHours() const { return m_span * 24.0; }
  double GetTotalMinutes() const { return m_span * 24.0 * 60.0; }
  double GetTotalSeconds() const { return m_span * 24.0 * 60.0 * 60.0; }
  // Components of the span rounded to the nearest second; each carries the span's sign.
  long GetDays() const;
  long GetHours() const;
  long GetMinutes() const;
  long GetSeconds() const;

  // %D days, %H hours, %M minutes, %S seconds (two digits), %% percent.
  CString Format(const char* pFormat) const;

  COleDateTimeSpan operator+(const COleDateTimeSpan& o) const { return COleDateTimeSpan(m_span + o.m_span); }
  COleDateTimeSpan operator-(const COleDateTimeSpan& o) const { return COleDateTimeSpan(m_span - o.m_span); }
  COleDateTimeSpan& operator+=(const COleDateTimeSpan& o) {
    m_span += o.m_span;
    return *this;
  }
  COleDateTimeSpan& operator-=(const COleDateTimeSpan& o) {
    m_span -= o.m_span;
    return *this;
  }
  COleDateTimeSpan operator-() const { return COleDateTimeSpan(-m_span); }
  bool operator==(const COleDateTimeSpan& o) const { return m_status == o.m_status && m_span == o.m_span; }
  bool operator<(const COleDateTimeSpan& o) const { return m_span < o.m_span; }
  bool operator>(const COleDateTimeSpan& o) const { return m_span > o.m_span; }
  bool operator<=(const COleDateTimeSpan& o) const { return m_span <= o.m_span; }
  bool operator>=(const COleDateTimeSpan& o) const { return m_span >= o.m_span; }

  double m_span = 0.0;  // days
  DateTimeSpanStatus m_status = valid;

private:
  long long RoundedSeconds() const;
};

class CTimeSpan {
public:
  CTimeSpan() = default;
  CTimeSpan(std::time_t seconds) : m_timeSpan(seconds) {}
  CTimeSpan(LONG lDays, int nHours, int nMins, int nSecs)
      : m_timeSpan(((static_cast<long long>(lDays) * 24 + nHours) * 60 + nMins) * 60 + nSecs) {}

  long long GetDays() const { return m_timeSpan / 86400; }
  long long GetTotalHours() const { return m_timeSpan / 3600; }
  LONG GetHours() const { return static_cast<LONG>(GetTotalHours() % 24); }
  long long GetTotalMinutes() const { return m_timeSpan / 60; }
  LONG GetMinutes() const { return static_cast<LONG>(GetTotalMinutes() % 60); }
  long long GetTotalSeconds() const { return m_timeSpan; }
  LONG GetSeconds() const { return static_cast<LONG>(m_timeSpan % 60); }
  std::time_t GetTimeSpan() const { return m_timeSpan; }

  // %D days, %H hours, %M minutes, %S seconds (two digits), %% percent.
  CString Format(const char* pFormat) const;

  CTimeSpan operator+(CTimeSpan o) const { return CTimeSpan(m_timeSpan + o.m_timeSpan); }
  CTimeSpan operator-(CTimeSpan o) const { return CTimeSpan(m_timeSpan - o.m_timeSpan); }
  CTimeSpan& operator+=(CTimeSpan o) {
    m_timeSpan += o.m_timeSpan;
    return *this;
  }
  CTimeSpan& operator-=(CTimeSpan o) {
    m_timeSpan -= o.m_timeSpan;
    return *this;
  }
  auto operator<=>(const CTimeSpan&) const = default;

private:
  std::time_t m_timeSpan = 0;
};

// A point in time as seconds since 1970-01-01 UTC; fields are read in local time unless the
// name says Gmt. Local time here, in COleDateTime(time_t), GetCurrentTime and GetLocalTime is the
// one of the workstation's time-zone provider (base/timezone.h), which tests may replace.
class CTime {
public:
  CTime() = default;
  CTime(std::time_t time) : m_time(time) {}
  // Local time; nDST < 0 lets the C library decide whether daylight saving applies. Fields out of
  // range (year outside 1900..3000, month 0, day 32, ...) throw std::invalid_argument.
  CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST = -1);
  CTime(const SYSTEMTIME& sysTime, int nDST = -1);

  static CTime GetCurrentTime();

  std::time_t GetTime() const { return m_time; }
  int GetYear() const { return LocalTm().tm_year + 1900; }
  int GetMonth() const { return LocalTm().tm_mon + 1; }
  int GetDay() const { return LocalTm().tm_mday; }
  int GetHour() const { return LocalTm().tm_hour; }
  int GetMinute() const { return LocalTm().tm_min; }
  int GetSecond() const { return LocalTm().tm_sec; }
  int GetDayOfWeek() const { return LocalTm().tm_wday + 1; }  // 1 = Sunday
  std::tm* GetLocalTm(std::tm* ptm) const;
  std::tm* GetGmtTm(std::tm* ptm) const;
  bool GetAsSystemTime(SYSTEMTIME& sysTime) const;  // local time

  // strftime codes (C locale), in local time or in UTC.
  CString Format(const char* pFormat) const;
  CString FormatGmt(const char* pFormat) const;

  CTime operator+(CTimeSpan span) const { return CTime(m_time + span.GetTimeSpan()); }
  CTime operator-(CTimeSpan span) const { return CTime(m_time - span.GetTimeSpan()); }
  CTime& operator+=(CTimeSpan span) {
    m_time += span.GetTimeSpan();
    return *this;
  }
  CTime& operator-=(CTimeSpan span) {
    m_time -= span.GetTimeSpan();
    return *this;
  }
  CTimeSpan operator-(CTime other) const { return CTimeSpan(m_time - other.m_time); }
  auto operator<=>(const CTime&) const = default;

private:
  std::tm LocalTm() const;
  std::time_t m_time = 0;
};
