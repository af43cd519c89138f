#pragma once
#include <string>

#include "game/data/IJsonData.h"
#include "game/data/PlayerDataParam.h"

// The player record behind every service, read from the file "PlayerData" when first used
// and written back by SavePlayerData (focus changes and quit).
class PlayerData : public IJsonData<PlayerData> {
public:
  static constexpr const char* kFileName = "PlayerData";

  PlayerData();

  bool IsA() const { return playerData._isA; }
  void SetIsA(bool v) { playerData._isA = v; }
  int TotalTime() const { return playerData._TotalTime; }
  void SetTotalTime(int v) { playerData._TotalTime = v; }
  // Whole minutes played (recomputed on each read).
  int PlayGameTotalTime() {
    ComputeTotalTime();
    return playerData._PlayGameTotalTime;
  }
  void ComputeTotalTime() { playerData._PlayGameTotalTime = playerData._TotalTime / 60; }
  int CurLevel() const { return playerData._level; }
  void SetCurLevel(int v) { playerData._level = v; }
  int CurWorld() const { return playerData._world; }
  void SetCurWorld(int v) { playerData._world = v; }
  int CurCoin() const { return playerData._coin; }
  void SetCurCoin(int v) { playerData._coin = v; }
  int CurDiamond() const { return playerData._diamond; }
  void SetCurDiamond(int v) { playerData._diamond = v; }
  int CurHonor() const { return playerData._honor; }
  void SetCurHonor(int v) { playerData._honor = v; }

  // Writes the record, then the sign-in record.
  void SavePlayerData();
  void Init() override {}

  PlayerDataParam playerData;
  int LastTimeM = 0;  // no role in the game
};
