#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

// The skin icons of one bomb kind, by skin id (resource paths).
struct BombSkinSpConfig {
  int bomnId = 0;                   // bomb id
  std::vector<std::string> spList;  // image resource paths by skin id

  static void Reflect(engine::TypeBuilder<BombSkinSpConfig>& t) {
    t.Field<&BombSkinSpConfig::bomnId>("bomnId").Field<&BombSkinSpConfig::spList>("spList");
  }
};
