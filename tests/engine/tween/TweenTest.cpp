// Tween values over time, eases, loops, delays, time modes, sequences and lifetimes.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenManager.h"
#include "harness/Harness.h"

using engine::Ease;
using engine::LoopType;
using engine::Tween;

namespace {
constexpr float kStep = 0.125f;  // s; exact in binary so times land on the sample points

// Each axis is compared on its own, so eps limits the error per component and not the distance.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }
}  // namespace

TEST(Tween, ValueFollowsItsEase) {
  struct Case {
    Ease _ease;
    std::vector<float> _expected;  // value of 0 -> 8 after 1..8 steps of 1/8 s (1 s in all)
  };
  // Takes the expected values from EaseValue itself. Cases built with it check that a tween
  // applies its ease, while the written-out rows also check the formula.
  auto sample = [](Ease e) {
    std::vector<float> v;
    for (int i = 1; i <= 8; ++i) v.push_back(8 * engine::EaseValue(e, i / 8.0f));
    return v;
  };
  // For OutQuad the first step is at 0.125, so 8 x (1 - 0.875 x 0.875) = 1.875.
  std::vector<Case> cases = {
      {Ease::Linear, {1, 2, 3, 4, 5, 6, 7, 8}},
      {Ease::OutQuad, {1.875f, 3.5f, 4.875f, 6, 6.875f, 7.5f, 7.875f, 8}},
      {Ease::InQuad, {0.125f, 0.5f, 1.125f, 2, 3.125f, 4.5f, 6.125f, 8}},
      {Ease::InOutQuad, sample(Ease::InOutQuad)},
      {Ease::InCubic, sample(Ease::InCubic)},
      {Ease::OutCubic, sample(Ease::OutCubic)},
      {Ease::InOutCubic, sample(Ease::InOutCubic)},
      {Ease::InOutSine, sample(Ease::InOutSine)},
      {Ease::OutBack, sample(Ease::OutBack)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c._ease));
    // A new harness for each case keeps the tween count at the end free of tweens from earlier
    // cases.
    harness::Harness h;
    // -1 is outside the range of the tween, so it shows whether the setter has been called yet.
    float value = -1;
    Tween::Value(0.0f, 8.0f, 1.0f, [&](float v) { value = v; }).SetEase(c._ease);
    EXPECT_EQ(value, -1) << "a tween starts on the next frame";
    for (size_t i = 0; i < c._expected.size(); ++i) {
      h.Step(1, kStep);
      EXPECT_NEAR(value, c._expected[i], 1e-4f) << "after step " << i + 1;
    }
    EXPECT_EQ(h.Engine().Tweens().Count(), 0u) << "finished tweens go away";
  }
  // The shapes themselves: ends fixed, OutBack overshoots, InOut curves are symmetric.
  for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                 Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine, Ease::OutBack}) {
    EXPECT_NEAR(engine::EaseValue(e, 0), 0, 1e-6f);
    EXPECT_NEAR(engine::EaseValue(e, 1), 1, 1e-6f);
  }
  EXPECT_GT(engine::EaseValue(Ease::OutBack, 0.7f), 1.0f);
  // Symmetry means that the values at t and 1 - t add up to 1.
  EXPECT_NEAR(engine::EaseValue(Ease::InOutSine, 0.3f) + engine::EaseValue(Ease::InOutSine, 0.7f), 1, 1e-5f);
}

TEST(Tween, IntCountsDownAndEndsExactlyThenCallsBack) {
  harness::Harness h;
  std::vector<int> shown;
  int completions = 0;
  Tween::Value(10, 3, 0.5f, [&](int v) { shown.push_back(v); }).OnComplete([&] {
    ++completions;
    EXPECT_EQ(shown.back(), 3) << "the end value is shown before the call back";
  });
  // One second is twice the tween's length, so the extra frames also show that the completion call
  // is not repeated.
  h.Step(60, 1.0f / 60);
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 3);
  EXPECT_EQ(completions, 1);
  // Equal neighbours are allowed, because seven whole steps spread over about 30 frames repeat
  // values.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i], shown[i - 1]) << "counts one way only";
}

TEST(Tween, DelayLoopsAndTimeModes) {
  struct Case {
    const char* _name;
    // Called only after the harness and time scale are in place. It gets the value by reference,
    // so the tween writes straight into the loop's variable.
    std::function<engine::TweenHandle(float& value)> _make;
    float _timeScale;
    std::vector<std::pair<int, float>> _samples;  // (steps of 1/8 s so far, value)
    bool _aliveAtEnd;
  };
  // The inner capture refers to the caller's float and not to the parameter v, so it stays valid
  // after this lambda returns.
  auto linear = [](float& v, float duration) {
    return Tween::Value(0.0f, 1.0f, duration, [&v](float x) { v = x; }).SetEase(Ease::Linear);
  };
  // Samples sit on loop edges on purpose. With restart loops of 0.5 s, step 4 already belongs to
  // the second loop and reads 0, while step 8 ends the last loop and reads 1. In the yoyo case
  // step 5 is 0.125 s into the way back, so 1 - 0.25 = 0.75. For endless loops, 50 steps are 6.25
  // s or 12.5 loops, hence 0.5. During a delay the setter is not called, so step 1 still reads -1.
  // At time scale 0 the tween starts and writes 0 but never advances.
  std::vector<Case> cases = {
      {"delay holds the start",
       [&](float& v) { return linear(v, 0.5f).SetDelay(0.25f); },
       1,
       {{1, -1}, {2, 0}, {3, 0.25f}, {6, 1}},
       false},
      {"restart loops jump back",
       [&](float& v) { return linear(v, 0.5f).SetLoops(2); },
       1,
       {{2, 0.5f}, {4, 0}, {5, 0.25f}, {8, 1}},
       false},
      {"yoyo loops come back",
       [&](float& v) { return linear(v, 0.5f).SetLoops(2, LoopType::Yoyo); },
       1,
       {{2, 0.5f}, {3, 0.75f}, {5, 0.75f}, {7, 0.25f}, {8, 0}},
       false},
      {"endless loops keep going",
       [&](float& v) { return linear(v, 0.5f).SetLoops(-1); },
       1,
       {{2, 0.5f}, {50, 0.5f}, {51, 0.75f}},
       true},
      {"scaled time stops at time scale 0", [&](float& v) { return linear(v, 0.5f); }, 0, {{8, 0}}, true},
      {"unscaled time runs at time scale 0",
       [&](float& v) { return linear(v, 0.5f).SetUpdate(true); },
       0,
       {{2, 0.5f}, {4, 1}},
       false},
      {"half speed takes twice as long", [&](float& v) { return linear(v, 0.5f); }, 0.5f, {{4, 0.5f}, {8, 1}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._name);
    harness::Harness h;
    // The time scale is static state, so it is set before the tween is made and put back to 1 at
    // the end of the case, or later tests would run at the wrong speed.
    engine::Time::SetTimeScale(c._timeScale);
    float value = -1;
    engine::TweenHandle t = c._make(value);
    int steps = 0;
    for (auto [at, expected] : c._samples) {
      // Sample positions count from the start of the case, so just the difference is stepped:
      // going from 3 to 6 runs 3 frames. They must therefore be in rising order.
      h.Step(at - steps, kStep);
      steps = at;
      EXPECT_NEAR(value, expected, 1e-4f) << "after " << at << " steps";
    }
    EXPECT_EQ(t.IsActive(), c._aliveAtEnd);
    engine::Time::SetTimeScale(1);
  }
}

TEST(Tween, TransformTweens) {
  harness::Harness h;
  engine::GameObject* parent = engine::GameObject::Create("Parent");
  // The raised parent makes world and local positions differ, so a Move that mixed them up would
  // be 10 off in y.
  parent->transform()->SetPosition({0, 10, 0});
  engine::Transform* t = engine::GameObject::Create("T", parent->transform())->transform();

  Tween::Move(t, {4, 10, 0}, 1).SetEase(Ease::Linear);
  h.Step(4, kStep);
  EXPECT_TRUE(Near(t->position(), {2, 10, 0}));
  EXPECT_TRUE(Near(t->localPosition(), {2, 0, 0}));
  h.Step(4, kStep);
  EXPECT_TRUE(Near(t->position(), {4, 10, 0}));

  // Per-axis local moves leave the other axes to others.
  Tween::LocalMoveY(t, 2, 1).SetEase(Ease::Linear);
  // This ends halfway through the Y move. Both write to the same transform, and x must keep the 4
  // left by the earlier move.
  Tween::LocalMoveZ(t, -2, 0.5f).SetEase(Ease::Linear);
  h.Step(8, kStep);
  EXPECT_TRUE(Near(t->localPosition(), {4, 2, -2}));

  Tween::Scale(t, 3, 0.5f);
  // The relative target is an offset from the current local position: (4, 2, -2) plus (1, 1, 1) is
  // (5, 3, -1). Only end values are checked, so the default ease does not matter.
  Tween::LocalMove(t, {1, 1, 1}, 0.5f).SetRelative();
  h.Step(4, kStep);
  EXPECT_TRUE(Near(t->localScale(), {3, 3, 3}));
  EXPECT_TRUE(Near(t->localPosition(), {5, 3, -1}));

  // Fast rotation takes the short way to the end orientation.
  Tween::LocalRotate(t, {0, 90, 0}, 0.5f).SetEase(Ease::Linear);
  // Halfway is 45 degrees about Y, where forward has equal x and z parts.
  h.Step(2, kStep);
  EXPECT_TRUE(Near(t->forward(), glm::normalize(glm::vec3(1, 0, 1)), 1e-3f));
  h.Step(2, kStep);
  EXPECT_TRUE(Near(t->forward(), {1, 0, 0}, 1e-4f));
}

TEST(Tween, FullTurnRotationDoesNotWrap) {
  struct Case {
    engine::RotateMode _mode;
    float _expectedTurns;  // signed sum of the angle swept about Y, in turns
  };
  // 720 degrees ends at the orientation it began with, so Fast has nothing to turn, while
  // FastBeyond360 must sweep both turns.
  std::vector<Case> cases = {{engine::RotateMode::FastBeyond360, 2}, {engine::RotateMode::Fast, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c._mode));
    harness::Harness h;
    engine::Transform* t = engine::GameObject::Create("Spinner")->transform();
    double swept = 0;
    glm::vec3 last = t->forward();
    Tween::Rotate(t, {0, 720, 0}, 1, c._mode).SetEase(Ease::Linear).OnUpdate([&] {
      glm::vec3 f = t->forward();
      // Signed angle about +Y from the previous forward to this one.
      swept += std::atan2(glm::dot(glm::cross(last, f), glm::vec3(0, 1, 0)), glm::dot(last, f));
      last = f;
    });
    // A step has to sweep less than 180 degrees, or atan2 would read it as a shorter turn the
    // other way. At 720 degrees a second, 0.1 s is 72 degrees and 0.05 s is 36.
    h.Step(1, 0.1f);
    if (c._mode == engine::RotateMode::FastBeyond360) {
      EXPECT_NEAR(t->eulerAngles().y, 72, 1e-2f) << "0.1 s into 720 degrees a second";
    }
    h.Step(20, 0.05f);
    // The sum is in radians, and dropping its sign leaves just the number of turns to compare.
    EXPECT_NEAR(std::abs(swept) / (2 * 3.14159265), c._expectedTurns, 1e-3);
    EXPECT_TRUE(Near(t->forward(), {0, 0, 1}, 1e-4f));
  }
}

TEST(Tween, SequenceRunsItsStepsInOrder) {
  harness::Harness h;
  engine::Transform* t = engine::GameObject::Create("T")->transform();
  std::vector<std::string> log;
  // Builds a callback that adds one word to the log. The pointer is copied and must outlive the
  // call, which string literals do.
  auto note = [&](const char* what) { return [&log, what] { log.push_back(what); }; };

  engine::Sequence s = Tween::Sequence();
  // Join starts the scale together with the x move, so it adds no length. The x move runs from 0
  // to 1 s, the interval to 1.5 s, then the callback fires and the y move runs to 2.5 s.
  s.Append(Tween::LocalMoveX(t, 1, 1).SetEase(Ease::Linear).OnComplete(note("x")))
      .Join(Tween::Scale(t, 2, 0.5f).SetEase(Ease::Linear).OnComplete(note("scale")))
      .AppendInterval(0.5f)
      .AppendCallback(note("callback"))
      .Append(Tween::LocalMoveY(t, 1, 1).SetEase(Ease::Linear).OnComplete(note("y")));
  s.OnComplete(note("sequence"));
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);

  h.Step(2, kStep);  // 0.25 s
  EXPECT_TRUE(Near(t->localPosition(), {0.25f, 0, 0}));
  EXPECT_TRUE(Near(t->localScale(), {1.5f, 1.5f, 1.5f}));
  h.Step(8, kStep);  // 1.25 s: in the interval
  EXPECT_TRUE(Near(t->localPosition(), {1, 0, 0}));
  EXPECT_TRUE(Near(t->localScale(), {2, 2, 2}));
  // The order is by end time and not by the order of adding: the scale ends at 0.5 s, the x move
  // at 1 s.
  EXPECT_EQ(log, (std::vector<std::string>{"scale", "x"}));
  h.Step(4, kStep);  // 1.75 s
  EXPECT_EQ(log.back(), "callback");
  EXPECT_TRUE(Near(t->localPosition(), {1, 0.25f, 0}));
  h.Step(8, kStep);  // 2.75 s
  EXPECT_TRUE(Near(t->localPosition(), {1, 1, 0}));
  EXPECT_EQ(log, (std::vector<std::string>{"scale", "x", "callback", "y", "sequence"}));
  EXPECT_FALSE(s.IsActive());
  // Children count as tweens too, so zero means that they went away along with their sequence.
  EXPECT_EQ(h.Engine().Tweens().Count(), 0u);
}

TEST(Tween, SequenceLoopsReplayFromTheStart) {
  harness::Harness h;
  float value = 0;
  int callbacks = 0;
  engine::Sequence s = Tween::Sequence();
  // The callback sits at time 0 of the sequence, so it must fire once per loop, including the
  // first.
  s.AppendCallback([&] {
     ++callbacks;
   }).Append(Tween::Value(0.0f, 1.0f, 0.5f, [&](float v) { value = v; }).SetEase(Ease::Linear));
  s.SetLoops(3);
  h.Step(2, kStep);
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  EXPECT_EQ(callbacks, 1);
  // 0.625 s is 0.125 s into the second loop of 0.5 s, so the value is back at 0.25.
  h.Step(3, kStep);  // 0.625 s: second loop, restarted
  EXPECT_NEAR(value, 0.25f, 1e-5f);
  EXPECT_EQ(callbacks, 2);
  // Three loops end at 1.5 s. The value stays at the end of the last loop instead of being rewound
  // to 0.
  h.Step(20, kStep);
  EXPECT_NEAR(value, 1, 1e-5f);
  EXPECT_EQ(callbacks, 3);
  EXPECT_FALSE(s.IsActive());
}

TEST(Tween, DiesQuietlyWithItsTarget) {
  harness::Harness h;
  engine::GameObject* go = engine::GameObject::Create("Doomed");
  int completions = 0, updates = 0;
  engine::TweenHandle move = Tween::Move(go->transform(), {5, 0, 0}, 1).OnComplete([&] { ++completions; });
  float value = 0;
  // A value tween has no object of its own, so SetTarget ties its life to go.
  engine::TweenHandle counter =
      Tween::Value(0.0f, 1.0f, 1, [&](float v) { value = v; }).SetTarget(go).OnUpdate([&] { ++updates; });
  engine::Sequence s = Tween::Sequence();
  // The sequence itself is given no target; only its child depends on the object. It must still be
  // gone by the end.
  s.Append(Tween::LocalMoveY(go->transform(), 3, 1));
  h.Step(3, kStep);
  EXPECT_EQ(updates, 3);
  engine::DestroyImmediate(go);
  // 2.5 s is longer than any of these tweens, so a completion that was merely late would show up
  // here.
  h.Step(20, kStep);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(counter.IsActive());
  EXPECT_EQ(completions, 0) << "a tween whose target died does not complete";
  EXPECT_EQ(updates, 3);
  EXPECT_EQ(h.Engine().Tweens().Count(), 0u);
}

TEST(Tween, KillCompleteAndRestart) {
  harness::Harness h;
  engine::Transform* t = engine::GameObject::Create("T")->transform();
  int completions = 0;

  engine::TweenHandle a = Tween::LocalMoveX(t, 10, 1).OnComplete([&] { ++completions; });
  h.Step(2, kStep);
  // The position is read back, not worked out, because the tween runs with the default ease.
  float x = t->localPosition().x;
  a.Kill();
  h.Step(4, kStep);
  EXPECT_EQ(t->localPosition().x, x) << "a killed tween stops where it was";
  EXPECT_EQ(completions, 0);
  a.SetDelay(1).Kill(true);  // calls on a dead handle do nothing

  Tween::LocalMoveX(t, 20, 1).OnComplete([&] { ++completions; });
  Tween::Scale(t, 4, 1);
  h.Step(1, kStep);
  // Killing by target returns how many tweens it ended. The x move and the scale make 2, and the
  // handle killed earlier is not counted.
  EXPECT_EQ(Tween::Kill(t, true), 2);
  EXPECT_EQ(t->localPosition().x, 20) << "killing with completion jumps to the end";
  EXPECT_EQ(t->localScale().x, 4);
  EXPECT_EQ(completions, 1);

  // With auto-kill off a finished tween stays and can be replayed.
  engine::TweenHandle b = Tween::LocalMoveX(t, 30, 0.5f).SetEase(Ease::Linear).SetAutoKill(false);
  h.Step(8, kStep);
  EXPECT_TRUE(b.IsComplete());
  EXPECT_EQ(t->localPosition().x, 30);
  // The rewind to 20 happens inside Restart, before another step runs. Two steps then cover half
  // of 0.5 s, giving 25.
  b.Restart();
  EXPECT_EQ(t->localPosition().x, 20) << "restart rewinds to the start value";
  h.Step(2, kStep);
  EXPECT_NEAR(t->localPosition().x, 25, 1e-4f);
  // With auto-kill off the tween does not remove itself, so it has to be killed by hand.
  b.Kill();
  EXPECT_FALSE(b.IsActive());
}

TEST(Tween, CallbacksMayMakeAndKillTweens) {
  harness::Harness h;
  std::vector<engine::TweenHandle> made;
  int chained = 0;
  // At 5 s this would outlast the test, so its end can come only from the kill below.
  engine::TweenHandle victim = Tween::Value(0.0f, 1.0f, 5, [](float) {});
  engine::TweenHandle self;
  // self is captured by reference because the handle is assigned only after this expression. The
  // callback first runs on a later step, when self is set.
  self = Tween::Value(0.0f, 1.0f, 0.25f, [](float) {}).OnUpdate([&] {
    victim.Kill();
    self.Kill();  // killing the running tween from its own call back
  });
  Tween::DelayedCall(0.25f, [&] {
    // These tweens are added while the manager is in the middle of an update, so its storage has
    // to cope with growing during that pass.
    for (int i = 0; i < 100; ++i) made.push_back(Tween::Value(0, 1, 0.1f, [&](int) {}).OnComplete([&] { ++chained; }));
  });
  h.Step(3, kStep);
  EXPECT_FALSE(victim.IsActive());
  EXPECT_FALSE(self.IsActive());
  EXPECT_EQ(made.size(), 100u);
  h.Step(3, kStep);
  EXPECT_EQ(chained, 100);
  EXPECT_EQ(h.Engine().Tweens().Count(), 0u);
}

TEST(Tween, SequenceRejectsLateOrRunningTweens) {
  harness::Harness h;
  engine::LogCapture log;
  engine::TweenHandle running = Tween::Value(0.0f, 1.0f, 1, [](float) {});
  // A step is needed so that the tween has started; a fresh one would be accepted.
  h.Step();
  engine::Sequence s = Tween::Sequence();
  s.Append(running);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  // The interval gives the sequence a length, so it is still running when the next Append is
  // refused.
  s.AppendInterval(1);
  h.Step();
  s.Append(Tween::Value(0.0f, 1.0f, 1, [](float) {}));
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2) << "a started sequence takes no more";
  EXPECT_TRUE(running.IsActive()) << "the rejected tween keeps running on its own";
}

TEST(Tween, KilledSequenceChildDoesNotHauntItsReusedSlot) {
  harness::Harness h;
  float a = 0, c = 0;
  engine::TweenHandle child = Tween::Value(0.0f, 1.0f, 1, [&](float v) { a = v; });
  engine::Sequence s = Tween::Sequence();
  s.Append(child).AppendInterval(1);
  h.Step(2, kStep);
  child.Kill();
  h.Step(1, kStep);  // the killed child's slot is free again
  // This rises by 1 unit a second, so its value equals its own running time. If the sequence still
  // drove the slot it took over, the value would be off.
  engine::TweenHandle fresh = Tween::Value(0.0f, 100.0f, 100, [&](float v) { c = v; }).SetEase(Ease::Linear);
  float aBefore = a;
  h.Step(8, kStep);
  EXPECT_EQ(a, aBefore) << "a killed child stays put";
  EXPECT_NEAR(c, 8 * kStep, 1e-4f) << "the new tween runs on its own clock only";
  // The sequence is 2 s long, and 27 steps are 3.375 s, so it has ended and cleaned up its
  // children by now.
  h.Step(16, kStep);  // the sequence ends and dies
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(fresh.IsActive()) << "the sequence's death must not take the slot's new tween along";
}

TEST(Tween, SetterTweensTakeTheirStartWhenTheyStart) {
  harness::Harness h;
  // A slider-like value behind a getter and a setter.
  struct Slider {
    float _value = 0.2f;
  } slider;
  engine::Color color(1, 0, 0, 1);
  glm::vec3 v(1, 1, 1);
  // The getter is read when the delay is over and not when the tween is made. The start is
  // therefore 0.6, and halfway to 1.0 is 0.8.
  Tween::To<float>([&] { return slider._value; }, [&](float x) { slider._value = x; }, 1.0f, 0.5f)
      .SetEase(Ease::Linear)
      .SetDelay(0.25f);
  Tween::To<engine::Color>([&] { return color; }, [&](engine::Color c) { color = c; }, engine::Color(0, 0, 1, 0), 1)
      .SetEase(Ease::Linear);
  Tween::To<glm::vec3>([&] { return v; }, [&](glm::vec3 x) { v = x; }, glm::vec3(2, 0, 0), 1)
      .SetEase(Ease::Linear)
      .SetRelative();
  slider._value = 0.6f;  // changed before the tween starts: the tween starts from here
  h.Step(4, kStep);      // 0.5 s: 0.25 s into the slider tween
  EXPECT_NEAR(slider._value, 0.8f, 1e-5f);
  EXPECT_NEAR(color.r, 0.5f, 1e-5f);
  EXPECT_NEAR(color.b, 0.5f, 1e-5f);
  EXPECT_NEAR(color.a, 0.5f, 1e-5f);
  EXPECT_TRUE(Near(v, {2, 1, 1})) << "relative: an offset from the start";
  h.Step(4, kStep);
  EXPECT_NEAR(slider._value, 1.0f, 1e-5f);
  // Exact comparison works because the last step writes the end colour itself.
  EXPECT_TRUE(color == engine::Color(0, 0, 1, 0));
  EXPECT_TRUE(Near(v, {3, 1, 1}));
  engine::LogCapture log;
  // Missing input gives an inactive handle and one logged error instead of a crash. The null
  // transform below does the same, hence two errors.
  EXPECT_FALSE(Tween::To<float>(
                   nullptr, [](float) {}, 1, 1)
                   .IsActive());
  EXPECT_FALSE(Tween::Move(nullptr, {1, 1, 1}, 1).IsActive());
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 2);
}
