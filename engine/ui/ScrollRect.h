#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

template <class T> class TypeBuilder;
class RectTransform;

// A scroll view: dragging moves the content inside the viewport, clamped so the content
// never leaves a gap at either end; on release it keeps moving and slows down (inertia).
class ScrollRect : public Component, public IPointerDownHandler, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
  static void Reflect(TypeBuilder<ScrollRect>& t);
  RectTransform* content() const { return _content.Get(); }
  void SetContent(RectTransform* c) { _content = c; }
  void SetViewport(RectTransform* v) { _viewport = v; }
  void SetAxes(bool horizontal, bool vertical) { _horizontal = horizontal; _vertical = vertical; }
  void SetInertia(bool on) { _inertia = on; }
  const glm::vec2& velocity() const { return _velocity; }
  // Moves the content by `delta` canvas units, clamped; returns the move applied.
  glm::vec2 Scroll(glm::vec2 delta);

  void OnPointerDown(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void Update() override;

private:
  RectTransform* Viewport() const;
  float PixelsPerUnit() const;

  Ref<RectTransform> _content;        // the moving child
  Ref<RectTransform> _viewport;       // the visible window; defaults to the own rect
  bool _horizontal = false;          // scrolls along x
  bool _vertical = true;             // scrolls along y
  bool _inertia = true;              // keeps moving after release
  float _decelerationRate = 0.135f;   // fraction of the speed left after one second
  glm::vec2 _velocity{0.0f};          // canvas units per second
  bool _dragging = false;            // a drag is in progress
};

}  // namespace engine
