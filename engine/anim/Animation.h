#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/AnimationState.h"
#include "engine/anim/AnimatorUpdateMode.h"
#include "engine/anim/WrapMode.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"

namespace engine {

class AnimationClip;

// Legacy animation: named clips played one at a time, with events. Stepped by AnimationModule
// after LateUpdate.
class Animation : public Component {
public:
  static void Reflect(TypeBuilder<Animation>& t);

  // The default clip (played by Play() and on enable when playAutomatically).
  AnimationClip* clip() const { return _clip.get(); }
  void SetClip(std::shared_ptr<AnimationClip> clip);
  bool playAutomatically() const { return _playAutomatically; }
  void SetPlayAutomatically(bool on) { _playAutomatically = on; }
  WrapMode wrapMode() const { return _wrapMode; }  // for clips whose own mode is Default
  void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
  AnimatorUpdateMode updateMode() const { return _updateMode; }
  void SetUpdateMode(AnimatorUpdateMode mode) { _updateMode = mode; }

  // Adds a clip under `name` (replacing a clip of that name).
  void AddClip(std::shared_ptr<AnimationClip> clip, const std::string& name);
  int GetClipCount();
  // The state of a clip by name; null when there is none.
  AnimationState* GetState(std::string_view name);
  AnimationState* operator[](std::string_view name) { return GetState(name); }

  // Plays a clip from its current time (0 unless set), stopping the others. A clip already
  // playing goes on. False (logged) when there is no such clip.
  bool Play();
  bool Play(std::string_view name);
  // Stops and rewinds every clip / one clip. The pose stays.
  void Stop();
  void Stop(std::string_view name);
  bool isPlaying();
  bool IsPlaying(std::string_view name);
  // Poses the object at the current time of the playing clips (or of a stopped clip whose time
  // was just set).
  void Sample();

  // Advances the playing clips by `delta` seconds; AnimationModule calls it each frame.
  void Step(float delta);

  void OnEnable() override;
  void OnDisable() override;

private:
  void EnsureStates();
  WrapMode EffectiveMode(const AnimationState& s) const;
  void StopState(AnimationState& s);
  void CollectEvents(AnimationState& s, float from, float to, WrapMode mode, std::vector<AnimationEvent>& out);

  std::shared_ptr<AnimationClip> _clip;                  // default clip
  std::vector<std::shared_ptr<AnimationClip>> _clips;    // every clip, by its own name
  bool _playAutomatically = true;                        // play the default clip on enable
  WrapMode _wrapMode = WrapMode::Default;
  AnimatorUpdateMode _updateMode = AnimatorUpdateMode::Normal;
  std::vector<std::unique_ptr<AnimationState>> _states;  // built from the clips on first use
  bool _statesBuilt = false;
  std::vector<AnimationEvent> _firing;                   // events of the current step (reused)
};

}  // namespace engine
