#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

// One level row of "Data/AssetConfig/LevelConfig".
struct LevelConfig_DefaultConfig {
  int id = 0;                  // level id, key of the level dictionary
  std::string path;            // resource path of the building template
  float finishPercentage = 0;  // share of counted chunks that must come down
  std::string bombNumStr;      // bomb counts, "|"-separated, paired with bombIdStr
  std::string bombIdStr;       // bomb ids, "|"-separated; the first is selected at start
  float topHeight = 0;         // camera rig orbits, in the order the camera takes them
  float topRadius = 0;
  float middleHeight = 0;
  float middleRadius = 0;
  float bottomHeight = 0;
  float bottomRadius = 0;

  static void Reflect(engine::TypeBuilder<LevelConfig_DefaultConfig>& t) {
    t.Field<&LevelConfig_DefaultConfig::id>("id")
        .Field<&LevelConfig_DefaultConfig::path>("path")
        .Field<&LevelConfig_DefaultConfig::finishPercentage>("finishPercentage")
        .Field<&LevelConfig_DefaultConfig::bombNumStr>("bombNumStr")
        .Field<&LevelConfig_DefaultConfig::bombIdStr>("bombIdStr")
        .Field<&LevelConfig_DefaultConfig::topHeight>("topHeight")
        .Field<&LevelConfig_DefaultConfig::topRadius>("topRadius")
        .Field<&LevelConfig_DefaultConfig::middleHeight>("middleHeight")
        .Field<&LevelConfig_DefaultConfig::middleRadius>("middleRadius")
        .Field<&LevelConfig_DefaultConfig::bottomHeight>("bottomHeight")
        .Field<&LevelConfig_DefaultConfig::bottomRadius>("bottomRadius");
  }
};
