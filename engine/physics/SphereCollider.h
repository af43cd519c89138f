#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/physics/Collider.h"

namespace engine {

// A sphere; the largest axis of the object scale scales the radius.
class SphereCollider : public Collider {
public:
  static void Reflect(TypeBuilder<SphereCollider>& t);

  const glm::vec3& center() const { return _center; }
  float radius() const { return _radius; }
  void SetCenter(const glm::vec3& center);
  void SetRadius(float radius);

protected:
  btCollisionShape* CreateShape(const glm::vec3& scale) const override;
  glm::vec3 LocalCenter() const override { return _center; }

private:
  glm::vec3 _center{0.0f};  // m, local space
  float _radius = 0.5f;     // m, local space
};

}  // namespace engine
