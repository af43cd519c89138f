#pragma once
#include <memory>
#include <string>

#include "engine/render/Texture.h"

namespace engine {

// A texture a camera renders into (the skin preview, the world map) and the UI shows.
// Resource loader "RenderTexture": JSON {"width": 512, "height": 512} in ".json" files or
// inline in templates.
class RenderTexture : public Texture {
public:
  static constexpr const char* kAssetType = "RenderTexture";

  RenderTexture() : RenderTexture(256, 256) {}
  RenderTexture(int width, int height);
  bool IsRenderTarget() const override { return true; }
  // Changes the size; the GPU target is remade before the next draw into it.
  void Resize(int width, int height);
  // The GL texture name holding the colour image (0 until drawn into, or without GL).
  unsigned NativeHandle() const { return _nativeHandle; }
  void SetNativeHandle(unsigned handle) { _nativeHandle = handle; }

  static std::shared_ptr<RenderTexture> FromJson(const std::string& jsonText, const std::string& context);

private:
  unsigned _nativeHandle = 0;  // GL texture name, set by the GL backend
};

}  // namespace engine
