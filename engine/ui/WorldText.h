#pragma once
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/TextLayout.h"

namespace engine {

template <class T> class TypeBuilder;
class Font;
class UiDrawList;

// A text label standing at a world position (a name over a map marker), drawn in the
// overlay at the projected point, centred on it.
class WorldText : public Component {
public:
  static void Reflect(TypeBuilder<WorldText>& t);
  const std::string& text() const { return _text; }
  void SetText(std::string t) { _text = std::move(t); }
  void SetColor(const Color& c) { _color = c; }
  void SetFontSize(int px) { _fontSize = px; }
  // World point the label is centred on: the object's position plus the offset.
  glm::vec3 WorldAnchor() const;
  // Adds the label's glyphs centred on `px` (screen pixels, origin bottom-left).
  void Populate(UiDrawList& list, glm::vec2 px);

  void OnEnable() override;
  void OnDisable() override;

private:
  std::string _text;
  int _fontSize = 28;               // px
  Color _color;
  glm::vec3 _offset{0.0f};          // m, added to the object's position
  std::shared_ptr<Font> _font;      // null: the default UI font
  std::vector<PlacedGlyph> _glyphs; // layout cache
  std::string _cacheText;           // text the cache was built for
  glm::vec2 _cacheSize{0.0f};       // px, size of the cached text
  uint32_t _cacheGeneration = 0;    // atlas generation of the cache
  int _cacheFontSize = 0;           // px
};

}  // namespace engine
