#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class BoxCollider;
}

// An explosive barrel placed in a level. Its explosion is the bomb behaviour; until the bomb
// core exists it is level content only (found on the layer "Barrel", loosened by fragments and
// the collapse check).
class Barrel : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<Barrel>& t);

  void Awake() override;

  engine::Ref<engine::BoxCollider> _collider;  // its box collider, looked up on creation
};
