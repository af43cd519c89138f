#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/physics/Collider.h"

namespace engine {

// A capsule along a local axis; height is the full length including both caps.
class CapsuleCollider : public Collider {
public:
  enum Direction { kX = 0, kY = 1, kZ = 2 };
  static void Reflect(TypeBuilder<CapsuleCollider>& t);

  const glm::vec3& center() const { return _center; }
  float radius() const { return _radius; }
  float height() const { return _height; }
  int direction() const { return _direction; }
  void SetCenter(const glm::vec3& center);
  void SetRadius(float radius);
  void SetHeight(float height);
  void SetDirection(int direction);

protected:
  btCollisionShape* CreateShape(const glm::vec3& scale) const override;
  glm::vec3 LocalCenter() const override { return _center; }

private:
  glm::vec3 _center{0.0f};  // m, local space
  float _radius = 0.5f;     // m, local space
  float _height = 2.0f;     // m, local space, cap to cap
  int _direction = kY;      // axis: 0 x, 1 y, 2 z
};

}  // namespace engine
