#pragma once
#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/GameObject.h"

// Small helpers on objects, colours, vectors and lists.
class Extensions {
public:
  // The object's component of that type, added when it has none.
  template <class T> static T* GetOrAddComponent(engine::GameObject* go) { return go ? go->GetOrAddComponent<T>() : nullptr; }
  // By registered type name; null (logged by the registry) when the name is unknown.
  static engine::Component* GetOrAddComponent(engine::GameObject* go, std::string_view componentType);

  static engine::Color SetAlpha(engine::Color color, float value) {
    color.a = value;
    return color;
  }
  template <class V> static V SetX(V v, float value) {
    v.x = value;
    return v;
  }
  template <class V> static V SetY(V v, float value) {
    v.y = value;
    return v;
  }
  static glm::vec3 SetZ(glm::vec3 v, float value) {
    v.z = value;
    return v;
  }
  template <class V> static V Multiply(const V& a, const V& b) { return a * b; }
  template <class V> static V Abs(const V& v) { return glm::abs(v); }
  // Position of the first element equal to `value`, or -1.
  template <class T, class U> static int GetIndex(const std::vector<T>& list, const U& value) {
    auto it = std::find(list.begin(), list.end(), value);
    return it == list.end() ? -1 : int(it - list.begin());
  }
  template <class Seq> static auto ToSet(const Seq& seq) {
    return std::unordered_set<typename Seq::value_type>(seq.begin(), seq.end());
  }
};
