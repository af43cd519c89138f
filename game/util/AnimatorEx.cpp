/*
 * Adds function-name events to the clips of an Animator's controller. Both setters give AddToClips
 * a function that yields the event time; it walks the controller's clips, builds one event per
 * name match and leaves the duplicate check to AddEvent. A missing animator or controller is
 * logged, while a name that matches no clip adds nothing and logs nothing.
 */
#include "game/util/AnimatorEx.h"

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationEvent.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"

namespace {

template <class TimeOf>
void AddToClips(engine::Animator* animator, const std::string& clipName, const std::string& eventName, TimeOf timeOf) {
  if (!animator || !animator->runtimeAnimatorController()) {
    engine::Log::Error("AnimatorEx: no animator controller to add \"" + eventName + "\" to clip \"" + clipName + "\"");
    return;
  }
  for (const auto& clip : animator->runtimeAnimatorController()->animationClips()) {
    if (!clip || clip->name() != clipName) continue;
    engine::AnimationEvent ev;
    ev._functionName = eventName;
    ev._time = timeOf(*clip);
    AnimatorEx::AddEvent(clip.get(), ev);
  }
}

}  // namespace

void AnimatorEx::SetAnimEventByPercentage(engine::Animator* animator, const std::string& clipName, float percentage,
                                          const std::string& EventName) {
  // percentage is a fraction, not 0 to 100: 0.5 on a clip of length 2 gives time 1, worked out per
  // clip since lengths can differ.
  AddToClips(animator, clipName, EventName, [&](const engine::AnimationClip& c) { return percentage * c.length(); });
}

void AnimatorEx::SetAnimEventByTime(engine::Animator* animator, const std::string& clipName, float time,
                                    const std::string& EventName) {
  AddToClips(animator, clipName, EventName, [&](const engine::AnimationClip&) { return time; });
}

void AnimatorEx::AddEvent(engine::AnimationClip* clip, const engine::AnimationEvent& animationEvent) {
  if (clip && !clip->HasEvent(animationEvent._functionName)) clip->AddEvent(animationEvent);
}
