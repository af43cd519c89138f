#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/Asset.h"

namespace engine {

class UiTexture;

// A FreeType face whose glyphs are rasterised on demand, at the pixel sizes asked for, into
// one alpha atlas texture. When the atlas is full it is cleared and refilled (the
// generation changes, and text caches lay out again).
class Font : public Asset {
public:
  static constexpr const char* kAssetType = "Font";

  struct Glyph {
    glm::vec2 _size{0.0f};     // px of the bitmap
    glm::vec2 _bearing{0.0f};  // px: x from the pen, y from the baseline up to the top
    float _advance = 0;        // px
    glm::vec2 _uv0{0.0f};      // atlas top-left
    glm::vec2 _uv1{0.0f};      // atlas bottom-right
    bool _missing = false;     // the face has no glyph for the character
  };

  Font();
  ~Font() override;
  // Opens a font file (TTF/TTC); null after logging why.
  static std::shared_ptr<Font> Open(const std::string& file);
  // The UI font: $RUBBLE_FONT, else the system's WenQuanYi Micro Hei, else DejaVu Sans.
  static std::string DefaultFile();
  static std::shared_ptr<Font> Default();
  static void RegisterLoader();

  const Glyph& GetGlyph(char32_t codepoint, int pixelSize);
  // Advance of a character at `pixelSize` without rasterising it (for measuring).
  float Advance(char32_t codepoint, int pixelSize);
  float Ascender(int pixelSize);
  float LineHeight(int pixelSize);
  const std::shared_ptr<UiTexture>& Atlas() const;
  uint32_t Generation() const;
  size_t GlyphCount() const;

private:
  struct Impl;
  std::unique_ptr<Impl> _impl;  // FreeType state, glyph cache and atlas packer
};

}  // namespace engine
