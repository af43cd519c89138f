#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A value between min and max shown by a fill rectangle (its right anchor follows the
// value); pressing or dragging sets the value from the pointer when interactable.
class Slider : public Selectable, public IDragHandler {
public:
  static void Reflect(TypeBuilder<Slider>& t);
  float value() const { return _value; }
  void SetValue(float v);
  float minValue() const { return _minValue; }
  float maxValue() const { return _maxValue; }
  void SetRange(float lo, float hi);
  // 0..1 position of the value in the range.
  float normalizedValue() const;
  void SetNormalizedValue(float f) { SetValue(_minValue + (_maxValue - _minValue) * f); }
  UiEvent<float>& onValueChanged() { return _onValueChanged; }
  void SetFillRect(RectTransform* r) { _fillRect = r; }

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void LateUpdate() override;

private:
  void SetFromPointer(const PointerEventData& e);

  float _minValue = 0;               // value at the left end
  float _maxValue = 1;               // value at the right end
  float _value = 0;                  // between min and max
  bool _wholeNumbers = false;        // round to integers
  Ref<RectTransform> _fillRect;      // stretched from the left to the value
  UiEvent<float> _onValueChanged;    // run with the new value
};

}  // namespace engine
