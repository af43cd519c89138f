/*
 * Builds an animator's state machine from authored JSON and answers lookups on it by name.
 * FromJson reads parameters first, then states, the default state and last the transitions,
 * because transitions store indices that the name lookups must already be able to find. A damaged
 * entry is logged and left out while the rest still loads. State and parameter indices stay valid
 * because both lists only grow at the end; transitions are kept in the order in which they are to
 * be checked.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/anim/AnimationClip.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

using nlohmann::json;

// Names must match exactly, case included, and the first match wins. FromJson relies on the -1 for
// a miss to detect both duplicates and references to states that were skipped.
int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < _states.size(); ++i)
    if (_states[i]._name == name) return int(i);
  return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < _parameters.size(); ++i)
    if (_parameters[i]._name == name) return int(i);
  return -1;
}

std::vector<std::shared_ptr<AnimationClip>> AnimatorController::animationClips() const {
  std::vector<std::shared_ptr<AnimationClip>> out;
  // Clips are compared by pointer: one clip shared by two states is listed once, at the place of
  // the first, while two inline clips parsed separately are both listed even if their contents are
  // equal.
  for (const State& s : _states)
    if (s._clip && std::find(out.begin(), out.end(), s._clip) == out.end()) out.push_back(s._clip);
  return out;
}

int AnimatorController::AddState(State s) {
  _states.push_back(std::move(s));
  // The first state becomes the default, so a controller that has states can start even if nobody
  // chooses one. Adding more states does not change the choice.
  if (_defaultState < 0) _defaultState = 0;
  return int(_states.size()) - 1;
}

void AnimatorController::AddTransition(Transition t) {
  // Keep "Any State" transitions ahead of the others: they are checked first.
  if (t._from == kAnyState) {
    // Inserting before the first ordinary transition keeps both groups in the order they were
    // added: [Any1, Any2, Idle1] plus Any3 gives [Any1, Any2, Any3, Idle1]. With no ordinary
    // transition yet, find_if returns end() and this is an append.
    auto at = std::find_if(_transitions.begin(), _transitions.end(), [](const Transition& x) { return x._from != kAnyState; });
    _transitions.insert(at, std::move(t));
  } else {
    _transitions.push_back(std::move(t));
  }
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text, const std::string& context) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    Log::Error(context + ": animator controller is not valid JSON (" + e.what() + ")");
    return nullptr;
  }
  if (!j.is_object()) {
    Log::Error(context + ": an animator controller must be a JSON object, got " + std::string(j.type_name()));
    return nullptr;
  }
  auto fail = [&](const std::string& what) { Log::Error(context + ": " + what); };
  auto ctl = std::make_shared<AnimatorController>();
  // Unknown members are reported but do no harm, so a misspelt key shows in the log instead of
  // just having no effect.
  for (auto it = j.begin(); it != j.end(); ++it)
    if (it.key() != "parameters" && it.key() != "states" && it.key() != "transitions" && it.key() != "defaultState")
      fail("unknown member \"" + it.key() + "\" of an animator controller (ignored)");

  if (j.contains("parameters")) {
    const json& ps = j["parameters"];
    // A value that is not an array makes this loop run zero times and is reported after it. States
    // and transitions are handled the same way.
    for (size_t i = 0; ps.is_array() && i < ps.size(); ++i) {
      const json& p = ps[i];
      std::string where = "parameter " + std::to_string(i);
      if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) {
        fail(where + ": needs a \"name\" (skipped)");
        continue;
      }
      Parameter par;
      par._name = p["name"].get<std::string>();
      // A missing type becomes "" and is rejected below; the struct's Bool default is not used as
      // a fallback.
      std::string type = p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "";
      if (type == "Bool") par._type = ParameterType::Bool;
      else if (type == "Trigger") par._type = ParameterType::Trigger;
      else {
        fail(where + " '" + par._name + "': \"type\" must be \"Bool\" or \"Trigger\" (skipped)");
        continue;
      }
      if (p.contains("default")) {
        if (p["default"].is_boolean()) par._default = p["default"].get<bool>();
        else fail(where + " '" + par._name + "': \"default\" must be true or false (using false)");
      }
      // The first of two parameters with one name is kept, since a lookup by name would never
      // reach the second.
      if (ctl->FindParameter(par._name) >= 0) {
        fail(where + ": a parameter named '" + par._name + "' already exists (skipped)");
        continue;
      }
      ctl->AddParameter(std::move(par));
    }
    if (!ps.is_array()) fail("\"parameters\" must be an array");
  }

  if (j.contains("states")) {
    const json& ss = j["states"];
    for (size_t i = 0; ss.is_array() && i < ss.size(); ++i) {
      const json& s = ss[i];
      std::string where = "state " + std::to_string(i);
      // "Any State" is reserved because a transition's "from" gives that text a special meaning,
      // so a state of that name could not be used as a source.
      if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty() ||
          s["name"].get<std::string>() == "Any State") {
        fail(where + ": needs a \"name\" other than \"Any State\" (skipped)");
        continue;
      }
      State st;
      st._name = s["name"].get<std::string>();
      where += " '" + st._name + "'";
      if (ctl->FindState(st._name) >= 0) {
        fail(where + ": a state of that name already exists (skipped)");
        continue;
      }
      // A null clip counts as a missing one and is not reported. When loading fails, the state is
      // still added without a clip, so transitions that name it keep working.
      if (s.contains("clip")) {
        const json& c = s["clip"];
        if (c.is_string()) {
          st._clip = Resources::Load<AnimationClip>(c.get<std::string>());
          if (!st._clip) fail(where + ": clip \"" + c.get<std::string>() + "\" could not be loaded (the state plays nothing)");
        } else if (c.is_object()) {
          // The inline clip is turned back into text because the clip parser takes a string. A
          // clip without a name of its own takes the state's.
          st._clip = AnimationClip::FromJson(c.dump(), context + " " + where + " clip");
          if (st._clip && st._clip->name().empty()) st._clip->SetName(st._name);
        } else if (!c.is_null()) {
          fail(where + ": \"clip\" must be a resource path or an inline clip (the state plays nothing)");
        }
      }
      if (s.contains("speed")) {
        if (s["speed"].is_number()) st._speed = s["speed"].get<float>();
        else fail(where + ": \"speed\" must be a number (using 1)");
      }
      if (s.contains("loop")) {
        if (s["loop"].is_boolean()) st._loop = s["loop"].get<bool>();
        else fail(where + ": \"loop\" must be true or false (using false)");
      }
      for (auto it = s.begin(); it != s.end(); ++it)
        if (it.key() != "name" && it.key() != "clip" && it.key() != "speed" && it.key() != "loop")
          fail(where + ": unknown member \"" + it.key() + "\" (ignored)");
      ctl->AddState(std::move(st));
    }
    if (!ss.is_array()) fail("\"states\" must be an array");
  }
  if (ctl->_states.empty()) fail("the controller has no states; its animators do nothing");

  if (j.contains("defaultState")) {
    const json& d = j["defaultState"];
    // Anything but the name of a loaded state gives -1 and leaves the default at 0, as set by
    // AddState. A state that was skipped above cannot be found here either.
    int idx = d.is_string() ? ctl->FindState(d.get<std::string>()) : -1;
    if (idx >= 0) ctl->_defaultState = idx;
    else if (!ctl->_states.empty())
      fail("\"defaultState\" " + d.dump() + " names no state; starting in '" + ctl->_states[0]._name + "'");
  }

  if (j.contains("transitions")) {
    const json& ts = j["transitions"];
    for (size_t i = 0; ts.is_array() && i < ts.size(); ++i) {
      const json& t = ts[i];
      std::string where = "transition " + std::to_string(i);
      if (!t.is_object()) {
        fail(where + " must be an object (skipped)");
        continue;
      }
      Transition tr;
      std::string from = t.contains("from") && t["from"].is_string() ? t["from"].get<std::string>() : "";
      std::string to = t.contains("to") && t["to"].is_string() ? t["to"].get<std::string>() : "";
      where += " '" + from + "' -> '" + to + "'";
      tr._from = from == "Any State" ? kAnyState : ctl->FindState(from);
      tr._to = ctl->FindState(to);
      // kAnyState has the same value as a failed lookup, -1, so the index alone cannot tell them
      // apart and the text has to be checked too. "Any State" is valid only as a source.
      if ((tr._from < 0 && from != "Any State") || tr._to < 0) {
        fail(where + ": \"from\" and \"to\" must name states (\"from\" may be \"Any State\") (skipped)");
        continue;
      }
      // The condition loop can only break out of itself, so this flag carries the decision to skip
      // the whole transition. Dropping just the bad condition would let the transition fire more
      // easily than authored.
      bool ok = true;
      if (t.contains("conditions")) {
        const json& cs = t["conditions"];
        if (!cs.is_array()) {
          fail(where + ": \"conditions\" must be an array (skipped)");
          continue;
        }
        for (const json& c : cs) {
          std::string pname = c.is_object() && c.contains("parameter") && c["parameter"].is_string()
                                  ? c["parameter"].get<std::string>() : "";
          Condition cond;
          cond._parameter = ctl->FindParameter(pname);
          if (cond._parameter < 0) {
            fail(where + ": condition on unknown parameter '" + pname + "' (transition skipped)");
            ok = false;
            break;
          }
          // Without "equals" a condition keeps true, so a Bool must be true and a trigger must be
          // set. A trigger has no false case to test, hence the type check.
          if (c.contains("equals")) {
            if (!c["equals"].is_boolean() || ctl->_parameters[size_t(cond._parameter)]._type != ParameterType::Bool) {
              fail(where + ": \"equals\" needs true or false and a Bool parameter (transition skipped)");
              ok = false;
              break;
            }
            cond._equals = c["equals"].get<bool>();
          }
          tr._conditions.push_back(cond);
        }
      }
      if (!ok) continue;
      if (t.contains("hasExitTime")) {
        if (t["hasExitTime"].is_boolean()) tr._hasExitTime = t["hasExitTime"].get<bool>();
        else fail(where + ": \"hasExitTime\" must be true or false (using false)");
      }
      if (t.contains("exitTime")) {
        if (t["exitTime"].is_number() && t["exitTime"].get<float>() >= 0) tr._exitTime = t["exitTime"].get<float>();
        else fail(where + ": \"exitTime\" must be a normalized time >= 0 (using 1)");
      }
      if (t.contains("canTransitionToSelf")) {
        if (t["canTransitionToSelf"].is_boolean()) tr._canTransitionToSelf = t["canTransitionToSelf"].get<bool>();
        else fail(where + ": \"canTransitionToSelf\" must be true or false (using true)");
      }
      // An "exitTime" without "hasExitTime" does not count: {"from": "A", "to": "B", "exitTime":
      // 0.5} is skipped here, as its exit time would never be looked at.
      if (!tr._hasExitTime && tr._conditions.empty()) {
        fail(where + ": has neither conditions nor an exit time and would fire every frame (skipped)");
        continue;
      }
      ctl->AddTransition(std::move(tr));
    }
    if (!ts.is_array()) fail("\"transitions\" must be an array");
  }
  return ctl;
}

}  // namespace engine
