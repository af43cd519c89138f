/*
 * Turns a world label into glyph quads in screen space. Enabling and disabling add the label to
 * and remove it from the current UI module, and Populate draws it around a pixel position it is
 * given, reusing the cached glyph layout between calls.
 */
#include "engine/ui/WorldText.h"

#include "engine/assets/TypeInfo.h"
#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/ui/Font.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiModule.h"
#include "engine/ui/UiTexture.h"

namespace engine {

void WorldText::Reflect(TypeBuilder<WorldText>& t) {
  t.Field<&WorldText::_text>("text");
  t.Field<&WorldText::_fontSize>("fontSize");
  t.Field<&WorldText::_color>("color");
  t.Field<&WorldText::_offset>("offset");
  t.Field<&WorldText::_font>("font");
}

glm::vec3 WorldText::WorldAnchor() const { return transform()->position() + _offset; }

void WorldText::OnEnable() {
  if (UiModule* m = UiModule::Current()) m->AddWorldText(this);
}

void WorldText::OnDisable() {
  if (UiModule* m = UiModule::Current()) m->RemoveWorldText(this);
}

void WorldText::Populate(UiDrawList& list, glm::vec2 px) {
  if (_text.empty()) return;
  if (!_font) _font = Font::Default();
  if (!_font) return;
  // Colour is left out of this test because it is multiplied in per glyph below, so a recolour
  // needs no new layout.
  if (_cacheText != _text || _cacheGeneration != _font->Generation() || _cacheFontSize != _fontSize) {
    TextSettings s;
    s._pixelSize = _fontSize;
    s._wrap = false;
    s._rich = true;
    _cacheSize = TextLayout::Build(*_font, _text, s, &_glyphs);
    _cacheText = _text;
    _cacheGeneration = _font->Generation();
    _cacheFontSize = _fontSize;
  }
  list.SetClip(UiRect{glm::vec2(-1e9f), glm::vec2(1e9f)});
  // Half the text size leads from the centre to the top left: 100 x 20 at (200, 300) gives (150,
  // 310), rounded to whole pixels.
  glm::vec2 topLeft = glm::round(px + glm::vec2(-_cacheSize.x, _cacheSize.y) * 0.5f);
  for (const PlacedGlyph& g : _glyphs) {
    // Glyph y runs down and screen y up, so the corners swap: 2..12 below 310 becomes 298..308.
    UiRect r{{topLeft.x + g._rect._min.x, topLeft.y - g._rect._max.y}, {topLeft.x + g._rect._max.x, topLeft.y - g._rect._min.y}};
    Color c(g._color.r * _color.r, g._color.g * _color.g, g._color.b * _color.b, g._color.a * _color.a);
    list.AddQuad(_font->Atlas().get(), r, g._uv0, g._uv1, c);
  }
}

}  // namespace engine
