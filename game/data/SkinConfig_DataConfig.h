/*
 * Groups the rows for bomb skins, hand skins and skin pages into one asset type and registers the
 * three lists for reflection.
 */
#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

#include "game/data/BombSkinConfig_DefaultConfig.h"
#include "game/data/HandSkinConfig_DefaultConfig.h"
#include "game/data/SkinPageConfig_DefaultConfig.h"

// The skin tables: Resources::Load<SkinConfig_DataConfig>(kPath).
struct SkinConfig_DataConfig {
  static constexpr const char* kPath = "Data/AssetConfig/SkinConfig";

  std::vector<BombSkinConfig_DefaultConfig> BombSkinConfig_DefaultConfigList;
  std::vector<HandSkinConfig_DefaultConfig> HandSkinConfig_DefaultConfigList;
  std::vector<SkinPageConfig_DefaultConfig> SkinPageConfig_DefaultConfigList;

  // Each list is registered by member pointer together with its name as text. The text does not
  // follow a renamed member, and a list added without its own Field call stays unregistered.
  static void Reflect(engine::TypeBuilder<SkinConfig_DataConfig>& t) {
    t.Field<&SkinConfig_DataConfig::BombSkinConfig_DefaultConfigList>("BombSkinConfig_DefaultConfigList")
        .Field<&SkinConfig_DataConfig::HandSkinConfig_DefaultConfigList>("HandSkinConfig_DefaultConfigList")
        .Field<&SkinConfig_DataConfig::SkinPageConfig_DefaultConfigList>("SkinPageConfig_DefaultConfigList");
  }
};
