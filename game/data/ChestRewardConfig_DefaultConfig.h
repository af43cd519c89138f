#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

// One chest row of "Data/AssetConfig/ChestRewardConfig".
struct ChestRewardConfig_DefaultConfig {
  std::string ChestType;  // key of the row
  int coinMin = 0;        // every min/max pair is an inclusive range
  int coinMax = 0;
  int diamondMin = 0;
  int diamondMax = 0;
  int MaterialTypeMin = 0;  // number of material stacks
  int MaterialTypeMax = 0;
  int MaterialNumMin = 0;   // size of one stack
  int MaterialNumMax = 0;
  int needDiamond = 0;      // diamond price of a chest bought with diamonds

  static void Reflect(engine::TypeBuilder<ChestRewardConfig_DefaultConfig>& t) {
    t.Field<&ChestRewardConfig_DefaultConfig::ChestType>("ChestType")
        .Field<&ChestRewardConfig_DefaultConfig::coinMin>("coinMin")
        .Field<&ChestRewardConfig_DefaultConfig::coinMax>("coinMax")
        .Field<&ChestRewardConfig_DefaultConfig::diamondMin>("diamondMin")
        .Field<&ChestRewardConfig_DefaultConfig::diamondMax>("diamondMax")
        .Field<&ChestRewardConfig_DefaultConfig::MaterialTypeMin>("MaterialTypeMin")
        .Field<&ChestRewardConfig_DefaultConfig::MaterialTypeMax>("MaterialTypeMax")
        .Field<&ChestRewardConfig_DefaultConfig::MaterialNumMin>("MaterialNumMin")
        .Field<&ChestRewardConfig_DefaultConfig::MaterialNumMax>("MaterialNumMax")
        .Field<&ChestRewardConfig_DefaultConfig::needDiamond>("needDiamond");
  }
};
