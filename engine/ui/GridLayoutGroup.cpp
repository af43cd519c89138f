/*
 * Places children in equal cells, filling each row before the next. Arrange and PreferredSize both
 * take their column and row counts from Grid, so the measured size matches the placement for the
 * same inner width.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/TypeInfo.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void GridLayoutGroup::Reflect(TypeBuilder<GridLayoutGroup>& t) {
  t.Base<LayoutGroup>();
  t.Field<&GridLayoutGroup::_cellSize>("cellSize");
  t.Field<&GridLayoutGroup::_spacing>("spacing");
  t.Enum<&GridLayoutGroup::_constraint>("constraint", {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}});
  t.Field<&GridLayoutGroup::_constraintCount>("constraintCount");
}

// Division rounds up: 7 children with 3 fixed rows give (7 + 2) / 3 = 3 columns. Flexible adds one
// spacing to the width because the last cell has none after it: 330 wide, cells 100, spacing 10
// gives 340 / 110, so 3 columns. The small epsilon keeps an exact fit from losing a column to
// rounding.
glm::ivec2 GridLayoutGroup::Grid(int count, float innerWidth) const {
  int cols = 1;
  int k = std::max(1, _constraintCount);
  if (_constraint == Constraint::FixedColumnCount) cols = k;
  else if (_constraint == Constraint::FixedRowCount) cols = std::max(1, (count + k - 1) / k);
  else cols = std::max(1, int(std::floor((innerWidth + _spacing.x + 1e-3f) / (_cellSize.x + _spacing.x))));
  // Capped at the child count, so that a part-filled single row is aligned by the width it really
  // uses.
  cols = std::max(1, std::min(cols, std::max(count, 1)));
  int rows = std::max(1, (count + cols - 1) / cols);
  if (_constraint == Constraint::FixedRowCount) rows = std::max(rows, 1);
  return {cols, rows};
}

glm::vec2 GridLayoutGroup::PreferredSize(float width) const {
  int n = int(LayoutChildren().size());
  glm::ivec2 g = Grid(n, width - _padding.x - _padding.y);
  glm::vec2 cells(g);
  glm::vec2 size = cells * _cellSize + glm::max(cells - glm::vec2(1), glm::vec2(0)) * _spacing;
  return size + glm::vec2(_padding.x + _padding.y, _padding.z + _padding.w);
}

void GridLayoutGroup::Arrange(const UiRect& rect) {
  auto kids = LayoutChildren();
  if (kids.empty()) return;
  glm::vec2 inner = rect.size() - glm::vec2(_padding.x + _padding.y, _padding.z + _padding.w);
  glm::ivec2 g = Grid(int(kids.size()), inner.x);
  glm::vec2 block = glm::vec2(g) * _cellSize + glm::vec2(g - glm::ivec2(1)) * _spacing;
  glm::vec2 start = (inner - block) * AlignmentFraction() + glm::vec2(_padding.x, _padding.z);
  for (size_t i = 0; i < kids.size(); ++i) {
    int col = int(i) % g.x, row = int(i) / g.x;
    glm::vec2 off = start + glm::vec2(col, row) * (_cellSize + _spacing);
    kids[i]->SetDriven(off, _cellSize);
  }
}

}  // namespace engine
