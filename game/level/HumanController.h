#pragma once
#include <string>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Animator;
}

// A person standing in the level: a rag doll held kinematic while it stands, talking every
// `_span` seconds.
class HumanController : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<HumanController>& t);

  void Awake() override;
  void Update() override;

  void SetAnim(const std::string& triggerName);
  // Off also lets the whole rag doll go: every limb becomes physical, so the body thrown by a
  // bomb, a fragment or the collapse check takes the others with it through the joints.
  void SetEnableAnimator(bool isEnable);

  engine::Ref<engine::Animator> _animator;  // looked up on creation
  float _span = 8;   // s between two talk animations
  float timer = 0;   // s since the last talk animation
};
