/*
 * Decodes PNG and JPEG images, generates the built-in ones and edits RGBA8 pixels in CPU memory.
 * Load reads a file and passes its bytes to Decode, which hands the decoded rows to SetImage.
 * SetImage marks the whole image dirty, while SetPixels widens the dirty row range; both raise
 * _version, so a holder of a GPU copy can see that it is stale and which rows to upload.
 */
#include "engine/render/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Private copy of the reader: other modules may hold their own stb implementation.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#include <stb_image.h>
#pragma GCC diagnostic pop

#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

Texture::Texture(int width, int height) {
  // The cast comes first so that the product is computed in size_t rather than int; a negative
  // side counts as 0.
  std::vector<uint8_t> white(size_t(std::max(width, 0)) * std::max(height, 0) * 4, 255);
  SetImage(width, height, white.data());
}

// A null rgba leaves the image opaque white. With topDown and a height of 3, row 0 is copied from
// source row 2.
void Texture::SetImage(int width, int height, const uint8_t* rgba, bool topDown) {
  _width = std::max(width, 0);
  _height = std::max(height, 0);
  size_t row = size_t(_width) * 4;
  _pixels.assign(row * _height, 255);
  if (rgba)
    for (int y = 0; y < _height; ++y)
      std::memcpy(&_pixels[row * y], rgba + row * (topDown ? _height - 1 - y : y), row);
  ++_version;
  _dirtyY0 = 0;
  _dirtyY1 = _height;
}

// Clipping also shifts the source: a block 8 wide at x = -2 starts at its third pixel and copies
// 6, while source rows still advance by the full w.
void Texture::SetPixels(int x, int y, int w, int h, const uint8_t* rgba) {
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, _width), y1 = std::min(y + h, _height);
  if (x0 >= x1 || y0 >= y1 || !rgba) return;
  for (int yy = y0; yy < y1; ++yy)
    std::memcpy(&_pixels[(size_t(yy) * _width + x0) * 4], rgba + (size_t(yy - y) * w + (x0 - x)) * 4,
                size_t(x1 - x0) * 4);
  // An empty range is replaced, not merged, since the zeros left by ClearDirty would pull the
  // start down to row 0. Merging rows 10..20 with 40..50 also covers the unchanged rows between
  // them.
  if (_dirtyY0 == _dirtyY1) {
    _dirtyY0 = y0;
    _dirtyY1 = y1;
  } else {
    _dirtyY0 = std::min(_dirtyY0, y0);
    _dirtyY1 = std::max(_dirtyY1, y1);
  }
  ++_version;
}

uint32_t Texture::GetPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= _width || y >= _height) return 0;
  const uint8_t* p = &_pixels[(size_t(y) * _width + x) * 4];
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::shared_ptr<Texture> Texture::Decode(const uint8_t* data, size_t size, const std::string& name) {
  int w = 0, h = 0, n = 0;
  // The last argument forces four channels whatever the file holds, matching what SetImage copies;
  // n receives the file's own count.
  stbi_uc* px = stbi_load_from_memory(data, int(size), &w, &h, &n, 4);
  if (!px) {
    Log::Error(name + ": not a readable PNG or JPEG image (" + stbi_failure_reason() + ")");
    return nullptr;
  }
  auto t = std::make_shared<Texture>();
  // stb_image returns the top row first, hence the flip. SetImage copies the pixels, so the buffer
  // can be freed right after.
  t->SetImage(w, h, px, true);
  stbi_image_free(px);
  return t;
}

std::shared_ptr<Texture> Texture::Load(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::Error(file + ": the image file cannot be opened");
    return nullptr;
  }
  // The extra parentheses keep this from being parsed as a function declaration.
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return Decode(bytes.data(), bytes.size(), file);
}

std::shared_ptr<Texture> Texture::Builtin(const std::string& name) {
  if (name == "builtin:white") return std::make_shared<Texture>(4, 4);
  if (name == "builtin:particle") {
    // A soft round spot: white with alpha falling off smoothly to the rim.
    const int n = 64;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < n; ++x) {
        // Samples pixel centres, mapped to -1..1: x = 0 gives -0.984 and x = 32 gives 0.016.
        // Capping r at 1 makes the corners fully transparent; at r = 0.5 the alpha is 0.25, stored
        // as 64.
        float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
        float r = std::min(std::sqrt(dx * dx + dy * dy), 1.0f);
        float a = (1 - r) * (1 - r);
        uint8_t* p = &px[(size_t(y) * n + x) * 4];
        p[0] = p[1] = p[2] = 255;
        p[3] = uint8_t(std::lround(a * 255));
      }
    auto t = std::make_shared<Texture>();
    t->SetImage(n, n, px.data());
    t->SetWrap(Wrap::Clamp);
    return t;
  }
  Log::Error("Resources.Load: no built-in texture \"" + name + "\" (builtin:white, builtin:particle)");
  return nullptr;
}

}  // namespace engine
