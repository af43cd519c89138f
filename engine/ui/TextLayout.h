#pragma once
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/ui/UiRect.h"

namespace engine {

class Font;

// How a block of text is set: size, colour, box, alignment, wrapping, rich-text tags.
struct TextSettings {
  int _pixelSize = 32;        // px
  Color _color;               // colour outside any <color> tag
  glm::vec2 _box{0.0f};       // px, the rectangle the text is set in
  glm::vec2 _align{0.0f};     // fraction of free space before the text: x from left, y from top
  bool _wrap = true;          // break lines at the box width
  bool _rich = false;         // read <color=#RRGGBB>, <size=N>, <b>, <i> tags
  float _lineSpacing = 1;     // multiple of the font's line height
  float _sizeScale = 1;       // px per <size=N> unit (the canvas scale)
};

// A glyph placed in the box: pixels from the box's top-left corner, y down.
struct PlacedGlyph {
  UiRect _rect;     // px, y down from the box top
  glm::vec2 _uv0;   // atlas top-left
  glm::vec2 _uv1;   // atlas bottom-right
  Color _color;     // tag colour or the label's
};

// Line breaking and placement: CJK text breaks between any two characters, Latin text at
// spaces (a word longer than the line breaks where it must); "\n" always breaks.
class TextLayout {
public:
  // Places the glyphs (rasterising them into the font's atlas); returns the text's size in px.
  static glm::vec2 Build(Font& font, std::string_view utf8, const TextSettings& s, std::vector<PlacedGlyph>* out);
  // The text's size in px without rasterising anything.
  static glm::vec2 Measure(Font& font, std::string_view utf8, const TextSettings& s);
  // Decodes UTF-8; malformed bytes become U+FFFD.
  static void DecodeUtf8(std::string_view s, std::vector<char32_t>& out);
  // Characters after which and before which a line may break anywhere (CJK ideographs, kana, punctuation).
  static bool IsCjk(char32_t c);
};

}  // namespace engine
