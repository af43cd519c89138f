#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a row or a column with spacing; optionally sized by the group.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
  static void Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t);
  float spacing() const { return _spacing; }
  void SetSpacing(float s) { _spacing = s; }
  void SetChildControl(bool width, bool height) { _childControlWidth = width; _childControlHeight = height; }
  void SetChildForceExpand(bool width, bool height) { _childForceExpandWidth = width; _childForceExpandHeight = height; }

  void Arrange(const UiRect& rect) override;
  glm::vec2 PreferredSize(float width) const override;
  glm::bvec2 FitAxes() const override { return {!_vertical, _vertical}; }

protected:
  explicit HorizontalOrVerticalLayoutGroup(bool vertical) : _vertical(vertical) {}

private:
  bool _vertical;                       // column (true) or row
  float _spacing = 0;                   // canvas units between children
  bool _childControlWidth = false;      // the group sets the children's widths
  bool _childControlHeight = false;     // the group sets the children's heights
  bool _childForceExpandWidth = false;  // controlled widths share the free space
  bool _childForceExpandHeight = false; // controlled heights share the free space
};

}  // namespace engine
