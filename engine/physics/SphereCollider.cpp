/*
 * Turns a radius and an object scale into a Bullet sphere; the setters store their value first and
 * then call Rebuild.
 */
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsState.h"

namespace engine {

void SphereCollider::Reflect(TypeBuilder<SphereCollider>& t) {
  t.Field<&SphereCollider::_center>("center");
  t.Field<&SphereCollider::_radius>("radius");
  t.Field<&SphereCollider::_isTrigger>("isTrigger");
}

void SphereCollider::SetCenter(const glm::vec3& center) {
  _center = center;
  Rebuild();
}

void SphereCollider::SetRadius(float radius) {
  _radius = radius;
  Rebuild();
}

btCollisionShape* SphereCollider::CreateShape(const glm::vec3& scale) const {
  glm::vec3 s = glm::abs(scale);
  // Signs are dropped, so mirroring is harmless: radius 0.5 with scale (1, -3, 2) gives 0.5 * 3 =
  // 1.5.
  float r = std::abs(_radius) * std::max({s.x, s.y, s.z});
  return new btSphereShape(std::max(r, 1e-4f));
}

}  // namespace engine
