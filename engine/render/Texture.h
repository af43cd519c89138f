#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Asset.h"

namespace engine {

// An RGBA8 image the renderer samples. Rows run bottom to top, so texture coordinate
// v = 0 is the bottom of the picture (files are flipped on load), as in common engines.
// Sub-rectangles can be rewritten at run time (a glyph atlas); the GPU copy follows lazily.
// Resource loader "Texture": ".png", ".jpg"; built-in names "builtin:white", "builtin:particle".
class Texture : public Asset {
public:
  static constexpr const char* kAssetType = "Texture";
  enum class Filter { Linear, Point };
  enum class Wrap { Repeat, Clamp };

  Texture() = default;
  Texture(int width, int height);  // opaque white
  ~Texture() override = default;

  int width() const { return _width; }
  int height() const { return _height; }
  const std::vector<uint8_t>& Pixels() const { return _pixels; }
  // Replaces the whole image; `rgba` holds width * height * 4 bytes, rows bottom to top
  // unless `topDown`.
  void SetImage(int width, int height, const uint8_t* rgba, bool topDown = false);
  // Rewrites a rectangle (x, y from the bottom-left, rows bottom to top); clipped to the image.
  void SetPixels(int x, int y, int w, int h, const uint8_t* rgba);
  // RGBA8 of one pixel from the bottom-left; 0 when out of range.
  uint32_t GetPixel(int x, int y) const;

  Filter filter() const { return _filter; }
  void SetFilter(Filter f) { _filter = f; ++_version; }
  Wrap wrap() const { return _wrap; }
  void SetWrap(Wrap w) { _wrap = w; ++_version; }

  uint32_t Version() const { return _version; }
  // Rows changed since the last upload: [_dirtyY0, _dirtyY1); empty when equal.
  int DirtyY0() const { return _dirtyY0; }
  int DirtyY1() const { return _dirtyY1; }
  void ClearDirty() { _dirtyY0 = _dirtyY1 = 0; }
  // True for a camera's render target (its pixels live on the GPU only).
  virtual bool IsRenderTarget() const { return false; }

  // Decodes a PNG or JPEG file; null after logging why.
  static std::shared_ptr<Texture> Load(const std::string& file);
  // Decodes an encoded image held in memory; `name` is used in errors.
  static std::shared_ptr<Texture> Decode(const uint8_t* data, size_t size, const std::string& name);
  static std::shared_ptr<Texture> Builtin(const std::string& name);

  std::shared_ptr<void> _gpu;  // renderer-owned GPU copy; released with the texture

protected:
  int _width = 0;                // px
  int _height = 0;               // px
  std::vector<uint8_t> _pixels;  // RGBA8, rows bottom to top
  Filter _filter = Filter::Linear;
  Wrap _wrap = Wrap::Repeat;
  uint32_t _version = 1;         // bumped on every change
  int _dirtyY0 = 0;              // first changed row
  int _dirtyY1 = 0;              // one past the last changed row
};

}  // namespace engine
