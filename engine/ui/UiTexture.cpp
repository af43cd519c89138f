/*
 * Gives UI textures their pixels: a zeroed buffer sized by format, a decoded PNG copied into such
 * a buffer, or a renderer's handle in place of pixels. The loader registered here routes .png
 * assets to the same decoder.
 */
#include "engine/ui/UiTexture.h"

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO_WRITE
#include <stb_image.h>

namespace engine {

UiTexture::UiTexture(int width, int height, Format format) : _width(width), _height(height), _format(format) {
  _pixels.assign(size_t(width) * size_t(height) * (format == Format::Rgba8 ? 4 : 1), 0);
}

void UiTexture::SetExternalHandle(unsigned handle, int width, int height) {
  _external = handle;
  _width = width;
  _height = height;
  // The size and handle have changed, so the version must move for holders of an older one to
  // notice.
  ++_version;
}

std::shared_ptr<UiTexture> UiTexture::LoadPng(const std::string& file) {
  int w = 0, h = 0, n = 0;
  // The final 4 forces four channels whatever the file holds, which matches the Rgba8 buffer and
  // the copy length below.
  unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 4);
  if (!data) {
    Log::Error(file + ": cannot read the PNG image (" + std::string(stbi_failure_reason()) + ")");
    return nullptr;
  }
  auto t = std::make_shared<UiTexture>(w, h, Format::Rgba8);
  std::copy(data, data + size_t(w) * size_t(h) * 4, t->_pixels.begin());
  stbi_image_free(data);
  return t;
}

void UiTexture::RegisterLoader() {
  AssetLoader l;
  l._extensions = {".png"};
  l._load = [](const std::string& path, const std::string& file) -> std::shared_ptr<Asset> { return LoadPng(file); };
  Resources::RegisterLoader(kAssetType, std::move(l));
}

}  // namespace engine
