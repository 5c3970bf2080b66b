// Time-zone facts for converting trading sessions to the local time of this machine.
//
// Sign convention: every offset here is LOCAL MINUS UTC, in minutes (east of Greenwich is
// positive): Madrid is +60 in winter and +120 in summer, New York -300 in winter. The C run time's
// `_timezone` has the opposite sign and counts seconds; orv::UtcMinusStandardSeconds() gives that
// form for code written against it.
//
// All answers come from the current TimeZoneProvider: the system one (the C library's zone
// database, honouring TZ) unless a test has put another in place. Safe to call from any thread.
#pragma once

#include <concepts>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>

namespace orv {

struct LocalTimeFacts {
  int localMinusUtcMinutes = 0;  // offset in force at the instant, daylight saving included
  bool daylightSaving = false;   // daylight saving in force at the instant
};

class TimeZoneProvider {
 public:
  virtual ~TimeZoneProvider() = default;

  virtual LocalTimeFacts FactsAt(std::time_t instant) const = 0;
  // The standard (winter) offset, local minus UTC in minutes. By default, the offset at whichever
  // of 1 January and 1 July of the current year has no daylight saving.
  virtual int StandardLocalMinusUtcMinutes() const;
  // Whether the zone uses daylight saving (the `_daylight` flag): by default, whether it is in
  // force on 1 January or 1 July of the current year.
  virtual bool HasDaylightRule() const;
};

// The C library's zone (localtime_r after tzset, so a changed TZ is taken into account).
class SystemTimeZoneProvider final : public TimeZoneProvider {
 public:
  LocalTimeFacts FactsAt(std::time_t instant) const override;
};

// One offset all year round, without daylight saving.
class FixedOffsetTimeZoneProvider final : public TimeZoneProvider {
 public:
  explicit FixedOffsetTimeZoneProvider(int localMinusUtcMinutes) : offset_(localMinusUtcMinutes) {}
  LocalTimeFacts FactsAt(std::time_t) const override { return {offset_, false}; }
  int StandardLocalMinusUtcMinutes() const override { return offset_; }
  bool HasDaylightRule() const override { return false; }

 private:
  int offset_;
};

// A zone with a yearly daylight-saving rule in the POSIX "Mm.w.d/time" form: month 1-12, week 1-5
// (5 = the last such weekday of the month), weekday 0 = Sunday, and the local time of the change
// in seconds (the start in standard time, the end in daylight time). Southern-hemisphere rules,
// whose start falls after their end in the calendar year, work too.
class RuleTimeZoneProvider final : public TimeZoneProvider {
 public:
  struct Transition {
    int month = 1;
    int week = 1;
    int weekday = 0;
    int secondsOfDay = 7200;
  };

  RuleTimeZoneProvider(int standardMinutes, int daylightMinutes, Transition start, Transition end);

  // Central European time with the European Union's rule: +60, +120 from the last Sunday of March
  // at 02:00 to the last Sunday of October at 03:00.
  static RuleTimeZoneProvider CentralEuropean();
  // Reads a POSIX TZ text such as "CET-1CEST,M3.5.0,M10.5.0/3" or "EST5EDT,M3.2.0,M11.1.0".
  // A zone without a daylight name has a fixed offset; a daylight name without rules takes the
  // United States rules, as the C library does. Day-of-year rules (Jn, n) are not accepted.
  static std::optional<RuleTimeZoneProvider> FromPosix(std::string_view tz);

  LocalTimeFacts FactsAt(std::time_t instant) const override;
  int StandardLocalMinusUtcMinutes() const override { return standard_; }
  bool HasDaylightRule() const override { return hasDaylight_; }

 private:
  int standard_;
  int daylight_;
  bool hasDaylight_;
  Transition start_;
  Transition end_;
};

// ---- What the workstation asks --------------------------------------------------------------

// Local minus UTC at `instant`, in minutes, daylight saving included.
int LocalMinusUtcMinutes(std::time_t instant);
inline int LocalOffsetMinutes(std::time_t instant) { return LocalMinusUtcMinutes(instant); }
bool IsDaylightSaving(std::time_t instant);
// The `_daylight` flag: the zone has a daylight-saving rule, in force or not today.
bool ZoneHasDaylightRule();
// The standard offset, local minus UTC, in minutes (+60 for Madrid).
int StandardLocalMinusUtcMinutes();
inline int StandardOffsetMinutes() { return StandardLocalMinusUtcMinutes(); }
// The `_timezone` value: UTC minus local standard time, in SECONDS (-3600 for Madrid, 18000 for
// New York).
long UtcMinusStandardSeconds();

// ---- Choosing the provider ------------------------------------------------------------------

// The provider in use now (the system one unless a test replaced it).
std::shared_ptr<const TimeZoneProvider> CurrentTimeZoneProvider();
// Puts `provider` in place for every thread (nullptr brings back the system one) and returns the
// one it replaces (nullptr for the system one).
std::shared_ptr<const TimeZoneProvider> SetTimeZoneProviderForTest(std::shared_ptr<const TimeZoneProvider> provider);

// Puts a provider in place for the life of the object, then restores the previous one.
class ScopedTimeZoneProvider {
 public:
  explicit ScopedTimeZoneProvider(std::shared_ptr<const TimeZoneProvider> provider)
      : previous_(SetTimeZoneProviderForTest(std::move(provider))) {}
  template <class Provider>
    requires std::derived_from<Provider, TimeZoneProvider>
  explicit ScopedTimeZoneProvider(const Provider& provider)
      : ScopedTimeZoneProvider(std::make_shared<const Provider>(provider)) {}
  ~ScopedTimeZoneProvider() { SetTimeZoneProviderForTest(std::move(previous_)); }
  ScopedTimeZoneProvider(const ScopedTimeZoneProvider&) = delete;
  ScopedTimeZoneProvider& operator=(const ScopedTimeZoneProvider&) = delete;

 private:
  std::shared_ptr<const TimeZoneProvider> previous_;
};

}  // namespace orv
