// Timed routines: waits in scaled and unscaled time, and stopping with the owner.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "harness/Harness.h"

using engine::GameObject;

namespace {

// Marks both clocks at once, so index i in the two vectors is the same point of the routine and a
// wait's length can be taken in either time. The tests read progress from the number of marks.
class Waiter : public engine::Component {
public:
  std::vector<double> _marks;  // game time at each point the routine reached, s
  std::vector<double> _real;   // unscaled time at the same points, s

  engine::Routine Scaled(float seconds) {
    Mark();
    co_await engine::WaitForSeconds(seconds);
    Mark();
    co_await engine::NextFrame();
    Mark();
  }
  engine::Routine Realtime(float seconds) {
    Mark();
    co_await engine::WaitForSecondsRealtime(seconds);
    Mark();
  }
  // Has no end of its own, so it runs until something stops it. A mark count that no longer grows
  // means it stopped.
  engine::Routine Forever() {
    for (;;) {
      Mark();
      co_await engine::WaitForSeconds(0.1f);
    }
  }
  void Mark() {
    _marks.push_back(engine::Time::Now());
    _real.push_back(engine::Time::UnscaledNow());
  }
};

}  // namespace

TEST(Routine, WaitsInScaledTime) {
  harness::Harness h;
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  engine::Time::SetTimeScale(0.5f);
  w->StartRoutine(w->Scaled(1.0f));
  ASSERT_EQ(w->_marks.size(), 1u) << "runs to its first wait at once";
  h.Step(119, 0.01f);  // 1.19 s real = 0.595 s game
  EXPECT_EQ(w->_marks.size(), 1u);
  // 119 + 90 steps make 2.09 s real, or 1.045 s of game time. The wait ends about 9 frames before
  // the last step, which leaves room for the NextFrame mark checked below.
  h.Step(90, 0.01f);  // past 1 s of game time (2 s real)
  ASSERT_GE(w->_marks.size(), 2u);
  EXPECT_GE(w->_marks[1] - w->_marks[0], 1.0 - 1e-6);
  // A step adds 0.005 s of game time, so the wait may end at most four steps late.
  EXPECT_LT(w->_marks[1] - w->_marks[0], 1.0 + 0.02);
  EXPECT_GE(w->_real[1] - w->_real[0], 2.0 - 1e-6) << "half speed: twice the real time";
  ASSERT_EQ(w->_marks.size(), 3u);
  // The scale is set through a static call, not on this harness, so it is put back to 1.
  engine::Time::SetTimeScale(1);
}

TEST(Routine, RealtimeWaitIgnoresTheTimeScale) {
  harness::Harness h;
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  engine::Time::SetTimeScale(0);
  w->StartRoutine(w->Realtime(0.5f));
  h.Step(45, 0.01f);
  EXPECT_EQ(w->_marks.size(), 1u);
  // 0.45 s so far, 0.55 s after these steps: the 0.5 s wait ends in between.
  h.Step(10, 0.01f);
  ASSERT_EQ(w->_marks.size(), 2u);
  EXPECT_EQ(w->_marks[1], w->_marks[0]) << "game time stood still";
  EXPECT_GE(w->_real[1] - w->_real[0], 0.5 - 1e-6);
  engine::Time::SetTimeScale(1);
}

TEST(Routine, StopsWithItsOwner) {
  struct Case {
    const char* _name;
    void (*_stop)(Waiter* w, engine::RoutineHandle& handle);
  };
  std::vector<Case> cases = {
      {"object deactivated", [](Waiter* w, engine::RoutineHandle&) { w->gameObject()->SetActive(false); }},
      {"component disabled", [](Waiter* w, engine::RoutineHandle&) { w->SetEnabled(false); }},
      {"parent deactivated",
       [](Waiter* w, engine::RoutineHandle&) { w->transform()->parent()->gameObject()->SetActive(false); }},
      {"stopped by its handle", [](Waiter* w, engine::RoutineHandle& handle) { w->StopRoutine(handle); }},
      {"stop all", [](Waiter* w, engine::RoutineHandle&) { w->StopAllRoutines(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c._name);
    // A new engine for each case, so the final routine count belongs to this case alone.
    harness::Harness h;
    GameObject* parent = GameObject::Create("P");
    auto* w = GameObject::Create("W", parent->transform())->AddComponent<Waiter>();
    engine::RoutineHandle handle = w->StartRoutine(w->Forever());
    EXPECT_TRUE(handle.IsRunning());
    // Marks fall at 0 and near 0.1, 0.2 and 0.3 s; asking for three leaves room for frame
    // rounding.
    h.StepSeconds(0.35f);
    size_t before = w->_marks.size();
    EXPECT_GE(before, 3u);
    c._stop(w, handle);
    // Read before another frame runs: the stop must take effect inside the call.
    EXPECT_FALSE(handle.IsRunning());
    // Re-enabling does not bring a stopped routine back.
    parent->SetActive(true);
    w->gameObject()->SetActive(true);
    w->SetEnabled(true);
    h.StepSeconds(0.5f);
    // A routine still alive would have added about five marks in 0.5 s.
    EXPECT_EQ(w->_marks.size(), before);
    EXPECT_EQ(h.Engine().Routines().Count(), 0u);
  }
}

TEST(Routine, StopsWhenItsOwnerIsDestroyed) {
  harness::Harness h;
  auto* w = GameObject::Create("W")->AddComponent<Waiter>();
  engine::RoutineHandle handle = w->StartRoutine(w->Forever());
  h.StepSeconds(0.25f);
  engine::Destroy(w->gameObject());
  // Unlike the stops above, destruction is checked after one frame.
  h.Step();
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(h.Engine().Routines().Count(), 0u);
  h.StepSeconds(0.5f);  // a resumed routine of a dead owner would touch freed memory here
}

TEST(Routine, InactiveComponentCannotStartOne) {
  harness::Harness h;
  GameObject* go = GameObject::Create("W");
  auto* w = go->AddComponent<Waiter>();
  go->SetActive(false);
  engine::LogCapture log;
  engine::RoutineHandle handle = w->StartRoutine(w->Forever());
  EXPECT_FALSE(handle.IsValid());
  // Forever() is called before StartRoutine can refuse it, so the empty list also shows that
  // making the routine runs none of its body.
  EXPECT_TRUE(w->_marks.empty());
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}
