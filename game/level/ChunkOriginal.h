#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"

// On every piece of the building as made, never on a fragment: only these are counted.
class ChunkOriginal : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<ChunkOriginal>& t) {
    t.Field<&ChunkOriginal::_isBeAffect>("_isBeAffect");
  }

  bool _isBeAffect = false;  // already counted for progress
};
