/*
 * Holds the materials and shadow flags for drawing a mesh, and finds the mesh itself through the
 * MeshFilter on each request. Enabling puts the renderer in a shared list that All() returns, and
 * disabling or destroying takes it out. The first material stays shared until material() swaps in
 * a clone.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/EnabledList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

namespace engine {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
  t.Field<&MeshRenderer::_materials>("materials");
  t.Field<&MeshRenderer::_castShadows>("castShadows");
  t.Field<&MeshRenderer::_receiveShadows>("receiveShadows");
}

// A virtual call in a destructor runs this class's own OnDisable, so a renderer still listed
// leaves no dangling pointer.
MeshRenderer::~MeshRenderer() { OnDisable(); }

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
  if (_materials.empty()) _materials.push_back(std::move(m));
  else _materials[0] = std::move(m);
  _ownsMaterial = false;
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> m) {
  _materials = std::move(m);
  _ownsMaterial = false;
}

std::shared_ptr<Material> MeshRenderer::material() {
  if (!_ownsMaterial) {
    std::shared_ptr<Material> copy = _materials.empty() || !_materials[0] ? std::make_shared<Material>()
                                                                          : _materials[0]->Clone();
    if (_materials.empty()) _materials.push_back(copy);
    else _materials[0] = copy;
    _ownsMaterial = true;
  }
  return _materials[0];
}

void MeshRenderer::SetMaterial(std::shared_ptr<Material> m) {
  SetSharedMaterial(std::move(m));
  // Must come after SetSharedMaterial, which clears the flag; otherwise the next material() call
  // would clone this one.
  _ownsMaterial = true;
}

Mesh* MeshRenderer::RenderMesh() const {
  auto* f = GetComponent<MeshFilter>();
  return f ? f->sharedMesh().get() : nullptr;
}

Bounds MeshRenderer::bounds() const {
  Mesh* mesh = RenderMesh();
  const glm::mat4& m = transform()->localToWorldMatrix();
  Bounds local = mesh ? mesh->_bounds : Bounds{};
  glm::vec3 c = glm::vec3(m * glm::vec4(local._center, 1.0f));
  glm::mat3 a = glm::mat3(m);
  // Absolute axis columns keep the box enclosing after rotation: extents (1, 2, 3) turned 90
  // degrees about Z become (2, 1, 3).
  glm::vec3 e = glm::abs(a[0]) * local._extents.x + glm::abs(a[1]) * local._extents.y + glm::abs(a[2]) * local._extents.z;
  return {c, e};
}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return EnabledList<MeshRenderer>::All(); }

void MeshRenderer::OnEnable() {
  EnabledList<MeshRenderer>::Add(this, _registryIndex);
}

void MeshRenderer::OnDisable() {
  // A negative index means the renderer is not listed.
  if (_registryIndex < 0) return;
  EnabledList<MeshRenderer>::Remove(_registryIndex);
}

}  // namespace engine
