#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

// One world row of "Data/AssetConfig/LevelConfig".
struct WorldConfig_DefaultConfig {
  int id = 0;        // world id
  int areaId = 0;    // area of the world map the world belongs to
  std::string name;  // display name on the map and in chest titles
  int needCoin = 0;  // coins paid to unlock the world

  static void Reflect(engine::TypeBuilder<WorldConfig_DefaultConfig>& t) {
    t.Field<&WorldConfig_DefaultConfig::id>("id")
        .Field<&WorldConfig_DefaultConfig::areaId>("areaId")
        .Field<&WorldConfig_DefaultConfig::name>("name")
        .Field<&WorldConfig_DefaultConfig::needCoin>("needCoin");
  }
};
