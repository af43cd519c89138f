/*
 * Shared helpers for layout groups: which children take part, and how free space is split around
 * them.
 */
#include "engine/ui/LayoutGroup.h"

#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::Reflect(TypeBuilder<LayoutGroup>& t) {
  t.Field<&LayoutGroup::_padding>("padding");
  t.Enum<&LayoutGroup::_childAlignment>("childAlignment",
      {{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
       {"MiddleRight", 5}, {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
  t.Field<&LayoutGroup::_fitContent>("fitContent");
}

// Inactive children are left out and so take up no space; the rest keep their sibling order.
std::vector<RectTransform*> LayoutGroup::LayoutChildren() const {
  std::vector<RectTransform*> out;
  for (Transform* c : transform()->Children())
    if (c->gameObject()->activeSelf())
      if (auto* rt = c->gameObject()->GetComponent<RectTransform>()) out.push_back(rt);
  return out;
}

// Relies on the enum running row by row in threes: MiddleRight is 5, so 5 % 3 = 2 gives x 1 and 5
// / 3 = 1 gives y 0.5.
glm::vec2 LayoutGroup::AlignmentFraction() const {
  int a = int(_childAlignment);
  return {0.5f * float(a % 3), 0.5f * float(a / 3)};
}

}  // namespace engine
