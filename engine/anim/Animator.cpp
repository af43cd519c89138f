/*
 * Runs the state machine described by an AnimatorController. Each Step advances the time in the
 * current state, collects the clip's events, poses the objects, takes at most one transition and
 * sends the events last. The controller holds the shared description, while `_values` holds this
 * Animator's parameters under the same indexes. `_ready` remembers the controller these were built
 * for; Step, Play and the parameter calls run Reset first when it differs.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr float kEmptyStateLength = 1.0f;  // s an empty state lasts for exit times
constexpr int kMaxLoopsPerStep = 64;       // a huge step fires a looping clip's events at most this often
using PType = AnimatorController::ParameterType;
}  // namespace

void Animator::Reflect(TypeBuilder<Animator>& t) {
  t.Field<&Animator::_controller>("controller");
  t.Field<&Animator::_speed>("speed");
  t.Enum<&Animator::_updateMode>("updateMode", {{"Normal", 0}, {"UnscaledTime", 1}});
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
  _controller = std::move(controller);
  Reset();
}

// Triggers start unset, and only a Bool with a true default starts at 1. Without a default state
// `_state` stays -1 and Step does nothing until Play picks one.
void Animator::Reset() {
  _ready = _controller.get();
  _values.clear();
  _state = -1;
  _time = 0;
  if (!_controller) return;
  for (const auto& p : _controller->parameters()) _values.push_back(p._type == PType::Bool && p._default ? 1 : 0);
  if (_controller->defaultState() >= 0) Enter(_controller->defaultState(), 0);
}

// Sets the position only; Play and Step apply the pose themselves. The inclusive flag lets an
// event exactly at the start time fire on the next step.
void Animator::Enter(int state, float normalizedTime) {
  _state = state;
  _time = normalizedTime * StateLength(state);
  _fromInclusive = true;
}

// The result is above zero even for an empty state or a zero-length clip, so callers can divide by
// it.
float Animator::StateLength(int state) const {
  if (!_controller || state < 0) return kEmptyStateLength;
  const auto& clip = _controller->states()[size_t(state)]._clip;
  return clip && clip->length() > 0 ? clip->length() : kEmptyStateLength;
}

// Returns an index valid for both the controller's parameters and `_values`, or -1 after a
// warning. The reset must come before the lookup, or the index could point past values built for
// another controller.
int Animator::Parameter(std::string_view name, int type, const char* op) const {
  if (_ready != _controller.get()) const_cast<Animator*>(this)->Reset();
  int i = _controller ? _controller->FindParameter(name) : -1;
  if (i < 0) {
    Log::Warning(std::string("Animator.") + op + " on '" + gameObject()->name() + "': no parameter named '" +
                 std::string(name) + "'");
    return -1;
  }
  if (int(_controller->parameters()[size_t(i)]._type) != type) {
    Log::Warning(std::string("Animator.") + op + " on '" + gameObject()->name() + "': parameter '" + std::string(name) +
                 "' is a " + (type == int(PType::Bool) ? "trigger" : "bool"));
    return -1;
  }
  return i;
}

void Animator::SetTrigger(std::string_view name) {
  if (int i = Parameter(name, int(PType::Trigger), "SetTrigger"); i >= 0) _values[size_t(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = Parameter(name, int(PType::Trigger), "ResetTrigger"); i >= 0) _values[size_t(i)] = 0;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = Parameter(name, int(PType::Bool), "SetBool"); i >= 0) _values[size_t(i)] = value ? 1 : 0;
}

bool Animator::GetBool(std::string_view name) const {
  int i = Parameter(name, int(PType::Bool), "GetBool");
  return i >= 0 && _values[size_t(i)] != 0;
}

// Restarts the state even if it is already current, and poses it at once instead of waiting for
// the next Step.
bool Animator::Play(std::string_view stateName, float normalizedTime) {
  if (_ready != _controller.get()) Reset();
  int s = _controller ? _controller->FindState(stateName) : -1;
  if (s < 0) {
    Log::Warning("Animator.Play on '" + gameObject()->name() + "': no state named '" + std::string(stateName) + "'");
    return false;
  }
  Enter(s, normalizedTime);
  if (const auto& clip = _controller->states()[size_t(s)]._clip)
    _binding.Apply(*clip, transform(), std::min(_time, clip->length()));
  return true;
}

const std::string& Animator::GetCurrentStateName() const {
  static const std::string kNone;
  if (_ready != _controller.get()) const_cast<Animator*>(this)->Reset();
  return _controller && _state >= 0 ? _controller->states()[size_t(_state)]._name : kNone;
}

float Animator::GetCurrentNormalizedTime() const { return _time / StateLength(_state); }

// The two times are in state lengths, so 2.25 is a quarter into the third pass. All conditions
// must hold, and a trigger condition only asks that the trigger is set, whatever its `_equals`.
bool Animator::TransitionPasses(size_t index, float prevN, float nowN) const {
  const auto& t = _controller->transitions()[index];
  if (t._from != AnimatorController::kAnyState && t._from != _state) return false;
  if (t._from == AnimatorController::kAnyState && t._to == _state && !t._canTransitionToSelf) return false;
  for (const auto& c : t._conditions) {
    const auto& p = _controller->parameters()[size_t(c._parameter)];
    int v = _values[size_t(c._parameter)];
    if (p._type == PType::Trigger ? v == 0 : (v != 0) != c._equals) return false;
  }
  if (t._hasExitTime) {
    bool loop = _controller->states()[size_t(_state)]._loop;
    if (loop && t._exitTime < 1) {
      // A looping state reaches a fractional exit time once per pass.
      float mark = std::floor(nowN) + t._exitTime;
      // The second test catches steps that cross the end of a pass. With exit time 0.9, a step
      // from 0.85 to 1.05 has mark 1.9, not yet reached, but mark - 1 = 0.9 lies inside the step.
      if (!(prevN < mark && mark <= nowN) && !(prevN < mark - 1 && mark - 1 <= nowN)) return false;
    } else if (nowN < t._exitTime) {
      return false;
    }
  }
  return true;
}

void Animator::Step(float delta) {
  if (_ready != _controller.get()) Reset();
  if (!_controller || _state < 0) return;
  const AnimatorController::State& st = _controller->states()[size_t(_state)];
  float len = StateLength(_state);
  float prev = _time;
  _time += delta * _speed * st._speed;
  _firing.clear();
  const AnimationClip* clip = st._clip.get();
  if (clip && !clip->events().empty() && _time >= prev) {
    float clen = clip->length();
    if (!st._loop || clen <= 0) {
      // Both ends are clamped to the clip, so once the time is past the end the range is empty and
      // a final event does not fire again.
      clip->EventsBetween(std::min(prev, clen), std::min(_time, clen), _fromInclusive, _firing);
    } else {
      // Splits the step at each loop end. For a 2 s clip going from 1.5 to 4.5, the passes collect
      // (1.5, 2], [0, 2] and [0, 0.5]; later passes include 0 because no earlier range covered it.
      int k = int(std::floor(prev / clen));
      float a = prev - float(k) * clen;
      bool incl = _fromInclusive;
      for (int pass = 0; pass < kMaxLoopsPerStep; ++pass, ++k, a = 0, incl = true) {
        float segEnd = float(k + 1) * clen;
        clip->EventsBetween(a, std::min(_time, segEnd) - float(k) * clen, incl, _firing);
        if (_time < segEnd) break;
      }
    }
  }
  // Cleared before the transitions, since Enter sets it again for a new state.
  _fromInclusive = false;
  if (clip) {
    float ct = clip->length() <= 0 ? 0 : st._loop ? std::fmod(_time, clip->length()) : std::min(_time, clip->length());
    _binding.Apply(*clip, transform(), std::max(ct, 0.0f));
  }

  float prevN = prev / len, nowN = _time / len;
  const auto& ts = _controller->transitions();
  for (size_t i = 0; i < ts.size(); ++i) {
    if (!TransitionPasses(i, prevN, nowN)) continue;
    // Uses up only the triggers of the transition taken; others stay set for later steps. The
    // first passing transition in list order wins.
    for (const auto& c : ts[i]._conditions)
      if (_controller->parameters()[size_t(c._parameter)]._type == PType::Trigger) _values[size_t(c._parameter)] = 0;
    Enter(ts[i]._to, 0);
    if (const auto& next = _controller->states()[size_t(_state)]._clip) _binding.Apply(*next, transform(), 0);
    break;
  }

  if (_firing.empty()) return;
  std::vector<AnimationEvent> events;
  // Handlers may call Play, swap the controller or destroy this Animator, so the loop walks a
  // local list and a copied clip name, and stops once `self` is empty.
  events.swap(_firing);
  Ref<Animator> self(this);
  std::string clipName = clip ? clip->name() : std::string();
  for (const AnimationEvent& e : events) {
    e.Send(gameObject(), clipName);
    if (!self) return;
  }
  // Hands the buffer back to reuse its memory; the old events in it are cleared by the next Step.
  if (_firing.empty()) _firing.swap(events);
}

// Enabling again starts over from the default state and default parameter values.
void Animator::OnEnable() {
  Reset();
  if (Engine* e = Engine::Current())
    if (auto* m = e->GetModule<AnimationModule>()) m->Add(this);
}

void Animator::OnDisable() {
  if (Engine* e = Engine::Current())
    if (auto* m = e->GetModule<AnimationModule>()) m->Remove(this);
}

}  // namespace engine
