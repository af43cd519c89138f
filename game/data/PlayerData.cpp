/*
 * Loads the player record when the service is constructed, falling back to defaults member by
 * member or as a whole, and writes it back on request.
 */
#include "game/data/PlayerData.h"

#include "engine/core/Log.h"
#include "game/data/PlayerSignInData.h"

PlayerData::PlayerData() {
  std::string json = InitData(kFileName, true, false);
  std::vector<std::string> errors;
  std::optional<PlayerDataParam> record = PlayerDataParam::FromJson(json, errors);
  if (!record) {
    // SetAside returns "{}", so this second parse yields a record of defaults.
    json = SetAside("does not hold a JSON object");
    record = PlayerDataParam::FromJson(json, errors);
  } else if (!errors.empty()) {
    // Keep what could be read; a copy of the file keeps the members that could not.
    std::string file = FileTool::RootPath() + DataFileName;
    for (const std::string& e : errors) engine::Log::Error("Save file \"" + file + "\": " + e + "; using the default");
    if (IsCreateAnotherData) {
      // The copy must be made now, because the next save overwrites the file with the defaults
      // filled in.
      std::string copy = FileTool::CopyAside(DataFileName);
      if (!copy.empty())
        engine::Log::Error("Save file \"" + file + "\": the original is kept as \"" + FileTool::RootPath() + copy + "\"");
    }
  }
  playerData = record.value_or(PlayerDataParam{});
}

void PlayerData::SavePlayerData() {
  SaveData(playerData.ToJson());
  PlayerSignInData::Instance().SaveData();
}
