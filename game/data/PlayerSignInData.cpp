/*
 * Keeps the sign-in record in memory and moves it through its five-slot cycle. Loading falls back
 * to defaults and forces both slot numbers into 1..5, a range the array indexing in the slot
 * methods relies on. SetSignInState only schedules the following slot; CheckOfflineTime makes it
 * current, so that check has to run before the slot state is read on a new day. Changes stay in
 * signInData until SaveData is called.
 */
#include "game/data/PlayerSignInData.h"

#include "engine/core/Log.h"
#include "game/util/GameClock.h"

void PlayerSignInData::LoadData() {
  std::string json = InitData(kFileName, true, false);
  std::vector<std::string> errors;
  std::optional<SignInParam> record = SignInParam::FromJson(json, errors);
  if (!record) {
    json = SetAside("does not hold a JSON object");
    record = SignInParam::FromJson(json, errors);
  } else if (!errors.empty()) {
    std::string file = FileTool::RootPath() + DataFileName;
    for (const std::string& e : errors) engine::Log::Error("Save file \"" + file + "\": " + e + "; using the default");
    if (IsCreateAnotherData) FileTool::CopyAside(DataFileName);
  }
  // Text that still fails to parse after being set aside leaves a new record here.
  signInData = record.value_or(SignInParam{});
  // A slot outside 1..5 (a hand-edited file) would index past the flags.
  for (int* slot : {&signInData.dayIndex, &signInData.nextDayIndex})
    if (*slot < 1 || *slot > 5) {
      engine::Log::Error("Save file \"" + FileTool::RootPath() + DataFileName + "\": slot " + std::to_string(*slot) +
                         " is outside 1..5; using 1");
      *slot = 1;
    }
}

void PlayerSignInData::SaveData() { SaveData(signInData.ToJson()); }

void PlayerSignInData::CheckOfflineTime() {
  DateTime now = GameClock::Instance().Now();
  // A new record is stamped with the current time, so the next line sees 0 days passed and slot 1
  // stays current.
  if (signInData.lastLoginTime == DateTime::MinValue()) ResetSignState();
  // Day numbers are compared, not hours: 23:59 to 00:01 counts as a day. Ten days away still
  // advance one slot, and an untaken slot stays current.
  if (GetTotalDays(now) - GetTotalDays(signInData.lastLoginTime) >= 1) signInData.dayIndex = signInData.nextDayIndex;
  signInData.lastLoginTime = now;
  if (GetTotalDays(now) - GetTotalDays(signInData.lastAdLoginTime) >= 1) ResetAdSignState();
  signInData.lastAdLoginTime = now;
}

bool PlayerSignInData::GetSignInState(int dayIndex) const {
  if (dayIndex < 1 || dayIndex > 5) {
    engine::Log::Error("PlayerSignInData.GetSignInState: slot " + std::to_string(dayIndex) + " is outside 1..5");
    return false;
  }
  return signInData.isHaveSign[size_t(dayIndex - 1)];
}

void PlayerSignInData::SetSignInState() {
  signInData.isHaveSign[size_t(signInData.dayIndex - 1)] = true;
  // Worked out before the reset below, which sets dayIndex to 1: slot 5 gives 6 and wraps to 1,
  // while after the reset it would give 2.
  signInData.nextDayIndex = signInData.dayIndex + 1 > 5 ? 1 : signInData.dayIndex + 1;
  if (IsAllSignIn()) ResetSignState();
}

bool PlayerSignInData::IsAllSignIn() const {
  for (bool b : signInData.isHaveSign)
    if (!b) return false;
  return true;
}

void PlayerSignInData::ResetSignState() {
  DateTime now = GameClock::Instance().Now();
  signInData.lastLoginTime = now;
  signInData.loginDayOne = now;
  signInData.isHaveSign = {};
  signInData.dayIndex = 1;
}

void PlayerSignInData::ResetAdSignState() {
  signInData.lastAdLoginTime = GameClock::Instance().Now();
  signInData.isAdSign = false;
}
