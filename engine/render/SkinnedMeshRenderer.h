#pragma once
#include <memory>

#include "engine/render/MeshRenderer.h"

namespace engine {

// A renderer that holds its own mesh (hands); drawn as a rigid mesh at its transform.
// Template fields: "mesh", "materials" (and the MeshRenderer fields).
class SkinnedMeshRenderer : public MeshRenderer {
public:
  static void Reflect(TypeBuilder<SkinnedMeshRenderer>& t);

  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); }
  Mesh* RenderMesh() const override { return _mesh.get(); }

private:
  std::shared_ptr<Mesh> _mesh;  // drawn mesh
};

}  // namespace engine
