/*
 * Checks the game's helper functions for activation, screens, durations, hashes, dates, vector
 * texts, hierarchy walks and animation events. Pure value helpers are called directly, while tests
 * that create game objects first build a harness::Harness, which keeps an engine alive until the
 * test ends. Expected errors are read through an engine::LogCapture declared just before the calls
 * it has to hear. The animation tests make their clips from inline JSON, add events through the
 * helpers and read the clip's event list back.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animation.h"
#include "engine/anim/AnimationClip.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "game/util/AnimationEx.h"
#include "game/util/AnimatorEx.h"
#include "game/util/Extensions.h"
#include "game/util/TransformEx.h"
#include "game/util/Util.h"
#include "game/util/Vector2Extension.h"
#include "harness/Harness.h"

namespace {

// Counts enables, because an object switched off and on again looks the same through activeSelf as
// one that was never touched.
class EnableCounter : public engine::Component {
public:
  void OnEnable() override { ++_enables; }
  int _enables = 0;
};

TEST(UtilTest, SetActiveExDoesNotToggleAndIgnoresAbsentObjects) {
  harness::Harness h;
  engine::GameObject* go = engine::GameObject::Create("A");
  auto* counter = go->AddComponent<EnableCounter>();
  // Adding the component to an active object may already have enabled it, so the later checks
  // compare with this value and not with 0.
  int before = counter->_enables;
  TransformEx::SetActiveEx(go, true);  // already active: no second enable
  EXPECT_EQ(counter->_enables, before);
  TransformEx::SetActiveEx(go->transform(), false);
  EXPECT_FALSE(go->activeSelf());
  TransformEx::SetActiveEx(go, true);
  EXPECT_EQ(counter->_enables, before + 1);
  // The casts choose between the two overloads; a bare nullptr would fit either pointer type.
  TransformEx::SetActiveEx(static_cast<engine::GameObject*>(nullptr), true);
  TransformEx::SetActiveEx(static_cast<engine::Transform*>(nullptr), false);
  EXPECT_EQ(Extensions::GetOrAddComponent<EnableCounter>(go), counter);
  EXPECT_NE(Extensions::GetOrAddComponent<EnableCounter>(engine::GameObject::Create("B")), nullptr);
}

TEST(UtilTest, ScreenNotch) {
  // The cases pin the border: 1920x1080 gives 0 and one more pixel of width gives 50. 720x300
  // gives 0 although it is the widest of the five in proportion, so the ratio alone does not
  // decide. The portrait screen gives 0 too.
  struct Case {
    int w, h, notch;
  } cases[] = {{1080, 1920, 0}, {2340, 1080, 50}, {720, 300, 0}, {1920, 1080, 0}, {1921, 1080, 50}};
  for (const Case& c : cases) EXPECT_EQ(Util::GetScreenNotch(c.w, c.h), c.notch) << c.w << "x" << c.h;
}

TEST(UtilTest, DurationTexts) {
  // 3725 is 3600 + 2 * 60 + 5. Hours are not wrapped into days: 400000 is 111 hours, 6 minutes and
  // 40 seconds. SecondsToMinutes drops the full hour of 3725 and shows the rest.
  EXPECT_EQ(Util::SecondsToTimeStr(3725), "01:02:05");
  EXPECT_EQ(Util::SecondsToTimeStr(36000 + 59), "10:00:59");
  EXPECT_EQ(Util::SecondsToTimeStr(400000), "111:06:40");
  EXPECT_EQ(Util::SecondsToMinutes(3725), "02:05");
  EXPECT_EQ(Util::SecondsToTimeChineseLong(90061), "1天1小时1分1秒");
  EXPECT_EQ(Util::SecondsToTimeChineseLong(3725), "1小时2分5秒");
  EXPECT_EQ(Util::SecondsToTimeChineseLong(65), "1分5秒");
  // The day form keeps the two largest units: 90061 is 86400 + 3600 + 60 + 1, and its minute and
  // second are left out.
  EXPECT_EQ(Util::SecondsToTimeChineseDay(90061), "1天1小时");
  EXPECT_EQ(Util::SecondsToTimeChineseDay(3725), "1小时2分");
  EXPECT_EQ(Util::SecondsToTimeChineseDay(65), "1分5秒");
  // A tick is 100 ns, so a second has ten million of them. The conversion back to days drops the
  // five extra seconds.
  EXPECT_EQ(Util::SystemSecondToTicks(2), 20'000'000);
  EXPECT_EQ(Util::SystemTicksToDay(Util::SystemSecondToTicks(2 * 86400 + 5)), 2);
}

TEST(UtilTest, Md5IsStandardLowerCaseHex) {
  EXPECT_EQ(Util::Md5Func(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Util::Md5Func("The quick brown fox jumps over the lazy dog"), "9e107d9d372bb6826bd81d3542a419d6");
  EXPECT_EQ(Util::Md5Func("中文").size(), 32u);
  harness::Harness h;
  // The checks fix the form of the identifier, 32 lower-case hex digits, and leave its value open.
  std::string id = Util::GetUniqueIdentifier();
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(UtilTest, SameWeekByCalendarDays) {
  // 2026-12-21 is a Monday.
  auto at = [](int day, int hour) { return DateTime::FromLocal(2026, 12, day, hour); };
  // A week runs from Monday to Sunday by the calendar, not by elapsed time: the 20th at 23:00 and
  // the 21st at 01:00 lie two hours apart in different weeks, while the 21st at 01:00 and the 27th
  // at 23:00 share one.
  struct Case {
    DateTime a, b;
    bool same;
  } cases[] = {
      {at(21, 1), at(27, 23), true},   // Monday to Sunday
      {at(20, 23), at(21, 1), false},  // Sunday night to Monday morning
      {at(21, 9), at(21, 10), true},
      {at(23, 9), at(22, 10), true},   // either order
      {at(21, 0), at(28, 0), false},   // seven days
      {at(24, 12), at(29, 12), false}, // Thursday to next Tuesday
  };
  for (const Case& c : cases) EXPECT_EQ(Util::IsInSameWeek(c.a, c.b), c.same) << c.a.ToIso8601() << " " << c.b.ToIso8601();
}

TEST(UtilTest, VectorTextsUseThePointAndShortenOnlyZeros) {
  EXPECT_EQ(Util::Vector3ToString({1.5f, 0, -2}), "1.5*0*-2.0");
  // 0.04 rounds to 0.0 and is written as 0. The texts 100.0 and 10.0 also contain the characters
  // 0.0, so the shortening has to look at the whole component and not replace inside it.
  EXPECT_EQ(Util::Vector3ToString({100, 10, 0.04f}), "100.0*10.0*0");
  EXPECT_EQ(Util::StringToVector3("100.0*0*-2.5"), glm::vec3(100, 0, -2.5f));
  engine::LogCapture log;
  // Two parts instead of three give the zero vector and exactly one error.
  EXPECT_EQ(Util::StringToVector3("1*2"), glm::vec3(0));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(UtilTest, SmallHelpers) {
  // The question mark counts 2, like the Chinese character, while the letters count 1 each.
  EXPECT_EQ(Util::GetStrLength("ab?中"), 1 + 1 + 2 + 2);
  // At t = 0.5 the weights are 0.25, 0.5 and 0.25, so x is 0.5 + 0.5 = 1 and y is 0.5 * 2 = 1.
  EXPECT_EQ(Util::BezierCurve({0, 0, 0}, {1, 2, 0}, {2, 0, 0}, 0.5f), glm::vec3(1, 1, 0));
  EXPECT_EQ(Extensions::GetIndex(std::vector<int>{4, 7, 7}, 7), 1);
  EXPECT_EQ(Extensions::GetIndex(std::vector<int>{4}, 5), -1);
  glm::vec2 r = Vector2Extension::Rotate({1, 0}, 90);
  EXPECT_NEAR(r.x, 0, 1e-6);
  EXPECT_NEAR(r.y, 1, 1e-6);
  // The second number is one digit shorter. It has 13 digits, the length of a millisecond stamp
  // such as the one at the end of this test, and does not count as ticks.
  EXPECT_TRUE(Util::isTick(99999999999999));
  EXPECT_FALSE(Util::isTick(9999999999999));
  DateTime t = Util::TimeStamp2DateTime(int64_t(1700000000));
  EXPECT_EQ(Util::DateTime2TimeStamp(t), 1700000000);
  engine::LogCapture log;
  // A 14-digit number is not refused: it logs the warning and reads back as 1700000000, the number
  // without its last four digits.
  EXPECT_EQ(Util::DateTime2TimeStamp(Util::TimeStamp2DateTime(int64_t(17000000001234))), 1700000000);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "<color=#FF0000>Error Num! </color>"));
  EXPECT_EQ(Util::DateTime2TimeStamp(Util::MilliSecTimeStampToDateTime("1700000000123")), 1700000000);
}

TEST(UtilTest, HierarchyWalksAndLayers) {
  harness::Harness h;
  auto* root = engine::GameObject::Create("Root")->transform();
  auto* hull = engine::GameObject::Create("Hull_1", root)->transform();
  auto* massInHull = engine::GameObject::Create("Mass", hull)->transform();
  auto* body = engine::GameObject::Create("Body", root)->transform();
  auto* mass = engine::GameObject::Create("Mass", body)->transform();
  std::string order;
  Util::DoForAllChild(root, [&](engine::Transform* t) { order += t->gameObject()->name() + " "; });
  // The walk goes depth first, each parent before its children, and leaves the root out, whereas
  // GetTransform below finds the root as well.
  EXPECT_EQ(order, "Hull_1 Mass Body Mass ");
  EXPECT_EQ(Util::GetTransform(root, "Body"), body);
  EXPECT_EQ(Util::GetTransform(root, "Root"), root);
  EXPECT_EQ(Util::GetTransform(root, "None"), nullptr);
  engine::LogCapture log;
  Util::DoForAllChild(nullptr, [](engine::Transform*) {});
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Parent Is null!"));

  int chunk = engine::Layers::NameToLayer("Chunk");
  Util::ChangeLayer(root, chunk);
  EXPECT_EQ(mass->gameObject()->layer(), chunk);
  Util::ChangeClashObjLayer(root, 0);
  EXPECT_EQ(root->gameObject()->layer(), chunk) << "the root itself is left alone";
  EXPECT_EQ(massInHull->gameObject()->layer(), 0) << "a Mass under a hull takes the given layer";
  EXPECT_EQ(body->gameObject()->layer(), 0);
}

// Gives each test a 2 s clip that moves x from 0 to 4, so a pose can be turned back into a time: x
// = 2 is the middle.
class AnimationExTest : public ::testing::Test {
protected:
  void SetUp() override {
    auto clip = engine::AnimationClip::FromJson(
        R"({"name": "anim_Tips", "length": 2, "curves": [{"path": "", "property": "position",
            "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 2, "value": [4, 0, 0]}]}]})",
        "test");
    ASSERT_TRUE(clip);
    // The local shared pointer ends with SetUp, so this raw one depends on the Animation component
    // holding the clip from AddClip on.
    _clip = clip.get();
    _go = engine::GameObject::Create("Tips");
    _anim = _go->AddComponent<engine::Animation>();
    // Automatic play is off so that the clip does not start before a test asks for it.
    _anim->SetPlayAutomatically(false);
    _anim->AddClip(clip, "anim_Tips");
  }
  // Constructed with the fixture, so an engine exists before SetUp creates objects.
  harness::Harness _h;
  engine::GameObject* _go = nullptr;
  engine::Animation* _anim = nullptr;
  engine::AnimationClip* _clip = nullptr;
};

TEST_F(AnimationExTest, EventsAreAddedOnceWithTheirArgument) {
  AnimationEx::AddAnimCallBackEnd(_anim, "anim_Tips", "AnimEnd");
  AnimationEx::AddAnimCallBackEnd(_anim, "anim_Tips", "AnimEnd");
  AnimationEx::AddAnimCallBackStart(_anim, "anim_Tips", "Begin", 7);
  AnimationEx::AddAnimCallBackInSomeTime(_anim, "anim_Tips", 1.5f, "Mid", std::string("text"));
  // Four calls leave three events, since the repeated end event is not added again. They are
  // ordered by time, 0, 1.5 and 2, although the end event came first.
  ASSERT_EQ(_clip->events().size(), 3u);
  EXPECT_EQ(_clip->events()[0]._functionName, "Begin");
  EXPECT_EQ(_clip->events()[0]._intParameter, 7);
  EXPECT_EQ(_clip->events()[1]._stringParameter, "text");
  EXPECT_FLOAT_EQ(_clip->events()[2]._time, 2.0f);

  engine::LogCapture log;
  // The clip is 2 s long, so 2.5 and -0.1 both lie outside it; each logs one error and adds
  // nothing, as the count at the end confirms.
  AnimationEx::AddAnimCallBackInSomeTime(_anim, "anim_Tips", 2.5f, "Late");
  AnimationEx::AddAnimCallBackInSomeTime(_anim, "anim_Tips", -0.1f, "Early");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "输入的时间超出动画时长 或 小于0"));
  AnimationEx::AddAnimCallBackEnd(_anim, "nope", "X");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没有这个动画  ====  nope"));
  // For an unknown clip name the answer is true, the same as for forward play.
  EXPECT_TRUE(AnimationEx::IsAnimForwardPlaying(_anim, "nope"));
  EXPECT_EQ(_clip->events().size(), 3u);
}

TEST_F(AnimationExTest, PlayDirectionsAndFrames) {
  AnimationEx::PlayBackward(_anim, "anim_Tips");
  EXPECT_FALSE(AnimationEx::IsAnimForwardPlaying(_anim, "anim_Tips"));
  EXPECT_FLOAT_EQ(_go->transform()->localPosition().x, 4.0f) << "posed at the end first";
  AnimationEx::PlayForward(_anim, "anim_Tips");
  EXPECT_TRUE(AnimationEx::IsAnimForwardPlaying(_anim, "anim_Tips"));
  EXPECT_TRUE(_anim->IsPlaying("anim_Tips"));
  // The argument is a time in seconds: 1.0 is halfway through the clip and gives x = 2, while a
  // fraction of 1 would give 4. Setting a frame also stops the playback.
  AnimationEx::SetAnimFrame(_anim, "anim_Tips", 1.0f);
  EXPECT_FLOAT_EQ(_go->transform()->localPosition().x, 2.0f);
  EXPECT_FALSE(_anim->isPlaying());
}

TEST(AnimatorExTest, EventAtAFractionOfEveryClipOfThatNameOnce) {
  harness::Harness h;
  auto controller = engine::AnimatorController::FromJson(
      R"({"defaultState": "Idle", "states": [
          {"name": "Idle", "clip": {"name": "Idle", "length": 1}},
          {"name": "Get", "clip": {"name": "Get", "length": 2}}]})",
      "test");
  ASSERT_TRUE(controller);
  auto* animator = engine::GameObject::Create("Hands")->AddComponent<engine::Animator>();
  animator->SetController(controller);
  // Half of the 2 s clip is 1.0 s. The second, equal call must not add another event, and the Idle
  // clip must stay without one.
  AnimatorEx::SetAnimEventByPercentage(animator, "Get", 0.5f, "GetAnimEvent");
  AnimatorEx::SetAnimEventByPercentage(animator, "Get", 0.5f, "GetAnimEvent");
  for (const auto& clip : controller->animationClips()) {
    if (clip->name() == "Get") {
      ASSERT_EQ(clip->events().size(), 1u);
      EXPECT_FLOAT_EQ(clip->events()[0]._time, 1.0f);
    } else {
      EXPECT_TRUE(clip->events().empty());
    }
  }
}

}  // namespace
