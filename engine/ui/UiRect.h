/*
 * Rectangle arithmetic on plain values: each operation returns a new result and leaves its
 * operands unchanged, with size and centre worked out from the two corners on every call.
 */
#pragma once
#include <algorithm>

#include <glm/glm.hpp>

namespace engine {

// Axis-aligned rectangle by its corners (canvas units or pixels, y up).
struct UiRect {
  glm::vec2 _min{0.0f};  // lower-left corner
  glm::vec2 _max{0.0f};  // upper-right corner

  static UiRect FromPosSize(glm::vec2 pos, glm::vec2 size) { return {pos, pos + size}; }
  glm::vec2 size() const { return _max - _min; }
  glm::vec2 center() const { return (_min + _max) * 0.5f; }
  float width() const { return _max.x - _min.x; }
  float height() const { return _max.y - _min.y; }
  bool Contains(glm::vec2 p) const { return p.x >= _min.x && p.x <= _max.x && p.y >= _min.y && p.y <= _max.y; }
  bool IsEmpty() const { return _max.x <= _min.x || _max.y <= _min.y; }
  UiRect Intersect(const UiRect& o) const {
    UiRect r{glm::max(_min, o._min), glm::min(_max, o._max)};
    // Disjoint inputs leave the maximum below the minimum, so it is raised to it: x spans 0..10
    // and 20..30 give 20..20, which IsEmpty reports as empty.
    r._max = glm::max(r._max, r._min);
    return r;
  }
  UiRect Scaled(float s) const { return {_min * s, _max * s}; }
  bool operator==(const UiRect& o) const { return _min == o._min && _max == o._max; }
};

}  // namespace engine
