#pragma once

namespace engine {

// Registers the render component types ("Camera", "MeshFilter", "MeshRenderer",
// "SkinnedMeshRenderer", "Light", "RenderSettings", "ParticleSystem", "AutoRotate") and the asset loaders
// ("Mesh", "Material", "Texture", "RenderTexture"). Safe to call more than once.
void RegisterRenderTypes();

}  // namespace engine
