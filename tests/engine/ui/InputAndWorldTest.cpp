/*
 * Runs scripted touches through the input module, the event system, the main camera and physics to
 * see which object receives them. A touch either lands on a UI button or goes on to a collider in
 * the world, whose handler counts what it gets. Touches are queued on the scripted source and take
 * effect only as the harness steps, so each check follows a step. The last test needs no input or
 * physics: it feeds world text a projection callback and measures the vertices that come out.
 */
#include <gtest/gtest.h>

#include "UiTestScene.h"
#include "engine/core/Screen.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInput.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/WorldText.h"

using namespace engine;

namespace {

// Counts the three callbacks separately, so a release without a click can be told from a full tap.
class Detonator : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
public:
  void OnPointerDown(PointerEventData&) override { ++_down; }
  void OnPointerUp(PointerEventData&) override { ++_up; }
  void OnPointerClick(PointerEventData&) override { ++_click; }
  int _down = 0, _up = 0, _click = 0;
};

// Real input, the main camera and physics: a tap on the screen centre reaches a collider at
// the origin unless a button covers it.
struct WorldScene : uitest::UiScene {
  // Not owned here: the input module receives the source, and tests keep this pointer to script
  // touches.
  ScriptedInput* _input = nullptr;
  Detonator* _detonator = nullptr;
  WorldScene() {
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    PhysicsWorld::Install(_h.Engine());
    auto src = std::make_unique<ScriptedInput>();
    // Taken before the move below, which leaves src null.
    _input = src.get();
    _h.Engine().AddModule(std::make_unique<InputModule>(std::move(src)));
    Screen::SetSize(1080, 1920);
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    // Ten units back from the box, which spans -1 to 1 on each axis around the origin.
    cam->transform()->SetPosition({0, 0, -10});
    cam->AddComponent<Camera>();
    GameObject* box = GameObject::Create("Detonator");
    box->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    _detonator = box->AddComponent<Detonator>();
    _h.Step(2, 0.02f);
  }
};

TEST(WorldPointer, TapsReachCollidersThroughTheMainCamera) {
  WorldScene s;
  s._input->Tap({540, 960});
  s._h.Step(3, 0.02f);
  EXPECT_EQ(s._detonator->_down, 1);
  EXPECT_EQ(s._detonator->_up, 1);
  EXPECT_EQ(s._detonator->_click, 1);
  // A tap beside the box misses it.
  s._input->Tap({100, 1800});
  s._h.Step(3, 0.02f);
  EXPECT_EQ(s._detonator->_down, 1);
  // Pressed on it, released elsewhere: the release still reaches it, without a click.
  s._input->Press({540, 960});
  s._h.Step(1, 0.02f);
  s._input->Move({100, 1800});
  s._h.Step(1, 0.02f);
  s._input->Release();
  s._h.Step(2, 0.02f);
  // Counts carry over from the first tap: 1 + 1 presses and releases, while the click count stays
  // at 1.
  EXPECT_EQ(s._detonator->_down, 2);
  EXPECT_EQ(s._detonator->_up, 2);
  EXPECT_EQ(s._detonator->_click, 1);
}

TEST(WorldPointer, UiOverTheColliderTakesTheTap) {
  WorldScene s;
  // Covers x 390..690 and y 810..1110, so the tap at (540, 960) falls inside it.
  GameObject* hud = s.ImageRect("HudButton", nullptr, {540, 960}, {300, 300});
  int clicks = 0;
  hud->AddComponent<Button>()->onClick().AddListener([&] { ++clicks; });
  s._input->Tap({540, 960});
  s._h.Step(1, 0.02f);
  EXPECT_TRUE(s.Events().IsPointerOverGameObject(0));
  s._h.Step(2, 0.02f);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(s._detonator->_down, 0);
}

TEST(WorldText, CentredOnItsProjectedPoint) {
  uitest::UiScene s;
  GameObject* marker = GameObject::Create("Marker");
  marker->transform()->SetPosition({1, 2, 3});
  auto* label = marker->AddComponent<WorldText>();
  label->SetText("世界 1");
  // Maps (1, 2, 3) to pixel (100, 200). The result says whether the point is in front: z = 3
  // passes, z = -3 does not.
  s._ui->SetWorldToScreen([](const glm::vec3& w, glm::vec2& px) {
    px = glm::vec2(w.x * 100, w.y * 100);  // a stand-in projection
    return w.z > 0;
  });
  const UiDrawList& list = s._ui->BuildDrawList();
  ASSERT_FALSE(list.Vertices().empty());
  // Starts inverted so that the first vertex replaces both corners; the midpoint of the final
  // bounds is the text's centre.
  glm::vec2 lo(1e9f), hi(-1e9f);
  for (const UiVertex& v : list.Vertices()) {
    lo = glm::min(lo, v._pos);
    hi = glm::max(hi, v._pos);
  }
  EXPECT_NEAR((lo.x + hi.x) / 2, 100, 3);
  EXPECT_NEAR((lo.y + hi.y) / 2, 200, 8);
  // Behind the camera: not drawn.
  marker->transform()->SetPosition({1, 2, -3});
  EXPECT_TRUE(s._ui->BuildDrawList().Vertices().empty());
}

}  // namespace
