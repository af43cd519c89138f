/*
 * Turns a pointer's horizontal position into a value and the value into the fill's anchors.
 * Pointer input, range changes and direct sets all go through SetValue, which clamps, rounds and
 * notifies listeners.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeInfo.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::Reflect(TypeBuilder<Slider>& t) {
  t.Base<Selectable>();
  t.Field<&Slider::_minValue>("minValue");
  t.Field<&Slider::_maxValue>("maxValue");
  t.Field<&Slider::_value>("value");
  t.Field<&Slider::_wholeNumbers>("wholeNumbers");
  t.Field<&Slider::_fillRect>("fillRect");
}

void Slider::SetRange(float lo, float hi) {
  _minValue = lo;
  _maxValue = hi;
  // Clamps the current value to the new range; listeners run only if that changes it.
  SetValue(_value);
}

void Slider::SetValue(float v) {
  // std::clamp needs ordered bounds, and the range may run downwards.
  float lo = std::min(_minValue, _maxValue), hi = std::max(_minValue, _maxValue);
  v = std::clamp(v, lo, hi);
  if (_wholeNumbers) v = std::round(v);
  if (v == _value) return;
  _value = v;
  _onValueChanged.Invoke(_value);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A reversed one works: 7.5 between 10 and 0 gives 0.25.
  if (_maxValue == _minValue) return 0;
  return std::clamp((_value - _minValue) / (_maxValue - _minValue), 0.0f, 1.0f);
}

void Slider::SetFromPointer(const PointerEventData& e) {
  auto* rt = GetComponent<RectTransform>();
  if (!rt || !rt->canvas() || !IsInteractable()) return;
  glm::vec2 p = rt->canvas()->ScreenToCanvas(e._position);
  const UiRect& r = rt->canvasRect();
  if (r.width() <= 0) return;
  SetNormalizedValue(std::clamp((p.x - r._min.x) / r.width(), 0.0f, 1.0f));
}

void Slider::OnPointerDown(PointerEventData& e) {
  // Sets the pressed flag behind the tint.
  Selectable::OnPointerDown(e);
  SetFromPointer(e);
}

void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e); }

void Slider::LateUpdate() {
  Selectable::LateUpdate();
  if (RectTransform* f = _fillRect.Get()) {
    f->SetAnchors({0, 0}, {normalizedValue(), 1});
    f->SetSizeDelta({0, 0});
    f->SetAnchoredPosition({0, 0});
  }
}

}  // namespace engine
