#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

// One skin of one bomb kind ("Data/AssetConfig/SkinConfig").
struct BombSkinConfig_DefaultConfig {
  int bombId = 0;
  int skinId = 0;
  int needCoin = 0;  // coin price; 0 owned from the first run, negative unlocked by an ad

  static void Reflect(engine::TypeBuilder<BombSkinConfig_DefaultConfig>& t) {
    t.Field<&BombSkinConfig_DefaultConfig::bombId>("bombId")
        .Field<&BombSkinConfig_DefaultConfig::skinId>("skinId")
        .Field<&BombSkinConfig_DefaultConfig::needCoin>("needCoin");
  }
};
