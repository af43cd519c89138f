/*
 * Lays text out into glyph quads and draws them, reusing the last layout while its inputs are
 * unchanged. Populate compares text, box, scale, colour, packed settings and the font's generation
 * with the cached ones, and rebuilds on a difference. Tint and alpha are applied while drawing, so
 * fading a label costs no new layout.
 */
#include "engine/ui/Text.h"

#include "engine/assets/TypeInfo.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiTexture.h"

namespace engine {

void Text::Reflect(TypeBuilder<Text>& t) {
  t.Base<Graphic>();
  t.Field<&Text::_text>("text");
  t.Field<&Text::_font>("font");
  t.Field<&Text::_fontSize>("fontSize");
  t.Enum<&Text::_alignment>("alignment",
      {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
       {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
  t.Field<&Text::_wrap>("wrap");
  t.Field<&Text::_bestFit>("bestFit");
  t.Field<&Text::_minSize>("minSize");
  t.Field<&Text::_maxSize>("maxSize");
  t.Field<&Text::_lineSpacing>("lineSpacing");
  t.Field<&Text::_richText>("richText");
}

void Text::SetBestFit(bool on, int minSize, int maxSize) {
  _bestFit = on;
  _minSize = minSize;
  _maxSize = maxSize;
}

const std::shared_ptr<Font>& Text::font() {
  if (!_font) _font = Font::Default();
  return _font;
}

TextSettings Text::Settings(const UiRect& px, float scale, int size) const {
  TextSettings s;
  // Rounds to the nearest pixel and never goes below 1: size 15 at scale 1.5 is 22.5, so 23.
  s._pixelSize = std::max(1, int(float(size) * scale + 0.5f));
  s._color = _color;
  s._box = px.size();
  int a = int(_alignment);
  // The enum runs row by row in threes: MiddleRight is 5, so column 2 and row 1 give (1, 0.5).
  s._align = {0.5f * float(a % 3), 0.5f * float(a / 3)};
  s._wrap = _wrap;
  s._rich = _richText;
  s._lineSpacing = _lineSpacing;
  s._sizeScale = scale;
  return s;
}

glm::vec2 Text::PreferredSize(float width) {
  if (!font()) return glm::vec2(0);
  UiRect box{glm::vec2(0), glm::vec2(width, 0)};
  // Scale 1 makes the measured pixels equal canvas units.
  TextSettings s = Settings(box, 1.0f, _fontSize);
  s._wrap = width > 0;
  return TextLayout::Measure(*_font, _text, s);
}

void Text::Populate(UiDrawList& list, const UiRect& px, float alpha, float scale) {
  // font() also fills _font, which the code below dereferences directly.
  if (_text.empty() || !font()) return;
  // Packs the layout settings into one number so that a single comparison notices a change.
  uint64_t key = uint64_t(_fontSize) | (uint64_t(_alignment) << 16) | (uint64_t(_wrap) << 20) | (uint64_t(_bestFit) << 21) |
                 (uint64_t(_richText) << 22) | (uint64_t(_minSize) << 24) | (uint64_t(_maxSize) << 40) |
                 (uint64_t(_lineSpacing * 100) << 52);
  if (_cacheText != _text || _cacheBox != px.size() || _cacheScale != scale || !(_cacheColor == _color) || _cacheKey != key ||
      _cacheGeneration != _font->Generation()) {
    int size = _fontSize;
    if (_bestFit) {
      // Largest size whose text fits the rectangle, by bisection on measured sizes.
      int lo = std::min(_minSize, _maxSize), hi = std::max(_minSize, _maxSize);
      while (lo < hi) {
        // Rounding up guarantees progress: for 10 and 11 it tries 11, while rounding down would
        // retry 10 forever. From 10..60 it tries 35 first, then 22 if that is too big.
        int mid = (lo + hi + 1) / 2;
        glm::vec2 m = TextLayout::Measure(*_font, _text, Settings(px, scale, mid));
        if (m.x <= px.width() + 0.5f && m.y <= px.height() + 0.5f) lo = mid;
        else hi = mid - 1;
      }
      // The smallest size is used even when the text does not fit at it.
      size = lo;
    }
    _resolvedSize = size;
    uint32_t gen = _font->Generation();
    TextLayout::Build(*_font, _text, Settings(px, scale, size), &_glyphs);
    // If building changed the font's generation, glyphs placed earlier in that pass may refer to
    // the previous atlas state, so the layout is built again.
    if (_font->Generation() != gen) TextLayout::Build(*_font, _text, Settings(px, scale, size), &_glyphs);
    _cacheText = _text;
    _cacheBox = px.size();
    _cacheScale = scale;
    _cacheColor = _color;
    _cacheKey = key;
    _cacheGeneration = _font->Generation();
  }
  const UiTexture* atlas = _font->Atlas().get();
  float a = alpha * _tint.a;
  for (const PlacedGlyph& g : _glyphs) {
    // Box space is y down from the top; the draw list is y up.
    UiRect r{{px._min.x + g._rect._min.x, px._max.y - g._rect._max.y}, {px._min.x + g._rect._max.x, px._max.y - g._rect._min.y}};
    Color c(g._color.r * _tint.r, g._color.g * _tint.g, g._color.b * _tint.b, g._color.a * a);
    list.AddQuad(atlas, r, g._uv0, g._uv1, c);
  }
}

}  // namespace engine
