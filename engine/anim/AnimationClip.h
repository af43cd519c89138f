#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/anim/AnimationEvent.h"
#include "engine/anim/WrapMode.h"
#include "engine/assets/Asset.h"

namespace engine {

class GameObject;
class Transform;

// Key-framed curves of the local position, rotation, scale and active flag of objects below the
// animated one (by child path, "" = the animated object), plus events. Shared between every
// object that plays it: events added at run time reach all of them.
//
// JSON: {"name", "length" (s; default the last key), "wrapMode" ("Once", "Loop", "PingPong",
// "ClampForever", "Default"), "curves": [{"path": "Arm/Hand", "property": "position" |
// "rotation" | "scale" | "active", "keys": [{"time": s, "value": [x, y, z] | Euler degrees |
// [x, y, z, w] quaternion | true}]}], "events": [{"time": s | "fraction": 0..1, "function",
// optional "int" | "float" | "string"}]}.
class AnimationClip : public Asset {
public:
  static constexpr const char* kAssetType = "AnimationClip";

  enum class Property { Position, Rotation, Scale, Active };
  struct Key {
    float _time = 0;              // s
    glm::vec4 _value{0.0f};       // xyz; rotation: quaternion (x, y, z, w); active: x >= 0.5
  };
  struct Curve {
    std::string _path;            // child path from the animated object; "" = itself
    Property _property = Property::Position;
    std::vector<Key> _keys;       // in time order
    // Linear between keys (rotations slerped, the active flag steps), held before and after.
    glm::vec4 Evaluate(float time) const;
  };

  // A clip from JSON text; `context` (the file) is named in errors. Damaged curves, keys and
  // events are logged and left out; null only when the text is not a JSON object.
  static std::shared_ptr<AnimationClip> FromJson(const std::string& text, const std::string& context);

  const std::string& name() const { return _name; }
  void SetName(std::string name) { _name = std::move(name); }
  float length() const { return _length; }
  void SetLength(float seconds) { _length = seconds > 0 ? seconds : 0; }
  WrapMode wrapMode() const { return _wrapMode; }
  void SetWrapMode(WrapMode mode) { _wrapMode = mode; }

  const std::vector<Curve>& curves() const { return _curves; }
  // Adds a curve (keys are sorted by time); a curve for the same path and property is replaced.
  void SetCurve(Curve curve);

  const std::vector<AnimationEvent>& events() const { return _events; }
  // Adds an event, keeping the list in time order (no duplicate check: see HasEvent).
  void AddEvent(const AnimationEvent& event);
  bool HasEvent(std::string_view functionName) const;
  // Appends the events with from < time <= to (from <= time when includeFrom), in time order.
  void EventsBetween(float from, float to, bool includeFrom, std::vector<AnimationEvent>& out) const;
  // Same, for playback running backwards: to <= time < from (time <= from when includeFrom).
  void EventsBetweenBackward(float from, float to, bool includeFrom, std::vector<AnimationEvent>& out) const;

  // Poses the children of `root` as the clip has them at `time` (s, already wrapped).
  void SampleAnimation(GameObject* root, float time) const;
  // Applies curve `index` at `time` to `target`.
  void ApplyCurve(size_t index, Transform* target, float time) const;
  // Bumped whenever the curves change, so cached bindings know to re-resolve.
  int curveVersion() const { return _curveVersion; }

private:
  std::string _name;                   // the clip's name (the file name unless the JSON says)
  float _length = 0;                   // s
  WrapMode _wrapMode = WrapMode::Default;
  std::vector<Curve> _curves;
  std::vector<AnimationEvent> _events; // in time order
  int _curveVersion = 0;
};

}  // namespace engine
