#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/Asset.h"
#include "engine/render/Bounds.h"

namespace engine {

// Triangle mesh data. Meshes made or changed at run time bump their version, so the GPU
// copy and physics shapes built from it know to rebuild.
class Mesh : public Asset {
public:
  static constexpr const char* kAssetType = "Mesh";

  std::vector<glm::vec3> _vertices;   // m, object space
  std::vector<glm::vec3> _normals;    // unit, one per vertex (or empty)
  std::vector<glm::vec4> _tangents;   // xyz unit, w handedness (or empty)
  std::vector<glm::vec2> _uv;         // one per vertex (or empty)
  std::vector<uint32_t> _triangles;   // three indices per triangle
  Bounds _bounds;                     // object space

  void Clear();
  void RecalculateNormals();
  void RecalculateBounds();
  void RecalculateTangents();
  // Call after editing the arrays directly.
  void MarkChanged() { ++_version; }
  uint32_t Version() const { return _version; }
  size_t TriangleCount() const { return _triangles.size() / 3; }

  // Renderer-owned GPU copy; released with the mesh.
  std::shared_ptr<void> _gpu;

private:
  uint32_t _version = 1;  // bumped on every change
};

}  // namespace engine
