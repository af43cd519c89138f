#pragma once
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class Transform;

// Result of a ray cast.
struct RaycastHit {
  glm::vec3 _point{0.0f};         // m, world space
  glm::vec3 _normal{0.0f};        // unit, surface normal at the point
  float _distance = 0;            // m from the ray origin
  Collider* _collider = nullptr;  // what was hit
  Rigidbody* _rigidbody = nullptr;  // its rigid body, if any

  const glm::vec3& point() const { return _point; }
  const glm::vec3& normal() const { return _normal; }
  float distance() const { return _distance; }
  Collider* collider() const { return _collider; }
  Rigidbody* rigidbody() const { return _rigidbody; }
  Transform* transform() const;
};

}  // namespace engine
