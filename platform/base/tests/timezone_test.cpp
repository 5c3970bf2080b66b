/*
 * Checks offsets, daylight flags and the standard offset at fixed moments, first through the C
 * library's TZ setting and then through providers that replace it. The free orv functions ask the
 * provider in force, which a ScopedTimeZoneProvider installs for its lifetime, and nested ones
 * unwind in reverse order. The rule-based provider is also compared with the C library under the
 * same TZ string.
 */
#include "base/timezone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::time_t kWinter = 1768478400;        // 2026-01-15 12:00:00 UTC
constexpr std::time_t kSummer = 1784116800;        // 2026-07-15 12:00:00 UTC
// Each changeover is the first second of the new offset, so the test pairs it with the second
// before.
constexpr std::time_t kSpringForward = 1774746000;  // 2026-03-29 01:00:00 UTC
constexpr std::time_t kFallBack = 1792890000;       // 2026-10-25 01:00:00 UTC

// Sets TZ for the life of the object and restores it (and the C library's idea of it) after.
class ScopedTz {
 public:
  explicit ScopedTz(const std::string& tz) {
    // Copied because setenv may invalidate the pointer. An empty optional means that TZ was unset,
    // which the destructor restores as such rather than as an empty value.
    if (const char* old = std::getenv("TZ")) saved_ = old;
    ::setenv("TZ", tz.c_str(), 1);
    ::tzset();
  }
  ~ScopedTz() {
    saved_ ? ::setenv("TZ", saved_->c_str(), 1) : ::unsetenv("TZ");
    ::tzset();
  }

 private:
  std::optional<std::string> saved_;
};

std::string Madrid() {
  // Without the zone database the POSIX string gives the same result for these dates: UTC+1, with
  // daylight time from the last Sunday of March to the last Sunday of October.
  return std::filesystem::exists("/usr/share/zoneinfo/Europe/Madrid") ? "Europe/Madrid"
                                                                         : "CET-1CEST,M3.5.0,M10.5.0/3";
}

TEST(TimeZone, SystemZoneFollowsTz) {
  {
    ScopedTz tz(Madrid());
    EXPECT_EQ(orv::LocalOffsetMinutes(kWinter), 60);
    EXPECT_EQ(orv::LocalOffsetMinutes(kSummer), 120);
    EXPECT_FALSE(orv::IsDaylightSaving(kWinter));
    EXPECT_TRUE(orv::IsDaylightSaving(kSummer));
    EXPECT_EQ(orv::LocalOffsetMinutes(kSpringForward - 1), 60);
    EXPECT_EQ(orv::LocalOffsetMinutes(kSpringForward), 120);
    EXPECT_EQ(orv::LocalOffsetMinutes(kFallBack - 1), 120);
    EXPECT_EQ(orv::LocalOffsetMinutes(kFallBack), 60);
    EXPECT_TRUE(orv::ZoneHasDaylightRule());
    EXPECT_EQ(orv::StandardOffsetMinutes(), 60);
    // The sign and unit differ from the calls above: this is UTC minus local, in seconds, so 60
    // minutes east gives -3600.
    EXPECT_EQ(orv::UtcMinusStandardSeconds(), -3600);
  }
  {
    ScopedTz tz("EST5EDT,M3.2.0,M11.1.0");
    EXPECT_EQ(orv::LocalMinusUtcMinutes(kWinter), -300);
    EXPECT_EQ(orv::LocalMinusUtcMinutes(kSummer), -240);
    EXPECT_EQ(orv::StandardLocalMinusUtcMinutes(), -300);
    EXPECT_EQ(orv::UtcMinusStandardSeconds(), 18000);
  }
  {
    ScopedTz tz("UTC0");
    EXPECT_EQ(orv::LocalOffsetMinutes(kSummer), 0);
    EXPECT_FALSE(orv::ZoneHasDaylightRule());
    EXPECT_EQ(orv::UtcMinusStandardSeconds(), 0);
  }
  {
    // POSIX offsets count west as positive, so -5:45 lies east of UTC: 5 * 60 + 45 = 345 minutes.
    ScopedTz tz("<+0545>-5:45");
    EXPECT_EQ(orv::LocalOffsetMinutes(kWinter), 345);
  }
}

TEST(TimeZone, InjectedProviderOverridesTheSystemZone) {
  ScopedTz tz(Madrid());
  {
    orv::ScopedTimeZoneProvider fixed(orv::FixedOffsetTimeZoneProvider(-300));
    EXPECT_EQ(orv::LocalOffsetMinutes(kSummer), -300);
    EXPECT_FALSE(orv::IsDaylightSaving(kSummer));
    EXPECT_FALSE(orv::ZoneHasDaylightRule());
    EXPECT_EQ(orv::UtcMinusStandardSeconds(), 18000);
    {
      // Given as a shared_ptr, while the outer one was given by value; both forms must work.
      orv::ScopedTimeZoneProvider nested(std::make_shared<orv::FixedOffsetTimeZoneProvider>(540));
      EXPECT_EQ(orv::LocalOffsetMinutes(kSummer), 540);
    }
    // Ending the inner scope brings back the outer provider, not the system zone.
    EXPECT_EQ(orv::LocalOffsetMinutes(kSummer), -300);
  }
  EXPECT_EQ(orv::LocalOffsetMinutes(kSummer), 120);

  // The session conversion's own case: `_timezone` -3600 with `_daylight` 1.
  orv::ScopedTimeZoneProvider cet(orv::RuleTimeZoneProvider::CentralEuropean());
  EXPECT_EQ(orv::UtcMinusStandardSeconds(), -3600);
  EXPECT_TRUE(orv::ZoneHasDaylightRule());
  EXPECT_EQ(orv::LocalOffsetMinutes(kWinter), 60);
  EXPECT_EQ(orv::LocalOffsetMinutes(kSummer), 120);
}

TEST(TimeZone, RuleProviderAgreesWithTheCLibrary) {
  const char* zones[] = {
      "CET-1CEST,M3.5.0,M10.5.0/3",
      "EST5EDT,M3.2.0,M11.1.0",
      "AEST-10AEDT,M10.1.0,M4.1.0/3",   // southern hemisphere: daylight across the new year
      "NZST-12NZDT,M9.5.0,M4.1.0/3",
      "<-03>3",
      "IST-5:30",
      "WET0WEST,M3.5.0/1,M10.5.0",
      "EST5EDT",                          // daylight name without rules: the United States rule
  };
  constexpr std::time_t kStart = 1735689600;  // 2025-01-01 00:00:00 UTC
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    const std::optional<orv::RuleTimeZoneProvider> rule = orv::RuleTimeZoneProvider::FromPosix(zone);
    ASSERT_TRUE(rule.has_value());
    // Set before the system provider is asked, so that both sides work from the same string.
    ScopedTz tz(zone);
    const orv::SystemTimeZoneProvider system;
    // Every 15 minutes over two years catches each change of offset within its quarter hour.
    int mismatches = 0;
    // Stops at three mismatches to keep the log short. A full run covers 732 days of 96 steps, or
    // 70,272 comparisons.
    for (std::time_t t = kStart; t < kStart + 2 * 366 * 86400 && mismatches < 3; t += 900) {
      const orv::LocalTimeFacts expected = system.FactsAt(t);
      const orv::LocalTimeFacts got = rule->FactsAt(t);
      if (got.localMinusUtcMinutes != expected.localMinusUtcMinutes ||
          got.daylightSaving != expected.daylightSaving) {
        ++mismatches;
        ADD_FAILURE() << "at " << t << ": " << got.localMinusUtcMinutes << " vs " << expected.localMinusUtcMinutes;
      }
    }
    EXPECT_EQ(rule->StandardLocalMinusUtcMinutes(), system.StandardLocalMinusUtcMinutes());
    EXPECT_EQ(rule->HasDaylightRule(), system.HasDaylightRule());
  }
}

TEST(TimeZone, RuleProviderRefusesWhatItCannotRead) {
  // Among the faults are a missing offset, month 13, week 6 (5 already means the last), weekday 7
  // (the range is 0 to 6), a missing end rule, an unclosed bracket and text after the hour. The J
  // day form is valid POSIX, but this provider does not read it.
  const char* bad[] = {"", "CE", "CET", "CET-1CEST,J60,J300", "CET-1CEST,M13.5.0,M10.5.0", "CET-1CEST,M3.5.0",
                       "CET-1CEST,M3.6.0,M10.5.0", "CET-1CEST,M3.5.7,M10.5.0", "<CE-1", "CET-1CEST,M3.5.0,M10.5.0/3x"};
  for (const char* tz : bad) {
    SCOPED_TRACE(tz);
    EXPECT_FALSE(orv::RuleTimeZoneProvider::FromPosix(tz).has_value());
  }
}

TEST(TimeZone, SwitchingProvidersIsSafeWhileOthersRead) {
  orv::ScopedTimeZoneProvider base(orv::FixedOffsetTimeZoneProvider(60));
  std::atomic<bool> stop{false};
  std::atomic<int> odd{0};
  std::vector<std::thread> readers;
  for (int i = 0; i < 4; ++i) {
    readers.emplace_back([&] {
      while (!stop) {
        const int m = orv::LocalOffsetMinutes(kWinter);
        // With base installed throughout, a reader may see only 60 or -300; another value would
        // mean that it got the system zone or a half-made switch.
        if (m != 60 && m != -300) ++odd;
      }
    });
  }
  for (int i = 0; i < 2000; ++i) {
    // Installed and removed on each pass, so the provider in force changes twice per iteration
    // while the readers run.
    orv::ScopedTimeZoneProvider other(orv::FixedOffsetTimeZoneProvider(-300));
  }
  stop = true;
  // Joined while base is still installed; a reader outliving it could see the system zone's offset
  // and count it as odd.
  for (std::thread& t : readers) t.join();
  EXPECT_EQ(odd, 0);
}

}  // namespace
