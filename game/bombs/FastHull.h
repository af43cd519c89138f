#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "game/bombs/IHull.h"

// Indexed hull: the mesh arrays themselves, split in one pass over the triangles.
class FastHull : public IHull {
public:
  bool isValid = true;
  std::vector<glm::vec3> vertices;                // m, local space
  std::optional<std::vector<glm::vec3>> normals;  // one per vertex, or none
  std::optional<std::vector<glm::vec4>> tangents; // one per vertex, or none
  std::optional<std::vector<glm::vec2>> uvs;      // one per vertex, or none
  std::vector<uint32_t> indices;                  // three per triangle

  // Copies the mesh's vertices and triangles, and its normals, tangents and uvs when it has
  // them. A mesh with non-finite or out-of-range data gives an invalid hull (logged).
  explicit FastHull(const engine::Mesh& mesh);
  // Hands its arrays to this thread's spares, so the next split's halves start with capacity.
  ~FastHull() override;
  // Hull objects too are recycled per thread: each split makes two.
  static void* operator new(size_t size);
  static void operator delete(void* p, size_t size);
  bool IsEmpty() const override;
  std::shared_ptr<engine::Mesh> GetMesh() const override;
  void Split(const glm::vec3& localPointOnPlane, const glm::vec3& localPlaneNormal, bool fillCut,
             const UvMapper* uvMapper, std::unique_ptr<IHull>& resultA, std::unique_ptr<IHull>& resultB) override;

private:
  FastHull() = default;
  // A hull with this thread's spare arrays, of any size and stale values, for a split to size
  // and write over; it carries normals, tangents and uvs exactly when `reference` does.
  static std::unique_ptr<FastHull> Recycled(const FastHull& reference);
};
