/*
 * Exposes the colour and raycast flag to serialised data, and multiplies colour, tint and group
 * alpha per channel: alphas 0.8, 0.5 and 0.5 give 0.2.
 */
#include "engine/ui/Graphic.h"

#include "engine/assets/TypeInfo.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Graphic::Reflect(TypeBuilder<Graphic>& t) {
  t.Field<&Graphic::_color>("color");
  t.Field<&Graphic::_raycastTarget>("raycastTarget");
}

RectTransform* Graphic::rectTransform() const { return GetComponent<RectTransform>(); }

Color Graphic::FinalColor(float alpha) const {
  return {_color.r * _tint.r, _color.g * _tint.g, _color.b * _tint.b, _color.a * _tint.a * alpha};
}

}  // namespace engine
