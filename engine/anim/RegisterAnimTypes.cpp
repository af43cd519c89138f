/*
 * Makes the animation components and assets known to the engine by name. Clips and controllers
 * each get a loader with two entry points, one for files and one for JSON embedded in another
 * asset, and both end in the type's FromJson.
 */
#include "engine/anim/RegisterAnimTypes.h"

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

namespace engine {

namespace {

std::string LastPart(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Reads through `path`; `file` only names the source in messages. Returns null when reading or
// parsing fails.
template <class T>
std::shared_ptr<Asset> LoadFile(const std::string& path, const std::string& file) {
  std::string text;
  if (!Resources::ReadFile(path, {".json"}, text)) {
    Log::Error(std::string(T::kAssetType) + " \"" + path + "\": cannot read " + file);
    return nullptr;
  }
  auto asset = T::FromJson(text, file);
  // A clip without an authored name takes the last part of its path: "hero/walk" gives "walk".
  if constexpr (std::is_same_v<T, AnimationClip>)
    if (asset && asset->name().empty()) asset->SetName(LastPart(path));
  return asset;
}

}  // namespace

void RegisterAnimTypes() {
  ComponentRegistry::Register<Animator>("Animator");
  ComponentRegistry::Register<Animation>("Animation");

  AssetLoader clips;
  clips._extensions = {".json"};
  clips._load = &LoadFile<AnimationClip>;
  // The lambda converts the pointer to the Asset base that both loaders share.
  clips._loadInline = [](const std::string& text, const std::string& context) -> std::shared_ptr<Asset> {
    return AnimationClip::FromJson(text, context);
  };
  Resources::RegisterLoader(AnimationClip::kAssetType, std::move(clips));

  AssetLoader controllers;
  controllers._extensions = {".json"};
  controllers._load = &LoadFile<AnimatorController>;
  controllers._loadInline = [](const std::string& text, const std::string& context) -> std::shared_ptr<Asset> {
    return AnimatorController::FromJson(text, context);
  };
  Resources::RegisterLoader(AnimatorController::kAssetType, std::move(controllers));
}

}  // namespace engine
