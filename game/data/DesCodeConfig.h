#pragma once
#include <vector>

#include "engine/assets/TypeInfo.h"

// The DES initialisation vector of encrypted save files, kept as a setting
// ("Config/DesCodeConfig") rather than in the code. Eight byte values.
struct DesCodeConfig {
  static constexpr const char* kPath = "Config/DesCodeConfig";

  std::vector<int> Keys;  // 8 values, 0..255

  static void Reflect(engine::TypeBuilder<DesCodeConfig>& t) { t.Field<&DesCodeConfig::Keys>("Keys"); }
};
