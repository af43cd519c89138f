/*
 * Tests the pooled explosion effects, the camera's turning and guide step, and the gathering of
 * air wall points. The effect tests play effects and watch how many instances are parked as time
 * passes. The camera tests feed scripted finger positions frame by frame and read the resulting
 * input value. Both groups extend the level fixture with the modules they need, while the air wall
 * test runs on a bare harness.
 */
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderModule.h"
#include "game/core/EffectManager.h"
#include "game/core/PoolManager.h"
#include "game/level/CameraController.h"
#include "game/level/CreateAirWall.h"
#include "LevelFixture.h"

class EffectTest : public LevelTest {
protected:
  EffectTest() {
    _h.Engine().AddModule(std::make_unique<engine::RenderModule>(engine::RenderConfig{}, true));
    engine::GameObject* go = engine::GameObject::Create("GameController");
    _pools = go->AddComponent<PoolManager>();
    // The pool manager is woken by hand before InitPool, which needs it ready to take the effect
    // pools.
    _pools->Awake_S();
    _effects = go->AddComponent<EffectManager>();
    _effects->InitPool();
  }
  PoolManager* _pools;
  EffectManager* _effects;
};

TEST_F(EffectTest, FivePoolsOfEightAreMadeFromTheEffectTemplates) {
  for (const char* name : {"exp_barrel", "exp_black", "exp_gen", "exp_mul", "exp_rocket"}) {
    BasePool* pool = _pools->GetPool(name);
    ASSERT_TRUE(pool) << name;
    EXPECT_EQ(pool->ParkedCount(), EffectManager::kInitCount) << name;
  }
}

TEST_F(EffectTest, TwentyExplosionsWithinFiveSecondsLeaveSixteenParked) {
  engine::LogCapture log;
  std::vector<engine::Ref<engine::GameObject>> out;
  // Twenty plays against 8 parked instances use up the pool and force it to make 12 more.
  for (int i = 0; i < 20; ++i) _effects->PlayEffect(EffectType::exp_gen, {float(i), 1, 0});
  BasePool* pool = _pools->GetPool("exp_gen");
  EXPECT_EQ(pool->ParkedCount(), 0);
  // The two waits straddle the 5 s life of an effect: at 4.9 s none is back, at 5.1 s all have
  // ended.
  Seconds(4.9f);
  EXPECT_EQ(pool->ParkedCount(), 0) << "still out before 5 s";
  Seconds(0.2f);
  // Of the 20 that come back, the pool keeps 16.
  EXPECT_EQ(pool->ParkedCount(), 16);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

TEST_F(EffectTest, EffectPlaysAtThePositionAndPausedTimeHoldsItOut) {
  _effects->PlayEffect(EffectType::exp_rocket, {3, 4, 5});
  BasePool* pool = _pools->GetPool("exp_rocket");
  EXPECT_EQ(pool->ParkedCount(), 7);
  // Time is stopped before a single frame has run, so the effect has its whole 5 s left when time
  // resumes.
  engine::Time::SetTimeScale(0);
  Seconds(0.1f);
  _h.Step(400, 0.02f);  // 8 s of real time
  EXPECT_EQ(pool->ParkedCount(), 7);
  engine::Time::SetTimeScale(1);
  Seconds(5.1f);
  EXPECT_EQ(pool->ParkedCount(), 8);
}

// Each effect is a distinct particle burst that starts on play.
TEST_F(EffectTest, EveryEffectStartsItsParticles) {
  // Walks the enum by number, which relies on exp_rocket being its last value. A new effect must
  // go before it to be covered.
  for (int t = 0; t <= int(EffectType::exp_rocket); ++t) {
    // Spawning straight from the pool gives an instance that has not been played, so its waiting
    // state can be seen before PlayEffect starts it.
    engine::GameObject* go = _pools->Spawn(EffectManager::PoolName(EffectType(t)));
    ASSERT_TRUE(go);
    std::vector<engine::ParticleSystem*> systems;
    go->GetComponentsInChildren<engine::ParticleSystem>(systems, true);
    ASSERT_GE(systems.size(), 2u) << EffectManager::PoolName(EffectType(t));
    for (auto* ps : systems) EXPECT_FALSE(ps->isPlaying()) << "parked effects wait";
    EffectManager::PlayEffect(go);
    _h.Step(3, 0.02f);
    int alive = 0;
    // The particles of all systems are added up, so the limit applies to the effect as a whole and
    // not to each system.
    for (auto* ps : systems) alive += ps->particleCount();
    EXPECT_GT(alive, 10) << EffectManager::PoolName(EffectType(t));
  }
}

class CameraTest : public LevelTest {
protected:
  CameraTest() {
    auto script = std::make_unique<engine::ScriptedInput>();
    // The raw pointer is taken before the script is moved into the input module, which owns it
    // from then on. It stays valid as long as the module keeps the script.
    _script = script.get();
    _input = _h.Engine().AddModule(std::make_unique<engine::InputModule>(std::move(script)));
    engine::GameObject* go = engine::GameObject::Create("CameraRig");
    _cam = go->AddComponent<CameraController>();
  }
  // One frame of a finger moving by `dx` pixels.
  void DragFrame(float dx) {
    // FingerMove takes a position, not a distance, so _x carries the finger's place from frame to
    // frame. The finger must have been put down first.
    _x += dx;
    _script->FingerMove(1, {_x, 400});
    Steps(1);
  }
  engine::ScriptedInput* _script;
  engine::InputModule* _input;
  CameraController* _cam;
  float _x = 300;
};

TEST_F(CameraTest, GuideStepOneEndsAfterOneSecondOfDragging) {
  L()._isStart = true;
  std::vector<std::string> guide;
  // Both call-outs write to one list, so the order of the end of step 1 and the start of step 2
  // can be checked too.
  L()._callouts._guideOver = [&](int s) { guide.push_back("over" + std::to_string(s)); };
  L()._callouts._guideStart = [&](int s) { guide.push_back("start" + std::to_string(s)); };
  _script->FingerDown(1, {_x, 400});
  Steps(1);
  for (int i = 0; i < 30; ++i) DragFrame(4);  // 0.6 s
  EXPECT_NEAR(_cam->_guideMoveTime, 0.6f, 0.03f);
  EXPECT_LT(_cam->horizontalInput(), 0) << "dragging right turns the view the other way";
  Steps(20);  // the finger rests: the view coasts, the guide count waits
  EXPECT_NEAR(_cam->horizontalInput(), 0, 0.01f);
  EXPECT_NEAR(_cam->_guideMoveTime, 0.6f, 0.03f);
  EXPECT_TRUE(guide.empty());
  // 22 frames add 0.44 s to the 0.6 s already counted, which takes the sum to 1.04 s, just past
  // the one second needed.
  for (int i = 0; i < 22; ++i) DragFrame(4);
  EXPECT_TRUE(_cam->_guideStep1Over);
  EXPECT_EQ(guide, (std::vector<std::string>{"over1", "start2"}));
  // Another 1.2 s of dragging would be enough to end the step a second time if it were still
  // counting.
  for (int i = 0; i < 60; ++i) DragFrame(4);
  EXPECT_EQ(guide.size(), 2u) << "ended once";
}

TEST_F(CameraTest, TurnsByItselfBeforeTheStartAndCoastsToAHaltInPlay) {
  _h.Step(1);
  EXPECT_FLOAT_EQ(_cam->horizontalInput(), _cam->_speedRotate);
  L()._isStart = true;
  float x = _cam->horizontalInput();
  for (int i = 0; i < 3; ++i) {
    _h.Step(1);
    // Without a finger the input keeps 0.7 of its value per frame, so after three frames about
    // 0.34 of the starting speed is left.
    EXPECT_NEAR(_cam->horizontalInput(), x * 0.7f, 1e-6f);
    x = _cam->horizontalInput();
  }
  L()._isStart = false;  // the next building: turning by itself again
  _h.Step(1);
  EXPECT_FLOAT_EQ(_cam->horizontalInput(), _cam->_speedRotate);
}

TEST_F(CameraTest, LevelRowsSetTheOrbitsAndTheBuildingIsFollowed) {
  ASSERT_TRUE(LoadLevelRow(1));
  const LevelConfig_DefaultConfig& row = L().CurLevelConfig();
  // The values are compared exactly, since they should be copied from the row without any
  // calculation.
  EXPECT_EQ(_cam->camRig().TopHeight, row.topHeight);
  EXPECT_EQ(_cam->camRig().MiddleRadius, row.middleRadius);
  EXPECT_EQ(_cam->camRig().BottomRadius, row.bottomRadius);
  EXPECT_EQ(_cam->followTarget(), L().levelGo());
}

TEST(CreateAirWallTest, FindPosGathersThePointsOrSaysWhatIsMissing) {
  harness::Harness h;
  engine::GameObject* root = engine::GameObject::Create("Walls");
  auto* walls = root->AddComponent<CreateAirWall>();
  engine::LogCapture log;
  // The root has no child named "Pos" yet, so the first call must log the error and leave the list
  // empty.
  walls->FindPos();
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "没找到 Pos,生成点应以Pos为父节点"));
  EXPECT_TRUE(walls->m_TransList.empty());
  engine::GameObject* pos = engine::GameObject::Create("Pos", root->transform());
  for (int i = 0; i < 3; ++i) engine::GameObject::Create("P" + std::to_string(i), pos->transform());
  walls->FindPos();
  ASSERT_EQ(walls->m_TransList.size(), 3u);
  // The points keep the order of the children under "Pos".
  EXPECT_EQ(walls->m_TransList[2]->gameObject()->name(), "P2");
  ASSERT_TRUE(walls->m_WallRoot);
  EXPECT_EQ(walls->m_WallRoot->gameObject()->name(), "Wall");
  EXPECT_EQ(walls->m_WallRoot->parent(), root->transform());
}
