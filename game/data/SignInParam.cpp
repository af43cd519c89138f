/*
 * Converts the sign-in record to and from JSON; both directions walk the same member list, so a
 * member added there is written and read alike.
 */
#include "game/data/SignInParam.h"

#include "game/data/JsonMembers.h"

namespace {

// P is deduced as const for writing and as mutable for reading, so one list serves both.
template <class P, class F> void VisitMembers(P& p, F&& f) {
  f("lastLoginTime", p.lastLoginTime);
  f("loginDayOne", p.loginDayOne);
  f("isHaveSign", p.isHaveSign);
  f("dayIndex", p.dayIndex);
  f("nextDayIndex", p.nextDayIndex);
  f("continuousCount", p.continuousCount);
  f("isContinuousRewardHaveGet", p.isContinuousRewardHaveGet);
  f("isAdSign", p.isAdSign);
  f("lastAdLoginTime", p.lastAdLoginTime);
}

}  // namespace

std::string SignInParam::ToJson() const {
  JsonMembers::Json j = JsonMembers::Json::object();
  VisitMembers(*this, [&](const char* name, const auto& v) { j[name] = JsonMembers::ToJson(v); });
  return j.dump();
}

std::optional<SignInParam> SignInParam::FromJson(const std::string& json, std::vector<std::string>& errors) {
  // With exceptions off, malformed text yields a discarded value. Valid JSON such as [1] is
  // refused too, as it is not an object.
  JsonMembers::Json j = JsonMembers::Json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return std::nullopt;
  SignInParam p;
  VisitMembers(p, [&](const char* name, auto& v) { JsonMembers::Read(j, name, v, errors); });
  return p;
}
