#pragma once
#include <string>

namespace engine {
class Animator;
class AnimationClip;
struct AnimationEvent;
}  // namespace engine

// Named call backs on the clips of a state-machine Animator's controller.
class AnimatorEx {
public:
  // An event calling `EventName` at `percentage` of every controller clip named `clipName`.
  static void SetAnimEventByPercentage(engine::Animator* animator, const std::string& clipName, float percentage,
                                       const std::string& EventName);
  static void SetAnimEventByTime(engine::Animator* animator, const std::string& clipName, float time,
                                 const std::string& EventName);
  // Adds the event unless the clip has one with the same function name.
  static void AddEvent(engine::AnimationClip* clip, const engine::AnimationEvent& animationEvent);
};
