#pragma once
#include <memory>
#include <string>

#include "engine/anim/ClipBinding.h"
#include "engine/anim/WrapMode.h"

namespace engine {

class AnimationClip;

// Playback state of one named clip of a legacy Animation component.
class AnimationState {
public:
  AnimationState(std::string name, std::shared_ptr<AnimationClip> clip);

  const std::string& name() const { return _name; }
  AnimationClip* clip() const { return _clip.get(); }
  float length() const;                  // s
  float time() const { return _time; }   // s; keeps growing while a looping clip plays
  void SetTime(float seconds);
  float normalizedTime() const;          // time / length
  void SetNormalizedTime(float t);
  float speed() const { return _speed; } // 1 = as authored; negative plays backwards
  void SetSpeed(float speed) { _speed = speed; }
  // This state's mode; Default defers to the component's mode.
  WrapMode wrapMode() const { return _wrapMode; }
  void SetWrapMode(WrapMode mode) { _wrapMode = mode; }
  bool enabled() const { return _enabled; }  // playing

private:
  friend class Animation;

  std::string _name;
  std::shared_ptr<AnimationClip> _clip;
  float _time = 0;              // s
  float _speed = 1;
  WrapMode _wrapMode = WrapMode::Default;
  bool _enabled = false;        // playing
  bool _fromInclusive = true;   // events exactly at the current time fire on the next step
  bool _poseDirty = false;      // time set while stopped; Sample poses it
  int _playId = 0;              // bumped by Play and Stop, so events stop when a handler restarts it
  ClipBinding _binding;         // the clip's targets under the animated object
};

}  // namespace engine
