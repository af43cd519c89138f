/*
 * Checks a camera rig that orbits a target on three rings, by setting axis inputs or values,
 * stepping the harness in fixed frames and comparing the camera's offset and direction with
 * hand-worked numbers. The fixture places a target away from the origin, adds the rig to a camera
 * object and sets known rings, no curvature and instant axis speeds; tests then override what they
 * study. The template test stands apart from the fixture and registers the rig types itself, since
 * it loads the component by type name.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/rig/FreeLookRig.h"
#include "engine/rig/RegisterRigTypes.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

// Seconds per frame. One eighth is exact in binary, so 8 frames add up to exactly 1 s.
constexpr float kFrame = 0.125f;

class RigTest : public ::testing::Test {
protected:
  void SetUp() override {
    _building = GameObject::Create("Building")->transform();
    _building->SetPosition({10, 0, 5});
    _camera = GameObject::Create("CameraRig")->transform();
    _rig = _camera->gameObject()->AddComponent<FreeLookRig>();
    _rig->SetFollow(_building);
    _rig->SetLookAt(_building);
    // The level's rig values: top, middle, bottom.
    _rig->SetOrbit(FreeLookRig::kTop, 30, 20);
    _rig->SetOrbit(FreeLookRig::kMiddle, 10, 40);
    _rig->SetOrbit(FreeLookRig::kBottom, 2, 30);
    // With curvature 0 the path between two rings is a straight line, which the halfway values in
    // the blend table rely on.
    _rig->SetSplineCurvature(0);
    // The arguments are full speed, time to reach it, time to stop and inversion. With both times
    // 0 the speed follows the input at once: input 0.1 gives 30 degrees a second.
    _rig->SetXAxisSpeed(300, 0, 0, false);
    _rig->SetYAxisSpeed(2, 0, 0, false);
  }
  void Step(int frames = 1) { _h.Step(frames, kFrame); }
  glm::vec3 Offset() const { return _camera->position() - _building->position(); }
  float Yaw() const {  // degrees the camera sits around the target, 0 = on -Z
    glm::vec3 o = Offset();
    // Both signs are flipped so that -Z reads as 0. An offset of x -20, z -34.64 gives atan2(20,
    // 34.64), which is 30 degrees.
    return float(std::atan2(-o.x, -o.z) * 180.0 / M_PI);
  }

  harness::Harness _h;
  Transform* _building = nullptr;
  Transform* _camera = nullptr;
  FreeLookRig* _rig = nullptr;
};

// The camera must not sit on the target, since normalising a zero vector has no usable result.
void ExpectLooksAt(const Transform* cam, const glm::vec3& target) {
  glm::vec3 want = glm::normalize(target - cam->position());
  glm::vec3 fwd = cam->forward();
  EXPECT_NEAR(fwd.x, want.x, 1e-4);
  EXPECT_NEAR(fwd.y, want.y, 1e-4);
  EXPECT_NEAR(fwd.z, want.z, 1e-4);
}

struct BlendCase {
  float _vertical;
  float _height;  // expected m above the target
  float _radius;  // expected m from its axis
};

TEST_F(RigTest, VerticalValuePlacesTheCameraBetweenTheOrbits) {
  // In-between rows are plain averages: 0.25 lies halfway from bottom (2, 30) to middle (10, 40),
  // giving (6, 35).
  const BlendCase table[] = {
      {0.0f, 2, 30},  {0.25f, 6, 35}, {0.5f, 10, 40},  // bottom, half way, middle
      {0.75f, 20, 30}, {1.0f, 30, 20},                  // half way, top
  };
  for (const BlendCase& c : table) {
    SCOPED_TRACE(c._vertical);
    _rig->SetVerticalValue(c._vertical);
    Step();
    glm::vec3 o = Offset();
    EXPECT_NEAR(o.y, c._height, 1e-3);
    EXPECT_NEAR(std::hypot(o.x, o.z), c._radius, 1e-3);
    EXPECT_NEAR(o.x, 0.0f, 1e-3);  // horizontal value 0: behind the target
    ExpectLooksAt(_camera, _building->position());
  }
}

TEST_F(RigTest, CurvatureBendsThePathButKeepsTheRings) {
  _rig->SetSplineCurvature(1);
  for (float v : {0.0f, 0.5f, 1.0f}) {
    _rig->SetVerticalValue(v);
    Step();
    EXPECT_NEAR(Offset().y, v == 0 ? 2 : v == 0.5f ? 10 : 30, 1e-3);
  }
  // At the middle ring the smooth curve runs straight on; with curvature 0 it turns a corner.
  auto direction = [&](float from, float to) {
    // With the horizontal value at 0 the path lies in the YZ plane, so two components describe its
    // direction. Unit length makes the dot products below cosines.
    glm::vec3 d = _rig->OrbitOffset(to) - _rig->OrbitOffset(from);
    return glm::normalize(glm::vec2(d.z, d.y));
  };
  float e = 1e-3f;
  EXPECT_GT(glm::dot(direction(0.5f - e, 0.5f), direction(0.5f, 0.5f + e)), 0.9999f);
  _rig->SetSplineCurvature(0);
  // The lower leg changes radius by +10 and height by +8, the upper by -20 and +20, so the cosine
  // between them is about -0.11.
  EXPECT_LT(glm::dot(direction(0.5f - e, 0.5f), direction(0.5f, 0.5f + e)), 0.9f);
}

TEST_F(RigTest, XAxisInputTurnsTheViewAndWraps) {
  _rig->SetVerticalValue(0.5f);
  _rig->SetXAxisValue(0.1f);  // 30 degrees per second
  Step(8);
  EXPECT_NEAR(_rig->horizontalValue(), 30.0f, 1e-3);
  EXPECT_NEAR(Yaw(), 30.0f, 1e-3);
  EXPECT_NEAR(std::hypot(Offset().x, Offset().z), 40.0f, 1e-3);
  ExpectLooksAt(_camera, _building->position());

  // The input of 0.1 is still set, so one second adds 30 to 170. The result 200 wraps to -160.
  _rig->SetHorizontalValue(170);
  Step(8);
  EXPECT_NEAR(_rig->horizontalValue(), -160.0f, 1e-3);

  _rig->SetXAxisValue(0);
  Step();
  float stopped = _rig->horizontalValue();
  Step(4);
  EXPECT_FLOAT_EQ(_rig->horizontalValue(), stopped);
}

TEST_F(RigTest, AxisSpeedsAccelerateDecelerateInvertAndClamp) {
  _rig->SetXAxisSpeed(100, 0.5f, 0.25f, true);
  _rig->SetXAxisValue(1);
  Step();
  float first = _rig->horizontalValue();
  EXPECT_LT(first, 0.0f);                   // inverted
  EXPECT_GT(first, -100.0f * kFrame);       // still speeding up
  // Four frames have now run, 0.5 s in all, so the next frame turns at full speed: 100 x 0.125 =
  // 12.5 degrees.
  Step(3);  // full speed after 0.5 s
  float a = _rig->horizontalValue();
  Step();
  EXPECT_NEAR(_rig->horizontalValue() - a, -100.0f * kFrame, 1e-3);
  float before = _rig->horizontalValue();
  _rig->SetXAxisValue(0);
  Step();
  EXPECT_LT(_rig->horizontalValue(), before);  // coasts on while slowing
  Step(2);  // at rest 0.25 s after the input stopped
  float coasted = _rig->horizontalValue();
  Step(4);
  EXPECT_FLOAT_EQ(_rig->horizontalValue(), coasted);

  _rig->SetVerticalValue(0.5f);
  _rig->SetYAxisValue(1);  // 2 units per second
  Step(2);
  EXPECT_NEAR(_rig->verticalValue(), 1.0f, 1e-5);
  Step(4);
  EXPECT_FLOAT_EQ(_rig->verticalValue(), 1.0f);
  // The change is 0.5 x 2 x 0.125 = 0.125, taken from exactly 1. Had the value run on past its
  // limit during the earlier frames, it would not be 0.875 here.
  _rig->SetYAxisValue(-0.5f);
  Step();
  EXPECT_NEAR(_rig->verticalValue(), 0.875f, 1e-5);
}

TEST_F(RigTest, DampingLagsBehindAMovingTarget) {
  _rig->SetPositionDamping(1);
  Step();
  // The baseline is read after a step, because the 10 m shift checked below holds only if the
  // camera is already on its orbit.
  glm::vec3 before = _camera->position();
  _building->SetPosition(_building->position() + glm::vec3(10, 0, 0));
  Step();
  float moved = _camera->position().x - before.x;
  EXPECT_GT(moved, 0.0f);
  EXPECT_LT(moved, 10.0f);
  // The 1% still missing from 10 m is 0.1 m, hence the tolerance of 0.11.
  Step(8);  // one second: 99% of the way
  EXPECT_NEAR(_camera->position().x - before.x, 10.0f, 0.11f);

  _rig->SnapToTarget();
  EXPECT_NEAR(_camera->position().x - before.x, 10.0f, 1e-4);
}

TEST_F(RigTest, WithoutATargetTheCameraStaysPut) {
  _rig->SetFollow(nullptr);
  _camera->SetPosition({1, 2, 3});
  Step();
  EXPECT_EQ(_camera->position(), glm::vec3(1, 2, 3));
  _rig->SetFollow(_building);
  // The rig still refers to the building it follows, so this covers a target that dies rather than
  // one set to null. The fixture's _building must not be used from here on.
  DestroyImmediate(_building->gameObject());
  Step();
  EXPECT_EQ(_camera->position(), glm::vec3(1, 2, 3));
}

TEST(FreeLookRigTemplate, OrbitsComeFromTemplatesAndAWrongCountIsLogged) {
  harness::Harness h;
  RegisterRigTypes();
  // The capture must exist before the template is loaded and instantiated, or the orbit error
  // would be missed.
  LogCapture log;
  GameObject* t = Resources::LoadTemplateText(R"({"name": "Cam", "components": [{"type": "FreeLookRig",
      "orbits": [{"height": 8, "radius": 3}, {"height": 4, "radius": 6}], "vertical": 0}]})", "test rig");
  ASSERT_TRUE(t);
  GameObject* cam = Instantiate(t);
  auto* rig = cam->GetComponent<FreeLookRig>();
  ASSERT_TRUE(rig);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "FreeLookRig on 'Cam': needs 3 orbits"));
  EXPECT_FLOAT_EQ(rig->orbit(FreeLookRig::kTop)._height, 8);
  EXPECT_FLOAT_EQ(rig->orbit(FreeLookRig::kBottom)._radius, 6);
  EXPECT_FLOAT_EQ(rig->verticalValue(), 0);
}

}  // namespace

namespace {

TEST_F(RigTest, RingsStandOnTheTargetsUpAxis) {
  _building->SetRotation(EulerToQuat({0, 0, 90}));  // lying on its side: up is world -X
  _rig->SetVerticalValue(0.5f);
  Step();
  glm::vec3 o = Offset();
  glm::vec3 up = _building->up();
  EXPECT_NEAR(glm::dot(o, up), 10.0f, 1e-3);  // middle ring height along the target's up
  // Taking away the part along the up axis leaves the distance from that axis, which must be the
  // middle ring's radius.
  EXPECT_NEAR(glm::length(o - up * glm::dot(o, up)), 40.0f, 1e-3);
  ExpectLooksAt(_camera, _building->position());
}

}  // namespace
