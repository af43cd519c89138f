#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"

// A trigger over the ground: loosened pieces resting inside it count as landed, so a piece
// that stops on rubble or on the foundations is counted and removed as well.
class GroundTrigger : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<GroundTrigger>&) {}

  void OnTriggerStay(engine::Collider* other) override;
};
