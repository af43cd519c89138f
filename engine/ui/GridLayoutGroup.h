#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in equal cells, row by row from the top-left.
class GridLayoutGroup : public LayoutGroup {
public:
  enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };
  static void Reflect(TypeBuilder<GridLayoutGroup>& t);
  void SetCellSize(glm::vec2 s) { _cellSize = s; }
  void SetSpacing(glm::vec2 s) { _spacing = s; }
  void SetConstraint(Constraint c, int count) { _constraint = c; _constraintCount = count; }

  void Arrange(const UiRect& rect) override;
  glm::vec2 PreferredSize(float width) const override;
  glm::bvec2 FitAxes() const override { return {_constraint == Constraint::FixedRowCount, _constraint != Constraint::FixedRowCount}; }

private:
  // Columns and rows for `count` children in a rectangle `innerWidth` wide.
  glm::ivec2 Grid(int count, float innerWidth) const;

  glm::vec2 _cellSize{100.0f};                 // canvas units
  glm::vec2 _spacing{0.0f};                    // canvas units between cells
  Constraint _constraint = Constraint::Flexible;  // how the column count is found
  int _constraintCount = 2;                    // columns or rows for the fixed constraints
};

}  // namespace engine
