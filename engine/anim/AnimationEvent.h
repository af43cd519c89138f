#pragma once
#include <any>
#include <string>

namespace engine {

class GameObject;

// A call made when a clip's playback passes `_time`: the message `_functionName` goes to every
// component of the animated object, with the parameter that `_parameterKind` selects.
struct AnimationEvent {
  enum class ParameterKind { None, Int, Float, String, Object };

  std::string _functionName;
  float _time = 0;                                // s from the start of the clip
  ParameterKind _parameterKind = ParameterKind::None;
  int _intParameter = 0;
  float _floatParameter = 0;
  std::string _stringParameter;
  std::any _objectParameter;                      // an asset or object reference, passed as is

  // The argument the message receives (empty for ParameterKind::None).
  std::any Argument() const;
  // Sends the message to `target`; logs an error naming `clipName` when no component takes it.
  void Send(GameObject* target, const std::string& clipName) const;
};

}  // namespace engine
