#pragma once
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ref.h"

namespace engine {

class Animation;
class Animator;

// Steps every enabled Animator and legacy Animation once a frame, after LateUpdate, with the
// scaled frame time (or real time for those whose update mode is UnscaledTime). Components
// join and leave as they are enabled and disabled.
class AnimationModule : public EngineModule {
public:
  void Animate(float delta) override;

  void Add(Animation* a);
  void Remove(Animation* a);
  void Add(Animator* a);
  void Remove(Animator* a);

private:
  std::vector<Ref<Animator>> _animators;
  std::vector<Ref<Animation>> _animations;
  bool _stepping = false;  // removals during a step only clear the slot
};

}  // namespace engine
