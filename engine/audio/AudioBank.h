#pragma once
#include <vector>

#include "engine/audio/AudioItem.h"

namespace engine {

// A data asset listing audio items ({"items": [{"id": ..., "clips": [...]}, ...]}).
struct AudioBank {
  static void Reflect(TypeBuilder<AudioBank>& t);
  std::vector<AudioItem> _items;
};

}  // namespace engine
