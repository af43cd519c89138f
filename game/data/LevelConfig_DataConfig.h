/*
 * Groups the level rows and the world rows in one asset type, whose Reflect gives the engine each
 * list's member pointer with its text name.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

#include "game/data/LevelConfig_DefaultConfig.h"
#include "game/data/WorldConfig_DefaultConfig.h"

// The level and world tables: Resources::Load<LevelConfig_DataConfig>(kPath).
struct LevelConfig_DataConfig {
  static constexpr const char* kPath = "Data/AssetConfig/LevelConfig";

  std::vector<LevelConfig_DefaultConfig> LevelConfig_DefaultConfigList;  // one row per level
  std::vector<WorldConfig_DefaultConfig> WorldConfig_DefaultConfigList;  // one row per world

  static void Reflect(engine::TypeBuilder<LevelConfig_DataConfig>& t) {
    // The names are separate strings, so renaming a member does not change them.
    t.Field<&LevelConfig_DataConfig::LevelConfig_DefaultConfigList>("LevelConfig_DefaultConfigList")
        .Field<&LevelConfig_DataConfig::WorldConfig_DefaultConfigList>("WorldConfig_DefaultConfigList");
  }
};
