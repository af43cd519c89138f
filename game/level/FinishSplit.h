#pragma once
#include <vector>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"

// Receives the shatter component's after-split notification: fragments join the "Chunk" layer
// and fall at once.
class FinishSplit : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<FinishSplit>& t);

  void PostSplit(std::vector<engine::GameObject*> objects);
};
