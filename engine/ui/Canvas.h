#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawList.h"

namespace engine {

template <class T> class TypeBuilder;
class Graphic;

// A screen-space canvas: lays out its subtree against a reference resolution scaled to the
// screen, and keeps the graphics in draw order (hierarchy order) for drawing and hit tests.
class Canvas : public Component {
public:
  static void Reflect(TypeBuilder<Canvas>& t);

  const glm::vec2& referenceResolution() const { return _referenceResolution; }
  void SetReferenceResolution(glm::vec2 r) { _referenceResolution = r; }
  float matchWidthOrHeight() const { return _matchWidthOrHeight; }
  void SetMatchWidthOrHeight(float m) { _matchWidthOrHeight = m; }
  int sortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int o) { _sortingOrder = o; }
  // Screen pixels per canvas unit from the last layout.
  float scaleFactor() const { return _scaleFactor; }
  // Canvas size in canvas units from the last layout.
  glm::vec2 size() const { return _size; }

  // One graphic to draw, with what the layout derived for it. Valid until the next layout.
  struct Item {
    Graphic* _graphic;     // drawn and hit-tested
    RectTransform* _rect;  // its rectangle, with the derived layout
  };
  // Lays out the subtree for a screen of `screenPx` pixels.
  void Layout(glm::vec2 screenPx);
  const std::vector<Item>& Items() const { return _items; }
  // Appends the triangles of every visible graphic, in draw order.
  void BuildDrawList(UiDrawList& list) const;
  // Canvas units <-> screen pixels (both with the origin bottom-left).
  glm::vec2 ScreenToCanvas(glm::vec2 px) const { return px / _scaleFactor; }
  // Whether a canvas point lies inside clip outline `shape` (see Computed::_clipShape).
  bool InsideClipShape(int shape, glm::vec2 canvasPoint) const;

  // No canvas above it: it lays out and draws its subtree (nested canvases are part of it).
  bool isRootCanvas() const;

  void OnEnable() override;
  void OnDisable() override;

private:
  void Visit(GameObject* go, const RectTransform::Computed& parent);

  glm::vec2 _referenceResolution{1080, 1920};  // canvas units the layout is authored for
  float _matchWidthOrHeight = 0.5f;             // 0 scales by width, 1 by height
  int _sortingOrder = 0;                        // higher draws later (on top)
  float _scaleFactor = 1;                       // px per canvas unit
  glm::vec2 _size{1080, 1920};                  // canvas units
  std::vector<Item> _items;                     // draw order of the last layout
  std::vector<std::vector<glm::vec2>> _clipShapes;  // canvas units, convex, counter-clockwise: shaped masks
  mutable UiDrawList _scratch;                  // geometry of one masked graphic before clipping
};

}  // namespace engine
