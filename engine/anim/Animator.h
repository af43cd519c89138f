#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimatorUpdateMode.h"
#include "engine/anim/ClipBinding.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"

namespace engine {

class AnimatorController;

// Runs an AnimatorController on its object: plays the current state's clip, fires its events
// and takes transitions. A trigger stays set until a transition that tests it fires (which
// consumes it) or ResetTrigger. Enabling the component starts over in the default state with
// the parameters at their defaults. Stepped by AnimationModule after LateUpdate.
class Animator : public Component {
public:
  static void Reflect(TypeBuilder<Animator>& t);

  const std::shared_ptr<AnimatorController>& runtimeAnimatorController() const { return _controller; }
  void SetController(std::shared_ptr<AnimatorController> controller);
  float speed() const { return _speed; }
  void SetSpeed(float speed) { _speed = speed; }
  AnimatorUpdateMode updateMode() const { return _updateMode; }
  void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

  // Parameters by name; an unknown name or a parameter of the other type logs a warning.
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;

  // Jumps to a state at once (false, logged, when there is none).
  bool Play(std::string_view stateName, float normalizedTime = 0);
  // "" without a controller or states.
  const std::string& GetCurrentStateName() const;
  // Time in the current state over its clip's length; goes past 1 as the clip repeats or holds.
  float GetCurrentNormalizedTime() const;

  // Advances by `delta` seconds (times the speeds); AnimationModule calls it each frame.
  void Step(float delta);

  void OnEnable() override;
  void OnDisable() override;

private:
  void Reset();
  void Enter(int state, float normalizedTime);
  float StateLength(int state) const;
  int Parameter(std::string_view name, int type, const char* op) const;
  bool TransitionPasses(size_t index, float prevNormalized, float nowNormalized) const;

  std::shared_ptr<AnimatorController> _controller;
  float _speed = 1;                                        // multiplies every state's speed
  AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
  const AnimatorController* _ready = nullptr;              // controller the runtime state was built for
  int _state = -1;                                         // current state index
  float _time = 0;                                         // s in the current state
  bool _fromInclusive = true;                              // events at the state's start fire on the next step
  std::vector<int> _values;                                // per parameter: bool value or trigger set
  ClipBinding _binding;                                    // the current clip's targets
  std::vector<AnimationEvent> _firing;                     // events of this step (reused)
};

}  // namespace engine
