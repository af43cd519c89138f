#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void ScrollRect::Reflect(TypeBuilder<ScrollRect>& t) {
  t.Field<&ScrollRect::_content>("content");
  t.Field<&ScrollRect::_viewport>("viewport");
  t.Field<&ScrollRect::_horizontal>("horizontal");
  t.Field<&ScrollRect::_vertical>("vertical");
  t.Field<&ScrollRect::_inertia>("inertia");
  t.Field<&ScrollRect::_decelerationRate>("decelerationRate");
}

RectTransform* ScrollRect::Viewport() const {
  if (RectTransform* v = _viewport.Get()) return v;
  return GetComponent<RectTransform>();
}

float ScrollRect::PixelsPerUnit() const {
  RectTransform* c = _content.Get();
  return c && c->canvas() ? c->canvas()->scaleFactor() : 1.0f;
}

glm::vec2 ScrollRect::Scroll(glm::vec2 delta) {
  RectTransform* c = _content.Get();
  RectTransform* v = Viewport();
  if (!c || !v) return glm::vec2(0);
  if (!_horizontal) delta.x = 0;
  if (!_vertical) delta.y = 0;
  // Where the content is now: its last laid-out rectangle plus what moved since.
  glm::vec2 moved = c->anchoredPosition() - c->computed()._usedAnchored;
  UiRect cr = c->canvasRect(), vr = v->canvasRect();
  cr._min += moved;
  cr._max += moved;
  glm::vec2 d = delta;
  // Horizontal: the left edge stays at or left of the viewport's, the right edge at or right of it.
  if (cr.width() > vr.width()) d.x = std::clamp(d.x, vr._max.x - cr._max.x, vr._min.x - cr._min.x);
  else d.x = vr._min.x - cr._min.x;
  // Vertical: the top stays at or above the viewport's top, the bottom at or below its bottom.
  if (cr.height() > vr.height()) d.y = std::clamp(d.y, vr._max.y - cr._max.y, vr._min.y - cr._min.y);
  else d.y = vr._max.y - cr._max.y;
  if (!_horizontal) d.x = 0;
  if (!_vertical) d.y = 0;
  c->SetAnchoredPosition(c->anchoredPosition() + d);
  return d;
}

void ScrollRect::OnPointerDown(PointerEventData& e) { _velocity = glm::vec2(0); }

void ScrollRect::OnBeginDrag(PointerEventData& e) {
  _dragging = true;
  _velocity = glm::vec2(0);
}

void ScrollRect::OnDrag(PointerEventData& e) {
  glm::vec2 moved = Scroll(e._delta / PixelsPerUnit());
  float dt = Time::UnscaledDeltaTime();
  if (dt > 0) _velocity = glm::mix(_velocity, moved / dt, std::min(1.0f, dt * 10));
}

void ScrollRect::OnEndDrag(PointerEventData& e) {
  _dragging = false;
  if (!_inertia) _velocity = glm::vec2(0);
}

void ScrollRect::Update() {
  float dt = Time::UnscaledDeltaTime();
  if (_dragging || dt <= 0 || _velocity == glm::vec2(0)) return;
  glm::vec2 want = _velocity * dt;
  glm::vec2 got = Scroll(want);
  // Hitting an end stops that axis.
  for (int i = 0; i < 2; ++i)
    if (std::abs(got[i] - want[i]) > 1e-3f) _velocity[i] = 0;
  _velocity *= std::pow(_decelerationRate, dt);
  if (glm::length(_velocity) < 1) _velocity = glm::vec2(0);
}

}  // namespace engine
