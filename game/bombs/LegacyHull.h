#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "game/bombs/IHull.h"

// Index-free hull: a list of triangles whose corners carry all their attributes. Slower and
// plainer than FastHull (each triangle is clipped as a polygon), with the same contract.
class LegacyHull : public IHull {
public:
  struct Corner {
    glm::vec3 position{0.0f};  // m, local space
    glm::vec3 normal{0.0f};
    glm::vec4 tangent{0.0f};
    glm::vec2 uv{0.0f};
  };

  // Takes the mesh's triangles; a mesh with non-finite vertices gives an invalid hull (logged).
  explicit LegacyHull(const engine::Mesh& mesh);

  bool IsEmpty() const override;
  // Every triangle gets its own three vertices.
  std::shared_ptr<engine::Mesh> GetMesh() const override;
  void Split(const glm::vec3& localPointOnPlane, const glm::vec3& localPlaneNormal, bool fillCut,
             const UvMapper* uvMapper, std::unique_ptr<IHull>& resultA, std::unique_ptr<IHull>& resultB) override;

  const std::vector<Corner>& Corners() const { return _corners; }

private:
  LegacyHull() = default;

  bool _isValid = true;
  bool _hasNormals = false, _hasTangents = false, _hasUvs = false;
  std::vector<Corner> _corners;  // three per triangle
};
