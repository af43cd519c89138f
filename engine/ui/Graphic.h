#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

template <class T> class TypeBuilder;
class UiDrawList;
class RectTransform;

// Base of everything the canvas draws: a colour and whether pointers hit it.
class Graphic : public Component {
public:
  static void Reflect(TypeBuilder<Graphic>& t);

  const Color& color() const { return _color; }
  void SetColor(const Color& c) { _color = c; }
  bool raycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool on) { _raycastTarget = on; }
  RectTransform* rectTransform() const;

  // Adds this graphic's triangles for its rectangle `px` (screen pixels); `alpha` is the
  // product of the enclosing canvas groups, `scale` the canvas's pixels per canvas unit.
  virtual void Populate(UiDrawList& list, const UiRect& px, float alpha, float scale) = 0;
  // Colour tint a selectable applies on top of the colour (pressed, disabled).
  void SetTint(const Color& c) { _tint = c; }
  Color FinalColor(float alpha) const;

protected:
  Color _color;                 // RGBA 0..1
  bool _raycastTarget = true;   // pointers hit it
  Color _tint;                  // multiplied in; set by buttons and toggles
};

}  // namespace engine
