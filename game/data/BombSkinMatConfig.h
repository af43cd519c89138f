#pragma once
#include <string>
#include <vector>

#include "engine/assets/TypeInfo.h"

// The skin materials of one bomb kind, by skin id (resource paths).
struct BombSkinMatConfig {
  int bomnId = 0;               // bomb id
  std::vector<std::string> mat; // material resource paths by skin id

  static void Reflect(engine::TypeBuilder<BombSkinMatConfig>& t) {
    t.Field<&BombSkinMatConfig::bomnId>("bomnId").Field<&BombSkinMatConfig::mat>("mat");
  }
};
