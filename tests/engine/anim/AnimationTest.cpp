/*
 * Checks the Animation component frame by frame: playing, stopping, wrap modes, events and clocks.
 * The fixture puts an Animation and an EventProbe on one object, so clip events arrive as entries
 * in the probe's call list. The slide clip moves x from 0 to 1 in one second, which lets the tests
 * read the clip time from the pose. Frames last 0.125 s, so sums of frames hit event times such as
 * 0.5 exactly.
 */
#include "AnimTestUtil.h"
#include "engine/anim/Animation.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using namespace engine;
using animtest::AnimFixture;
using animtest::EventProbe;

namespace {

// A 1 s clip moving the object from x = 0 to x = 1, with "Hit" at 0.5 s.
const char* kSlide = R"({"name": "Slide", "length": 1,
  "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [1, 0, 0]}]}],
  "events": [{"time": 0.5, "function": "Hit"}]})";

class LegacyAnimation : public AnimFixture {
protected:
  // The base SetUp has to run first, since it registers the animation types and adds the module
  // that the component needs.
  void SetUp() override {
    AnimFixture::SetUp();
    _go = GameObject::Create("Strip");
    _probe = _go->AddComponent<EventProbe>();
    _clip = Clip(kSlide);
    _anim = _go->AddComponent<Animation>();
    // Keeps the clip still until a test calls Play, so frames can be counted from there.
    _anim->SetPlayAutomatically(false);
    _anim->SetClip(_clip);
  }
  // Equals the sampled clip time in seconds, as the curve is linear from 0 to 1 over one second.
  float X() const { return _go->transform()->localPosition().x; }

  GameObject* _go = nullptr;
  EventProbe* _probe = nullptr;
  std::shared_ptr<AnimationClip> _clip;
  Animation* _anim = nullptr;
};

TEST_F(LegacyAnimation, EventFiresOnceWhenPassedAndAgainOnTheNextPlay) {
  AnimationEvent end;  // as a helper adds a call back at the clip's end
  end._functionName = "Other";
  end._time = _clip->length();
  // The component already holds this clip; the event still counts because both share one object.
  _clip->AddEvent(end);
  ASSERT_TRUE(_anim->Play("Slide"));
  Step(3);  // 0.375 s
  EXPECT_TRUE(_probe->_calls.empty());
  Step();   // 0.5 s: exactly on the event
  EXPECT_EQ(_probe->_calls.size(), 1u);
  Step(3);  // 0.875 s
  EXPECT_EQ(_probe->_calls.size(), 1u);
  Step();   // the end: Once stops and rewinds, pose at the end
  EXPECT_EQ(_probe->_calls, (std::vector<std::string>{"Hit", "Other"}));
  EXPECT_FALSE(_anim->isPlaying());
  EXPECT_FLOAT_EQ(X(), 1.0f);
  // Time and pose differ here: the time is back at 0 while the object stays at x = 1.
  EXPECT_FLOAT_EQ((*_anim)["Slide"]->time(), 0.0f);
  Step(8);
  EXPECT_EQ(_probe->_calls.size(), 2u);

  _anim->Play();
  Step(4);
  EXPECT_EQ(_probe->_calls.size(), 3u);
}

TEST_F(LegacyAnimation, LoopingFiresEveryPassAndEventsAtTheEdgesToo) {
  AnimationEvent start, end;
  start._functionName = "Other";
  start._time = 0;
  end._functionName = "Count";
  end._time = 1;
  // Selects the int as the argument of the call, so the probe records "Count7".
  end._parameterKind = AnimationEvent::ParameterKind::Int;
  end._intParameter = 7;
  _clip->AddEvent(start);
  _clip->AddEvent(end);
  (*_anim)["Slide"]->SetWrapMode(WrapMode::Loop);
  _anim->Play();
  Step(16);  // two passes
  // Frame 16 lands on 2.0 s, which is both the end of the second pass and the start of the third.
  // Hence the end event and then the start event fire there, and the list closes with an extra
  // "Other".
  std::vector<std::string> expected = {"Other", "Hit", "Count7", "Other", "Hit", "Count7", "Other"};
  EXPECT_EQ(_probe->_calls, expected);
  EXPECT_TRUE(_anim->IsPlaying("Slide"));
}

struct WrapCase {
  WrapMode _mode;
  float _elapsed;   // s played
  float _x;         // expected pose
  bool _playing;
};

// Loop keeps the remainder, so 2.75 s poses at 0.75. PingPong runs back in the second pass, so
// 1.25 s poses at 2 - 1.25 = 0.75, and forward again from 2 s. ClampForever holds the end but
// still counts as playing, unlike Once.
TEST_F(LegacyAnimation, WrapModesPoseAtGivenTimes) {
  const WrapCase table[] = {
      {WrapMode::Once, 0.5f, 0.5f, true},
      {WrapMode::Once, 1.5f, 1.0f, false},
      {WrapMode::Loop, 1.25f, 0.25f, true},
      {WrapMode::Loop, 2.75f, 0.75f, true},
      {WrapMode::PingPong, 1.25f, 0.75f, true},
      {WrapMode::PingPong, 2.25f, 0.25f, true},
      {WrapMode::ClampForever, 3.0f, 1.0f, true},
  };
  for (const WrapCase& c : table) {
    SCOPED_TRACE(testing::Message() << "mode " << int(c._mode) << " at " << c._elapsed);
    // Rewinds the state; Play on a clip that is still playing would carry on from the previous
    // row's time.
    _anim->Stop();
    (*_anim)["Slide"]->SetWrapMode(c._mode);
    _anim->Play("Slide");
    // Every elapsed time in the table is a multiple of 0.125, so the cast drops nothing: 2.75 s is
    // 22 frames.
    Step(int(c._elapsed / kFrame));
    EXPECT_NEAR(X(), c._x, 1e-5);
    EXPECT_EQ(_anim->isPlaying(), c._playing);
  }
}

TEST_F(LegacyAnimation, PingPongFiresOnTheWayBackToo) {
  _anim->SetWrapMode(WrapMode::PingPong);  // the clip's own mode is Default: the component decides
  _anim->Play();
  Step(16);  // there (Hit at 0.5), back (Hit at 1.5)
  EXPECT_EQ(_probe->_calls.size(), 2u);
}

TEST_F(LegacyAnimation, PlayBackwardFromTheEndAndStopRewinds) {
  AnimationState* s = (*_anim)["Slide"];
  // Playing backward needs the time at the end first, leaving a full second to run down to 0.
  s->SetTime(s->length());
  s->SetSpeed(-1);
  _anim->Play("Slide");
  Step(2);
  EXPECT_NEAR(X(), 0.75f, 1e-5);
  Step(2);
  EXPECT_EQ(_probe->_calls.size(), 1u);  // passed 0.5 going back
  Step(4);
  EXPECT_FALSE(_anim->isPlaying());
  EXPECT_NEAR(X(), 0.0f, 1e-5);

  // Speed belongs to the state and outlasts a play, so it is set back before playing forward.
  s->SetSpeed(1);
  _anim->Play("Slide");
  Step(2);
  _anim->Stop();
  EXPECT_FALSE(_anim->IsPlaying("Slide"));
  EXPECT_FLOAT_EQ(s->time(), 0.0f);
  EXPECT_NEAR(X(), 0.25f, 1e-5);  // stopping keeps the pose
}

TEST_F(LegacyAnimation, PlayingAClipThatPlaysGoesOnAndSamplePosesAStoppedClip) {
  _anim->Play();
  Step(2);
  _anim->Play();
  Step(2);
  // Two plus two frames give 0.5; a restart by the second Play would give 0.25.
  EXPECT_NEAR(X(), 0.5f, 1e-5);

  _anim->Stop();
  (*_anim)["Slide"]->SetNormalizedTime(0.25f);
  _anim->Sample();
  EXPECT_NEAR(X(), 0.25f, 1e-5);
}

TEST_F(LegacyAnimation, EventHandlerThatStopsTheClipEndsItsStep) {
  // Two events in one step; the first stops the animation, so the second must not fire.
  class Stopper : public Component {
  public:
    // Events find their handler by message name, so the name given here must match the event's
    // function.
    static void Reflect(TypeBuilder<Stopper>& t) { t.Message<&Stopper::Halt>("Halt"); }
    void Halt() { GetComponent<Animation>()->Stop(); }
  };
  _go->AddComponent<Stopper>();
  AnimationEvent e;
  e._functionName = "Halt";
  // Falls between the frames at 0.375 and 0.5. It is added after "Hit" but comes earlier in time,
  // so it is handled first.
  e._time = 0.4f;
  _clip->AddEvent(e);
  _anim->Play();
  Step(5);  // 0.625 s: would pass 0.4 and 0.5 in the same step at 0.5
  EXPECT_TRUE(_probe->_calls.empty());
  EXPECT_FALSE(_anim->isPlaying());
}

TEST_F(LegacyAnimation, MissingClipsAndReceiversAreLogged) {
  LogCapture log;
  EXPECT_FALSE(_anim->Play("Nope"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no clip named 'Nope'"));
  EXPECT_EQ((*_anim)["Nope"], nullptr);
  AnimationEvent e;
  e._functionName = "NobodyHome";
  // Two frames reach this time; the missing receiver is reported when the event fires.
  e._time = 0.25f;
  _clip->AddEvent(e);
  _anim->Play();
  Step(2);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "'NobodyHome' of clip 'Slide' on 'Strip' has no receiver"));
}

TEST_F(LegacyAnimation, PlaysAutomaticallyWhenEnabledAndPausesWhileDisabled) {
  GameObject* go = GameObject::Create("Auto");
  // Inactive while being set up, so that the component is first enabled with its clip in place.
  go->SetActive(false);
  auto* a = go->AddComponent<Animation>();
  a->SetClip(_clip);
  go->SetActive(true);
  EXPECT_TRUE(a->isPlaying());
  Step(2);
  go->SetActive(false);
  Step(4);
  go->SetActive(true);
  // Only the two active frames count: neither the four inactive ones nor a restart changes the
  // 0.25 s.
  EXPECT_NEAR((*a)["Slide"]->time(), 0.25f, 1e-5);
}

TEST_F(LegacyAnimation, UnscaledModePlaysWhileTimeIsStopped) {
  Time::SetTimeScale(0);
  _anim->SetUpdateMode(AnimatorUpdateMode::UnscaledTime);
  _anim->Play();
  Step(2);
  EXPECT_NEAR(X(), 0.25f, 1e-5);
  _anim->SetUpdateMode(AnimatorUpdateMode::Normal);
  Step(2);
  EXPECT_NEAR(X(), 0.25f, 1e-5);
  // The time scale is static and not part of this fixture's objects, so it is put back to 1.
  Time::SetTimeScale(1);
}

}  // namespace
