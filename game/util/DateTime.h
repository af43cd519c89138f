#pragma once
#include <cstdint>
#include <optional>
#include <string>

// A calendar moment on a local wall clock, counted in 100-nanosecond ticks from
// 0001-01-01 00:00, with the UTC offset it was read with (none for the minimum value).
class DateTime {
public:
  static constexpr int64_t kTicksPerSecond = 10'000'000;
  static constexpr int64_t kTicksPerDay = kTicksPerSecond * 86'400;
  static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 00:00

  DateTime() = default;  // the minimum value
  static DateTime MinValue() { return {}; }
  // A local wall-clock moment with its UTC offset in minutes.
  static DateTime FromLocal(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                            int utcOffsetMinutes = 0);
  // The device's local time of a Unix moment (seconds since 1970-01-01 00:00 UTC).
  static DateTime FromUnixSecondsLocal(double unixSeconds);
  static DateTime NowLocal();
  // ISO 8601 as written by ToIso8601; empty when the text is not such a date-time.
  static std::optional<DateTime> Parse(const std::string& text);

  // "2026-12-22T23:05:09+08:00" (7-digit fractions when present, trailing zeros dropped);
  // the minimum and other values without an offset have no suffix.
  std::string ToIso8601() const;

  int64_t Ticks() const { return _ticks; }
  bool HasOffset() const { return _hasOffset; }
  int UtcOffsetMinutes() const { return _utcOffsetMinutes; }
  // Whole days from 1970-01-01 00:00 on the same wall clock, the fraction dropped.
  int64_t DaysSinceUnixEpoch() const;
  // 0 Sunday, 1 Monday … 6 Saturday.
  int DayOfWeek() const;
  DateTime AddTicks(int64_t ticks) const;
  DateTime AddDays(double days) const { return AddTicks(int64_t(days * double(kTicksPerDay))); }
  DateTime AddSeconds(double seconds) const { return AddTicks(int64_t(seconds * double(kTicksPerSecond))); }

  bool operator==(const DateTime& o) const { return _ticks == o._ticks; }
  auto operator<=>(const DateTime& o) const { return _ticks <=> o._ticks; }

private:
  int64_t _ticks = 0;          // 100 ns since 0001-01-01 00:00, local wall clock
  int _utcOffsetMinutes = 0;   // offset of that wall clock from UTC
  bool _hasOffset = false;     // false for the minimum value and offset-less texts
};
