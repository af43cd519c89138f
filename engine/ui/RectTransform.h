#pragma once
#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

template <class T> class TypeBuilder;
class Canvas;

// Placement of a UI object inside its parent's rectangle: anchors, pivot, position and size
// in canvas units. Lives next to the object's Transform, whose local position adds to the
// anchored position (position tweens move widgets through it) and whose local scale scales
// the rectangle about its pivot. Rotation is not applied to UI rectangles.
class RectTransform : public Component {
public:
  static void Reflect(TypeBuilder<RectTransform>& t);

  const glm::vec2& anchorMin() const { return _anchorMin; }
  const glm::vec2& anchorMax() const { return _anchorMax; }
  const glm::vec2& pivot() const { return _pivot; }
  const glm::vec2& anchoredPosition() const { return _anchoredPosition; }
  const glm::vec2& sizeDelta() const { return _sizeDelta; }
  void SetAnchorMin(glm::vec2 v) { _anchorMin = v; }
  void SetAnchorMax(glm::vec2 v) { _anchorMax = v; }
  void SetAnchors(glm::vec2 lo, glm::vec2 hi) { _anchorMin = lo; _anchorMax = hi; }
  void SetPivot(glm::vec2 v) { _pivot = v; }
  void SetAnchoredPosition(glm::vec2 v) { _anchoredPosition = v; }
  void SetSizeDelta(glm::vec2 v) { _sizeDelta = v; }
  // Stretches over the whole parent rectangle.
  void SetStretch();

  // Rectangle in the parent's rectangle space (canvas units, unscaled), from the last layout.
  const UiRect& rect() const { return _computed._rect; }
  // Rectangle in canvas units after every ancestor's scale, from the last layout.
  const UiRect& canvasRect() const { return _computed._canvasRect; }
  // Rectangle in screen pixels (origin bottom-left, y up), from the last layout.
  UiRect screenRect() const;
  // Visible part in canvas units after masks; empty when a mask hides it all.
  const UiRect& clipRect() const { return _computed._clipRect; }
  // The canvas this rectangle was last laid out under (null before the first layout).
  Canvas* canvas() const { return _computed._canvas; }
  // Parent's rectangle transform or null.
  RectTransform* parentRect() const;

  // Internal: written by the canvas layout pass.
  struct Computed {
    UiRect _rect;            // in the parent's space, canvas units
    UiRect _canvasRect;      // canvas units after scale
    UiRect _clipRect;        // canvas units
    glm::vec2 _offset{0};    // local-to-canvas: canvas = offset + scale * local
    glm::vec2 _scale{1};     // accumulated scale
    float _alpha = 1;        // product of canvas-group alphas
    bool _interactable = true;   // every enclosing canvas group is interactable
    bool _blocksRaycasts = true; // every enclosing canvas group blocks raycasts
    glm::vec2 _usedAnchored{0};  // the anchored position this layout used
    int _clipShape = -1;         // index of the canvas's clip outline from a shaped mask, -1 none
    Canvas* _canvas = nullptr;   // the canvas of this layout
  };
  void SetComputed(const Computed& c) { _computed = c; }
  const Computed& computed() const { return _computed; }
  // Layout groups place a child by forcing its anchors to the parent's top-left corner.
  void SetDriven(glm::vec2 topLeftOffset, glm::vec2 size);

private:
  glm::vec2 _anchorMin{0.5f};         // fraction of the parent rect
  glm::vec2 _anchorMax{0.5f};         // fraction of the parent rect
  glm::vec2 _pivot{0.5f};             // fraction of the own rect
  glm::vec2 _anchoredPosition{0.0f};  // canvas units, pivot from the anchor reference point
  glm::vec2 _sizeDelta{100.0f};       // canvas units added to the anchor span
  Computed _computed;                 // what the last layout pass derived; valid this frame
};

}  // namespace engine
