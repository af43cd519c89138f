/*
 * Gathers stateless helpers for screen layout, hashing, curves, transform trees, time stamps,
 * durations and text. The tree helpers recurse through Children, with ChangeClashObjLayer built on
 * DoForAllChild. Stamp conversions go through DateTime and so work in the device's local time,
 * with LocalEpochTicks as the zero point when ticks turn back into seconds. The duration
 * formatters split whole seconds by division and remainder, and Vector3ToString and
 * StringToVector3 share the x*y*z form.
 */
#include "game/util/Util.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <vector>

#include <nettle/md5.h>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"

namespace {

std::string TwoDigits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

std::string OneDecimal(float v) {
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.1f", double(v));  // the C locale's point: never a comma
  std::string s = buf;
  for (char& c : s)
    if (c == ',') c = '.';
  return s;
}

bool ContainsHull(const std::string& name) {
  std::string lower = name;
  // tolower is undefined for negative char values, hence the cast.
  for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("hull") != std::string::npos;
}

}  // namespace

int Util::GetScreenNotch(int width, int height) {
  if (height <= 0) return 0;
  // The ratio must be strictly wider than 16:9: 2400 x 1080 gives 50, 1920 x 1080 gives 0.
  return float(width) / float(height) > 1.7777778f && width > 720 ? 50 : 0;
}

int Util::GetScreenNotch() { return GetScreenNotch(engine::Screen::width(), engine::Screen::height()); }

std::string Util::Md5Func(const std::string& source) {
  md5_ctx ctx;
  nettle_md5_init(&ctx);
  nettle_md5_update(&ctx, source.size(), reinterpret_cast<const uint8_t*>(source.data()));
  uint8_t digest[MD5_DIGEST_SIZE];
  nettle_md5_digest(&ctx, MD5_DIGEST_SIZE, digest);
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (uint8_t b : digest) {
    // High nibble first, so byte 0xa7 becomes "a7" and the 16 digest bytes become 32 characters.
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// The clock and a random number go into the hash, so repeated calls give different ids; a caller
// that needs a lasting one must keep the result.
std::string Util::GetUniqueIdentifier() {
  return Md5Func(std::to_string(engine::DeviceInfo::GraphicsDeviceId()) + engine::DeviceInfo::DeviceName() +
                 engine::DeviceInfo::UniqueIdentifier() + std::to_string(DateTime::NowLocal().Ticks()) +
                 std::to_string(engine::Random::RangeInclusive(1, 999999)));
}

// t = 0 gives P0 and t = 1 gives P2; at 0.5 the weights are 0.25, 0.5 and 0.25, so P1 pulls the
// curve towards itself. t is not clamped.
glm::vec3 Util::BezierCurve(const glm::vec3& P0, const glm::vec3& P1, const glm::vec3& P2, float t) {
  float u = 1 - t;
  return u * u * P0 + 2 * t * u * P1 + t * t * P2;
}

// Includes t itself, unlike ChangeClashObjLayer, which changes only what lies below t.
void Util::ChangeLayer(engine::Transform* t, int layer) {
  if (!t) return;
  t->gameObject()->SetLayer(layer);
  for (engine::Transform* c : t->Children()) ChangeLayer(c, layer);
}

void Util::ChangeClashObjLayer(engine::Transform* t, int layer) {
  if (!t) return;
  int mass = engine::Layers::NameToLayer("Mass");
  DoForAllChild(t, [&](engine::Transform* c) {
    // An object named "Mass" goes to the physics layer of that name, unless its parent's name
    // contains "hull" in upper or lower case; then it takes `layer` like the rest.
    if (c->gameObject()->name() == "Mass" && !(c->parent() && ContainsHull(c->parent()->gameObject()->name()))) {
      if (mass < 0)
        engine::Log::Error("Util.ChangeClashObjLayer: no physics layer is named \"Mass\"; \"" +
                           c->gameObject()->name() + "\" keeps its layer");
      else
        c->gameObject()->SetLayer(mass);
      // Leaves only the lambda: the children of this object are still visited.
      return;
    }
    c->gameObject()->SetLayer(layer);
  });
}

// Visits descendants depth first, each before its own children; `parent` itself is not passed to
// `a`.
void Util::DoForAllChild(engine::Transform* parent, const std::function<void(engine::Transform*)>& a) {
  if (!parent) {
    engine::Log::Error("Parent Is null!");
    return;
  }
  // A copy of the children: `a` may re-parent or destroy what it visits.
  std::vector<engine::Transform*> children = parent->Children();
  for (engine::Transform* c : children) {
    a(c);
    DoForAllChild(c, a);
  }
}

// A depth-first search that also tests `parent`; among equal names the first in that order wins.
engine::Transform* Util::GetTransform(engine::Transform* parent, const std::string& childName) {
  if (!parent) return nullptr;
  if (parent->gameObject()->name() == childName) return parent;
  for (engine::Transform* c : parent->Children())
    if (engine::Transform* found = GetTransform(c, childName)) return found;
  return nullptr;
}

// Unix time 0 on the local wall clock: with an offset of +08:00 this is kUnixEpochTicks +
// 288000000000, so subtracting it takes that offset out as well.
int64_t Util::LocalEpochTicks() { return DateTime::FromUnixSecondsLocal(0).Ticks(); }

DateTime Util::MilliSecTimeStampToDateTime(int64_t stamp) { return DateTime::FromUnixSecondsLocal(double(stamp) / 1000.0); }

DateTime Util::MilliSecTimeStampToDateTime(const std::string& stamp) {
  int64_t v = 0;
  auto r = std::from_chars(stamp.data(), stamp.data() + stamp.size(), v);
  // The whole text must be one number: "12x" stops at the x and is refused, giving the minimum
  // value.
  if (r.ec != std::errc() || r.ptr != stamp.data() + stamp.size()) {
    engine::Log::Error("Util.MilliSecTimeStampToDateTime: \"" + stamp + "\" is not a millisecond stamp");
    return DateTime::MinValue();
  }
  return MilliSecTimeStampToDateTime(v);
}

int64_t Util::Tick2TimeStamp(int64_t tick) { return (tick - LocalEpochTicks()) / DateTime::kTicksPerSecond; }

DateTime Util::TimeStamp2DateTime(int64_t timeStamp) {
  std::string text = std::to_string(timeStamp);
  // A stamp of more than ten characters is cut to its first ten: 1700000000123 becomes 1700000000.
  if (text.size() > 10) {
    engine::Log::Warning("<color=#FF0000>Error Num! </color>");
    std::from_chars(text.data(), text.data() + 10, timeStamp);
  }
  return DateTime::FromUnixSecondsLocal(double(timeStamp));
}

DateTime Util::TimeStamp2DateTime(double timeStamp) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, timeStamp);
  std::string text(buf, r.ptr);
  if (text.size() > 10) {
    engine::Log::Warning("<c=#FF0000>Error Num! </c>");
    std::from_chars(text.data(), text.data() + 10, timeStamp);
  }
  return DateTime::FromUnixSecondsLocal(timeStamp);
}

int64_t Util::DateTime2TimeStamp(const DateTime& time) {
  return (time.Ticks() - LocalEpochTicks()) / DateTime::kTicksPerSecond;
}

std::string Util::SecondsToTimeStr(int64_t sec) {
  // Two-digit hours below 10 h; as many digits as needed from then on.
  return TwoDigits(sec / 3600) + ":" + TwoDigits(sec % 3600 / 60) + ":" + TwoDigits(sec % 60);
}

// Whole hours are dropped: 3725 gives "02:05".
std::string Util::SecondsToMinutes(int64_t sec) { return TwoDigits(sec % 3600 / 60) + ":" + TwoDigits(sec % 60); }

std::string Util::SecondsToTimeChineseLong(int64_t sec) {
  int64_t days = sec / 86400, hours = sec % 86400 / 3600, minutes = sec % 3600 / 60, seconds = sec % 60;
  std::string sb;
  if (days > 0) sb += std::to_string(days) + d;
  // Once days are shown, hours are too, even at zero: 86400 gives the numbers 1, 0, 0 and 0.
  if (days > 0 || hours > 0) sb += std::to_string(hours) + h;
  sb += std::to_string(minutes) + m + std::to_string(seconds) + s;
  return sb;
}

// Shows two neighbouring units, starting at the largest non-zero one but no lower than minutes:
// 90061 gives 1 day and 1 hour, 3661 gives 1 hour and 1 minute.
std::string Util::SecondsToTimeChineseDay(int64_t sec) {
  int64_t days = sec / 86400, hours = sec % 86400 / 3600, minutes = sec % 3600 / 60, seconds = sec % 60;
  if (days > 0) return std::to_string(days) + d + std::to_string(hours) + h;
  if (hours > 0) return std::to_string(hours) + h + std::to_string(minutes) + m;
  return std::to_string(minutes) + m + std::to_string(seconds) + s;
}

int Util::GetStrLength(const std::string& str) {
  int width = 0;
  for (size_t i = 0; i < str.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(str[i]);
    if ((c & 0xC0) == 0x80) continue;  // continuation byte of a character already counted
    // ASCII characters count 1 except the question mark; all others count 2, so "a?" gives 3.
    width += (c < 0x80 && c != '?') ? 1 : 2;
  }
  return width;
}

bool Util::IsInSameWeek(const DateTime& start, const DateTime& end) {
  const DateTime& a = start < end ? start : end;
  const DateTime& b = start < end ? end : start;
  if (b.Ticks() - a.Ticks() >= 7 * DateTime::kTicksPerDay) return false;
  // Calendar days, not elapsed time: Sunday 23:00 and Monday 01:00 are in different weeks.
  int64_t days = b.Ticks() / DateTime::kTicksPerDay - a.Ticks() / DateTime::kTicksPerDay;
  // Monday is 1 and Sunday must be 7, not 0, or a Sunday would not even match itself. For a
  // Wednesday (3), Monday is 2 days back and passes, while Sunday is 3 days back and fails.
  int weekday = b.DayOfWeek() == 0 ? 7 : b.DayOfWeek();
  return days < weekday;
}

// One decimal per component: (1.5, 0, 100) becomes "1.5*0*100.0", so reading the text back can
// lose precision.
std::string Util::Vector3ToString(const glm::vec3& vec) {
  std::string out;
  for (int i = 0; i < 3; ++i) {
    std::string c = OneDecimal(vec[i]);
    // Only a whole zero component is shortened; "100.0" stays "100.0".
    if (c == "0.0") c = "0";
    else if (c == "-0.0") c = "-0";
    out += (i ? "*" : "") + c;
  }
  return out;
}

glm::vec3 Util::StringToVector3(const std::string& str) {
  glm::vec3 v(0.0f);
  size_t start = 0;
  for (int i = 0; i < 3; ++i) {
    size_t end = str.find('*', start);
    std::string part = str.substr(start, end == std::string::npos ? std::string::npos : end - start);
    float f = 0;
    auto r = std::from_chars(part.data(), part.data() + part.size(), f);
    // An empty or partly numeric piece rejects the whole text, so "1**3" gives the zero vector,
    // not (1, 0, 3).
    if (r.ec != std::errc() || r.ptr != part.data() + part.size()) {
      engine::Log::Error("Util.StringToVector3: \"" + str + "\" is not three numbers joined by \"*\"");
      return glm::vec3(0.0f);
    }
    v[i] = f;
    if (end == std::string::npos) {
      // No separator after the first or second number means there are too few parts.
      if (i < 2) {
        engine::Log::Error("Util.StringToVector3: \"" + str + "\" is not three numbers joined by \"*\"");
        return glm::vec3(0.0f);
      }
      break;
    }
    start = end + 1;
  }
  return v;
}
