/*
 * Answers what offset from UTC, and whether daylight saving, holds at an instant, either from the
 * C library's zone or from a yearly pair of change rules. The free functions at the end fetch the
 * current provider under a mutex and then ask it without holding the lock. Rule-based answers rest
 * on the integer calendar arithmetic at the top, which turns a month, week and weekday into
 * seconds since 1970 without touching the C library's zone state. A small cursor-style reader
 * parses POSIX TZ text into such rules, and one failed step makes the whole text unreadable.
 */
#include "base/timezone.h"

#include <cctype>
#include <mutex>
#include <string>

namespace orv {

namespace {

// Days since 1970-01-01 of a civil date (proleptic Gregorian).
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  // Years are counted from March, so a leap day falls at the end of its year and month lengths
  // follow one formula. 1970-01-01 becomes year 1969, era 4, yoe 369, doy 306, doe 135080; 4 *
  // 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  // Division truncates toward zero; taking off 399 first makes negative years round down, which
  // keeps yoe within 0 to 399.
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<long long>(doe) - 719468;
}

// Rounds toward minus infinity, so instants before 1970 land on the right day: -1 / 86400 gives -1
// here, not 0.
long long FloorDiv(long long a, long long b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

// The civil year of a day count since 1970-01-01.
long long YearOfDays(long long days) {
  days += 719468;
  const long long era = FloorDiv(days, 146097);
  const unsigned doe = static_cast<unsigned>(days - era * 146097);
  // Takes out the leap days passed so far, so that dividing by 365 gives the year; the last term
  // covers only the final day of the 400-year cycle.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  // Months 10 and 11 counted from March are January and February, which belong to the next civil
  // year.
  return static_cast<long long>(yoe) + era * 400 + (mp >= 10 ? 1 : 0);
}

bool IsLeap(long long y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(long long y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

// Seconds since 1970 of the rule's day in `year` plus its time of day, as if the local clock
// were UTC; the caller subtracts the offset in force before the change.
long long RuleLocalInstant(long long year, const RuleTimeZoneProvider::Transition& rule) {
  const long long first = DaysFromCivil(year, static_cast<unsigned>(rule.month), 1);
  // The remainder is negative before 1970, hence the +7 before the second % 7.
  const int firstWeekday = static_cast<int>(((first % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
  // Week 5 may overshoot the month, and the loop then steps back to the last such weekday. For the
  // last Sunday of October 2024, the 1st is a Tuesday (2), so day = 1 + 5 + 28 = 34, which becomes
  // 27.
  int day = 1 + (rule.weekday - firstWeekday + 7) % 7 + (rule.week - 1) * 7;
  while (day > DaysInMonth(year, rule.month)) day -= 7;
  return (first + day - 1) * 86400LL + rule.secondsOfDay;
}

// January 1 and July 1 of the current year, UTC noon.
void SampleInstants(std::time_t& january, std::time_t& july) {
  const long long year = YearOfDays(FloorDiv(static_cast<long long>(std::time(nullptr)), 86400));
  january = static_cast<std::time_t>(DaysFromCivil(year, 1, 1) * 86400 + 43200);
  july = static_cast<std::time_t>(DaysFromCivil(year, 7, 1) * 86400 + 43200);
}

// ---- POSIX TZ reading --------------------------------------------------------------------

class TzReader {
 public:
  // Keeps only a view, so the text must outlive the reader.
  explicit TzReader(std::string_view text) : s_(text) {}

  bool AtEnd() const { return pos_ >= s_.size(); }
  bool Peek(char c) const { return pos_ < s_.size() && s_[pos_] == c; }
  bool Take(char c) {
    if (!Peek(c)) return false;
    ++pos_;
    return true;
  }

  // A zone name: three or more letters, or anything between '<' and '>'.
  bool Name() {
    if (Take('<')) {
      const std::size_t close = s_.find('>', pos_);
      if (close == std::string_view::npos || close - pos_ < 3) return false;
      pos_ = close + 1;
      return true;
    }
    const std::size_t start = pos_;
    while (pos_ < s_.size() && std::isalpha(static_cast<unsigned char>(s_[pos_]))) ++pos_;
    return pos_ - start >= 3;
  }

  // Reads at most three digits, so the value cannot overflow; a fourth digit stays unread for the
  // next step to meet. The position and value may have changed even when this returns false.
  bool Number(int& value, int max) {
    const std::size_t start = pos_;
    value = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])) && pos_ - start < 3) {
      value = value * 10 + (s_[pos_++] - '0');
    }
    return pos_ > start && value <= max;
  }

  // [+|-]hh[:mm[:ss]] in seconds.
  bool Time(int& seconds, int maxHours) {
    const bool negative = Take('-');
    if (!negative) Take('+');
    int h = 0, m = 0, sec = 0;
    if (!Number(h, maxHours)) return false;
    if (Take(':')) {
      if (!Number(m, 59)) return false;
      if (Take(':') && !Number(sec, 59)) return false;
    }
    // The sign covers the whole time, not just the hours: "-1:30" gives -5400.
    seconds = (h * 3600 + m * 60 + sec) * (negative ? -1 : 1);
    return true;
  }

  // Mm.w.d[/time]
  bool Rule(RuleTimeZoneProvider::Transition& rule) {
    if (!Take('M')) return false;
    if (!Number(rule.month, 12) || rule.month < 1 || !Take('.')) return false;
    if (!Number(rule.week, 5) || rule.week < 1 || !Take('.')) return false;
    if (!Number(rule.weekday, 6)) return false;
    // Set before the optional part, so a rule without "/time" changes at 02:00.
    rule.secondsOfDay = 7200;
    if (Take('/') && !Time(rule.secondsOfDay, 167)) return false;
    return true;
  }

 private:
  std::string_view s_;
  std::size_t pos_ = 0;
};

// ---- The provider in use -----------------------------------------------------------------

std::mutex gProviderMutex;
// Read and replaced only under gProviderMutex.
std::shared_ptr<const TimeZoneProvider> gOverride;  // null: the system provider

const std::shared_ptr<const TimeZoneProvider>& SystemProvider() {
  static const std::shared_ptr<const TimeZoneProvider> system = std::make_shared<SystemTimeZoneProvider>();
  return system;
}

}  // namespace

int TimeZoneProvider::StandardLocalMinusUtcMinutes() const {
  std::time_t january, july;
  SampleInstants(january, july);
  const LocalTimeFacts jan = FactsAt(january);
  const LocalTimeFacts jul = FactsAt(july);
  // January in daylight saving and July out of it is the southern-hemisphere pattern, so July
  // holds the standard offset.
  if (jan.daylightSaving && !jul.daylightSaving) return jul.localMinusUtcMinutes;
  if (!jan.daylightSaving) return jan.localMinusUtcMinutes;
  return jan.localMinusUtcMinutes - 60;  // daylight saving all year: assume the usual hour
}

bool TimeZoneProvider::HasDaylightRule() const {
  std::time_t january, july;
  SampleInstants(january, july);
  return FactsAt(january).daylightSaving || FactsAt(july).daylightSaving;
}

LocalTimeFacts SystemTimeZoneProvider::FactsAt(std::time_t instant) const {
  ::tzset();  // cheap when TZ has not changed; picks it up when it has
  struct tm local {};
  if (!::localtime_r(&instant, &local)) return {};
  // A negative tm_isdst means the library does not know, and counts as no daylight saving.
  return {static_cast<int>(local.tm_gmtoff / 60), local.tm_isdst > 0};
}

RuleTimeZoneProvider::RuleTimeZoneProvider(int standardMinutes, int daylightMinutes, Transition start,
                                           Transition end)
    : standard_(standardMinutes),
      daylight_(daylightMinutes),
      hasDaylight_(true),
      start_(start),
      end_(end) {}

RuleTimeZoneProvider RuleTimeZoneProvider::CentralEuropean() {
  // Both changes fall at 01:00 UTC: 02:00 less 60 minutes, and 03:00 less 120.
  return RuleTimeZoneProvider(60, 120, {3, 5, 0, 2 * 3600}, {10, 5, 0, 3 * 3600});
}

std::optional<RuleTimeZoneProvider> RuleTimeZoneProvider::FromPosix(std::string_view tz) {
  TzReader in(tz);
  int stdWest = 0;
  if (!in.Name() || !in.Time(stdWest, 24)) return std::nullopt;
  // POSIX offsets are positive west of Greenwich, so the sign is turned: "EST5" reads as 18000
  // seconds and gives -300 minutes.
  const int standard = -stdWest / 60;
  if (in.AtEnd()) {
    RuleTimeZoneProvider fixed(standard, standard, {}, {});
    // The constructor turns daylight saving on; clearing it makes FactsAt return before it uses
    // the placeholder transitions.
    fixed.hasDaylight_ = false;
    return fixed;
  }
  if (!in.Name()) return std::nullopt;
  // Without its own offset, daylight time is one hour ahead of standard: "EST5EDT" gives 18000 -
  // 3600 = 14400, so -240 minutes.
  int dstWest = stdWest - 3600;
  if (!in.AtEnd() && !in.Peek(',') && !in.Time(dstWest, 24)) return std::nullopt;
  Transition start{3, 2, 0, 7200};
  Transition end{11, 1, 0, 7200};
  if (in.Take(',')) {
    if (!in.Rule(start) || !in.Take(',') || !in.Rule(end)) return std::nullopt;
  }
  // Leftover text rejects the whole string rather than being ignored.
  if (!in.AtEnd()) return std::nullopt;
  return RuleTimeZoneProvider(standard, -dstWest / 60, start, end);
}

LocalTimeFacts RuleTimeZoneProvider::FactsAt(std::time_t instant) const {
  if (!hasDaylight_) return {standard_, false};
  const long long t = static_cast<long long>(instant);
  const long long year = YearOfDays(FloorDiv(t, 86400));
  // Each change is written in the local time in force just before it, so the start subtracts the
  // standard offset and the end the daylight one.
  const long long begins = RuleLocalInstant(year, start_) - standard_ * 60LL;
  const long long ends = RuleLocalInstant(year, end_) - daylight_ * 60LL;
  // The start instant counts as daylight and the end instant as standard. When the start falls
  // later in the year than the end, daylight time is everything outside the stretch from end to
  // start.
  const bool inDaylight = begins < ends ? (t >= begins && t < ends) : !(t >= ends && t < begins);
  return inDaylight ? LocalTimeFacts{daylight_, true} : LocalTimeFacts{standard_, false};
}

std::shared_ptr<const TimeZoneProvider> CurrentTimeZoneProvider() {
  std::lock_guard lock(gProviderMutex);
  // Returns a shared copy, so a caller's provider stays alive even if another thread replaces it
  // meanwhile.
  return gOverride ? gOverride : SystemProvider();
}

std::shared_ptr<const TimeZoneProvider> SetTimeZoneProviderForTest(std::shared_ptr<const TimeZoneProvider> provider) {
  std::lock_guard lock(gProviderMutex);
  std::shared_ptr<const TimeZoneProvider> previous = std::move(gOverride);
  gOverride = std::move(provider);
  return previous;
}

int LocalMinusUtcMinutes(std::time_t instant) { return CurrentTimeZoneProvider()->FactsAt(instant).localMinusUtcMinutes; }

bool IsDaylightSaving(std::time_t instant) { return CurrentTimeZoneProvider()->FactsAt(instant).daylightSaving; }

bool ZoneHasDaylightRule() { return CurrentTimeZoneProvider()->HasDaylightRule(); }

int StandardLocalMinusUtcMinutes() { return CurrentTimeZoneProvider()->StandardLocalMinusUtcMinutes(); }

long UtcMinusStandardSeconds() { return -60L * StandardLocalMinusUtcMinutes(); }

}  // namespace orv
