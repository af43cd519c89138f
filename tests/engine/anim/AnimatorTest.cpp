/*
 * Checks the Animator state machine and the parsing of its controllers. Most tests share a small
 * hand controller: they set parameters, step frames of 0.125 s, then compare the current state,
 * the pose or the recorded events. The frame in which a transition fires only enters the new
 * state, whose time starts to run with the next frame, and the frame counts below rely on this.
 * The last tests parse a damaged controller and load one by path from files written to the
 * harness's data directory.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "AnimTestUtil.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

using namespace engine;
using animtest::AnimFixture;
using animtest::EventProbe;

namespace {

// Idle is the hub: Throw and Press leave it by trigger and return by exit time, while Lowered is
// held for as long as the bool Down is true. Press can be entered from other states too, through
// "Any State", but does not restart itself. Only Throw has a clip; it lifts the object from y = 0
// to 2 in one second, so y is twice the state's normalized time.
const char* kHandController = R"({
  "parameters": [{"name": "Throw", "type": "Trigger"}, {"name": "Press", "type": "Trigger"},
                 {"name": "Down", "type": "Bool"}],
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "loop": true},
    {"name": "Throw", "clip": {"name": "ThrowClip", "length": 1,
      "curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 2, 0]}]}]}},
    {"name": "Lowered", "loop": true},
    {"name": "Press"}
  ],
  "transitions": [
    {"from": "Idle", "to": "Throw", "conditions": [{"parameter": "Throw"}]},
    {"from": "Throw", "to": "Idle", "hasExitTime": true, "exitTime": 1},
    {"from": "Idle", "to": "Lowered", "conditions": [{"parameter": "Down", "equals": true}]},
    {"from": "Lowered", "to": "Idle", "conditions": [{"parameter": "Down", "equals": false}]},
    {"from": "Any State", "to": "Press", "conditions": [{"parameter": "Press"}], "canTransitionToSelf": false},
    {"from": "Press", "to": "Idle", "hasExitTime": true, "exitTime": 0.5}
  ]})";

// Puts an Animator with the hand controller and an EventProbe on one object. The fixture keeps the
// controller too, so tests can reach its clips.
class AnimatorFixture : public AnimFixture {
protected:
  void SetUp() override {
    AnimFixture::SetUp();
    _controller = AnimatorController::FromJson(kHandController, "hand controller");
    ASSERT_TRUE(_controller);
    _go = GameObject::Create("hand_R");
    _probe = _go->AddComponent<EventProbe>();
    _animator = _go->AddComponent<Animator>();
    _animator->SetController(_controller);
  }
  // "Throw!" sets a trigger, "~Throw" resets it, "Down=1" / "Down=0" set a bool; ';' separates.
  void Apply(const std::string& actions) {
    std::stringstream ss(actions);
    std::string a;
    while (std::getline(ss, a, ';')) {
      // An empty piece has no first or last character to look at; the frames with "" rely on this
      // to change no parameter.
      if (a.empty()) continue;
      if (a.back() == '!') _animator->SetTrigger(a.substr(0, a.size() - 1));
      else if (a.front() == '~') _animator->ResetTrigger(a.substr(1));
      else if (auto eq = a.find('='); eq != std::string::npos) _animator->SetBool(a.substr(0, eq), a[eq + 1] == '1');
    }
  }

  std::shared_ptr<AnimatorController> _controller;
  GameObject* _go = nullptr;
  EventProbe* _probe = nullptr;
  Animator* _animator = nullptr;
};

struct Frame {
  const char* _actions;   // parameter changes before the frame
  const char* _expected;  // state after it
};
// Each frame applies its actions, steps once and then names the state expected, so the list reads
// as a time line.
struct Scenario {
  const char* _name;
  std::vector<Frame> _frames;
};

// At most one transition is expected per frame. In the waiting case, Lowered has no transition
// that tests Throw, so the trigger stays set; Down=0 leads to Idle in one frame, and only the next
// frame uses the trigger.
TEST_F(AnimatorFixture, TriggersAndBoolsChooseTheState) {
  const Scenario table[] = {
      {"starts in the default state", {{"", "Idle"}}},
      {"a trigger fires its transition", {{"Throw!", "Throw"}}},
      {"the firing transition consumes the trigger", {{"Throw!", "Throw"}, {"", "Throw"}}},
      {"a bool leads there and back", {{"Down=1", "Lowered"}, {"", "Lowered"}, {"Down=0", "Idle"}}},
      {"a trigger waits until a transition tests it",
       {{"Down=1", "Lowered"}, {"Throw!", "Lowered"}, {"Down=0", "Idle"}, {"", "Throw"}}},
      {"a reset trigger fires nothing", {{"Throw!;~Throw", "Idle"}, {"", "Idle"}}},
      {"Any State leaves every state", {{"Down=1", "Lowered"}, {"Press!", "Press"}}},
      {"a bool of the wrong value does nothing", {{"Down=0", "Idle"}}},
  };
  for (const Scenario& s : table) {
    SCOPED_TRACE(s._name);
    // Setting the same controller again also starts it over; without this, a row would begin in
    // the state and with the parameters the row before left behind.
    _animator->SetController(_controller);  // fresh state and parameters
    int n = 0;
    for (const Frame& f : s._frames) {
      SCOPED_TRACE(n++);
      Apply(f._actions);
      Step();
      EXPECT_EQ(_animator->GetCurrentStateName(), f._expected);
    }
  }
}

// One frame enters Throw, four more bring it to 0.5 s, three to 0.875 s, and the next reaches exit
// time 1.
TEST_F(AnimatorFixture, ExitTimeReturnsWhenTheClipEnds) {
  _animator->SetTrigger("Throw");
  Step();
  ASSERT_EQ(_animator->GetCurrentStateName(), "Throw");
  Step(4);
  EXPECT_NEAR(_go->transform()->localPosition().y, 1.0f, 1e-5);  // the state's clip plays
  EXPECT_NEAR(_animator->GetCurrentNormalizedTime(), 0.5f, 1e-5);
  Step(3);
  EXPECT_EQ(_animator->GetCurrentStateName(), "Throw");
  Step();
  EXPECT_EQ(_animator->GetCurrentStateName(), "Idle");

  // An empty state lasts 1 s: exit time 0.5 is half a second.
  _animator->SetTrigger("Press");
  // The first of these frames enters Press, so the state is at 0.375 s here and gets to 0.5 s with
  // the next one.
  Step(4);
  EXPECT_EQ(_animator->GetCurrentStateName(), "Press");
  Step();
  EXPECT_EQ(_animator->GetCurrentStateName(), "Idle");
}

// Exit time 0.75 in a looping state marks 0.75 s, 1.75 s and so on. The condition must hold when a
// mark is passed; merely being beyond 0.75 in the current pass is not enough.
TEST_F(AnimFixture, LoopingStateReachesAFractionalExitTimeOncePerPass) {
  auto ctl = AnimatorController::FromJson(R"({
    "parameters": [{"name": "Go", "type": "Bool"}],
    "states": [{"name": "Spin", "loop": true}, {"name": "Done"}],
    "transitions": [{"from": "Spin", "to": "Done", "hasExitTime": true, "exitTime": 0.75,
                     "conditions": [{"parameter": "Go", "equals": true}]}]})", "loop controller");
  GameObject* go = GameObject::Create("Spinner");
  auto* a = go->AddComponent<Animator>();
  // The controller names no default state and begins in the first one, Spin.
  a->SetController(ctl);
  Step(7);  // 0.875: past the first mark while Go was false
  a->SetBool("Go", true);
  Step(6);  // 1.625
  // A check for "time is at least 0.75" would have left at 1.0 s, right after Go became true,
  // since the first mark was already behind.
  EXPECT_EQ(a->GetCurrentStateName(), "Spin");
  Step();   // 1.75
  EXPECT_EQ(a->GetCurrentStateName(), "Done");
}

TEST_F(AnimatorFixture, ClipEventsFireInTheStateEachTimeItIsEntered) {
  // As a hand shows its bomb half way through the fetch clip: an event added at run time.
  AnimationClip* clip = _controller->states()[size_t(_controller->FindState("Throw"))]._clip.get();
  ASSERT_TRUE(clip);
  AnimationEvent e;
  e._functionName = "Hit";
  e._time = 0.5f * clip->length();
  clip->AddEvent(e);
  _animator->SetTrigger("Throw");
  Step(4);  // entered, then 0.375 s in
  EXPECT_TRUE(_probe->_calls.empty());
  Step();
  EXPECT_EQ(_probe->_calls.size(), 1u);
  // Four frames finish the clip and return to Idle; the other four show that the event does not
  // fire there.
  Step(8);
  EXPECT_EQ(_animator->GetCurrentStateName(), "Idle");
  EXPECT_EQ(_probe->_calls.size(), 1u);
  _animator->SetTrigger("Throw");
  // One frame to enter and five to reach 0.625 s, past the event at 0.5 s.
  Step(6);
  EXPECT_EQ(_probe->_calls.size(), 2u);
}

TEST_F(AnimatorFixture, PlayJumpsAndEnablingStartsOver) {
  // The second argument is normalized time. The state and its pose are expected at once, with no
  // frame in between.
  EXPECT_TRUE(_animator->Play("Throw", 0.5f));
  EXPECT_EQ(_animator->GetCurrentStateName(), "Throw");
  EXPECT_NEAR(_go->transform()->localPosition().y, 1.0f, 1e-5);
  _animator->SetBool("Down", true);
  EXPECT_TRUE(_animator->GetBool("Down"));
  // Switching the object off and on drops the current state and gives the parameters their
  // starting values, so Down is false again.
  _go->SetActive(false);
  _go->SetActive(true);
  EXPECT_EQ(_animator->GetCurrentStateName(), "Idle");
  EXPECT_FALSE(_animator->GetBool("Down"));

  _animator->SetEnabled(false);
  _animator->SetTrigger("Throw");
  Step();
  EXPECT_EQ(_animator->GetCurrentStateName(), "Idle");  // a disabled animator does not step
}

// Two frames at double speed move the state by 2 * 0.125 * 2 = 0.5 s, half of the one-second clip.
// The step before them only enters the state.
TEST_F(AnimatorFixture, SpeedScalesStateTime) {
  _animator->SetSpeed(2);
  _animator->SetTrigger("Throw");
  Step();
  Step(2);
  EXPECT_NEAR(_animator->GetCurrentNormalizedTime(), 0.5f, 1e-5);
}

TEST_F(AnimatorFixture, MisuseIsLogged) {
  LogCapture log;
  _animator->SetTrigger("Jump");
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "Animator.SetTrigger on 'hand_R': no parameter named 'Jump'"));
  _animator->SetBool("Throw", true);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "parameter 'Throw' is a trigger"));
  EXPECT_FALSE(_animator->Play("Fly"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no state named 'Fly'"));
  Step();
  // Had SetBool on "Throw" set the trigger despite the warning, this step would have moved to
  // Throw.
  EXPECT_EQ(_animator->GetCurrentStateName(), "Idle");
}

// Faults spread: Go is dropped for its type, so the transition that tests it is dropped as well.
// The second A is refused, and B stays without a clip, which leaves two states. Of the four
// transitions only the last survives: the first leads to an unknown state and the third has
// neither a condition nor an exit time.
TEST(AnimatorControllerJson, DamagedControllerLogsAndKeepsTheRest) {
  LogCapture log;
  auto ctl = AnimatorController::FromJson(R"({
    "parameters": [{"name": "Go", "type": "Float"}, {"name": "Up", "type": "Bool", "default": true}],
    "defaultState": "Nowhere",
    "states": [{"name": "A"}, {"name": "A"}, {"name": "B", "clip": 12}],
    "transitions": [{"from": "A", "to": "C", "conditions": [{"parameter": "Up"}]},
                    {"from": "A", "to": "B", "conditions": [{"parameter": "Go"}]},
                    {"from": "A", "to": "B"},
                    {"from": "A", "to": "B", "conditions": [{"parameter": "Up", "equals": false}]}]})",
                                          "Anim/Hand.json");
  ASSERT_TRUE(ctl);
  EXPECT_EQ(ctl->parameters().size(), 1u);
  EXPECT_EQ(ctl->states().size(), 2u);
  // An unknown default state falls back to the first one.
  EXPECT_EQ(ctl->defaultState(), 0);
  EXPECT_EQ(ctl->transitions().size(), 1u);
  for (const char* what : {"\"type\" must be \"Bool\" or \"Trigger\"", "\"Nowhere\" names no state",
                           "a state of that name already exists", "\"clip\" must be a resource path",
                           "'A' -> 'C'", "unknown parameter 'Go'", "would fire every frame"})
    EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Anim/Hand.json")) && log.Contains(LogLevel::Error, what))
        << what;
  EXPECT_FALSE(AnimatorController::FromJson("{", "Anim/Cut.json"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Anim/Cut.json: animator controller is not valid JSON"));
}

TEST_F(AnimFixture, ControllerAndClipsLoadByPathFromTemplates) {
  namespace fs = std::filesystem;
  fs::path dir = fs::path(_h.DataDir()) / "assets";
  // Opening an output file does not create its directory, so this must come before the writes.
  fs::create_directories(dir / "Anim");
  // Each stream is a temporary that closes at the end of its statement, so the files are complete
  // before they are loaded.
  std::ofstream(dir / "Anim" / "Get.json") << R"({"length": 0.5, "events": [{"fraction": 0.5, "function": "Hit"}]})";
  std::ofstream(dir / "Anim" / "Hand.json") << R"({"states": [{"name": "Get", "clip": "Anim/Get", "loop": true}]})";
  std::ofstream(dir / "HandR.json") << R"({"name": "HandR", "components": [{"type": "EventProbeForLoad"},
      {"type": "Animator", "controller": "Anim/Hand"}]})";
  // Gives the probe the type name used in HandR.json; this must happen before the template is
  // loaded.
  ComponentRegistry::Register<EventProbe>("EventProbeForLoad");
  // Makes the new directory the resource root, so "Anim/Get" is found as Anim/Get.json beneath it.
  Resources::Reset({dir.string()});

  GameObject* t = Resources::LoadTemplate("HandR");
  ASSERT_TRUE(t);
  GameObject* hand = Instantiate(t);
  auto* a = hand->GetComponent<Animator>();
  ASSERT_TRUE(a && a->runtimeAnimatorController());
  auto clips = a->runtimeAnimatorController()->animationClips();
  ASSERT_EQ(clips.size(), 1u);
  EXPECT_EQ(clips[0]->name(), "Get");
  // Half of the clip's 0.5 s; these values are exact in binary, so plain equality holds.
  EXPECT_EQ(clips[0]->events()[0]._time, 0.25f);
  Step(4);  // one pass of the looping 0.5 s clip
  EXPECT_EQ(hand->GetComponent<EventProbe>()->_calls.size(), 1u);
  // The second pass goes by the event at 0.25 s once more.
  Step(4);
  EXPECT_EQ(hand->GetComponent<EventProbe>()->_calls.size(), 2u);
}

}  // namespace
