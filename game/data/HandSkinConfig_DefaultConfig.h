#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

// One hand skin ("Data/AssetConfig/SkinConfig").
struct HandSkinConfig_DefaultConfig {
  int skinId = 0;
  int needCoin = 0;  // as for bomb skins

  static void Reflect(engine::TypeBuilder<HandSkinConfig_DefaultConfig>& t) {
    t.Field<&HandSkinConfig_DefaultConfig::skinId>("skinId")
        .Field<&HandSkinConfig_DefaultConfig::needCoin>("needCoin");
  }
};
