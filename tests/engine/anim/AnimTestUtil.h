#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationModule.h"
#include "engine/anim/RegisterAnimTypes.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "harness/Harness.h"

namespace animtest {

// Records the animation events it receives: "Name@time" with the scaled clock of the call.
class EventProbe : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<EventProbe>& t) {
    t.Message<&EventProbe::Hit>("Hit");
    t.Message<&EventProbe::Other>("Other");
    t.Message<&EventProbe::Count>("Count");
  }
  void Hit() { _calls.push_back("Hit"); }
  void Other() { _calls.push_back("Other"); }
  void Count(int n) { _calls.push_back("Count" + std::to_string(n)); }
  std::vector<std::string> _calls;  // names in call order
};

// A harness with the animation module and types in place; frames of 0.125 s (exact in binary).
class AnimFixture : public ::testing::Test {
protected:
  static constexpr float kFrame = 0.125f;
  void SetUp() override {
    engine::RegisterAnimTypes();
    _h.Engine().AddModule(std::make_unique<engine::AnimationModule>());
  }
  void Step(int frames = 1) { _h.Step(frames, kFrame); }
  static std::shared_ptr<engine::AnimationClip> Clip(const std::string& json) {
    auto c = engine::AnimationClip::FromJson(json, "test clip");
    EXPECT_TRUE(c);
    return c;
  }

  harness::Harness _h;
};

}  // namespace animtest
