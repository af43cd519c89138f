/*
 * Checks that the camera's conversions between screen and world agree with each other and with
 * geometry worked out by hand, and which camera counts as the main one. The fixture fixes the
 * screen at 540 by 960 and adds one camera; the tests then pose it and compare pixels, rays and
 * world points within small tolerances.
 */
#include <gtest/gtest.h>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTypes.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

// Distance from a point to a ray's line.
float DistanceToRay(const Ray& r, glm::vec3 p) {
  glm::vec3 d = p - r.origin();
  // Removes the part of d that runs along the ray and measures what is left, which requires a
  // direction of length 1. A point behind the origin can also give 0, so the first test checks the
  // sign of the dot product as well.
  return glm::length(d - r.direction() * glm::dot(d, r.direction()));
}

class CameraTest : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterRenderTypes();
    Screen::SetSize(540, 960);
    _go = GameObject::Create("Cam");
    _cam = _go->AddComponent<Camera>();
  }
  harness::Harness _h;
  GameObject* _go = nullptr;
  Camera* _cam = nullptr;
};

}  // namespace

TEST_F(CameraTest, RayThroughTheScreenCentreHitsTheLookedAtPoint) {
  struct Case {
    glm::vec3 eye, target;
  };
  const Case cases[] = {
      {{0, 0, -10}, {0, 0, 0}},
      {{3, 8, -6}, {0, 1, 2}},
      {{-4, 2, 5}, {1, -1, -3}},
  };
  for (const Case& c : cases) {
    _go->transform()->SetPosition(c.eye);
    _go->transform()->LookAt(c.target);
    Ray r = _cam->ScreenPointToRay({Screen::width() / 2.0f, Screen::height() / 2.0f, 0});
    EXPECT_LT(DistanceToRay(r, c.target), 1e-3f);
    EXPECT_GT(glm::dot(r.direction(), c.target - c.eye), 0);  // towards it, not away
    // The ray starts on the near plane.
    EXPECT_NEAR(glm::length(r.origin() - c.eye), _cam->nearClipPlane(), 1e-3f);
  }
}

TEST_F(CameraTest, ScreenOriginIsBottomLeftWithXRightAndYUp) {
  _go->transform()->SetPosition({0, 0, -10});  // looking along +Z
  glm::vec3 up = _cam->WorldToScreenPoint({0, 1, 0});
  glm::vec3 right = _cam->WorldToScreenPoint({1, 0, 0});
  glm::vec3 centre = _cam->WorldToScreenPoint({0, 0, 0});
  // Half of 540 and half of 960; z is the depth in front of the camera, here from -10 to 0.
  EXPECT_NEAR(centre.x, 270, 1e-2f);
  EXPECT_NEAR(centre.y, 480, 1e-2f);
  EXPECT_NEAR(centre.z, 10, 1e-4f);
  EXPECT_GT(up.y, centre.y);
  EXPECT_GT(right.x, centre.x);
  // The screen's top edge at this distance is tan(fov / 2) * 10 above the axis.
  float top = std::tan(glm::radians(30.0f)) * 10;
  // 30° is half of a 60° vertical field of view, so a point 5.77 up at depth 10 lands on the top
  // edge, 960.
  EXPECT_NEAR(_cam->WorldToScreenPoint({0, top, 0}).y, 960, 0.05f);
}

TEST_F(CameraTest, ScreenAndWorldConversionsRoundTrip) {
  _go->transform()->SetPosition({2, 5, -7});
  _go->transform()->SetEulerAngles({20, 30, 0});
  // z is a depth, and each is above 0: at depth 0 every pixel would fall on the eye and could not
  // be converted back.
  for (glm::vec3 s : {glm::vec3(10, 20, 3), glm::vec3(500, 900, 40), glm::vec3(270, 480, 0.5f)}) {
    glm::vec3 w = _cam->ScreenToWorldPoint(s);
    glm::vec3 back = _cam->WorldToScreenPoint(w);
    EXPECT_NEAR(back.x, s.x, 1e-2f);
    EXPECT_NEAR(back.y, s.y, 1e-2f);
    EXPECT_NEAR(back.z, s.z, 1e-3f);
    // And the point lies on the ray through the same pixel.
    EXPECT_LT(DistanceToRay(_cam->ScreenPointToRay(s), w), 1e-3f);
  }
}

// Walks through the choice in order: with no tag the first camera wins, a tag moves the choice to
// the second, switching that one off returns it to the first, and with both off the result is
// null.
TEST_F(CameraTest, MainIsTheEnabledTaggedCameraElseTheFirst) {
  GameObject* other = GameObject::Create("Other");
  auto* second = other->AddComponent<Camera>();
  EXPECT_EQ(Camera::main(), _cam);
  other->SetTag("MainCamera");
  EXPECT_EQ(Camera::main(), second);
  other->SetActive(false);
  EXPECT_EQ(Camera::main(), _cam);
  _go->SetActive(false);
  EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, TargetTextureSetsThePixelSizeAndAspect) {
  _cam->SetTargetTexture(std::make_shared<RenderTexture>(256, 128));
  EXPECT_EQ(_cam->pixelWidth(), 256);
  EXPECT_EQ(_cam->pixelHeight(), 128);
  EXPECT_FLOAT_EQ(_cam->aspect(), 2.0f);
  // Without a texture the camera goes back to the screen's size, and the aspect from 2 to 540 /
  // 960 = 0.5625.
  _cam->SetTargetTexture(nullptr);
  EXPECT_FLOAT_EQ(_cam->aspect(), 540.0f / 960.0f);
}
