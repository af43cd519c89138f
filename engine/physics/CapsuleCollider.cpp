/*
 * Builds a Bullet capsule along one of three local axes from a radius and a cap-to-cap height.
 * Each setter stores its value and asks for a rebuild, and CreateShape applies the object's scale
 * and corrects unusable values.
 */
#include "engine/physics/CapsuleCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsState.h"

namespace engine {

void CapsuleCollider::Reflect(TypeBuilder<CapsuleCollider>& t) {
  t.Field<&CapsuleCollider::_center>("center");
  t.Field<&CapsuleCollider::_radius>("radius");
  t.Field<&CapsuleCollider::_height>("height");
  t.Field<&CapsuleCollider::_direction>("direction");
  t.Field<&CapsuleCollider::_isTrigger>("isTrigger");
}

void CapsuleCollider::SetCenter(const glm::vec3& center) {
  _center = center;
  Rebuild();
}

void CapsuleCollider::SetRadius(float radius) {
  _radius = radius;
  Rebuild();
}

void CapsuleCollider::SetHeight(float height) {
  _height = height;
  Rebuild();
}

void CapsuleCollider::SetDirection(int direction) {
  _direction = direction;
  Rebuild();
}

btCollisionShape* CapsuleCollider::CreateShape(const glm::vec3& scale) const {
  int axis = _direction;
  // Only the local copy is corrected, since the axis indexes s below; _direction keeps its value,
  // so the error is logged again at each build.
  if (axis < 0 || axis > 2) {
    Log::Error("CapsuleCollider on '" + gameObject()->name() + "': direction " + std::to_string(axis) +
               " is not 0, 1 or 2; using 1 (y)");
    axis = 1;
  }
  glm::vec3 s = glm::abs(scale);
  // The larger cross scale keeps the caps round. Radius 0.5 and height 2 along y at scale (2, 3,
  // 1) give r = 1 and a straight part of 6 - 2 = 4.
  float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
  float r = std::max(std::abs(_radius) * across, 1e-4f);
  // Bullet's height is the straight part between the two cap centres.
  float straight = std::max(std::abs(_height) * s[axis] - 2 * r, 0.0f);
  if (axis == 0) return new btCapsuleShapeX(r, straight);
  if (axis == 2) return new btCapsuleShapeZ(r, straight);
  return new btCapsuleShape(r, straight);
}

}  // namespace engine
