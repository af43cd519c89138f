#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"

using namespace engine;

namespace {

struct Clicks {
  int _a = 0, _b = 0;
};

struct TwoButtons : uitest::UiScene {
  Clicks _clicks;
  GameObject* _a;
  GameObject* _b;
  TwoButtons() {
    _a = ImageRect("A", nullptr, {300, 300}, {200, 100});
    _b = ImageRect("B", nullptr, {700, 300}, {200, 100});
    _a->AddComponent<Button>()->onClick().AddListener([this] { ++_clicks._a; });
    _b->AddComponent<Button>()->onClick().AddListener([this] { ++_clicks._b; });
    _h.Step();
  }
};

TEST(EventSystem, ClickNeedsPressAndReleaseOnTheSameButton) {
  TwoButtons s;
  s.Tap({300, 300}, {700, 300});  // down on A, up on B
  EXPECT_EQ(s._clicks._a, 0);
  EXPECT_EQ(s._clicks._b, 0);
  s.Tap({300, 300}, {380, 330});  // both on A, moved inside it
  EXPECT_EQ(s._clicks._a, 1);
  EXPECT_EQ(s._clicks._b, 0);
  s.Tap({100, 1000}, {300, 300});  // down on nothing, up on A
  EXPECT_EQ(s._clicks._a, 1);
  s.Tap({300, 300}, {300, 300});
  EXPECT_EQ(s._clicks._a, 2);
}

TEST(EventSystem, NonInteractableButtonsDoNotClickButStillBlock) {
  TwoButtons s;
  s._a->GetComponent<Button>()->SetInteractable(false);
  s.Tap({300, 300}, {300, 300});
  EXPECT_EQ(s._clicks._a, 0);
  EXPECT_TRUE(s.Events().IsPointerOverGameObject(0));
  // A group that is not interactable disables every button below it.
  auto* group = s._b->AddComponent<CanvasGroup>();
  group->SetInteractable(false);
  s.Tap({700, 300}, {700, 300});
  EXPECT_EQ(s._clicks._b, 0);
  group->SetInteractable(true);
  s.Tap({700, 300}, {700, 300});
  EXPECT_EQ(s._clicks._b, 1);
}

TEST(EventSystem, PointerOverUiPerFinger) {
  TwoButtons s;
  s.Events().QueuePointer(3, {300, 300}, EventSystem::Phase::Down);
  s.Events().QueuePointer(4, {540, 1500}, EventSystem::Phase::Down);
  s._h.Step();
  EXPECT_TRUE(s.Events().IsPointerOverGameObject(3));
  EXPECT_FALSE(s.Events().IsPointerOverGameObject(4));
  EXPECT_FALSE(s.Events().IsPointerOverGameObject(9));  // unknown finger
  s._a->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  s._h.Step();
  EXPECT_FALSE(s.Events().IsPointerOverGameObject(3));
}

// A world object's pointer handler, as a detonator or a map marker has.
class WorldTarget : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
  void OnPointerDown(PointerEventData&) override { ++_down; }
  void OnPointerUp(PointerEventData&) override { ++_up; }
  void OnPointerClick(PointerEventData&) override { ++_click; }
  int _down = 0, _up = 0, _click = 0;
};

TEST(EventSystem, WorldObjectsGetPointerEventsWhenTheUiMisses) {
  TwoButtons s;
  GameObject* marker = GameObject::Create("Marker");
  auto* target = marker->AddComponent<WorldTarget>();
  GameObject* child = GameObject::Create("Collider", marker->transform());
  // The world ray hits the marker's child collider in the upper half of the screen.
  s.Events().SetWorldRaycaster([child](glm::vec2 px) { return px.y > 960 ? child : nullptr; });

  s.Tap({540, 1500}, {560, 1400});
  EXPECT_EQ(target->_down, 1);
  EXPECT_EQ(target->_up, 1);
  EXPECT_EQ(target->_click, 1);
  EXPECT_FALSE(s.Events().IsPointerOverGameObject(0));

  // Released away from it: the release still goes to it, no click.
  s.Tap({540, 1500}, {540, 200});
  EXPECT_EQ(target->_up, 2);
  EXPECT_EQ(target->_click, 1);

  // The UI wins over the world: a button in the upper half takes the press.
  GameObject* over = s.ImageRect("Over", nullptr, {540, 1500}, {200, 200});
  int overClicks = 0;
  over->AddComponent<Button>()->onClick().AddListener([&] { ++overClicks; });
  s._h.Step();
  s.Tap({540, 1500}, {540, 1500});
  EXPECT_EQ(overClicks, 1);
  EXPECT_EQ(target->_down, 2);
}

TEST(ScrollRect, DragScrollsClampedAndCancelsTheButtonClick) {
  uitest::UiScene s;
  GameObject* view = s.ImageRect("View", nullptr, {540, 960}, {400, 600});  // y 660..1260
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = GameObject::Create("Content", view->transform());
  auto* crt = content->AddComponent<RectTransform>();
  crt->SetAnchors({0, 1}, {1, 1});
  crt->SetPivot({0.5f, 1});
  crt->SetSizeDelta({0, 0});
  auto* vlg = content->AddComponent<VerticalLayoutGroup>();
  vlg->SetFitContent(true);
  int clicks = 0;
  for (int i = 0; i < 10; ++i) {
    GameObject* item = s.ImageRect("Item" + std::to_string(i), content, {0, 0}, {400, 150});
    item->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
  }
  scroll->SetContent(crt);
  s._h.Step();
  EXPECT_FLOAT_EQ(crt->canvasRect().height(), 1500);

  auto& ev = s.Events();
  ev.QueuePointer(0, {540, 1000}, EventSystem::Phase::Down);
  ev.QueuePointer(0, {540, 1300}, EventSystem::Phase::Move);  // drag the list up by 300
  ev.QueuePointer(0, {540, 1300}, EventSystem::Phase::Up);
  scroll->SetInertia(false);
  s._h.Step();
  s._h.Step();
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(crt->canvasRect()._max.y, 1260 + 300);
  // Pulling down past the top clamps at the top.
  ev.QueuePointer(0, {540, 1000}, EventSystem::Phase::Down);
  ev.QueuePointer(0, {540, 200}, EventSystem::Phase::Move);
  ev.QueuePointer(0, {540, 200}, EventSystem::Phase::Up);
  s._h.Step();
  s._h.Step();
  EXPECT_FLOAT_EQ(crt->canvasRect()._max.y, 1260);
  // Pushing far up stops with the last item at the bottom of the view.
  ev.QueuePointer(0, {540, 700}, EventSystem::Phase::Down);
  ev.QueuePointer(0, {540, 1900}, EventSystem::Phase::Move);
  ev.QueuePointer(0, {540, 1900}, EventSystem::Phase::Up);
  s._h.Step();
  s._h.Step();
  EXPECT_FLOAT_EQ(crt->canvasRect()._min.y, 660);
}

TEST(ScrollRect, InertiaKeepsMovingAndSlowsDown) {
  uitest::UiScene s;
  GameObject* view = s.ImageRect("View", nullptr, {540, 960}, {400, 600});
  auto* scroll = view->AddComponent<ScrollRect>();
  GameObject* content = s.Rect("Content", view, {200, 300 - 1000}, {400, 3000});
  auto* crt = content->GetComponent<RectTransform>();
  crt->SetAnchors({0, 0}, {0, 0});
  crt->SetAnchoredPosition({200, 600 - 1500});  // top aligned with the view's top
  scroll->SetContent(crt);
  s._h.Step();
  auto& ev = s.Events();
  ev.QueuePointer(0, {540, 900}, EventSystem::Phase::Down);
  s._h.Step();
  for (int i = 1; i <= 5; ++i) {
    ev.QueuePointer(0, {540, 900.0f + 40 * float(i)}, EventSystem::Phase::Move);
    s._h.Step();
  }
  ev.QueuePointer(0, {540, 1100}, EventSystem::Phase::Up);
  s._h.Step();
  float top0 = crt->canvasRect()._max.y;
  float v0 = scroll->velocity().y;
  EXPECT_GT(v0, 0);
  s._h.Step(10);
  EXPECT_GT(crt->canvasRect()._max.y, top0);
  EXPECT_LT(scroll->velocity().y, v0);
}

}  // namespace
