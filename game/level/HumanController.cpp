/*
 * Plays a random talk animation at a fixed interval until the animator is switched off, which also
 * hands the body's limbs over to physics.
 */
#include "game/level/HumanController.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Rigidbody.h"

void HumanController::Reflect(engine::TypeBuilder<HumanController>& t) {
  t.Field<&HumanController::_span>("_span").Field<&HumanController::timer>("timer");
}

void HumanController::Awake() { _animator = gameObject()->GetComponentInChildren<engine::Animator>(true); }

void HumanController::Update() {
  timer += engine::Time::DeltaTime();
  if (timer >= _span) {
    // Starts again from zero, so the time past _span is dropped rather than carried into the next
    // wait.
    timer = 0;
    SetAnim("talk" + std::to_string(engine::Random::RangeInclusive(1, 4)));
  }
}

void HumanController::SetAnim(const std::string& triggerName) {
  if (_animator && _animator->enabled()) _animator->SetTrigger(triggerName);
}

void HumanController::SetEnableAnimator(bool isEnable) {
  if (_animator) _animator->SetEnabled(isEnable);
  // Enabling touches only the animator: limbs already released stay physical.
  if (isEnable) return;
  std::vector<engine::Rigidbody*> bodies;
  gameObject()->GetComponentsInChildren<engine::Rigidbody>(bodies, true);
  for (engine::Rigidbody* b : bodies) {
    b->SetUseGravity(true);
    b->SetKinematic(false);
  }
}
