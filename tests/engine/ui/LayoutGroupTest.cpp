#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

// The group's rectangle is x 100..700, y 1000..1600 (canvas units, y up).
struct LayoutScene : uitest::UiScene {
  GameObject* _group = Rect("Group", nullptr, {400, 1300}, {600, 600});
  std::vector<RectTransform*> Kids(int n, glm::vec2 size) {
    std::vector<RectTransform*> out;
    for (int i = 0; i < n; ++i) out.push_back(Rect("K" + std::to_string(i), _group, {0, 0}, size)->GetComponent<RectTransform>());
    return out;
  }
};

TEST(LayoutGroups, VerticalStacksFromTheTopWithPaddingAndSpacing) {
  LayoutScene s;
  auto* g = s._group->AddComponent<VerticalLayoutGroup>();
  g->SetPadding({10, 20, 30, 40});  // left, right, top, bottom
  g->SetSpacing(5);
  auto kids = s.Kids(3, {100, 50});
  kids[1]->gameObject()->SetActive(false);  // inactive children take no room
  s.Layout();
  EXPECT_FLOAT_EQ(kids[0]->canvasRect()._min.x, 110);
  EXPECT_FLOAT_EQ(kids[0]->canvasRect()._max.y, 1600 - 30);
  EXPECT_FLOAT_EQ(kids[2]->canvasRect()._max.y, 1600 - 30 - 50 - 5);
  EXPECT_FLOAT_EQ(kids[2]->canvasRect().width(), 100);
  // Controlling the width stretches children across the padded width.
  g->SetChildControl(true, false);
  s.Layout();
  EXPECT_FLOAT_EQ(kids[0]->canvasRect().width(), 600 - 30);
}

TEST(LayoutGroups, HorizontalHonoursChildAlignment) {
  LayoutScene s;
  auto* g = s._group->AddComponent<HorizontalLayoutGroup>();
  g->SetSpacing(10);
  g->SetChildAlignment(LayoutGroup::Alignment::MiddleCenter);
  auto kids = s.Kids(2, {100, 80});
  s.Layout();
  // Block of 210 centred in 600: starts at 100 + 195.
  EXPECT_FLOAT_EQ(kids[0]->canvasRect()._min.x, 295);
  EXPECT_FLOAT_EQ(kids[1]->canvasRect()._min.x, 405);
  EXPECT_FLOAT_EQ(kids[1]->canvasRect().center().y, 1300);
  g->SetChildAlignment(LayoutGroup::Alignment::LowerRight);
  s.Layout();
  EXPECT_FLOAT_EQ(kids[1]->canvasRect()._max.x, 700);
  EXPECT_FLOAT_EQ(kids[1]->canvasRect()._min.y, 1000);
  // Force-expanded controlled widths share the row.
  g->SetChildControl(true, true);
  g->SetChildForceExpand(true, true);
  s.Layout();
  EXPECT_FLOAT_EQ(kids[0]->canvasRect().width(), 295);
  EXPECT_FLOAT_EQ(kids[0]->canvasRect().height(), 600);
}

TEST(LayoutGroups, GridFillsRowsWithConstraintCount) {
  LayoutScene s;
  auto* g = s._group->AddComponent<GridLayoutGroup>();
  g->SetCellSize({100, 100});
  g->SetSpacing({20, 10});
  g->SetConstraint(GridLayoutGroup::Constraint::FixedColumnCount, 3);
  auto kids = s.Kids(7, {1, 1});
  s.Layout();
  EXPECT_FLOAT_EQ(kids[2]->canvasRect()._min.x, 100 + 240);
  EXPECT_FLOAT_EQ(kids[3]->canvasRect()._min.x, 100);
  EXPECT_FLOAT_EQ(kids[3]->canvasRect()._max.y, 1600 - 110);
  EXPECT_FLOAT_EQ(kids[6]->canvasRect()._max.y, 1600 - 220);
  EXPECT_FLOAT_EQ(kids[6]->canvasRect().width(), 100);
  // Flexible: as many columns as fit in 600 (5 of 100 with 20 between).
  g->SetConstraint(GridLayoutGroup::Constraint::Flexible, 0);
  s.Layout();
  EXPECT_FLOAT_EQ(kids[4]->canvasRect()._min.x, 100 + 480);
  EXPECT_FLOAT_EQ(kids[5]->canvasRect()._min.x, 100);
  // Fitting the content sizes the grid to its rows: 2 rows of 100 and 10 between.
  g->SetFitContent(true);
  s.Layout();
  EXPECT_FLOAT_EQ(s._group->GetComponent<RectTransform>()->canvasRect().height(), 210);
}

}  // namespace
