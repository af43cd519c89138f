#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

#include "game/data/ChestRewardConfig_DefaultConfig.h"

// The chest reward table: Resources::Load<ChestRewardConfig_DataConfig>(kPath).
struct ChestRewardConfig_DataConfig {
  static constexpr const char* kPath = "Data/AssetConfig/ChestRewardConfig";

  // The first seven rows name the common, rare, gold, epic, legend, ad and world-map chests.
  std::vector<ChestRewardConfig_DefaultConfig> ChestRewardConfig_DefaultConfigList;

  static void Reflect(engine::TypeBuilder<ChestRewardConfig_DataConfig>& t) {
    t.Field<&ChestRewardConfig_DataConfig::ChestRewardConfig_DefaultConfigList>("ChestRewardConfig_DefaultConfigList");
  }
};
