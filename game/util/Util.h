#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "game/util/DateTime.h"

namespace engine {
class Transform;
}

// Static toolbox: screen notch, hashing, hierarchy walks, layers, time stamps and duration
// texts. Numbers in texts use the invariant decimal point.
class Util {
public:
  // Unit texts of the duration builders.
  static constexpr const char* d = "天";
  static constexpr const char* h = "小时";
  static constexpr const char* m = "分";
  static constexpr const char* s = "秒";

  // 50 on screens wider than 16:9 and wider than 720 pixels, else 0.
  static int GetScreenNotch(int width, int height);
  static int GetScreenNotch();  // of the game's screen
  // MD5 of the UTF-8 bytes as 32 lower-case hexadecimal digits.
  static std::string Md5Func(const std::string& source);
  // MD5 of the graphics device id, device name, device identifier, local time in ticks and a
  // random number from 1 to 999999, as decimal texts joined without separators.
  static std::string GetUniqueIdentifier();
  static glm::vec3 BezierCurve(const glm::vec3& P0, const glm::vec3& P1, const glm::vec3& P2, float t);

  static void ChangeLayer(engine::Transform* t, int layer);
  // Descendants named "Mass" take the layer "Mass" unless their parent's name contains
  // "hull" (any case); every other descendant takes `layer`.
  static void ChangeClashObjLayer(engine::Transform* t, int layer);
  // Every descendant, depth first, each before its children.
  static void DoForAllChild(engine::Transform* parent, const std::function<void(engine::Transform*)>& a);
  // The first object named `childName` in a depth-first search, `parent` included.
  static engine::Transform* GetTransform(engine::Transform* parent, const std::string& childName);

  static DateTime MilliSecTimeStampToDateTime(int64_t stamp);
  static DateTime MilliSecTimeStampToDateTime(const std::string& stamp);
  // More than 13 digits: a tick count, not a millisecond stamp.
  static bool isTick(int64_t stamp) { return stamp > 9999999999999; }
  static int64_t Tick2TimeStamp(int64_t tick);
  static DateTime TimeStamp2DateTime(int64_t timeStamp);
  static DateTime TimeStamp2DateTime(double timeStamp);
  static int64_t DateTime2TimeStamp(const DateTime& time);

  static std::string SecondsToTimeStr(int64_t sec);          // "01:02:05"
  static std::string SecondsToMinutes(int64_t sec);          // "02:05"
  static std::string SecondsToTimeChineseLong(int64_t sec);
  static std::string SecondsToTimeChineseDay(int64_t sec);
  static int64_t SystemTicksToSecond(int64_t tick) { return tick / DateTime::kTicksPerSecond; }
  static int64_t SystemTicksToDay(int64_t tick) { return tick / DateTime::kTicksPerDay; }
  static int64_t SystemSecondToTicks(int64_t second) { return second * DateTime::kTicksPerSecond; }

  // Display width: 1 per ASCII character, 2 per other character and per "?".
  static int GetStrLength(const std::string& str);
  // Whether both moments fall in one Monday-to-Sunday week (in either order).
  static bool IsInSameWeek(const DateTime& start, const DateTime& end);

  // "1.5*0*-2" style text: components with one decimal, zero components as "0".
  static std::string Vector3ToString(const glm::vec3& vec);
  static glm::vec3 StringToVector3(const std::string& str);

private:
  static int64_t LocalEpochTicks();  // 1970-01-01 00:00 UTC on the local clock
};
