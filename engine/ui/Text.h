#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Graphic.h"
#include "engine/ui/TextLayout.h"

namespace engine {

class Font;

// A text label: font size in canvas units, colour, alignment in its rectangle, line wrap and
// best fit. Plain labels draw tags as written; RichText reads them.
class Text : public Graphic {
public:
  enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
  static void Reflect(TypeBuilder<Text>& t);

  const std::string& text() const { return _text; }
  void SetText(std::string t) { _text = std::move(t); }
  int fontSize() const { return _fontSize; }
  void SetFontSize(int s) { _fontSize = s; }
  Anchor alignment() const { return _alignment; }
  void SetAlignment(Anchor a) { _alignment = a; }
  void SetWrap(bool on) { _wrap = on; }
  void SetBestFit(bool on, int minSize, int maxSize);
  bool richText() const { return _richText; }
  void SetRichText(bool on) { _richText = on; }
  const std::shared_ptr<Font>& font();
  // Size the text needs on one line (or wrapped at `width` when > 0), canvas units.
  glm::vec2 PreferredSize(float width = 0);
  // The font size best fit chose in the last draw (canvas units).
  int resolvedFontSize() const { return _resolvedSize; }

  void Populate(UiDrawList& list, const UiRect& px, float alpha, float scale) override;

protected:
  bool _richText = false;        // read colour and size tags

private:
  TextSettings Settings(const UiRect& px, float scale, int size) const;

  std::string _text;             // UTF-8
  std::shared_ptr<Font> _font;   // null: the default UI font
  int _fontSize = 32;            // canvas units
  Anchor _alignment = Anchor::UpperLeft;  // where the text sits in the rectangle
  bool _wrap = true;             // wrap at the rectangle's width
  bool _bestFit = false;         // shrink (or grow) to fit the rectangle
  int _minSize = 10;             // canvas units, best fit's smallest size
  int _maxSize = 60;             // canvas units, best fit's largest size
  float _lineSpacing = 1;        // multiple of the line height
  // Layout cache: the glyphs of the last build and what they were built for.
  std::vector<PlacedGlyph> _glyphs;  // px, from the last build
  std::string _cacheText;        // text of the last build
  glm::vec2 _cacheBox{-1.0f};    // px, box of the last build
  float _cacheScale = 0;         // px per canvas unit of the last build
  Color _cacheColor;             // colour of the last build
  uint64_t _cacheKey = 0;        // settings hash
  uint32_t _cacheGeneration = 0; // atlas generation
  int _resolvedSize = 0;         // canvas units
};

}  // namespace engine
