#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"

// On the ground of the world scenery: counts and removes loosened pieces that land, and
// takes half the speed of a landing bomb.
class GroundCollider : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<GroundCollider>&) {}

  void OnCollisionEnter(const engine::Collision& collision) override;

  static constexpr float kRemoveDelay = 2.0f;  // s from landing to removal
};
