#pragma once
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/assets/TypeInfo.h"

namespace engine {

class GameObject;

// Loads an asset of one type: from a resolved file, or from inline JSON text in a template.
struct AssetLoader {
  std::vector<std::string> _extensions;  // tried in order (".obj", ".png" ...)
  // (resource path, resolved file or "" for built-in names) -> asset; null after logging why.
  std::function<std::shared_ptr<Asset>(const std::string& path, const std::string& file)> _load;
  // Optional: an asset written inline in a template (its JSON text).
  std::function<std::shared_ptr<Asset>(const std::string& jsonText, const std::string& context)> _loadInline;
};

// A template load that completes on a later frame.
struct ResourceRequest {
  std::string _path;
  bool _isDone = false;
  GameObject* _asset = nullptr;  // the template, or null when it failed to load
};

// Resources by path without extension, under the asset folders, cached on first load.
class Resources {
public:
  // Sets the asset folders (empty = the built-in source and generated folders) and drops caches.
  static void Reset(const std::vector<std::string>& dirs);
  static const std::vector<std::string>& SearchDirs();
  // The first existing file for path + one of the extensions; "" when none.
  static std::string FindFile(std::string_view path, std::initializer_list<const char*> extensions);
  // Whole file into `out`; false (and nothing logged) when it does not exist.
  static bool ReadFile(std::string_view path, std::initializer_list<const char*> extensions, std::string& out,
                       std::string* resolved = nullptr);

  // GameObject -> the template (a root in the template scene, never live); asset types ->
  // shared asset; any other reflected record -> data asset mapped from a JSON file.
  template <class T> static auto Load(std::string_view path) {
    if constexpr (std::is_same_v<T, GameObject>) {
      return LoadTemplate(path);
    } else if constexpr (std::is_base_of_v<Asset, T>) {
      return std::dynamic_pointer_cast<T>(LoadAsset(T::kAssetType, path));
    } else {
      return std::static_pointer_cast<T>(
          LoadData(path, RecordInfo<T>(), std::type_index(typeid(T)), [] { return std::static_pointer_cast<void>(std::make_shared<T>()); }));
    }
  }

  static GameObject* LoadTemplate(std::string_view path);
  // Builds a template from JSON text without caching it (`file` is named in errors).
  static GameObject* LoadTemplateText(const std::string& jsonText, const std::string& file);
  static std::shared_ptr<ResourceRequest> LoadAsync(std::string_view path);
  static std::shared_ptr<Asset> LoadAsset(std::string_view assetType, std::string_view path);
  static std::shared_ptr<Asset> LoadInlineAsset(std::string_view assetType, const std::string& jsonText,
                                                const std::string& context);
  static std::shared_ptr<void> LoadData(std::string_view path, const TypeInfo* type, std::type_index key,
                                        const std::function<std::shared_ptr<void>()>& make);
  // Maps JSON text onto a record; false after logging an error naming `context` and the field.
  static bool ParseData(const std::string& jsonText, const TypeInfo* type, void* record, const std::string& context);

  static void RegisterLoader(std::string assetType, AssetLoader loader);
  // Finishes the asynchronous loads requested before this frame.
  static void CompletePending();
};

}  // namespace engine
