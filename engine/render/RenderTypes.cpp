/*
 * Tells the engine how to build render components and load render assets by name. Component and
 * record types go to ComponentRegistry, while AssetLoader values carrying extensions and callbacks
 * go to Resources. A load callback receives the resource path and a file name: when the file is
 * empty, the mesh and texture loaders try a built-in of that name, whereas the two JSON loaders
 * log an error and return null. Those two also accept JSON written inline.
 */
#include "engine/render/RenderTypes.h"

#include "engine/assets/Resources.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/render/AutoRotate.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshPrimitives.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ObjLoader.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/render/Texture.h"

namespace engine {

namespace {
// The length test must come first: for an s shorter than the tail, s.size() - t.size() would wrap
// around to a huge offset.
bool EndsWith(const std::string& s, const char* tail) {
  std::string t(tail);
  return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}
}  // namespace

void RegisterRenderTypes() {
  static bool done = false;
  if (done) return;
  done = true;
  ComponentRegistry::RegisterRecord<ParticleBurst>("ParticleBurst");
  ComponentRegistry::RegisterRecord<ParticleColorKey>("ParticleColorKey");
  ComponentRegistry::RegisterRecord<ParticleSizeKey>("ParticleSizeKey");
  ComponentRegistry::Register<Camera>("Camera");
  ComponentRegistry::Register<MeshFilter>("MeshFilter");
  ComponentRegistry::Register<MeshRenderer>("MeshRenderer");
  ComponentRegistry::Register<SkinnedMeshRenderer>("SkinnedMeshRenderer");
  ComponentRegistry::Register<Light>("Light");
  ComponentRegistry::Register<RenderSettings>("RenderSettings");
  ComponentRegistry::Register<ParticleSystem>("ParticleSystem");
  ComponentRegistry::Register<AutoRotate>("AutoRotate");

  AssetLoader mesh;
  mesh._extensions = {".obj"};
  mesh._load = [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> {
    // With no file, the path itself is taken as the name of a generated primitive.
    if (file.empty()) return MeshPrimitives::Create(path);
    return ObjLoader::Load(file);
  };
  Resources::RegisterLoader(Mesh::kAssetType, mesh);

  AssetLoader material;
  material._extensions = {".mat.json", ".json"};
  material._load = [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> {
    std::string text;
    // ReadFile is asked for just the extension that file ends in, so the text matches the file
    // name used in errors. "rock.mat.json" ends in both extensions, hence the longer one is tested
    // first.
    if (file.empty() || !Resources::ReadFile(path, {EndsWith(file, ".mat.json") ? ".mat.json" : ".json"}, text)) {
      Log::Error("Resources.Load: no material file for \"" + path + "\"");
      return nullptr;
    }
    return Material::FromJson(text, file);
  };
  // Inline JSON has no file name, so context takes its place in error messages.
  material._loadInline = [](const std::string& json, const std::string& context) -> std::shared_ptr<Asset> {
    return Material::FromJson(json, context);
  };
  Resources::RegisterLoader(Material::kAssetType, material);

  AssetLoader renderTexture;
  renderTexture._extensions = {".rt.json", ".json"};
  renderTexture._load = [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> {
    std::string text;
    // As for materials, ".rt.json" has to be tested before the shorter ".json" that it also ends
    // in.
    if (file.empty() || !Resources::ReadFile(path, {EndsWith(file, ".rt.json") ? ".rt.json" : ".json"}, text)) {
      Log::Error("Resources.Load: no render texture file for \"" + path + "\"");
      return nullptr;
    }
    return RenderTexture::FromJson(text, file);
  };
  renderTexture._loadInline = [](const std::string& json, const std::string& context) -> std::shared_ptr<Asset> {
    return RenderTexture::FromJson(json, context);
  };
  Resources::RegisterLoader(RenderTexture::kAssetType, renderTexture);

  AssetLoader texture;
  // Plain ".json" is not listed, so a render target meant to be used through a texture field needs
  // the ".rt.json" ending.
  texture._extensions = {".png", ".jpg", ".rt.json"};
  texture._load = [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> {
    if (file.empty()) return Texture::Builtin(path);
    // A texture field may name a render target: it is the same object the camera draws into.
    if (EndsWith(file, ".rt.json")) return Resources::LoadAsset(RenderTexture::kAssetType, path);
    return Texture::Load(file);
  };
  Resources::RegisterLoader(Texture::kAssetType, texture);
}

}  // namespace engine
