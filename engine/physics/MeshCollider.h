#pragma once
#include <memory>

#include "engine/assets/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/render/Mesh.h"

namespace engine {

// A mesh shape. Convex: the convex hull of the mesh's vertices, usable on rigid bodies.
// Non-convex: the triangles themselves, static only (a rigid body gets the hull instead).
// Replacing the mesh, or a change of its Version(), rebuilds the shape.
class MeshCollider : public Collider {
public:
  static void Reflect(TypeBuilder<MeshCollider>& t);

  const std::shared_ptr<Mesh>& mesh() const { return _mesh; }
  void SetMesh(std::shared_ptr<Mesh> mesh);
  bool convex() const { return _convex; }
  void SetConvex(bool convex);

  void OnEnable() override;

protected:
  btCollisionShape* CreateShape(const glm::vec3& scale) const override;

private:
  friend class PhysicsWorld;
  // Rebuilds when the mesh or its version differs from what the shape was made of.
  void CheckMesh();

  std::shared_ptr<Mesh> _mesh;     // source geometry, object space
  bool _convex = false;            // hull instead of triangles
  const Mesh* _builtMesh = nullptr;  // mesh the current shape was made from (identity only)
  uint32_t _builtVersion = 0;      // its Version() then
};

}  // namespace engine
