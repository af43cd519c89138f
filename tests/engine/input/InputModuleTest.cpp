/*
 * Feeds scripted finger, mouse and key events to an InputModule and reads the outcome through the
 * static Input queries, as game code does. Calls on the script only queue events; the next Step
 * turns them into that frame's touches, button edges and axes. A test therefore alternates script
 * calls, a Step and checks, and an edge or phase has to be read before the following Step. The
 * last test uses ScriptedPointer instead, which steps the harness by itself.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/input/Input.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInput.h"
#include "harness/Harness.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
  // The module takes ownership of the source, so the raw pointer is taken before the move. It
  // stays usable while the engine in _h keeps the module.
  void SetUp() override {
    auto source = std::make_unique<ScriptedInput>();
    _script = source.get();
    _h.Engine().AddModule(std::make_unique<InputModule>(std::move(source)));
  }
  void Step(int frames = 1) { _h.Step(frames); }

  harness::Harness _h;
  ScriptedInput* _script = nullptr;
};

TEST_F(InputTest, FingerGoesThroughBeganMovedStationaryEnded) {
  _script->FingerDown(7, {100, 200});
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  Touch t = Input::GetTouch(0);
  // The device's finger 7 is reported as 0: the game sees its own small numbers, not the device's
  // ids.
  EXPECT_EQ(t.fingerId(), 0);
  EXPECT_EQ(t.phase(), TouchPhase::Began);
  EXPECT_EQ(t.position(), glm::vec2(100, 200));
  EXPECT_EQ(t.deltaPosition(), glm::vec2(0, 0));

  _script->FingerMove(7, {110, 195});
  Step();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase(), TouchPhase::Moved);
  // From (100, 200) to (110, 195), the change since the previous frame.
  EXPECT_EQ(t.deltaPosition(), glm::vec2(10, -5));

  Step();
  t = Input::GetTouch(0);
  EXPECT_EQ(t.phase(), TouchPhase::Stationary);
  EXPECT_EQ(t.deltaPosition(), glm::vec2(0, 0));

  _script->FingerUp(7);
  Step();
  // A lifted finger stays listed for one frame, at its last position, so that the game can see it
  // end.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(0).position(), glm::vec2(110, 195));

  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, MouseDragActsAsFirstTouchAndDrivesMouseAxes) {
  _script->Press({50, 60});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId(), 0);
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Began);

  _script->Move({80, 40});
  Step();
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition(), glm::vec2(30, -20));
  // The axes are the pixel movement times 0.1: 30 gives 3 and -20 gives -2.
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -2.0f);
  EXPECT_EQ(Input::mousePosition(), glm::vec3(80, 40, 0));

  Step();  // held still: no axis movement
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Stationary);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);

  _script->Release();
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Ended);
  Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, RealFingerDrivesMouseButtonAndSecondFingerDoesNot) {
  _script->FingerDown(11, {10, 10});
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  _script->FingerDown(12, {300, 300});
  _script->FingerMove(11, {20, 10});
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(1).fingerId(), 1);
  EXPECT_EQ(Input::GetTouch(1).phase(), TouchPhase::Began);
  // With two fingers down, the mouse keeps following the first one. Its 10 pixel move gives an
  // axis of 1, and the second finger at (300, 300) adds nothing.
  EXPECT_EQ(Input::mousePosition(), glm::vec3(20, 10, 0));
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);
  _script->FingerUp(12);
  Step();
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // A cancelled finger releases the mouse button just as a lifted one does; only the touch phase
  // tells them apart.
  _script->FingerCancel(11);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Canceled);
}

TEST_F(InputTest, PressAndReleaseInOneFrameAreSeenOnTwoFrames) {
  _script->Press({5, 5});
  // Both events are queued before a single Step. The release is held back one frame, so code that
  // polls once a frame sees the press and the release separately.
  _script->Release();
  Step();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Began);
  Step();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Ended);
}

TEST_F(InputTest, QuickSecondTapCountsTwo) {
  _script->Tap({200, 200});
  // A tap needs two frames, one for the press and one for the release; the first is over before
  // the second starts.
  Step(2);
  _script->Tap({205, 198});
  Step();
  // The second tap lands a few pixels off and still counts as a repeat.
  EXPECT_EQ(Input::GetTouch(0).tapCount(), 2);
  // After 60 idle frames a tap at the very same spot starts again at one, so the pause is what
  // breaks the series.
  Step(60);
  _script->Tap({205, 198});
  Step();
  EXPECT_EQ(Input::GetTouch(0).tapCount(), 1);
}

TEST_F(InputTest, KeyDownOnlyOnItsFrame) {
  _script->Key(KeyCode::Escape, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_TRUE(Input::anyKeyDown());
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  EXPECT_FALSE(Input::anyKeyDown());
  _script->Key(KeyCode::Escape, true);  // auto-repeat is not a new press
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  _script->Key(KeyCode::Escape, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, QuitEventRequestsQuit) {
  EXPECT_FALSE(_h.Engine().QuitRequested());
  _script->Quit();
  Step();
  EXPECT_TRUE(_h.Engine().QuitRequested());
}

TEST_F(InputTest, BadQueriesLogAndAnswerNothing) {
  LogCapture log;
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  // Asked twice on purpose: an unknown axis answers 0 each time but is logged once.
  EXPECT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Horizontal"));
  // No finger is down, so index 0 is already out of range. The caller gets a cancelled touch along
  // with the error.
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Canceled);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "out of range"));
  EXPECT_FALSE(Input::GetMouseButton(7));
}

TEST(InputWithoutModule, AnswersNothingPressed) {
  // No InputModule is added here; the queries must still answer as if nothing were pressed.
  harness::Harness h;
  h.Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace

#include "harness/ScriptedPointer.h"

namespace {

TEST(ScriptedPointerTest, TapAndDragReachTheGameAsAFingerWould) {
  harness::Harness h;
  // Built on a bare harness without the fixture's module. Each call below has already run its
  // frames when it returns, so the checks follow directly.
  harness::ScriptedPointer pointer(h);
  pointer.Press({100, 100});
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  pointer.MoveTo({130, 100});
  EXPECT_EQ(Input::GetTouch(0).phase(), TouchPhase::Moved);
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 3.0f);
  pointer.Release();
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec3(130, 100, 0));

  pointer.Drag({0, 0}, {0, 50}, 5);
  // Drag ends with the release, so on return the frame is the one with the button-up edge, at the
  // end point.
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_EQ(Input::GetTouch(0).position(), glm::vec2(0, 50));

  pointer.PressKey(KeyCode::Escape);
  // PressKey covers both press and release and returns on the release frame.
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
}

}  // namespace
