/*
 * Checks how GameController starts up and what it does from frame to frame: pumping the event bus,
 * counting play time, reacting to the back key, saving on focus changes and on quitting, and
 * counting numbers in a label. The start-up tests build their own harness, so that a log capture
 * is in place before the controller is added. The others use a fixture whose controller is already
 * running and choose the frame lengths themselves to hit exact timer values.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/events/IEventManager.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInput.h"
#include "engine/ui/Text.h"
#include "game/core/CreateBombArg.h"
#include "game/core/EffectManager.h"
#include "game/core/GameController.h"
#include "game/core/GameEntry.h"
#include "game/core/PoolManager.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerSignInData.h"
#include "game/util/GameClock.h"
#include "harness/Harness.h"

namespace {

class GameControllerTest : public ::testing::Test {
protected:
  void SetUp() override {
    _h.Engine().TimeData()._maxDelta = 2.0f;  // let one frame be longer than a second
    engine::GameObject* go = engine::GameObject::Create("GameController");
    go->AddComponent<PoolManager>();
    go->AddComponent<EffectManager>();
    _gc = go->AddComponent<GameController>();
  }
  // Reads the file anew on each call. If it does not exist, the text stays empty and the searches
  // in the tests fail, so a save that never happened is noticed.
  std::string SaveText() const {
    std::stringstream ss;
    ss << std::ifstream(_h.DataDir() + "/PlayerData").rdbuf();
    return ss.str();
  }
  harness::Harness _h;
  GameController* _gc = nullptr;
};

// No frame is stepped before the checks: the whole start-up runs while the component is being
// added, after its two neighbours are in place.
TEST(GameControllerStartUp, RunsItsStepsInOrderAndWiresTheSharedAccessPoints) {
  harness::Harness h;
  engine::LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("GameController");
  auto* pools = go->AddComponent<PoolManager>();
  auto* effects = go->AddComponent<EffectManager>();
  auto* gc = go->AddComponent<GameController>();
  std::vector<std::string> steps;
  // The prefix is 25 characters long, so substr(25) leaves just the name of the step.
  for (const auto& e : log.Entries())
    if (e._text.rfind("GameController start-up: ", 0) == 0) steps.push_back(e._text.substr(25));
  EXPECT_EQ(steps, (std::vector<std::string>{"Instance", "EventManager", "PoolManager", "LevelService", "InitPool"}));
  EXPECT_EQ(GameController::Instance(), gc);
  ASSERT_NE(GameController::EventManager(), nullptr);
  EXPECT_EQ(PoolManager::Instance(), pools);
  EXPECT_NE(h.Find("PoolRoot"), nullptr);
  EXPECT_EQ(GameController::EffectManager(), effects);
  for (const char* pool : {"exp_barrel", "exp_black", "exp_gen", "exp_mul", "exp_rocket"})
    EXPECT_NE(pools->GetPool(pool), nullptr) << pool << " is made by InitPool";
  // A stand-alone entry reaches the same bus.
  engine::GameObject::Create("Entry")->AddComponent<GameEntry>();
  EXPECT_EQ(GameEntry::EventManager(), GameController::EventManager());
}

// A controller added alone creates the two missing components on its own object and logs an error
// for each, so start-up still completes.
TEST(GameControllerStartUp, ObjectWithoutItsNeighboursGetsThemAndSaysSo) {
  harness::Harness h;
  engine::LogCapture log;
  engine::GameObject* go = engine::GameObject::Create("GameController");
  go->AddComponent<GameController>();
  EXPECT_NE(go->GetComponent<PoolManager>(), nullptr);
  EXPECT_EQ(PoolManager::Instance(), go->GetComponent<PoolManager>());
  EXPECT_EQ(GameController::EffectManager(), go->GetComponent<EffectManager>());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no PoolManager"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no EffectManager"));
}

// The timer has to exceed 1, not just reach it. A 1.5 s frame adds one tick and sets the timer to
// 0, not 0.5; a 1.0 s frame leaves it at 1.0 without a tick; another 0.01 s takes it to 1.01 and
// ticks.
TEST_F(GameControllerTest, PlayTimeTicksOnlyAboveOneSecond) {
  _h.Step();  // Start runs
  // Clears what the first frame added, so the sums below start from zero.
  _gc->_timer = 0;
  int before = PlayerData::Instance().TotalTime();
  _h.Step(1, 1.5f);
  EXPECT_EQ(PlayerData::Instance().TotalTime(), before + 1);
  EXPECT_EQ(_gc->_timer, 0.0f) << "the excess is dropped";
  _h.Step(1, 1.0f);
  EXPECT_EQ(PlayerData::Instance().TotalTime(), before + 1) << "exactly 1.0 does not tick";
  EXPECT_EQ(_gc->_timer, 1.0f);
  _h.Step(1, 0.01f);
  EXPECT_EQ(PlayerData::Instance().TotalTime(), before + 2);
}

// The handler notes the timer during delivery. It must still see 0.9, although the same frame then
// adds 0.2, passes 1 and resets it to 0.
TEST_F(GameControllerTest, BusIsPumpedBeforeThePlayTimeTick) {
  _h.Step();
  float timerSeen = -1;
  int delivered = 0;
  engine::IEventManager* bus = GameController::EventManager();
  engine::EventHandler handler(this, "probe", [&](const std::any& sender, const engine::GameEventArgs& args) {
    timerSeen = _gc->_timer;
    ++delivered;
    EXPECT_EQ(std::any_cast<int>(sender), CreateBombArg::EventID);
  });
  bus->Subscribe(CreateBombArg::EventID, handler);
  _gc->_timer = 0.9f;
  auto record = CreateBombArg::Create();
  // Taken before the record is moved into Fire, after which it can no longer be asked.
  std::any sender = record->IdAsSender();
  bus->Fire(sender, std::move(record));
  _h.Step(1, 0.2f);
  EXPECT_EQ(delivered, 1);
  EXPECT_FLOAT_EQ(timerSeen, 0.9f);
  EXPECT_EQ(_gc->_timer, 0.0f);
  // The bus belongs to the fixture and outlives this function, while the handler refers to locals,
  // so it is removed before they go.
  bus->Unsubscribe(CreateBombArg::EventID, handler);
}

TEST_F(GameControllerTest, BackKeyAsksToExit) {
  auto* input = _h.Engine().AddModule(std::make_unique<engine::InputModule>(std::make_unique<engine::ScriptedInput>()));
  _h.Step();
  EXPECT_FALSE(_h.Engine().QuitRequested());
  // The module owns the scripted source, so the test gets it back through the module to feed in
  // the key.
  input->FindSource<engine::ScriptedInput>()->KeyTap(engine::KeyCode::Escape);
  _h.Step(2);
  EXPECT_TRUE(_h.Engine().QuitRequested());
}

TEST_F(GameControllerTest, EachFocusChangeChecksTheDayAndSavesOnce) {
  DateTime now = DateTime::FromLocal(2026, 12, 22, 9, 0, 0, 60);
  // The lambda captures now by reference, so assigning a new value to now later moves the game
  // clock.
  GameClock::Instance().SetSource([&] { return now; });
  _h.Step();
  // Each save is given a different coin value, so finding 11, 12 or 13 in the file proves that
  // this very call wrote it.
  PlayerData::Instance().SetCurCoin(11);
  _gc->OnApplicationFocus(false);
  EXPECT_NE(SaveText().find("\"_coin\":11"), std::string::npos);
  EXPECT_EQ(PlayerSignInData::Instance().signInData.lastLoginTime, now);

  now = now.AddDays(1);
  PlayerData::Instance().SetCurCoin(12);
  _gc->OnApplicationFocus(true);
  EXPECT_NE(SaveText().find("\"_coin\":12"), std::string::npos);
  EXPECT_EQ(PlayerSignInData::Instance().signInData.lastLoginTime, now);

  PlayerData::Instance().SetCurCoin(13);
  _gc->OnApplicationQuit();
  EXPECT_NE(SaveText().find("\"_coin\":13"), std::string::npos);
}

// Negative amounts are subtracted, 50 - 20 = 30, and a balance is not held at zero: honor ends at
// -4.
TEST_F(GameControllerTest, BalancesChangeThroughThePlayerRecord) {
  _gc->AddCoin(50);
  _gc->AddCoin(-20);
  _gc->AddDiamond(3);
  _gc->AddHonor(-4);
  EXPECT_EQ(PlayerData::Instance().CurCoin(), 30);
  EXPECT_EQ(PlayerData::Instance().CurDiamond(), 3);
  EXPECT_EQ(PlayerData::Instance().CurHonor(), -4);
}

TEST_F(GameControllerTest, DoNumAinmCountsDownThenCallsBack) {
  auto* label = engine::GameObject::Create("Label")->AddComponent<engine::Text>();
  int calls = 0;
  std::vector<int> shown;
  _gc->DoNumAinm(10, 3, label, 0.5f, [&] {
    ++calls;
    // Checked inside the call back, so the final number must be in the label before the call back
    // runs.
    EXPECT_EQ(label->text(), "3");
  });
  // 45 frames of 1/60 s make 0.75 s, well past the 0.5 s count, so a second call back would show
  // up too.
  for (int i = 0; i < 45; ++i) {
    _h.Step(1, 1.0f / 60.0f);
    if (!label->text().empty()) shown.push_back(std::stoi(label->text()));
  }
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), 3);
  EXPECT_LE(shown.front(), 10);
  // Equal neighbours are allowed, since about 30 frames share only eight whole numbers from 10
  // down to 3.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_LE(shown[i], shown[i - 1]);
  EXPECT_EQ(calls, 1);

  // A label destroyed mid-count no longer takes text, but the call back still runs.
  auto* gone = engine::GameObject::Create("Gone")->AddComponent<engine::Text>();
  _gc->DoNumAinm(-5, 5, gone, 0.2f, [&] { ++calls; });
  _h.Step(3);
  engine::DestroyImmediate(gone->gameObject());
  _h.StepSeconds(0.3f);
  EXPECT_EQ(calls, 2);
}

}  // namespace
