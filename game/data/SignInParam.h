#pragma once
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "game/util/DateTime.h"

// The daily sign-in state: a five-slot free-chest cycle and a once-a-day ad flag.
// JSON member names are the field names, in this order.
class SignInParam {
public:
  DateTime lastLoginTime;                          // last day check; minimum for a new record
  DateTime loginDayOne;                            // start of the current cycle
  std::array<bool, 5> isHaveSign{};                // slot k at k - 1: its free chest was taken
  int dayIndex = 1;                                // current slot, 1..5
  int nextDayIndex = 1;                            // slot that becomes current on the next day
  int continuousCount = 0;                         // kept in the file only
  std::array<bool, 5> isContinuousRewardHaveGet{}; // kept in the file only
  bool isAdSign = false;                           // today's ad chest was taken
  DateTime lastAdLoginTime;                        // last ad-day check

  std::string ToJson() const;
  // As PlayerDataParam::FromJson.
  static std::optional<SignInParam> FromJson(const std::string& json, std::vector<std::string>& errors);
};
