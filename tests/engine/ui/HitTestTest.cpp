#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectMask2D.h"

using namespace engine;

namespace {

// Panel at (500,500) 400x400 (x 300..700), a child sticking out to the right (x 600..800),
// and a grandchild inside the child (x 700..760).
struct Case {
  const char* _what;
  int _setup;           // 0 plain, 1 RectMask2D on the panel, 2 Mask, 3 child group not blocking,
                        // 4 panel group not blocking, 5 child inactive, 6 child not a raycast target,
                        // 7 child scaled by 0.5 about its pivot
  glm::vec2 _point;     // canvas units (the canvas is 1:1 with the screen here)
  const char* _expect;  // name of the object hit, "" for none
};

const Case kCases[] = {
    {"inside the panel only", 0, {400, 500}, "Panel"},
    {"child over panel", 0, {650, 500}, "Child"},
    {"grandchild on top", 0, {730, 500}, "Grandchild"},
    {"child outside the panel", 0, {780, 500}, "Child"},
    {"nothing", 0, {100, 100}, ""},
    {"rect mask clips the child outside", 1, {780, 500}, ""},
    {"rect mask keeps the child inside", 1, {650, 500}, "Child"},
    {"mask clips the grandchild", 2, {730, 500}, ""},
    {"mask keeps the panel itself", 2, {400, 500}, "Panel"},
    {"group passes through to the panel", 3, {650, 500}, "Panel"},
    {"group passes through the whole subtree", 3, {730, 500}, ""},
    {"panel group passes everything", 4, {650, 500}, ""},
    {"inactive child hides its subtree", 5, {650, 500}, "Panel"},
    {"non-target child lets the grandchild hit", 6, {730, 500}, "Grandchild"},
    {"non-target child passes to the panel", 6, {620, 500}, "Panel"},
    {"scaled child shrinks about its pivot", 7, {780, 500}, ""},
    {"scaled child keeps its centre", 7, {670, 500}, "Child"},
};

class HitTest : public ::testing::TestWithParam<Case> {};

TEST_P(HitTest, TopMostBlockingGraphic) {
  const Case& c = GetParam();
  uitest::UiScene s;
  GameObject* panel = s.ImageRect("Panel", nullptr, {500, 500}, {400, 400});
  GameObject* child = s.ImageRect("Child", panel, {400, 200}, {200, 100});       // panel space: x 300..500 -> 600..800
  GameObject* grand = s.ImageRect("Grandchild", child, {130, 50}, {60, 60});     // child space: x 100..160 -> 700..760
  switch (c._setup) {
    case 1: panel->AddComponent<RectMask2D>(); break;
    case 2: panel->AddComponent<Mask>(); break;
    case 3: child->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); break;
    case 4: panel->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false); break;
    case 5: child->SetActive(false); break;
    case 6: child->GetComponent<Image>()->SetRaycastTarget(false); break;
    case 7: child->transform()->SetLocalScale({0.5f, 0.5f, 1}); break;
  }
  (void)grand;
  s.Layout();
  GameObject* hit = s.Events().RaycastUI(c._point);
  EXPECT_EQ(hit ? hit->name() : std::string(), c._expect) << c._what;
}

INSTANTIATE_TEST_SUITE_P(Cases, HitTest, ::testing::ValuesIn(kCases));

TEST(CanvasScaler, ScalesReferenceResolutionToScreen) {
  uitest::UiScene s;
  GameObject* box = s.ImageRect("Box", nullptr, {540, 960}, {200, 100});
  s._ui->SetScreenSize({540, 960});
  s.Layout();
  Canvas* canvas = s._canvas->GetComponent<Canvas>();
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 0.5f);
  UiRect px = box->GetComponent<RectTransform>()->screenRect();
  EXPECT_FLOAT_EQ(px._min.x, 220);
  EXPECT_FLOAT_EQ(px.width(), 100);
  // A wider screen matched halfway: the geometric mean of the two ratios.
  s._ui->SetScreenSize({2160, 1920});
  s.Layout();
  EXPECT_NEAR(canvas->scaleFactor(), std::sqrt(2.0f), 1e-4f);
  // Stretched children follow the canvas size; the pointer test reads screen pixels.
  GameObject* full = s.Rect("Full", nullptr, {0, 0}, {0, 0});
  full->GetComponent<RectTransform>()->SetStretch();
  full->AddComponent<Image>();
  s._ui->SetScreenSize({540, 960});
  s.Layout();
  EXPECT_EQ(s.Events().RaycastUI({5, 5}), full);
  box->transform()->SetAsLastSibling();
  s.Layout();
  EXPECT_EQ(s.Events().RaycastUI({270, 480}), box);
}

TEST(RectTransform, AnchorsPivotAndTransformOffset) {
  uitest::UiScene s;
  GameObject* parent = s.Rect("Parent", nullptr, {540, 960}, {1000, 1000});  // x 40..1040, y 460..1460
  GameObject* go = GameObject::Create("Top", parent->transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->SetAnchors({0, 1}, {1, 1});   // stretched along the top edge
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({-100, 200});    // 50 in from each side, 200 tall
  rt->SetAnchoredPosition({0, -10});
  go->transform()->SetLocalPosition({20, 0, 0});  // tweens move widgets through the Transform
  s.Layout();
  const UiRect& r = rt->canvasRect();
  EXPECT_FLOAT_EQ(r._min.x, 40 + 50 + 20);
  EXPECT_FLOAT_EQ(r._max.x, 1040 - 50 + 20);
  EXPECT_FLOAT_EQ(r._max.y, 1460 - 10);
  EXPECT_FLOAT_EQ(r._min.y, 1460 - 10 - 200);
}

}  // namespace

namespace {

TEST(Canvas, NestedCanvasIsPartOfItsRootAndDrawnOnce) {
  uitest::UiScene s;
  GameObject* panel = s.ImageRect("Panel", nullptr, {500, 500}, {400, 400});
  panel->AddComponent<Canvas>();  // panels may carry their own canvas
  GameObject* child = s.ImageRect("Child", panel, {100, 100}, {50, 50});
  const UiDrawList& list = s._ui->BuildDrawList();
  EXPECT_EQ(list.Vertices().size(), 8u);  // two quads
  EXPECT_EQ(s._ui->CanvasesTopFirst().size(), 1u);
  // The child sits in the panel's rectangle, not in a full-screen one.
  EXPECT_FLOAT_EQ(child->GetComponent<RectTransform>()->canvasRect()._min.x, 300 + 75);
  // Hiding the panel hides the nested subtree from drawing and from pointers.
  panel->SetActive(false);
  EXPECT_TRUE(s._ui->BuildDrawList().Vertices().empty());
  EXPECT_EQ(s.Events().RaycastUI({380, 380}), nullptr);
}

}  // namespace

namespace {

TEST(Canvas, SortingOrderPutsACanvasOnTop) {
  uitest::UiScene s;
  s.ImageRect("Under", nullptr, {500, 500}, {200, 200});
  GameObject* popup = GameObject::Create("Popup");
  popup->AddComponent<RectTransform>();
  popup->AddComponent<Canvas>();
  s.ImageRect("Over", popup, {500, 500}, {200, 200});
  s.Layout();
  EXPECT_EQ(s.Events().RaycastUI({500, 500})->name(), "Over");  // the later canvas draws last
  s._canvas->GetComponent<Canvas>()->SetSortingOrder(5);
  s.Layout();
  EXPECT_EQ(s.Events().RaycastUI({500, 500})->name(), "Under");
  // Draw order matches: the top canvas's quad comes last.
  const UiDrawList& list = s._ui->BuildDrawList();
  ASSERT_EQ(list.Vertices().size(), 8u);
  EXPECT_EQ(list.Commands().size(), 1u);  // same texture and clip: one batch
}

}  // namespace
