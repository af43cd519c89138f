#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

// The honor gate of one bomb kind's skin page ("Data/AssetConfig/SkinConfig").
struct SkinPageConfig_DefaultConfig {
  int bombId = 0;
  int needHonor = 0;  // honor needed before the bomb kind's page unlocks

  static void Reflect(engine::TypeBuilder<SkinPageConfig_DefaultConfig>& t) {
    t.Field<&SkinPageConfig_DefaultConfig::bombId>("bombId")
        .Field<&SkinPageConfig_DefaultConfig::needHonor>("needHonor");
  }
};
