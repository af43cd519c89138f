/*
 * Checks that animation clips parse from JSON and pose a hierarchy at a given time. Clips come
 * from JSON text, mostly through the fixture's Clip helper, which already fails a test when
 * parsing yields null. The sampling tests call SampleAnimation directly, without stepping the
 * engine, and read the pose back from the transforms. The others look at the parsed curves and
 * events, at the logged errors and at a clip embedded in a template.
 */
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "AnimTestUtil.h"
#include "engine/anim/Animation.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using namespace engine;
using animtest::AnimFixture;

namespace {

// Paths are relative to the sampled object, and the empty path is that object itself. Rotation
// values of three numbers are Euler angles in degrees. The curves start and end at different
// times, so one sample can interpolate one curve while another is held: at 1.25 s the rotation has
// passed its last key, but the scale is still growing.
const char* kArmClip = R"({
  "name": "Wave", "length": 2,
  "curves": [
    {"path": "Arm/Hand", "property": "position",
     "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [2, 4, 0]}, {"time": 2, "value": [2, 0, 0]}]},
    {"path": "", "property": "rotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 90, 0]}]},
    {"path": "Arm", "property": "scale", "keys": [{"time": 0.5, "value": [1, 1, 1]}, {"time": 1.5, "value": [3, 3, 3]}]},
    {"path": "Arm/Bomb", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 1, "value": true}]}
  ]})";

struct SamplePoint {
  float _time;            // s
  glm::vec3 _hand;        // expected local position of Arm/Hand
  float _yaw;             // expected yaw of the root, degrees
  float _armScale;        // expected uniform scale of Arm
  bool _bombActive;       // expected active flag of Arm/Bomb
};

// Scale has its first key at 0.5 s, so the row at 0 s expects that key's value, 1, to be held
// backwards. At 1.25 s it is three quarters of the way from 1 to 3, hence 2.5, and the hand is a
// quarter of the way from y = 4 to 0, hence 3.
TEST_F(AnimFixture, CurvesSampleAtAndBetweenKeys) {
  auto clip = Clip(kArmClip);
  GameObject* root = GameObject::Create("Root");
  GameObject* arm = GameObject::Create("Arm", root->transform());
  GameObject* hand = GameObject::Create("Hand", arm->transform());
  GameObject* bomb = GameObject::Create("Bomb", arm->transform());

  const SamplePoint table[] = {
      {0.0f, {0, 0, 0}, 0, 1, false},
      {0.5f, {1, 2, 0}, 45, 1, false},  // between keys: linear; rotation slerped half way
      {1.0f, {2, 4, 0}, 90, 2, true},   // on a key; the active flag switches at its key
      {1.25f, {2, 3, 0}, 90, 2.5f, true},
      {2.0f, {2, 0, 0}, 90, 3, true},   // held after the last key
      {3.0f, {2, 0, 0}, 90, 3, true},
  };
  for (const SamplePoint& p : table) {
    SCOPED_TRACE(p._time);
    clip->SampleAnimation(root, p._time);
    glm::vec3 hp = hand->transform()->localPosition();
    EXPECT_NEAR(hp.x, p._hand.x, 1e-5);
    EXPECT_NEAR(hp.y, p._hand.y, 1e-5);
    EXPECT_NEAR(hp.z, p._hand.z, 1e-5);
    // Yaw is measured from the turned forward axis, because a yaw of a turns (0, 0, 1) into (sin
    // a, 0, cos a), and atan2(x, z) gives a back. This avoids comparing quaternions, where q and
    // -q are the same rotation.
    glm::vec3 fwd = root->transform()->localRotation() * glm::vec3(0, 0, 1);
    EXPECT_NEAR(std::atan2(fwd.x, fwd.z) * 180.0 / M_PI, p._yaw, 1e-3);
    EXPECT_NEAR(arm->transform()->localScale().x, p._armScale, 1e-5);
    EXPECT_EQ(bomb->activeSelf(), p._bombActive);
  }
}

TEST_F(AnimFixture, QuaternionKeysSlerpTheShortWay) {
  // 350 -> 10 degrees of yaw as quaternions: the short way passes 0, not 180.
  glm::quat a = EulerToQuat({0, 350, 0}), b = EulerToQuat({0, 10, 0});
  char json[512];
  // Four numbers in a rotation key are a quaternion in the order x, y, z, w. %f writes six
  // decimals, so the checks below allow 1e-4.
  std::snprintf(json, sizeof json,
                R"({"curves": [{"property": "rotation", "keys": [{"time": 0, "value": [%f, %f, %f, %f]},
                   {"time": 1, "value": [%f, %f, %f, %f]}]}]})",
                a.x, a.y, a.z, a.w, b.x, b.y, b.z, b.w);
  auto clip = Clip(json);
  EXPECT_FLOAT_EQ(clip->length(), 1.0f);  // from the last key
  GameObject* root = GameObject::Create("Root");
  clip->SampleAnimation(root, 0.5f);
  glm::vec3 fwd = root->transform()->localRotation() * glm::vec3(0, 0, 1);
  // Half way along the short arc the yaw is 0 and forward stays (0, 0, 1); the long way would end
  // at z = -1.
  EXPECT_NEAR(fwd.x, 0.0f, 1e-4);
  EXPECT_NEAR(fwd.z, 1.0f, 1e-4);
}

// A bad entry costs only itself: the "colour" curve, the two-number key, the event past the end
// and the event without a function are dropped, while their neighbours stay.
TEST_F(AnimFixture, DamagedClipLogsAndKeepsTheGoodParts) {
  LogCapture log;
  auto clip = AnimationClip::FromJson(R"({
    "length": 1, "wrapMode": "Sideways",
    "curves": [
      {"path": "A", "property": "colour", "keys": []},
      {"path": "B", "property": "position", "keys": [{"time": 0, "value": [1, 2]}, {"time": 1, "value": [1, 2, 3]}]}
    ],
    "events": [{"time": 5, "function": "Late"}, {"fraction": 0.5, "function": "Half"}, {"time": 0.1}]
  })", "Anim/Broken.json");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->wrapMode(), WrapMode::Default);
  ASSERT_EQ(clip->curves().size(), 1u);
  EXPECT_EQ(clip->curves()[0]._keys.size(), 1u);
  ASSERT_EQ(clip->events().size(), 1u);
  EXPECT_EQ(clip->events()[0]._functionName, "Half");
  // A fraction is scaled by the clip length: 0.5 * 1 s.
  EXPECT_FLOAT_EQ(clip->events()[0]._time, 0.5f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Anim/Broken.json: unknown \"wrapMode\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "\"colour\""));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "expected [x, y, z], got [1,2]"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'Late': time 5"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "needs a \"function\""));

  // Text that does not parse, or whose root is not an object, yields null instead of a partial
  // clip.
  EXPECT_FALSE(AnimationClip::FromJson("{\"curves\": [", "Anim/Cut.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Anim/Cut.json: animation clip is not valid JSON"));
  EXPECT_FALSE(AnimationClip::FromJson("[1, 2]", "Anim/List.json"));
}

TEST_F(AnimFixture, RuntimeEventsStayOrderedAndCanBeCheckedForDuplicates) {
  auto clip = Clip(R"({"length": 2})");
  AnimationEvent late, early;
  late._functionName = "Late";
  late._time = 1.5f;
  early._functionName = "Early";
  early._time = 0.5f;
  // Added in the wrong order on purpose: events()[0] is "Early" only if AddEvent sorts by time.
  clip->AddEvent(late);
  clip->AddEvent(early);
  EXPECT_TRUE(clip->HasEvent("Late"));
  EXPECT_FALSE(clip->HasEvent("Middle"));
  ASSERT_EQ(clip->events().size(), 2u);
  EXPECT_EQ(clip->events()[0]._functionName, "Early");
}

// A component's "clip" may be a whole clip object in place of a path, and it keeps the name
// written inside it.
TEST_F(AnimFixture, ClipsLoadFromTemplatesInlineAndNameThemselves) {
  GameObject* t = Resources::LoadTemplateText(R"({"name": "Box", "components": [{"type": "Animation",
      "clip": {"name": "Spin", "length": 1, "curves": [{"property": "position",
      "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 8, 0]}]}]}}]})", "test template");
  ASSERT_TRUE(t);
  auto* anim = t->GetComponent<Animation>();
  ASSERT_TRUE(anim && anim->clip());
  EXPECT_EQ(anim->clip()->name(), "Spin");
}

}  // namespace
