/*
 * Stores a box as centre and half size and derives its corners, overlap tests and growth from
 * them; touching faces count as overlap.
 */
#pragma once
#include <glm/glm.hpp>

namespace engine {

// Axis-aligned box by centre and half extents.
struct Bounds {
  glm::vec3 _center{0.0f};   // m
  glm::vec3 _extents{0.0f};  // m, half the size

  glm::vec3 size() const { return _extents * 2.0f; }
  glm::vec3 min() const { return _center - _extents; }
  glm::vec3 max() const { return _center + _extents; }
  static Bounds FromMinMax(const glm::vec3& lo, const glm::vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
  // The old box always stays inside: a default box given (2, 2, 2) becomes centre (1, 1, 1),
  // extents (1, 1, 1), still holding the origin.
  void Encapsulate(const glm::vec3& p) {
    glm::vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    *this = FromMinMax(lo, hi);
  }
  bool Contains(const glm::vec3& p) const {
    glm::vec3 d = glm::abs(p - _center);
    return d.x <= _extents.x && d.y <= _extents.y && d.z <= _extents.z;
  }
  bool Intersects(const Bounds& o) const {
    glm::vec3 d = glm::abs(o._center - _center), e = o._extents + _extents;
    return d.x <= e.x && d.y <= e.y && d.z <= e.z;
  }
  float Volume() const { glm::vec3 s = size(); return s.x * s.y * s.z; }
};

}  // namespace engine
