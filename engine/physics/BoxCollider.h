#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/physics/Collider.h"

namespace engine {

// An oriented box: centre and size in the object's local space.
class BoxCollider : public Collider {
public:
  static void Reflect(TypeBuilder<BoxCollider>& t);

  const glm::vec3& center() const { return _center; }
  const glm::vec3& size() const { return _size; }
  void SetCenter(const glm::vec3& center);
  void SetSize(const glm::vec3& size);
  // Sizes the box to local-space bounds (a mesh's bounds).
  void FitToBounds(const Bounds& localBounds);

  void Awake() override;
  void OnCloned(const Component& source) override;

protected:
  btCollisionShape* CreateShape(const glm::vec3& scale) const override;
  glm::vec3 LocalCenter() const override { return _center; }

private:
  glm::vec3 _center{0.0f};  // m, local space
  glm::vec3 _size{1.0f};    // m, local space, full edge lengths
  bool _fitOnAwake = true;  // a fresh box sizes itself to a mesh collider on its object
};

}  // namespace engine
