// Calendar arithmetic of the Automation DATE, its text forms, and the date/time classes.
#include "base/datetime.h"

#include "base/timezone.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace {

// Converts between calendar fields, Automation DATE values, Unix instants, SYSTEMTIME records and
// text. Two day-number helpers carry the calendar arithmetic: dates become days from 1970 and are
// then rebased to DATE 0. A DATE is first made linear, then rounded to whole seconds, and only
// then split into fields, so the formatters and field getters agree on the rounding. COleDateTime
// and COleDateTimeSpan add a status to a floating-point day count, while CTime and CTimeSpan hold
// whole seconds. Local time is derived by adding the time-zone provider's offset and reading the
// result as UTC.
constexpr long long kSecondsPerDay = 86400;

// Days from 1970-01-01 of a proleptic Gregorian date (valid for any year in range).
constexpr long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Counting years from March puts the leap day last, so January and February belong to the
  // previous year and month lengths need no leap-year case.
  y -= m <= 2;
  // Rounds down for negative years too, which keeps yoe within 0..399; year -1 falls in era -1
  // with yoe 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  // March becomes month 0 and February month 11; the -3 relies on unsigned wraparound. (153 *
  // month + 2) / 5 gives the days before that month: 0, 31, 61, 92 and so on.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 Gregorian years, and 719468 the distance from 0000-03-01
  // to 1970-01-01.
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Inverse of DaysFromCivil.
constexpr void CivilFromDays(long long z, int& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  // Takes out the leap days before dividing by 365. On the last day of an era, doe 146096 gives
  // (146096 - 100 + 4 - 1) / 365 = 399, where a plain division would give 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  // Undoes the March-based year: January and February belong to the next civil year.
  y = static_cast<int>(yoe + era * 400 + (m <= 2));
}

constexpr long long kOleEpoch = DaysFromCivil(1899, 12, 30);  // days from 1970 to DATE 0
// These checks tie the day arithmetic to the limits declared in the header, so a change to either
// side alone stops the build.
static_assert(DaysFromCivil(1970, 1, 1) == 0);
static_assert(DaysFromCivil(2000, 1, 1) - kOleEpoch == 36526);
static_assert(DaysFromCivil(100, 1, 1) - kOleEpoch == static_cast<long long>(orv::kMinOleDate));
static_assert(DaysFromCivil(9999, 12, 31) - kOleEpoch == static_cast<long long>(orv::kMaxOleDay));

constexpr bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// m must already be 1..12, because it indexes the table directly; callers test the month first and
// rely on short-circuit evaluation.
constexpr int DaysInMonth(int y, int m) {
  constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Division rounding towards minus infinity, for b > 0 giving a remainder that is never negative.
// FloorDiv(-1, 86400) is -1, where plain division gives 0 and would put the last second before the
// epoch on the wrong day.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// Local time goes through the workstation's time-zone provider (timezone.h), so a zone put in
// place by a test governs every local time of this file.
bool LocalTmAt(std::time_t instant, std::tm& out) {
  // Moving the instant by the zone offset and splitting it with gmtime_r yields local wall-clock
  // fields without consulting the C library's own zone.
  const long long offset = 60LL * orv::LocalMinusUtcMinutes(instant);
  const std::time_t shifted = static_cast<std::time_t>(instant + offset);
  if (!gmtime_r(&shifted, &out)) return false;
  // gmtime_r reports no daylight saving, so the flag is filled in from the original instant, not
  // the shifted one.
  out.tm_isdst = orv::IsDaylightSaving(instant) ? 1 : 0;
  return true;
}

// The instant of a local date and time. nDST < 0: the offset in force then (for a time that a
// change of offset skips or repeats, the one reached after the change); 0: standard time;
// > 0: daylight time (standard + 60 minutes in a zone with a daylight rule).
std::time_t LocalFieldsToTime(int year, int month, int day, int hour, int minute, int second, int nDST) {
  const long long local =
      DaysFromCivil(year, unsigned(month), unsigned(day)) * kSecondsPerDay + hour * 3600LL + minute * 60LL + second;
  if (nDST >= 0) {
    // A caller's explicit choice bypasses the lookup by date. With a standard offset of +60
    // minutes, 12:00 becomes 11:00 UTC for nDST 0 and 10:00 UTC for nDST 1 if the zone has a
    // daylight rule.
    long long offset = orv::StandardLocalMinusUtcMinutes();
    if (nDST > 0 && orv::ZoneHasDaylightRule()) offset += 60;
    return static_cast<std::time_t>(local - offset * 60);
  }
  // The offset depends on the instant being sought, so the local time is first read as if it were
  // UTC to get a starting offset; the loop then repeats the lookup at the resulting instant.
  std::time_t guess = static_cast<std::time_t>(local - 60LL * orv::LocalMinusUtcMinutes(static_cast<std::time_t>(local)));
  // Away from an offset change the first pass already confirms the guess. The limit of two passes
  // guarantees an end where two offsets would keep alternating.
  for (int i = 0; i < 2; ++i) {
    const std::time_t next = static_cast<std::time_t>(local - 60LL * orv::LocalMinusUtcMinutes(guess));
    if (next == guess) break;
    guess = next;
  }
  return guess;
}

// Seconds since DATE 0 (linear) of a DATE, rounded to the nearest second; false when out of range.
bool OleDateToSeconds(DATE date, long long& seconds) {
  // NaN must be stopped here, because it would pass both range comparisons below and reach
  // llround.
  if (!std::isfinite(date)) return false;
  const double linear = orv::OleDateToLinear(date);
  // kMaxOleDay is the start of the last day, so the exclusive bound lies one day later.
  if (linear < orv::kMinOleDate || linear >= orv::kMaxOleDay + 1.0) return false;
  const long long s = std::llround(linear * kSecondsPerDay);
  // Rounding can still carry the last half second of 9999-12-31 into year 10000, so the limit is
  // tested again on whole seconds. The output is written only after both tests pass.
  if (s >= (static_cast<long long>(orv::kMaxOleDay) + 1) * kSecondsPerDay) return false;
  seconds = s;
  return true;
}

// Expects seconds on the linear scale, not a raw DATE. For example, -64800 gives day -1 and 21600
// seconds into it, which is 1899-12-29 06:00.
void PartsFromSeconds(long long seconds, orv::DateParts& p) {
  const long long day = FloorDiv(seconds, kSecondsPerDay);
  const long long sod = seconds - day * kSecondsPerDay;
  CivilFromDays(day + kOleEpoch, p.year, p.month, p.day);
  p.hour = static_cast<int>(sod / 3600);
  p.minute = static_cast<int>(sod / 60 % 60);
  p.second = static_cast<int>(sod % 60);
  // The second modulo keeps days before DATE 0 positive: day 0 gives 6 + 1 = 7 (Saturday), and day
  // -1 gives 5 + 1 = 6 (Friday).
  p.dayOfWeek = static_cast<int>(((day + 6) % 7 + 7) % 7) + 1;  // DATE 0 was a Saturday
  p.dayOfYear = static_cast<int>(day + kOleEpoch - DaysFromCivil(p.year, 1, 1)) + 1;
}

// Indexed by tm_wday, so Sunday must come first. The short names are the first three characters of
// these strings, so no entry may be shorter than that.
constexpr const char* kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                      "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[12] = {"January",   "February", "March",    "April",
                                         "May",       "June",     "July",     "August",
                                         "September", "October",  "November", "December"};

// The width is a minimum, so longer values are not cut, and a minus sign counts towards it: -5 at
// width 2 prints as "-5". Dropping zeros simply lowers the width to 1.
void AppendNumber(std::string& out, long long value, int width, bool dropZeros) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*lld", dropZeros ? 1 : width, value);
  out += buf;
}

// strftime-like expansion over already broken-down fields (tm_wday 0 = Sunday, tm_yday 0-based).
void FormatFields(const std::tm& t, std::string_view format, std::string& out) {
  for (std::size_t i = 0; i < format.size(); ++i) {
    const char c = format[i];
    // A lone '%' at the end of the format is copied as text, which also keeps the read of the next
    // character in bounds.
    if (c != '%' || i + 1 == format.size()) {
      out += c;
      continue;
    }
    char code = format[++i];
    bool drop = false;
    // '#' counts as a modifier only if a code follows; a trailing "%#" falls to the default case
    // and is copied out unchanged.
    if (code == '#' && i + 1 < format.size()) {
      drop = true;
      code = format[++i];
    }
    // Midnight and noon both show as 12 on the 12-hour clock: hour 0 gives 12, hour 13 gives 1.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    switch (code) {
      case 'a': out.append(kDayNames[t.tm_wday], 3); break;
      case 'A': out += kDayNames[t.tm_wday]; break;
      case 'b': out.append(kMonthNames[t.tm_mon], 3); break;
      case 'B': out += kMonthNames[t.tm_mon]; break;
      case 'c': FormatFields(t, drop ? "%#m/%#d/%#y %#H:%M:%S" : "%m/%d/%y %H:%M:%S", out); break;
      case 'd': AppendNumber(out, t.tm_mday, 2, drop); break;
      case 'H': AppendNumber(out, t.tm_hour, 2, drop); break;
      case 'I': AppendNumber(out, hour12, 2, drop); break;
      case 'j': AppendNumber(out, t.tm_yday + 1, 3, drop); break;
      case 'm': AppendNumber(out, t.tm_mon + 1, 2, drop); break;
      case 'M': AppendNumber(out, t.tm_min, 2, drop); break;
      case 'p': out += t.tm_hour < 12 ? "AM" : "PM"; break;
      case 'S': AppendNumber(out, t.tm_sec, 2, drop); break;
      // Week of the year with Sunday as first day; days before the first Sunday are week 0. If 1
      // January is a Wednesday, it gives (0 + 7 - 3) / 7 = 0, and Sunday the 5th gives (4 + 7 - 0)
      // / 7 = 1.
      case 'U': AppendNumber(out, (t.tm_yday + 7 - t.tm_wday) / 7, 2, drop); break;
      case 'w': AppendNumber(out, t.tm_wday, 1, drop); break;
      // Same count with Monday first: (tm_wday + 6) % 7 renumbers Monday to 0 and Sunday to 6.
      case 'W': AppendNumber(out, (t.tm_yday + 7 - (t.tm_wday + 6) % 7) / 7, 2, drop); break;
      case 'x': FormatFields(t, drop ? "%#m/%#d/%#y" : "%m/%d/%y", out); break;
      case 'X': FormatFields(t, "%H:%M:%S", out); break;
      case 'y': AppendNumber(out, (t.tm_year + 1900) % 100, 2, drop); break;
      case 'Y': AppendNumber(out, t.tm_year + 1900, 1, drop); break;
      case 'z':
      case 'Z': break;
      case '%': out += '%'; break;
      default:
        // An unknown code is reproduced as written, including its '#', instead of being dropped.
        out += '%';
        if (drop) out += '#';
        out += code;
        break;
    }
  }
}

// DateParts counts months, weekdays and days of the year from 1 while std::tm counts them from 0,
// hence the subtractions. A DATE carries no zone, so daylight saving is marked unknown.
std::tm TmFromParts(const orv::DateParts& p) {
  std::tm t{};
  t.tm_year = p.year - 1900;
  t.tm_mon = p.month - 1;
  t.tm_mday = p.day;
  t.tm_hour = p.hour;
  t.tm_min = p.minute;
  t.tm_sec = p.second;
  t.tm_wday = p.dayOfWeek - 1;
  t.tm_yday = p.dayOfYear - 1;
  t.tm_isdst = -1;
  return t;
}

// Span formatting shared by COleDateTimeSpan and CTimeSpan: %D, %H, %M, %S, %%.
std::string FormatSpan(long long days, long long hours, long long minutes, long long seconds,
                       std::string_view format) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 == format.size()) {
      out += format[i];
      continue;
    }
    switch (const char code = format[++i]) {
      case 'D': AppendNumber(out, days, 1, false); break;
      case 'H': AppendNumber(out, hours, 2, false); break;
      case 'M': AppendNumber(out, minutes, 2, false); break;
      case 'S': AppendNumber(out, seconds, 2, false); break;
      case '%': out += '%'; break;
      default:
        out += '%';
        out += code;
        break;
    }
  }
  return out;
}

// --- parsing -----------------------------------------------------------------------------------

struct Cursor {
  std::string_view s;
  std::size_t i = 0;
  bool AtEnd() const { return i >= s.size(); }
  char Peek() const { return AtEnd() ? '\0' : s[i]; }
  void SkipBlanks() {
    while (!AtEnd() && (s[i] == ' ' || s[i] == '\t'))
      ++i;
  }
  // Reads 1..maxDigits digits; returns the digit count (0 when none).
  int Number(int maxDigits, int& value) {
    int n = 0;
    value = 0;
    while (!AtEnd() && n < maxDigits && s[i] >= '0' && s[i] <= '9') {
      value = value * 10 + (s[i] - '0');
      ++i;
      ++n;
    }
    // A longer run of digits is refused instead of split, so "123" read with a limit of 2 returns
    // 0 and cannot pass as 12 followed by 3. In that case value still holds the digits read so
    // far.
    if (n == maxDigits && !AtEnd() && s[i] >= '0' && s[i] <= '9') return 0;  // too many digits
    return n;
  }
  bool Accept(char c) {
    if (Peek() != c) return false;
    ++i;
    return true;
  }
};

// "h:mm[:ss][ AM|PM]" at the cursor.
bool ParseTime(Cursor& c, int& h, int& mi, int& s) {
  s = 0;
  if (c.Number(2, h) == 0 || !c.Accept(':') || c.Number(2, mi) != 2) return false;
  if (c.Accept(':') && c.Number(2, s) != 2) return false;
  // Blanks are skipped only to look for AM or PM; without a marker the cursor goes back to the end
  // of the digits.
  const std::size_t before = c.i;
  c.SkipBlanks();
  const std::string_view rest = c.s.substr(c.i);
  auto marker = [&](const char* m) {
    // Adding 32 turns the ASCII capital into its small letter, so either case is accepted.
    return rest.size() >= 2 && (rest[0] == m[0] || rest[0] == m[0] + 32) &&
           (rest[1] == 'M' || rest[1] == 'm');
  };
  if (marker("A") || marker("P")) {
    if (h < 1 || h > 12) return false;
    const bool pm = rest[0] == 'P' || rest[0] == 'p';
    // The modulo makes 12 behave as 0 before the half-day is added: 12 AM gives 0, 12 PM gives 12
    // and 1 PM gives 13.
    h = h % 12 + (pm ? 12 : 0);
    c.i += 2;
  } else {
    c.i = before;
  }
  return h <= 23 && mi <= 59 && s <= 59;
}

// Decides by the number of digits typed, not the value: "29" becomes 2029 and "30" becomes 1930,
// while "0029" stays 29 and is later refused by the range check.
int ExpandYear(int year, int digits) {
  if (digits != 2) return year;
  return year < 30 ? 2000 + year : 1900 + year;
}

}  // namespace

namespace orv {

// Below zero the fraction has to be turned round so that it runs forward in time: -2.5 has day -2
// and time 0.5, giving -1.5. Values between -1 and 0 belong to day 0, so -0.25 and 0.25 both give
// 0.25.
double OleDateToLinear(DATE date) {
  if (date >= 0) return date;
  const double day = std::trunc(date);
  return day + (day - date);
}

// Uses floor where the forward conversion uses trunc, because the linear scale rises steadily:
// -1.5 lies in day -2 with time 0.5 and becomes -2.5.
DATE OleDateFromLinear(double linear) {
  if (linear >= 0) return linear;
  const double day = std::floor(linear);
  const double time = linear - day;
  return time == 0 ? day : day - time;
}

bool OleDateFromParts(int year, int month, int day, int hour, int minute, int second, DATE& out) {
  // Month and day are proved in range before DaysInMonth indexes its table and before the casts to
  // unsigned below. On failure out keeps its old value.
  if (year < 100 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) ||
      hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
    return false;
  const double days = static_cast<double>(DaysFromCivil(year, unsigned(month), unsigned(day)) - kOleEpoch);
  const double time = (hour * 3600.0 + minute * 60.0 + second) / kSecondsPerDay;
  // The time is subtracted for days before DATE 0 so that the fraction remains a positive time of
  // day: 1899-12-28 12:00 is -2 - 0.5 = -2.5.
  out = days >= 0 ? days + time : days - time;
  return true;
}

// Rounding happens before the split, so a time within half a second of midnight moves the date as
// well instead of showing second 60.
bool OleDateToParts(DATE date, DateParts& out) {
  long long seconds;
  if (!OleDateToSeconds(date, seconds)) return false;
  PartsFromSeconds(seconds, out);
  return true;
}

std::string FormatOleDate(DATE date) {
  DateParts p;
  if (!OleDateToParts(date, p)) return {};
  char buf[40];
  // Both tests use the rounded fields. DATE 0 at midnight meets both and is shown as a date,
  // "30/12/1899", because the time-only form requires a time other than midnight.
  const bool dayZero = p.year == 1899 && p.month == 12 && p.day == 30;
  const bool midnight = p.hour == 0 && p.minute == 0 && p.second == 0;
  if (dayZero && !midnight)
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
  else if (midnight)
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", p.day, p.month, p.year);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", p.day, p.month, p.year, p.hour, p.minute,
                  p.second);
  return buf;
}

bool FormatOleDate(DATE date, std::string_view format, std::string& out) {
  DateParts p;
  if (!OleDateToParts(date, p)) return false;
  // Cleared only after the DATE has proved valid, so a failed call leaves the caller's text as it
  // was; FormatFields itself only appends.
  out.clear();
  FormatFields(TmFromParts(p), format, out);
  return true;
}

bool ParseOleDate(std::string_view text, DWORD flags, DATE& out) {
  Cursor c{text};
  c.SkipBlanks();
  // Starts from DATE 0 at midnight, so a text with only a time keeps day 0 and one with only a
  // date keeps 00:00:00.
  int year = 1899, month = 12, day = 30, h = 0, mi = 0, s = 0;
  const std::size_t start = c.i;
  int first;
  // The length of the first number and the character after it select the form: ':' means a time,
  // four digits a year first, one or two digits a day first.
  const int firstDigits = c.Number(4, first);
  if (firstDigits == 0) return false;
  if (c.Peek() == ':') {  // time alone
    // The hour has already been consumed as the first number, so the cursor returns to it and
    // ParseTime reads the time from its beginning.
    c.i = start;
    if (!ParseTime(c, h, mi, s)) return false;
  } else {
    if (firstDigits == 4) {  // yyyy-mm-dd
      year = first;
      if (!c.Accept('-') || c.Number(2, month) == 0 || !c.Accept('-') || c.Number(2, day) == 0) return false;
    } else {  // d/m/yyyy (also with '-' or '.')
      const char sep = c.Peek();
      if (firstDigits > 2 || (sep != '/' && sep != '-' && sep != '.')) return false;
      day = first;
      c.Accept(sep);
      // The second separator must match the first, so "1/2-2024" is refused.
      if (c.Number(2, month) == 0 || !c.Accept(sep)) return false;
      const int yearDigits = c.Number(4, year);
      if (yearDigits != 2 && yearDigits != 4) return false;
      year = ExpandYear(year, yearDigits);
    }
    if (c.Accept('T')) {  // yyyy-mm-ddThh:mm[:ss]
      // 'T' is accepted only after the year-first form and must be followed by a time; the
      // blank-separated branch below allows the time to be absent.
      if (firstDigits != 4 || !ParseTime(c, h, mi, s)) return false;
    } else {
      c.SkipBlanks();
      if (!c.AtEnd() && !ParseTime(c, h, mi, s)) return false;
    }
  }
  c.SkipBlanks();
  // Leftover text makes the whole parse fail, so a valid beginning is not enough.
  if (!c.AtEnd()) return false;
  // Applied before the final range check, which therefore sees the replaced fields. With both
  // flags set the result is 0.0.
  if (flags & VAR_TIMEVALUEONLY) year = 1899, month = 12, day = 30;
  if (flags & VAR_DATEVALUEONLY) h = mi = s = 0;
  return OleDateFromParts(year, month, day, h, mi, s, out);
}

}  // namespace orv

// ---------------------------------------------------------------------------------------------
// SYSTEMTIME

namespace {

void FillSystemTime(const std::tm& t, int milliseconds, SYSTEMTIME& st) {
  st.wYear = WORD(t.tm_year + 1900);
  st.wMonth = WORD(t.tm_mon + 1);
  st.wDayOfWeek = WORD(t.tm_wday);
  st.wDay = WORD(t.tm_mday);
  st.wHour = WORD(t.tm_hour);
  st.wMinute = WORD(t.tm_min);
  st.wSecond = WORD(t.tm_sec);
  st.wMilliseconds = WORD(milliseconds);
}

void NowSystemTime(SYSTEMTIME* st, bool local) {
  if (!st) return;
  const auto now = std::chrono::system_clock::now();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  // Rounding down keeps the millisecond remainder within 0..999 even for a clock before 1970.
  // Seconds and milliseconds come from one clock reading, so they belong together.
  const std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
  std::tm t{};
  if (local)
    LocalTmAt(secs, t);
  else
    gmtime_r(&secs, &t);
  FillSystemTime(t, static_cast<int>(ms - static_cast<long long>(secs) * 1000), *st);
}

}  // namespace

void GetLocalTime(LPSYSTEMTIME lpSystemTime) { NowSystemTime(lpSystemTime, true); }
void GetSystemTime(LPSYSTEMTIME lpSystemTime) { NowSystemTime(lpSystemTime, false); }

INT SystemTimeToVariantTime(LPSYSTEMTIME st, DATE* pvtime) {
  if (!st || !pvtime) return FALSE;
  return orv::OleDateFromParts(st->wYear, st->wMonth, st->wDay, st->wHour, st->wMinute, st->wSecond, *pvtime)
             ? TRUE
             : FALSE;
}

INT VariantTimeToSystemTime(DATE vtime, LPSYSTEMTIME st) {
  orv::DateParts p;
  if (!st || !orv::OleDateToParts(vtime, p)) return FALSE;
  st->wYear = WORD(p.year);
  st->wMonth = WORD(p.month);
  // SYSTEMTIME counts weekdays from 0 and DateParts from 1.
  st->wDayOfWeek = WORD(p.dayOfWeek - 1);
  st->wDay = WORD(p.day);
  st->wHour = WORD(p.hour);
  st->wMinute = WORD(p.minute);
  st->wSecond = WORD(p.second);
  st->wMilliseconds = 0;
  return TRUE;
}

// ---------------------------------------------------------------------------------------------
// COleDateTime

COleDateTime::COleDateTime(const VARIANT& varSrc) { *this = varSrc; }
COleDateTime::COleDateTime(std::time_t timeSrc) { *this = timeSrc; }
COleDateTime::COleDateTime(const SYSTEMTIME& systimeSrc) { *this = systimeSrc; }
COleDateTime::COleDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  SetDateTime(nYear, nMonth, nDay, nHour, nMin, nSec);
}

// Only the status changes; m_dt keeps an out-of-range value, unlike the failure path of
// SetDateTime, which resets it to 0.
void COleDateTime::CheckRange() {
  long long seconds;
  m_status = OleDateToSeconds(m_dt, seconds) ? valid : invalid;
}

COleDateTime COleDateTime::GetCurrentTime() { return COleDateTime(std::time(nullptr)); }

COleDateTime& COleDateTime::operator=(DATE dtSrc) {
  m_dt = dtSrc;
  CheckRange();
  return *this;
}

COleDateTime& COleDateTime::operator=(const VARIANT& varSrc) {
  // Null is handled before any conversion, because it is a state of its own here and not a failed
  // date.
  if (varSrc.vt == VT_NULL) {
    m_dt = 0;
    m_status = null;
    return *this;
  }
  VARIANT converted;
  VariantInit(&converted);
  if (FAILED(VariantChangeType(&converted, &varSrc, 0, VT_DATE))) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  // A VT_DATE result is a plain number, so there is nothing to release; its range still has to be
  // checked.
  m_dt = converted.date;
  CheckRange();
  return *this;
}

COleDateTime& COleDateTime::operator=(std::time_t timeSrc) {
  std::tm t{};
  if (!LocalTmAt(timeSrc, t)) {
    m_dt = 0;
    m_status = invalid;
    return *this;
  }
  // Goes through the field checks, so an instant whose local year lies beyond 9999 ends up
  // invalid.
  SetDateTime(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
  return *this;
}

COleDateTime& COleDateTime::operator=(const SYSTEMTIME& st) {
  SetDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond);
  return *this;
}

// Common gate of the field getters. The range is tested as well as the status, because SetStatus
// and the public m_dt can change one without the other.
bool COleDateTime::Parts(orv::DateParts& parts) const {
  return m_status == valid && orv::OleDateToParts(m_dt, parts);
}

bool COleDateTime::GetAsSystemTime(SYSTEMTIME& sysTime) const {
  return m_status == valid && VariantTimeToSystemTime(m_dt, &sysTime) == TRUE;
}

// Like the other getters, this breaks the DATE down afresh on each call and caches nothing; to
// read several fields, one OleDateToParts call does the work once.
int COleDateTime::GetYear() const {
  orv::DateParts p;
  return Parts(p) ? p.year : -1;
}
int COleDateTime::GetMonth() const {
  orv::DateParts p;
  return Parts(p) ? p.month : -1;
}
int COleDateTime::GetDay() const {
  orv::DateParts p;
  return Parts(p) ? p.day : -1;
}
int COleDateTime::GetHour() const {
  orv::DateParts p;
  return Parts(p) ? p.hour : -1;
}
int COleDateTime::GetMinute() const {
  orv::DateParts p;
  return Parts(p) ? p.minute : -1;
}
int COleDateTime::GetSecond() const {
  orv::DateParts p;
  return Parts(p) ? p.second : -1;
}
int COleDateTime::GetDayOfWeek() const {
  orv::DateParts p;
  return Parts(p) ? p.dayOfWeek : -1;
}
int COleDateTime::GetDayOfYear() const {
  orv::DateParts p;
  return Parts(p) ? p.dayOfYear : -1;
}

int COleDateTime::SetDateTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec) {
  if (orv::OleDateFromParts(nYear, nMonth, nDay, nHour, nMin, nSec, m_dt)) {
    m_status = valid;
    return 0;
  }
  m_dt = 0;
  m_status = invalid;
  return 1;
}

bool COleDateTime::ParseDateTime(const char* lpszDate, DWORD dwFlags, LCID) {
  DATE parsed;
  // A null text counts as a parse failure and takes the same path to the invalid state.
  if (lpszDate && orv::ParseOleDate(lpszDate, dwFlags, parsed)) {
    m_dt = parsed;
    m_status = valid;
    return true;
  }
  m_dt = 0;
  m_status = invalid;
  return false;
}

CString COleDateTime::Format(DWORD, LCID) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString("Invalid DateTime");
  return CString(orv::FormatOleDate(m_dt));
}

CString COleDateTime::Format(const char* pFormat) const {
  if (m_status == null) return CString();
  std::string out;
  if (m_status != valid || !orv::FormatOleDate(m_dt, pFormat ? pFormat : "", out))
    return CString("Invalid DateTime");
  return CString(std::move(out));
}

// Works on the linear scale, since adding to a raw DATE goes wrong before day 0: -1.25 plus 0.5 is
// -0.75 + 0.5 = -0.25, which converts back to -1.75, 18:00 of the same day. If either operand is
// not valid, null takes precedence over invalid.
COleDateTime COleDateTime::operator+(const COleDateTimeSpan& span) const {
  COleDateTime result;
  if (m_status != valid || span.GetStatus() != COleDateTimeSpan::valid) {
    result.m_status = (m_status == null || span.GetStatus() == COleDateTimeSpan::null) ? null : invalid;
    return result;
  }
  // Assigning a DATE runs CheckRange, so a sum outside the supported years comes back invalid.
  result = orv::OleDateFromLinear(orv::OleDateToLinear(m_dt) + span.m_span);
  return result;
}

COleDateTime COleDateTime::operator-(const COleDateTimeSpan& span) const { return *this + (-span); }

COleDateTime& COleDateTime::operator+=(const COleDateTimeSpan& span) { return *this = *this + span; }
COleDateTime& COleDateTime::operator-=(const COleDateTimeSpan& span) { return *this = *this - span; }

COleDateTimeSpan COleDateTime::operator-(const COleDateTime& date) const {
  COleDateTimeSpan result;
  if (m_status != valid || date.m_status != valid) {
    result.m_status =
        (m_status == null || date.m_status == null) ? COleDateTimeSpan::null : COleDateTimeSpan::invalid;
    return result;
  }
  // The difference of linear values is real elapsed time, even when the two dates lie on opposite
  // sides of DATE 0.
  result.m_span = orv::OleDateToLinear(m_dt) - orv::OleDateToLinear(date.m_dt);
  return result;
}

bool COleDateTime::operator==(const COleDateTime& other) const {
  // Two values that share a status other than valid are equal whatever m_dt holds. Valid ones
  // compare exactly, without rounding to seconds.
  return m_status == other.m_status && (m_status != valid || m_dt == other.m_dt);
}

bool COleDateTime::operator<(const COleDateTime& other) const {
  // Raw DATEs would sort backwards within a day before DATE 0: -1.75 is 18:00 and -1.25 is 06:00
  // of the same day. The status plays no part in the ordering.
  return orv::OleDateToLinear(m_dt) < orv::OleDateToLinear(other.m_dt);
}

// ---------------------------------------------------------------------------------------------
// COleDateTimeSpan

void COleDateTimeSpan::SetDateTimeSpan(long lDays, int nHours, int nMins, int nSecs) {
  // Components need not be normalised and may be negative: 0 days and 36 hours give 1.5. The
  // double factors also keep large hour counts from overflowing int.
  m_span = static_cast<double>(lDays) + (nHours * 3600.0 + nMins * 60.0 + nSecs) / kSecondsPerDay;
  m_status = valid;
}

// Rounds the whole span once, so the components drawn from it fit together and no field shows 60.
long long COleDateTimeSpan::RoundedSeconds() const {
  const double s = m_span * kSecondsPerDay;
  // llround has no defined result beyond the range of long long, so NaN, infinite and huge spans
  // count as 0 seconds.
  if (!std::isfinite(s) || std::fabs(s) > 9.0e18) return 0;
  return std::llround(s);
}

long COleDateTimeSpan::GetDays() const { return static_cast<long>(RoundedSeconds() / kSecondsPerDay); }
long COleDateTimeSpan::GetHours() const { return static_cast<long>(RoundedSeconds() / 3600 % 24); }
long COleDateTimeSpan::GetMinutes() const { return static_cast<long>(RoundedSeconds() / 60 % 60); }
long COleDateTimeSpan::GetSeconds() const { return static_cast<long>(RoundedSeconds() % 60); }

CString COleDateTimeSpan::Format(const char* pFormat) const {
  if (m_status == null) return CString();
  if (m_status != valid) return CString("Invalid DateTimeSpan");
  return CString(FormatSpan(GetDays(), GetHours(), GetMinutes(), GetSeconds(), pFormat ? pFormat : ""));
}

// ---------------------------------------------------------------------------------------------
// CTime and CTimeSpan

CString CTimeSpan::Format(const char* pFormat) const {
  return CString(FormatSpan(GetDays(), GetHours(), GetMinutes(), GetSeconds(), pFormat ? pFormat : ""));
}

CTime::CTime(int nYear, int nMonth, int nDay, int nHour, int nMin, int nSec, int nDST) {
  // Must pass before LocalFieldsToTime, which does no checking of its own; the month test also has
  // to come before DaysInMonth.
  if (nYear < 1900 || nYear > 3000 || nMonth < 1 || nMonth > 12 || nDay < 1 ||
      nDay > DaysInMonth(nYear, nMonth) || nHour < 0 || nHour > 23 || nMin < 0 || nMin > 59 || nSec < 0 ||
      nSec > 59)
    throw std::invalid_argument("CTime: fecha u hora fuera de rango");
  m_time = LocalFieldsToTime(nYear, nMonth, nDay, nHour, nMin, nSec, nDST);
}

// Delegates, so the same range checks apply and may throw. The weekday and milliseconds of the
// SYSTEMTIME are not used.
CTime::CTime(const SYSTEMTIME& st, int nDST)
    : CTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, nDST) {}

CTime CTime::GetCurrentTime() { return CTime(std::time(nullptr)); }

std::tm CTime::LocalTm() const {
  std::tm t{};
  LocalTmAt(m_time, t);
  return t;
}

std::tm* CTime::GetLocalTm(std::tm* ptm) const {
  if (!ptm) return nullptr;
  return LocalTmAt(m_time, *ptm) ? ptm : nullptr;
}

std::tm* CTime::GetGmtTm(std::tm* ptm) const {
  if (!ptm) return nullptr;
  // Returns the caller's own buffer, or null if the C library cannot represent the instant.
  return gmtime_r(&m_time, ptm);
}

bool CTime::GetAsSystemTime(SYSTEMTIME& sysTime) const {
  std::tm t{};
  if (!LocalTmAt(m_time, t)) return false;
  // An instant holds whole seconds, so the milliseconds are 0.
  FillSystemTime(t, 0, sysTime);
  return true;
}

CString CTime::Format(const char* pFormat) const {
  std::string out;
  // A null format is treated as empty and gives empty text.
  FormatFields(LocalTm(), pFormat ? pFormat : "", out);
  return CString(std::move(out));
}

CString CTime::FormatGmt(const char* pFormat) const {
  std::tm t{};
  gmtime_r(&m_time, &t);
  std::string out;
  FormatFields(t, pFormat ? pFormat : "", out);
  return CString(std::move(out));
}
