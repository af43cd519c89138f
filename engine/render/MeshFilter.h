#pragma once
#include <memory>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// Holds the mesh a MeshRenderer on the same object draws. Template field: "mesh" (a
// resource path such as "builtin:box" or "Models/Rock", or an OBJ file).
class MeshFilter : public Component {
public:
  static void Reflect(TypeBuilder<MeshFilter>& t);

  const std::shared_ptr<Mesh>& sharedMesh() const { return _mesh; }
  void SetSharedMesh(std::shared_ptr<Mesh> mesh) { _mesh = std::move(mesh); _ownsCopy = false; }
  // This filter's own copy of the mesh, made on first use (edits do not reach other users).
  const std::shared_ptr<Mesh>& mesh();
  void SetMesh(std::shared_ptr<Mesh> mesh) { SetSharedMesh(std::move(mesh)); }

  // Copies the geometry of a mesh into a new one (no GPU copy).
  static std::shared_ptr<Mesh> CopyMesh(const Mesh& source);

private:
  std::shared_ptr<Mesh> _mesh;  // may be shared with other filters
  bool _ownsCopy = false;       // _mesh is this filter's own copy
};

}  // namespace engine
