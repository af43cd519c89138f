#pragma once
#include <string>

namespace engine {

// Base of loadable resources (meshes, materials, textures, clips, fonts ...). Each concrete
// asset type names itself with `static constexpr const char* kAssetType`.
class Asset {
public:
  virtual ~Asset() = default;
  const std::string& path() const { return _path; }
  std::string _path;  // resource path it was loaded from; empty for assets made at run time
};

}  // namespace engine
