#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

class AnimationClip;

// The state machine an Animator runs: states that each play a clip, bool and trigger
// parameters, and transitions between states (or from "Any State") taken when all their
// conditions hold and, for exit-time transitions, the state's normalized time reaches the mark.
//
// JSON: {"parameters": [{"name", "type": "Bool" | "Trigger", "default": false}],
// "defaultState": "Idle", "states": [{"name", "clip": path | inline clip, "speed": 1,
// "loop": true}], "transitions": [{"from": "Idle" | "Any State", "to", "conditions":
// [{"parameter": "Throw"} | {"parameter": "Down", "equals": true}], "hasExitTime": false,
// "exitTime": 1, "canTransitionToSelf": true}]}.
class AnimatorController : public Asset {
public:
  static constexpr const char* kAssetType = "AnimatorController";
  static constexpr int kAnyState = -1;  // Transition::_from of "Any State" transitions

  enum class ParameterType { Bool, Trigger };
  struct Parameter {
    std::string _name;
    ParameterType _type = ParameterType::Bool;
    bool _default = false;
  };
  struct Condition {
    int _parameter = 0;   // index into parameters()
    bool _equals = true;  // a bool's required value; a trigger must be set
  };
  struct Transition {
    int _from = kAnyState;                // state index, or kAnyState
    int _to = 0;                          // state index
    std::vector<Condition> _conditions;   // all must hold
    bool _hasExitTime = false;
    float _exitTime = 1;                  // normalized time of the source state
    bool _canTransitionToSelf = true;     // "Any State" transitions into the current state
  };
  struct State {
    std::string _name;
    std::shared_ptr<AnimationClip> _clip;  // may be null: an empty state lasting 1 s
    float _speed = 1;
    bool _loop = false;                    // else the last pose holds at the end
  };

  // A controller from JSON text (`context`, the file, is named in errors). Damaged parts are
  // logged and left out; null only when the text is not a JSON object.
  static std::shared_ptr<AnimatorController> FromJson(const std::string& text, const std::string& context);

  const std::vector<Parameter>& parameters() const { return _parameters; }
  const std::vector<State>& states() const { return _states; }
  // "Any State" transitions first, then per source state, each in authored order.
  const std::vector<Transition>& transitions() const { return _transitions; }
  int defaultState() const { return _defaultState; }  // -1 when there are no states
  int FindState(std::string_view name) const;
  int FindParameter(std::string_view name) const;
  // Every clip the states play, each once.
  std::vector<std::shared_ptr<AnimationClip>> animationClips() const;

  void AddParameter(Parameter p) { _parameters.push_back(std::move(p)); }
  int AddState(State s);
  void AddTransition(Transition t);
  void SetDefaultState(int index) { _defaultState = index; }

private:
  std::vector<Parameter> _parameters;
  std::vector<State> _states;
  std::vector<Transition> _transitions;
  int _defaultState = -1;
};

}  // namespace engine
