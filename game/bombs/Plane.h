#pragma once
#include <cmath>

#include <glm/glm.hpp>

// A plane by unit normal and signed distance: points x on it satisfy dot(normal, x) + distance = 0.
struct Plane {
  glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit
  float distance = 0.0f;               // m

  Plane() = default;
  Plane(const glm::vec3& inNormal, const glm::vec3& inPoint) : normal(inNormal), distance(-glm::dot(inNormal, inPoint)) {}
  Plane(const glm::vec3& inNormal, float inDistance) : normal(inNormal), distance(inDistance) {}

  // The point of the plane nearest the origin.
  glm::vec3 Point() const { return normal * -distance; }
  float GetDistanceToPoint(const glm::vec3& p) const { return glm::dot(normal, p) + distance; }
  bool IsFinite() const {
    return std::isfinite(normal.x) && std::isfinite(normal.y) && std::isfinite(normal.z) && std::isfinite(distance);
  }
};
