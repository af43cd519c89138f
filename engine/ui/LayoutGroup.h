#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/ui/UiRect.h"

namespace engine {

template <class T> class TypeBuilder;
class RectTransform;

// Places the active children of its object inside the object's rectangle; the canvas runs
// it during layout, before the children are laid out. Children's anchors are driven.
class LayoutGroup : public Component {
public:
  enum class Alignment { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };
  static void Reflect(TypeBuilder<LayoutGroup>& t);

  // Padding in canvas units: left, right, top, bottom.
  const glm::vec4& padding() const { return _padding; }
  void SetPadding(glm::vec4 p) { _padding = p; }
  Alignment childAlignment() const { return _childAlignment; }
  void SetChildAlignment(Alignment a) { _childAlignment = a; }
  bool fitContent() const { return _fitContent; }
  void SetFitContent(bool on) { _fitContent = on; }

  // Places the children inside `rect` (this object's rectangle in its parent's space).
  virtual void Arrange(const UiRect& rect) = 0;
  // Size that holds every child, padding included, for a rect `width` wide; canvas units.
  virtual glm::vec2 PreferredSize(float width) const = 0;
  // Which axes fitContent resizes.
  virtual glm::bvec2 FitAxes() const = 0;

protected:
  // The children the group places: active, with a rectangle transform.
  std::vector<RectTransform*> LayoutChildren() const;
  // Fractions (0, 0.5, 1) of free space put before the block on each axis (x from left, y from top).
  glm::vec2 AlignmentFraction() const;

  glm::vec4 _padding{0.0f};                        // canvas units: left, right, top, bottom
  Alignment _childAlignment = Alignment::UpperLeft;  // where the block sits in the free space
  bool _fitContent = false;                        // grow the own rect to the children
};

}  // namespace engine
