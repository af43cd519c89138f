#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// A CPU image the UI draws from (sprite atlases, the glyph atlas) or a renderer's texture
// (a camera's render target) named by its GL handle. The GPU copy is made by the UI renderer
// and refreshed when the version changes.
class UiTexture : public Asset {
public:
  static constexpr const char* kAssetType = "UiTexture";
  enum class Format { Rgba8, Alpha8 };

  UiTexture() = default;
  UiTexture(int width, int height, Format format);

  int width() const { return _width; }
  int height() const { return _height; }
  Format format() const { return _format; }
  std::vector<uint8_t>& Pixels() { return _pixels; }
  const std::vector<uint8_t>& Pixels() const { return _pixels; }
  // Call after editing the pixels.
  void MarkChanged() { ++_version; }
  uint32_t Version() const { return _version; }
  // A texture owned by the renderer (render target); the UI samples it as is.
  void SetExternalHandle(unsigned handle, int width, int height);
  unsigned ExternalHandle() const { return _external; }

  // Reads a PNG file; null after logging why.
  static std::shared_ptr<UiTexture> LoadPng(const std::string& file);
  static void RegisterLoader();

  std::shared_ptr<void> _gpu;  // renderer-owned GPU copy

private:
  int _width = 0;                 // px
  int _height = 0;                // px
  Format _format = Format::Rgba8; // bytes per pixel: 4 or 1
  std::vector<uint8_t> _pixels;   // rows top to bottom
  uint32_t _version = 1;          // bumped on every change
  unsigned _external = 0;         // GL texture name of a render target, 0 when CPU backed
};

}  // namespace engine
