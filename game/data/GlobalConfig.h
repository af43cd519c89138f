#pragma once
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "game/data/BombSkinMatConfig.h"
#include "game/data/BombSkinSpConfig.h"
#include "game/data/TuningAsset.h"

// Art references and spawn tuning ("Config/GlobalConfig"). Art is named by resource path.
class GlobalConfig : public TuningAsset<GlobalConfig> {
public:
  static constexpr const char* kPath = "Config/GlobalConfig";

  glm::vec2 SpecialMulSpawnDis{0.0f, 0.0f};  // m, range of a multiplier gate's distance ahead
  float SpecialMulSpawnSpanTime = 5;         // s between two multiplier gates
  std::string prefab_HandShow;               // hands model of the skin screen
  std::string showLock;                      // material of a skin preview not owned yet
  std::vector<std::string> prefab_BombList;  // bomb templates by bomb id
  std::vector<std::string> sp_BombList;      // bomb icons by bomb id
  std::vector<std::string> prefab_WorldList; // world scenery templates by world
  std::vector<std::string> mat_HandSkinList; // hand skin materials by hand skin id
  std::vector<BombSkinMatConfig> mat_BombSkinList;  // position = bomb id
  std::vector<std::string> sp_HandSkinList;  // hand skin icons by hand skin id
  std::vector<BombSkinSpConfig> sp_BombSkinList;    // bomb skin icons per bomb id
  std::string sp_handShadow;                 // silhouette of a hand skin not owned
  std::vector<std::string> sp_bombShadowList;// silhouettes of bomb skins not owned, per bomb id

  static void Reflect(engine::TypeBuilder<GlobalConfig>& t) {
    t.Field<&GlobalConfig::SpecialMulSpawnDis>("SpecialMulSpawnDis")
        .Field<&GlobalConfig::SpecialMulSpawnSpanTime>("SpecialMulSpawnSpanTime")
        .Field<&GlobalConfig::prefab_HandShow>("prefab_HandShow")
        .Field<&GlobalConfig::showLock>("showLock")
        .Field<&GlobalConfig::prefab_BombList>("prefab_BombList")
        .Field<&GlobalConfig::sp_BombList>("sp_BombList")
        .Field<&GlobalConfig::prefab_WorldList>("prefab_WorldList")
        .Field<&GlobalConfig::mat_HandSkinList>("mat_HandSkinList")
        .Field<&GlobalConfig::mat_BombSkinList>("mat_BombSkinList")
        .Field<&GlobalConfig::sp_HandSkinList>("sp_HandSkinList")
        .Field<&GlobalConfig::sp_BombSkinList>("sp_BombSkinList")
        .Field<&GlobalConfig::sp_handShadow>("sp_handShadow")
        .Field<&GlobalConfig::sp_bombShadowList>("sp_bombShadowList");
  }
};
