/*
 * Exposes the inherited MeshRenderer fields to templates and adds the renderer's own mesh.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace engine {

void SkinnedMeshRenderer::Reflect(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.Base<MeshRenderer>();
  t.Field<&SkinnedMeshRenderer::_mesh>("mesh");
}

}  // namespace engine
