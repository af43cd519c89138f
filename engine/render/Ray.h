#pragma once
#include <glm/glm.hpp>

namespace engine {

// A half line from an origin along a unit direction (camera rays through screen points).
struct Ray {
  glm::vec3 _origin{0.0f};        // m, world space
  glm::vec3 _direction{0, 0, 1};  // unit

  glm::vec3 origin() const { return _origin; }
  glm::vec3 direction() const { return _direction; }
  glm::vec3 GetPoint(float distance) const { return _origin + _direction * distance; }
};

}  // namespace engine
