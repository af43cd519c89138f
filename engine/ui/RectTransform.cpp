/*
 * Holds the placement a layout pass reads and reports what that pass last wrote back through
 * SetComputed. Changing anchors or position here leaves the computed rectangles as they were until
 * the next layout.
 */
#include "engine/ui/RectTransform.h"

#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void RectTransform::Reflect(TypeBuilder<RectTransform>& t) {
  t.Field<&RectTransform::_anchorMin>("anchorMin");
  t.Field<&RectTransform::_anchorMax>("anchorMax");
  t.Field<&RectTransform::_pivot>("pivot");
  t.Field<&RectTransform::_anchoredPosition>("anchoredPosition");
  t.Field<&RectTransform::_sizeDelta>("sizeDelta");
}

void RectTransform::SetStretch() {
  _anchorMin = glm::vec2(0);
  _anchorMax = glm::vec2(1);
  _sizeDelta = glm::vec2(0);
  _anchoredPosition = glm::vec2(0);
}

UiRect RectTransform::screenRect() const {
  float s = _computed._canvas ? _computed._canvas->scaleFactor() : 1.0f;
  return _computed._canvasRect.Scaled(s);
}

RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

// With both anchors on one point the anchor span is zero, so sizeDelta is the full size. Offset
// (10, 20), size (100, 40) and a centred pivot give position (60, -40).
void RectTransform::SetDriven(glm::vec2 topLeftOffset, glm::vec2 size) {
  _anchorMin = _anchorMax = glm::vec2(0, 1);
  _sizeDelta = size;
  // Pivot position measured from the parent's top-left corner, y up.
  _anchoredPosition = glm::vec2(topLeftOffset.x + size.x * _pivot.x, -topLeftOffset.y - size.y * (1 - _pivot.y));
}

}  // namespace engine
