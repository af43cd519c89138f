/*
 * Keeps a playback position in seconds and converts it to and from clip lengths; without a clip
 * the length is 0 and the normalized time reads 0.
 */
#include "engine/anim/AnimationState.h"

#include "engine/anim/AnimationClip.h"

namespace engine {

AnimationState::AnimationState(std::string name, std::shared_ptr<AnimationClip> clip)
    : _name(std::move(name)), _clip(std::move(clip)) {
  if (_clip) _wrapMode = _clip->wrapMode();
}

float AnimationState::length() const { return _clip ? _clip->length() : 0.0f; }

void AnimationState::SetTime(float seconds) {
  _time = seconds;
  _fromInclusive = true;
  _poseDirty = true;
}

float AnimationState::normalizedTime() const {
  float len = length();
  return len > 0 ? _time / len : 0.0f;
}

// In a 2 s clip, 0.25 sets 0.5 s.
void AnimationState::SetNormalizedTime(float t) { SetTime(t * length()); }

}  // namespace engine
