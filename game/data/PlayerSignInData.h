#pragma once
#include <cstdint>

#include "game/data/IJsonData.h"
#include "game/data/SignInParam.h"
#include "game/util/DateTime.h"

// The daily sign-in record, stored as "PlayerSignInData" beside the player save. "Now" is
// GameClock's.
class PlayerSignInData : public IJsonData<PlayerSignInData> {
public:
  static constexpr const char* kFileName = "PlayerSignInData";

  PlayerSignInData() { LoadData(); }

  void LoadData();
  using IJsonData<PlayerSignInData>::SaveData;
  void SaveData();
  // The day check: a new calendar day makes the scheduled slot current and clears the ad flag.
  void CheckOfflineTime();
  bool GetSignInState() const { return GetSignInState(signInData.dayIndex); }
  bool GetSignInState(int dayIndex) const;
  // Takes the current slot's free chest; the cycle restarts once all five are taken.
  void SetSignInState();
  bool GetAdSignInState() const { return signInData.isAdSign; }
  void SetAdSignInState() { signInData.isAdSign = true; }
  bool IsAllSignIn() const;
  void ResetSignState();
  void ResetAdSignState();
  static int64_t GetTotalDays(const DateTime& dateTime) { return dateTime.DaysSinceUnixEpoch(); }

  SignInParam signInData;
};
