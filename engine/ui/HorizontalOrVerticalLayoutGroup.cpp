/*
 * Lines children up along a main axis, x for a row and y for a column, and aligns them one by one
 * on the cross axis. Indexing vectors by main and cross lets the same code serve both directions.
 * Arrange first settles the sizes, then uses their total to find where the line starts.
 */
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

#include <algorithm>

#include "engine/assets/TypeInfo.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void HorizontalOrVerticalLayoutGroup::Reflect(TypeBuilder<HorizontalOrVerticalLayoutGroup>& t) {
  t.Base<LayoutGroup>();
  t.Field<&HorizontalOrVerticalLayoutGroup::_spacing>("spacing");
  t.Field<&HorizontalOrVerticalLayoutGroup::_childControlWidth>("childControlWidth");
  t.Field<&HorizontalOrVerticalLayoutGroup::_childControlHeight>("childControlHeight");
  t.Field<&HorizontalOrVerticalLayoutGroup::_childForceExpandWidth>("childForceExpandWidth");
  t.Field<&HorizontalOrVerticalLayoutGroup::_childForceExpandHeight>("childForceExpandHeight");
}

glm::vec2 HorizontalOrVerticalLayoutGroup::PreferredSize(float) const {
  int main = _vertical ? 1 : 0, cross = 1 - main;
  glm::vec2 total(0);
  auto kids = LayoutChildren();
  for (RectTransform* rt : kids) {
    total[main] += rt->sizeDelta()[main];
    total[cross] = std::max(total[cross], rt->sizeDelta()[cross]);
  }
  // Spacing lies only between children, so an empty group measures just its padding.
  if (!kids.empty()) total[main] += _spacing * float(kids.size() - 1);
  return total + glm::vec2(_padding.x + _padding.y, _padding.z + _padding.w);
}

void HorizontalOrVerticalLayoutGroup::Arrange(const UiRect& rect) {
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  int main = _vertical ? 1 : 0, cross = 1 - main;
  glm::vec2 inner = rect.size() - glm::vec2(_padding.x + _padding.y, _padding.z + _padding.w);
  bool control[2] = {_childControlWidth, _childControlHeight};
  bool expand[2] = {_childForceExpandWidth, _childForceExpandHeight};
  float n = float(kids.size());
  std::vector<glm::vec2> sizes;
  float used = _spacing * (n - 1);
  for (RectTransform* rt : kids) {
    glm::vec2 s = rt->sizeDelta();
    // A controlled cross size takes the full inner extent, whatever the expand flag says; the main
    // size changes only when control and expand are both on. Three children in 320 with spacing 10
    // get (320 - 20) / 3 = 100 each.
    if (control[cross]) s[cross] = inner[cross];
    if (control[main] && expand[main]) s[main] = std::max(0.0f, (inner[main] - _spacing * (n - 1)) / n);
    used += s[main];
    sizes.push_back(s);
  }
  glm::vec2 frac = AlignmentFraction();
  // Negative when the children overflow: 140 used in 100, centred, starts at -20 and spills
  // equally at both ends.
  float pos = (inner[main] - used) * frac[main];
  for (size_t i = 0; i < kids.size(); ++i) {
    glm::vec2 off;
    off[main] = pos;
    off[cross] = (inner[cross] - sizes[i][cross]) * frac[cross];
    kids[i]->SetDriven(off + glm::vec2(_padding.x, _padding.z), sizes[i]);
    pos += sizes[i][main] + _spacing;
  }
}

}  // namespace engine
