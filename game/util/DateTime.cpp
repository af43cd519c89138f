/*
 * Converts between calendar fields, Unix time, ISO text and one tick count of local wall-clock
 * time. DaysFromCivil and CivilFromDays carry the calendar arithmetic in the two directions, and
 * LocalOffsetMinutes asks the system for the zone offset at a given moment. Ticks made from Unix
 * time already contain that offset; _utcOffsetMinutes records it beside them and must not be added
 * again.
 */
#include "game/util/DateTime.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Days from 0001-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Howard Hinnant's algorithm, shifted from 1970-01-01 to 0001-01-01.
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = unsigned(y - era * 400);
  // Months count from March, so the leap day falls last in the year: March is 0, April is 1, and
  // (153 * 1 + 2) / 5 = 31 days precede April.
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // For 0001-01-01 y is now 0 and doe is 306, and 306 - 719468 + 719162 = 0, the first day.
  return era * 146097 + int64_t(doe) - 719468 + 719162;
}

// The inverse of DaysFromCivil: day 0 gives doe 306, year 0 and month index 10, which the last two
// lines turn into January of year 1.
void CivilFromDays(int64_t days, int64_t& y, unsigned& m, unsigned& d) {
  int64_t z = days - 719162 + 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = unsigned(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  y = int64_t(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y += m <= 2;
}

// The offset in force at that very moment, daylight saving included, east positive: 28800 s gives
// 480. A failed conversion counts as UTC.
int LocalOffsetMinutes(int64_t unixSeconds) {
  std::time_t t = std::time_t(unixSeconds);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return 0;
  return int(tm.tm_gmtoff / 60);
}

}  // namespace

DateTime DateTime::FromLocal(int year, int month, int day, int hour, int minute, int second, int utcOffsetMinutes) {
  DateTime d;
  d._ticks = DaysFromCivil(year, unsigned(month), unsigned(day)) * kTicksPerDay +
             (int64_t(hour) * 3600 + int64_t(minute) * 60 + second) * kTicksPerSecond;
  d._utcOffsetMinutes = utcOffsetMinutes;
  d._hasOffset = true;
  return d;
}

DateTime DateTime::FromUnixSecondsLocal(double unixSeconds) {
  // floor, not truncation, keeps the fraction non-negative before 1970: -0.5 becomes second -1
  // plus 5000000 ticks.
  double whole = std::floor(unixSeconds);
  int offset = LocalOffsetMinutes(int64_t(whole));
  DateTime d;
  d._ticks = kUnixEpochTicks + int64_t(whole) * kTicksPerSecond + int64_t(offset) * 60 * kTicksPerSecond +
             int64_t(std::llround((unixSeconds - whole) * double(kTicksPerSecond)));
  d._utcOffsetMinutes = offset;
  d._hasOffset = true;
  return d;
}

DateTime DateTime::NowLocal() {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  int64_t micros = std::chrono::duration_cast<std::chrono::microseconds>(now).count();
  int64_t seconds = micros / 1'000'000;
  int offset = LocalOffsetMinutes(seconds);
  DateTime d;
  d._ticks = kUnixEpochTicks + micros * 10 + int64_t(offset) * 60 * kTicksPerSecond;
  d._utcOffsetMinutes = offset;
  d._hasOffset = true;
  return d;
}

std::string DateTime::ToIso8601() const {
  int64_t days = _ticks / kTicksPerDay;
  int64_t rest = _ticks % kTicksPerDay;
  int64_t y;
  unsigned m, d;
  CivilFromDays(days, y, m, d);
  int64_t secs = rest / kTicksPerSecond;
  int64_t frac = rest % kTicksPerSecond;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02uT%02lld:%02lld:%02lld", static_cast<long long>(y), m, d,
                static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                static_cast<long long>(secs % 60));
  std::string out = buf;
  // Half a second is 5000000 ticks, written as .5000000 and trimmed to .5; a zero fraction is
  // skipped, since trimming it would leave a bare point.
  if (frac) {
    std::snprintf(buf, sizeof buf, ".%07lld", static_cast<long long>(frac));
    std::string f = buf;
    while (f.back() == '0') f.pop_back();
    out += f;
  }
  if (_hasOffset) {
    int off = _utcOffsetMinutes;
    // The sign is taken off first so that -90 prints as -01:30, without a second minus in the
    // minutes.
    char sign = off < 0 ? '-' : '+';
    off = off < 0 ? -off : off;
    std::snprintf(buf, sizeof buf, "%c%02d:%02d", sign, off / 60, off % 60);
    out += buf;
  }
  return out;
}

std::optional<DateTime> DateTime::Parse(const std::string& text) {
  int y, mo, d, h, mi, s, n = 0;
  // %n must report 19 characters read, which turns away shortened fields such as a one-digit
  // month.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &n) != 6 || n != 19)
    return std::nullopt;
  if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59 || h < 0 || mi < 0 || s < 0)
    return std::nullopt;
  size_t i = 19;
  int64_t frac = 0;
  if (i < text.size() && text[i] == '.') {
    int digits = 0;
    // Digits past the seventh are read but dropped; shorter fractions are padded below, so .25
    // becomes 2500000 ticks.
    for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits)
      if (digits < 7) frac = frac * 10 + (text[i] - '0');
    if (digits == 0) return std::nullopt;
    for (int k = digits; k < 7; ++k) frac *= 10;
  }
  DateTime out = FromLocal(y, mo, d, h, mi, s, 0);
  out._ticks += frac;
  // FromLocal marks the offset as known; that is undone until a suffix is found.
  out._hasOffset = false;
  if (i == text.size()) return out;
  if (text[i] == 'Z' && i + 1 == text.size()) {
    out._hasOffset = true;
    return out;
  }
  int oh, om;
  if ((text[i] == '+' || text[i] == '-') && text.size() == i + 6 && text[i + 3] == ':' &&
      std::sscanf(text.c_str() + i + 1, "%2d:%2d", &oh, &om) == 2) {
    // For "-03:30" this is -(3 * 60 + 30) = -210; the ticks stay as written.
    out._utcOffsetMinutes = (text[i] == '-' ? -1 : 1) * (oh * 60 + om);
    out._hasOffset = true;
    return out;
  }
  return std::nullopt;
}

int64_t DateTime::DaysSinceUnixEpoch() const {
  return (_ticks - kUnixEpochTicks) / kTicksPerDay;  // truncates toward zero
}

int DateTime::DayOfWeek() const {
  // 1970-01-01 is day 719162, and 719163 % 7 = 4, a Thursday.
  return int((_ticks / kTicksPerDay + 1) % 7);  // 0001-01-01 was a Monday
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  DateTime d = *this;
  d._ticks += ticks;
  return d;
}
