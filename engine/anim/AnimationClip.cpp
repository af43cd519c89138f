/*
 * Turns JSON text into a clip, then evaluates and queries that clip at a given time. FromJson
 * reads the plain members first, then the curves, then the events, because a fractional event time
 * needs the final length. SetCurve and AddEvent keep keys and events in time order; the binary
 * search in Evaluate and the output order of the event queries rest on that. Posing goes from a
 * curve index through Evaluate to a vec4, which ApplyCurve hands to the matching setter.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>
#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace engine {

using nlohmann::json;

namespace {

// Names are matched with case, and "Clamp" is accepted as another spelling of Once. On no match
// `out` keeps its old value, which is how FromJson falls back to the clip's Default.
bool ParseWrapMode(const std::string& s, WrapMode& out) {
  static const std::pair<const char*, WrapMode> kNames[] = {{"Default", WrapMode::Default},
                                                            {"Once", WrapMode::Once},
                                                            {"Clamp", WrapMode::Once},
                                                            {"Loop", WrapMode::Loop},
                                                            {"PingPong", WrapMode::PingPong},
                                                            {"ClampForever", WrapMode::ClampForever}};
  for (auto& [n, m] : kNames)
    if (s == n) {
      out = m;
      return true;
    }
  return false;
}

// The array must have exactly `n` elements, so callers can tell value forms apart by length.
// Elements are copied as they are checked: [1, 2, "x"] writes two floats and then returns false,
// so `out` means nothing after a failure.
bool ReadNumbers(const json& v, float* out, size_t n) {
  if (!v.is_array() || v.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    if (!v[i].is_number()) return false;
    out[i] = v[i].get<float>();
  }
  return true;
}

// One key's value for `property`; false with `why` set when it does not fit.
bool ReadKeyValue(AnimationClip::Property property, const json& v, glm::vec4& out, std::string& why) {
  using P = AnimationClip::Property;
  switch (property) {
    case P::Position:
    case P::Scale: {
      float x[3];
      if (!ReadNumbers(v, x, 3)) {
        why = "expected [x, y, z], got " + v.dump();
        return false;
      }
      out = glm::vec4(x[0], x[1], x[2], 0.0f);
      return true;
    }
    case P::Rotation: {
      float x[4];
      if (ReadNumbers(v, x, 4)) {
        // glm's constructor takes w first, while the JSON and the stored vec4 keep it last.
        // Normalizing lets a file give an unscaled quaternion: [0, 0, 0, 2] is stored as (0, 0, 0,
        // 1).
        glm::quat q = glm::normalize(glm::quat(x[3], x[0], x[1], x[2]));
        out = glm::vec4(q.x, q.y, q.z, q.w);
        return true;
      }
      // Three numbers are Euler degrees. They are converted here so that Evaluate only ever has
      // quaternions to blend.
      if (ReadNumbers(v, x, 3)) {
        glm::quat q = EulerToQuat(glm::vec3(x[0], x[1], x[2]));
        out = glm::vec4(q.x, q.y, q.z, q.w);
        return true;
      }
      why = "expected Euler degrees [x, y, z] or a quaternion [x, y, z, w], got " + v.dump();
      return false;
    }
    case P::Active:
      if (v.is_boolean()) {
        out = glm::vec4(v.get<bool>() ? 1.0f : 0.0f);
        return true;
      }
      if (v.is_number()) {
        // The same 0.5 threshold as in ApplyCurve, so a number such as 0.7 is stored as a plain 1.
        // The scalar constructor fills all four components, but only x is read back.
        out = glm::vec4(v.get<float>() >= 0.5f ? 1.0f : 0.0f);
        return true;
      }
      why = "expected true or false, got " + v.dump();
      return false;
  }
  return false;
}

bool ParseProperty(const std::string& s, AnimationClip::Property& out) {
  using P = AnimationClip::Property;
  if (s == "position") out = P::Position;
  else if (s == "rotation") out = P::Rotation;
  else if (s == "scale") out = P::Scale;
  else if (s == "active") out = P::Active;
  else return false;
  return true;
}

}  // namespace

// No keys give zeros, and times at or beyond either end hold the end key's value. Those early
// returns are also what makes the search below valid.
glm::vec4 AnimationClip::Curve::Evaluate(float time) const {
  if (_keys.empty()) return glm::vec4(0.0f);
  if (time <= _keys.front()._time) return _keys.front()._value;
  if (time >= _keys.back()._time) return _keys.back()._value;
  // Here the time lies strictly between the first and last key, so the search yields neither begin
  // nor end and `hi - 1` exists. A time equal to a key makes that key `a`: with keys at 0, 1 and
  // 2, time 1 gives a = 1, b = 2 and f = 0, so an active flag switches exactly on its key.
  auto hi = std::upper_bound(_keys.begin(), _keys.end(), time, [](float t, const Key& k) { return t < k._time; });
  const Key& b = *hi;
  const Key& a = *(hi - 1);
  if (_property == Property::Active) return a._value;
  float span = b._time - a._time;
  // The share of the way from `a` to `b`: keys at 1 and 3 with time 1.5 give 0.25.
  float f = span > 0 ? (time - a._time) / span : 1.0f;
  if (_property == Property::Rotation) {
    glm::quat qa(a._value.w, a._value.x, a._value.y, a._value.z);
    glm::quat qb(b._value.w, b._value.x, b._value.y, b._value.z);
    glm::quat q = glm::slerp(qa, qb, f);  // takes the short way round
    return glm::vec4(q.x, q.y, q.z, q.w);
  }
  return a._value + (b._value - a._value) * f;
}

void AnimationClip::SetCurve(Curve curve) {
  // The sort is stable, so keys with equal times stay in the order given. Two keys at the same
  // time inside a curve thus make a jump: the first ends the ramp before it, the second starts the
  // one after.
  std::stable_sort(curve._keys.begin(), curve._keys.end(), [](const Key& a, const Key& b) { return a._time < b._time; });
  ++_curveVersion;
  for (Curve& c : _curves)
    if (c._path == curve._path && c._property == curve._property) {
      // Replacing in place keeps the curve's index, which is how ApplyCurve addresses it.
      c = std::move(curve);
      return;
    }
  _curves.push_back(std::move(curve));
}

void AnimationClip::AddEvent(const AnimationEvent& event) {
  // The upper bound puts a new event behind those with the same time, so simultaneous events come
  // out in the order they were added.
  auto at = std::upper_bound(_events.begin(), _events.end(), event._time,
                             [](float t, const AnimationEvent& e) { return t < e._time; });
  _events.insert(at, event);
}

bool AnimationClip::HasEvent(std::string_view functionName) const {
  return std::any_of(_events.begin(), _events.end(), [&](const AnimationEvent& e) { return e._functionName == functionName; });
}

// The range is open at `from` so that adjoining steps neither repeat nor lose an event: for steps
// 0 to 0.5 and 0.5 to 1, an event at 0.5 is reported by the first only. `includeFrom` is for a
// start that no earlier step has covered. `out` is appended to, not cleared.
void AnimationClip::EventsBetween(float from, float to, bool includeFrom, std::vector<AnimationEvent>& out) const {
  for (const AnimationEvent& e : _events)
    if ((e._time > from || (includeFrom && e._time == from)) && e._time <= to) out.push_back(e);
}

// Here `from` is the later time, and walking the list in reverse yields events in the order
// playback meets them: from 1 to 0.4, events at 0.5 and 0.8 come out as 0.8, then 0.5.
void AnimationClip::EventsBetweenBackward(float from, float to, bool includeFrom, std::vector<AnimationEvent>& out) const {
  for (auto it = _events.rbegin(); it != _events.rend(); ++it)
    if ((it->_time < from || (includeFrom && it->_time == from)) && it->_time >= to) out.push_back(*it);
}

// `index` is not checked and must be below curves().size(). A curve without keys is skipped
// because Evaluate would return zeros for it, which would move the target to its parent's origin
// or scale it to nothing.
void AnimationClip::ApplyCurve(size_t index, Transform* target, float time) const {
  const Curve& c = _curves[index];
  if (!target || c._keys.empty()) return;
  glm::vec4 v = c.Evaluate(time);
  switch (c._property) {
    case Property::Position: target->SetLocalPosition(glm::vec3(v)); break;
    case Property::Rotation: target->SetLocalRotation(glm::quat(v.w, v.x, v.y, v.z)); break;
    case Property::Scale: target->SetLocalScale(glm::vec3(v)); break;
    // The flag belongs to the object rather than its transform, so this switches the whole
    // GameObject.
    case Property::Active: target->gameObject()->SetActive(v.x >= 0.5f); break;
  }
}

// Looks up every path again on each call and keeps nothing between calls. ApplyCurve passes over a
// null target, so the other curves still apply.
void AnimationClip::SampleAnimation(GameObject* root, float time) const {
  if (!root) return;
  for (size_t i = 0; i < _curves.size(); ++i) {
    Transform* t = _curves[i]._path.empty() ? root->transform() : root->transform()->Find(_curves[i]._path);
    ApplyCurve(i, t, time);
  }
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text, const std::string& context) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::parse_error& e) {
    Log::Error(context + ": animation clip is not valid JSON (" + e.what() + ")");
    return nullptr;
  }
  if (!j.is_object()) {
    Log::Error(context + ": an animation clip must be a JSON object, got " + std::string(j.type_name()));
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  auto fail = [&](const std::string& what) { Log::Error(context + ": " + what); };
  bool lengthGiven = false;
  // Starting from 0 keeps a derived length from going negative when all key times are negative.
  float lastTime = 0;

  // Visits every member so that unknown ones can be reported. Curves and events wait for their own
  // passes below, which makes the result independent of the order in the file.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& k = it.key();
    const json& v = it.value();
    if (k == "name") {
      if (v.is_string()) clip->_name = v.get<std::string>();
      else fail("\"name\" must be a string, got " + v.dump());
    } else if (k == "length") {
      // Zero is a legal length, so `lengthGiven` records that one was set instead of testing the
      // value later. A given length is kept even if keys lie beyond it.
      if (v.is_number() && v.get<float>() >= 0) {
        clip->_length = v.get<float>();
        lengthGiven = true;
      } else {
        fail("\"length\" must be a number of seconds >= 0, got " + v.dump() + "; using the last key's time");
      }
    } else if (k == "wrapMode") {
      if (!v.is_string() || !ParseWrapMode(v.get<std::string>(), clip->_wrapMode))
        fail("unknown \"wrapMode\" " + v.dump() + " (Default, Once, Loop, PingPong, ClampForever); using Default");
    } else if (k != "curves" && k != "events") {
      fail("unknown member \"" + k + "\" of an animation clip (ignored)");
    }
  }

  if (j.contains("curves")) {
    const json& curves = j["curves"];
    if (!curves.is_array()) fail("\"curves\" must be an array, got " + curves.dump());
    // The array test is repeated in the loop condition because size() is also nonzero for objects
    // and for plain values such as a string.
    for (size_t ci = 0; curves.is_array() && ci < curves.size(); ++ci) {
      const json& cj = curves[ci];
      std::string where = "curve " + std::to_string(ci);
      Curve c;
      if (!cj.is_object()) {
        fail(where + " must be an object (skipped)");
        continue;
      }
      if (cj.contains("path")) {
        if (!cj["path"].is_string()) {
          fail(where + ": \"path\" must be a string (skipped)");
          continue;
        }
        c._path = cj["path"].get<std::string>();
      }
      // The type is tested before get<std::string>(), which throws on any other type; the catch
      // above covers parsing only. The property must be settled here because it decides how
      // ReadKeyValue reads the keys.
      if (!cj.contains("property") || !cj["property"].is_string() || !ParseProperty(cj["property"].get<std::string>(), c._property)) {
        fail(where + ": \"property\" must be \"position\", \"rotation\", \"scale\" or \"active\", got " +
             (cj.contains("property") ? cj["property"].dump() : std::string("nothing")) + " (skipped)");
        continue;
      }
      where += " (\"" + c._path + "\" " + cj["property"].get<std::string>() + ")";
      if (!cj.contains("keys") || !cj["keys"].is_array()) {
        fail(where + ": \"keys\" must be an array (skipped)");
        continue;
      }
      const json& keys = cj["keys"];
      for (size_t ki = 0; ki < keys.size(); ++ki) {
        const json& kj = keys[ki];
        Key key;
        std::string why;
        if (!kj.is_object() || !kj.contains("time") || !kj["time"].is_number() || !kj.contains("value")) {
          fail(where + " key " + std::to_string(ki) + ": needs {\"time\": seconds, \"value\": ...} (key skipped)");
          continue;
        }
        key._time = kj["time"].get<float>();
        if (!ReadKeyValue(c._property, kj["value"], key._value, why)) {
          fail(where + " key " + std::to_string(ki) + ": " + why + " (key skipped)");
          continue;
        }
        // Only accepted keys count, so a key with a bad value does not lengthen the clip.
        lastTime = std::max(lastTime, key._time);
        c._keys.push_back(key);
      }
      if (c._keys.empty()) {
        fail(where + " has no usable keys (skipped)");
        continue;
      }
      // SetCurve sorts the keys, so the file may list them in any order; a later curve with the
      // same path and property replaces the earlier one.
      clip->SetCurve(std::move(c));
    }
  }
  // Has to come before the events: with a last key at 2 s and no given length, a fraction of 0.5
  // becomes 1 s.
  if (!lengthGiven) clip->_length = lastTime;

  if (j.contains("events")) {
    const json& events = j["events"];
    if (!events.is_array()) fail("\"events\" must be an array, got " + events.dump());
    for (size_t ei = 0; events.is_array() && ei < events.size(); ++ei) {
      const json& ej = events[ei];
      std::string where = "event " + std::to_string(ei);
      if (!ej.is_object() || !ej.contains("function") || !ej["function"].is_string() ||
          ej["function"].get<std::string>().empty()) {
        fail(where + ": needs a \"function\" name (skipped)");
        continue;
      }
      AnimationEvent e;
      e._functionName = ej["function"].get<std::string>();
      where += " '" + e._functionName + "'";
      // A numeric "time" wins when both are present; "fraction" is used only without one.
      if (ej.contains("time") && ej["time"].is_number()) {
        e._time = ej["time"].get<float>();
      } else if (ej.contains("fraction") && ej["fraction"].is_number()) {
        e._time = ej["fraction"].get<float>() * clip->_length;
      } else {
        fail(where + ": needs a \"time\" in seconds or a \"fraction\" of the clip (skipped)");
        continue;
      }
      // Both ends are allowed, so in a 2 s clip an event at exactly 2 s, or at fraction 1, is kept
      // while one at 2.1 s is dropped.
      if (e._time < 0 || e._time > clip->_length) {
        fail(where + ": time " + std::to_string(e._time) + " s is outside the clip (0 .. " +
             std::to_string(clip->_length) + " s) (skipped)");
        continue;
      }
      // The first member that fits wins, in the order int, float, string. An "int" of 1.5 is not
      // an integer and falls through to the others; with no fit the kind stays None.
      if (ej.contains("int") && ej["int"].is_number_integer()) {
        e._parameterKind = AnimationEvent::ParameterKind::Int;
        e._intParameter = ej["int"].get<int>();
      } else if (ej.contains("float") && ej["float"].is_number()) {
        e._parameterKind = AnimationEvent::ParameterKind::Float;
        e._floatParameter = ej["float"].get<float>();
      } else if (ej.contains("string") && ej["string"].is_string()) {
        e._parameterKind = AnimationEvent::ParameterKind::String;
        e._stringParameter = ej["string"].get<std::string>();
      }
      clip->AddEvent(e);
    }
  }
  return clip;
}

}  // namespace engine
