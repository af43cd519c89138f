#pragma once
#include <memory>

#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;

// A sprite or a plain colour: simple, 9-sliced, or filled (a progress bar or a clock wipe).
class Image : public Graphic {
public:
  enum class ImageType { Simple, Sliced, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial360 };
  static void Reflect(TypeBuilder<Image>& t);

  const std::shared_ptr<Sprite>& sprite() const { return _sprite; }
  void SetSprite(std::shared_ptr<Sprite> s) { _sprite = std::move(s); }
  ImageType type() const { return _type; }
  void SetType(ImageType t) { _type = t; }
  FillMethod fillMethod() const { return _fillMethod; }
  void SetFillMethod(FillMethod m) { _fillMethod = m; }
  float fillAmount() const { return _fillAmount; }
  void SetFillAmount(float f);
  bool preserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool on) { _preserveAspect = on; }
  // 0: fill from the left / bottom / top (radial); 1: from the right / top / bottom.
  void SetFillOrigin(int origin) { _fillOrigin = origin; }
  void SetFillClockwise(bool on) { _fillClockwise = on; }

  void Populate(UiDrawList& list, const UiRect& px, float alpha, float scale) override;

private:
  void AddSliced(UiDrawList& list, const UiRect& px, const Color& c, float scale);
  void AddFilled(UiDrawList& list, const UiRect& px, const Color& c);
  void AddRadial(UiDrawList& list, const UiRect& px, const Color& c);

  std::shared_ptr<Sprite> _sprite;              // null draws the plain colour
  ImageType _type = ImageType::Simple;           // simple, 9-sliced or filled
  FillMethod _fillMethod = FillMethod::Horizontal;  // filled images: the wipe's shape
  float _fillAmount = 1;                        // 0..1 of the rect shown
  int _fillOrigin = 0;                          // 0 left/bottom/top (radial), 1 right/top/bottom
  bool _fillClockwise = true;                   // radial direction
  bool _preserveAspect = false;                 // simple and filled: fit the sprite's aspect
};

}  // namespace engine
