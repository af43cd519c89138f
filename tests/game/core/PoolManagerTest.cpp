/*
 * Checks PoolManager and its pools: filling them in advance, handing objects out, taking them back
 * and reporting misuse. The fixture writes two small templates into the data directory and points
 * Resources at it, so that pools copy real assets. Free objects stay under the root of their pool
 * at numbered parking spots, and m_goStack holds them in the same order. Pools of GameObject are
 * addressed by name and pools of a component by type, and an object has to come back by the key it
 * was taken with.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "game/core/PoolManager.h"
#include "harness/Harness.h"

// A component type for typed pools.
class PoolTestItem : public engine::Component {
public:
  // Stands for game state on a pooled object; a value set here shows whether parking resets it.
  int _uses = 0;
};

namespace {

namespace fs = std::filesystem;

class PoolManagerTest : public ::testing::Test {
protected:
  // The component type is registered before a template naming it can be loaded, and Awake_S is
  // called by hand because no GameController is present to do it.
  void SetUp() override {
    engine::ComponentRegistry::Register<PoolTestItem>("PoolTestItem");
    fs::path dir = fs::path(_h.DataDir()) / "assets";
    fs::create_directories(dir / "Test");
    std::ofstream(dir / "Test/Plain.json") << R"({"name": "Plain"})";
    std::ofstream(dir / "Test/Item.json") << R"({"name": "Item", "components": [{"type": "PoolTestItem"}]})";
    engine::Resources::Reset({dir.string()});
    _pm = engine::GameObject::Create("GameController")->AddComponent<PoolManager>();
    _pm->Awake_S();
  }
  // Objects due for destruction remain children until the frame ends, so they are not counted.
  int LiveChildren(BasePool* pool) const {
    int n = 0;
    for (engine::Transform* c : pool->Root()->Children()) n += c->gameObject()->IsDestroying() ? 0 : 1;
    return n;
  }

  harness::Harness _h;
  PoolManager* _pm = nullptr;
};

TEST_F(PoolManagerTest, AwakeSMakesTheRootAndBecomesInstance) {
  EXPECT_EQ(PoolManager::Instance(), _pm);
  EXPECT_NE(_h.Find("PoolRoot"), nullptr);
}

// Of the 20 objects taken, 8 come from the stack and 12 are made on demand. When all 20 return, 16
// fill the pool and the remaining 4 are destroyed.
TEST_F(PoolManagerTest, EightAheadMaxSixteenKeepsSixteenOfTwentyReturned) {
  _pm->InitPool<engine::GameObject>("exp_gen", 8, 16, "Test/Plain");
  BasePool* pool = _pm->GetPool("exp_gen");
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->ParkedCount(), 8);
  EXPECT_EQ(_h.Find("PoolRoot/exp_gen"), pool->Root()->gameObject());
  for (int n = 0; n < 8; ++n)
    EXPECT_EQ(pool->Root()->GetChild(n)->localPosition(), BasePool::ParkingSpot(n));
  // Spots lie 5 apart along x, starting from 5000: 5000 + 3 x 5 = 5015.
  EXPECT_EQ(BasePool::ParkingSpot(3), glm::vec3(5015, 5000, 5000));

  std::vector<engine::GameObject*> taken;
  for (int i = 0; i < 20; ++i) taken.push_back(_pm->Spawn("exp_gen"));
  for (auto* go : taken) ASSERT_NE(go, nullptr);
  EXPECT_EQ(pool->ParkedCount(), 0);
  for (auto* go : taken) {
    // Detached first, so the later count of children proves that Recycle puts the objects back
    // under the root.
    go->transform()->SetParent(nullptr);
    _pm->Recycle("exp_gen", go);
  }
  _h.Step();  // destruction happens at the end of the frame
  EXPECT_EQ(pool->ParkedCount(), 16);
  EXPECT_EQ(LiveChildren(pool), 16);
  // Entry n of the stack must lie at spot n, or two parked objects could end up at the same place.
  for (int n = 0; n < 16; ++n)
    EXPECT_EQ(pool->m_goStack[size_t(n)]->transform()->localPosition(), BasePool::ParkingSpot(n));
}

// The maximum also limits the objects made in advance: the smaller of 10 and 4 is made.
TEST_F(PoolManagerTest, TenAheadMaxFourMakesFour) {
  _pm->InitPool<engine::GameObject>("small", 10, 4, "Test/Plain");
  EXPECT_EQ(_pm->GetPool("small")->ParkedCount(), 4);
  EXPECT_EQ(LiveChildren(_pm->GetPool("small")), 4);
}

TEST_F(PoolManagerTest, WrongPoolReturnIsLoggedAndLeavesTheObject) {
  _pm->InitPool<engine::GameObject>("exp_gen", 1, 4, "Test/Plain");
  _pm->InitPool<engine::GameObject>("exp_mul", 1, 4, "Test/Plain");
  engine::GameObject* go = _pm->Spawn("exp_gen");
  go->transform()->SetParent(nullptr);
  go->transform()->SetPosition({1, 2, 3});
  engine::LogCapture log;
  _pm->Recycle("exp_mul", go);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "对象放错池了！！   该对象的池是exp_gen  而你想放入exp_mul"));
  EXPECT_EQ(go->transform()->parent(), nullptr);
  EXPECT_EQ(go->transform()->position(), glm::vec3(1, 2, 3));
  // Both counts are as before the call: exp_mul keeps its own copy, and the copy of exp_gen is
  // still out.
  EXPECT_EQ(_pm->GetPool("exp_mul")->ParkedCount(), 1);
  EXPECT_EQ(_pm->GetPool("exp_gen")->ParkedCount(), 0);
}

TEST_F(PoolManagerTest, EmptyPoolMakesParkedSpotCopyAndDestroyedParkedCopyIsReplaced) {
  _pm->InitPool<engine::GameObject>("p", 1, 4, "Test/Plain");
  BasePool* pool = _pm->GetPool("p");
  // Destroys the parked object behind the back of the pool, so the stack holds a dead reference
  // that Spawn must not hand out.
  engine::DestroyImmediate(pool->m_goStack.back().Get());
  engine::GameObject* fresh = _pm->Spawn("p");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->transform()->parent(), pool->Root());
  EXPECT_EQ(fresh->transform()->localPosition(), BasePool::ParkingSpot(0));
  engine::GameObject* another = _pm->Spawn("p");  // the stack is empty now
  ASSERT_NE(another, nullptr);
  EXPECT_NE(another, fresh);
}

TEST_F(PoolManagerTest, TypedPoolHandsOutTheComponentAndRunsCallBacks) {
  int spawned = 0, recycled = 0;
  engine::LogCapture log;
  // Two copies are parked, so getting the same item back below shows last in, first out. The call
  // backs count Spawn and Recycle calls only: two and one, with nothing for the copies made here.
  _pm->InitPool<PoolTestItem>("Items", 2, 2, "Test/Item", [&] { ++spawned; }, [&] { ++recycled; });
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "创建池：  PoolTestItem    Items"));
  PoolTestItem* item = _pm->Spawn<PoolTestItem>();
  ASSERT_NE(item, nullptr);
  item->_uses = 3;
  _pm->Recycle<PoolTestItem>(item->gameObject());
  EXPECT_EQ(_pm->Spawn<PoolTestItem>(), item) << "the last returned is handed out first";
  EXPECT_EQ(item->_uses, 3) << "parked objects keep their state";
  EXPECT_EQ(spawned, 2);
  EXPECT_EQ(recycled, 1);
  // Taken by type, returned by pool name: the keys differ.
  log.Clear();
  // Spawn by type marks the object with the type name, so a return by the name Items is refused
  // although it is the same pool.
  _pm->Recycle("Items", item->gameObject());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "对象放错池了！！   该对象的池是PoolTestItem  而你想放入Items"));
}

TEST_F(PoolManagerTest, MisuseIsLoggedWithTheExactTexts) {
  _pm->InitPool<engine::GameObject>("p", 1, 4, "Test/Plain");
  engine::GameObject* stranger = engine::GameObject::Create("Stranger");
  struct Case {
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {[&] { _pm->InitPool<engine::GameObject>("p", 1, 1, "Test/Plain"); }, "已存在这个池 ====== p"},
      {[&] { EXPECT_EQ(_pm->Spawn("nope"), nullptr); }, "没有这个池 ===== nope"},
      {[&] { EXPECT_EQ(_pm->Spawn<engine::GameObject>(), nullptr); }, "不支持GameObject类型的池调用此方法，请使用非泛型方法"},
      {[&] { _pm->Recycle<engine::GameObject>(stranger); }, "不支持GameObject类型的池调用此方法，请使用非泛型方法"},
      {[&] { EXPECT_EQ(_pm->Spawn<PoolTestItem>(), nullptr); }, "不存在这个类型的池 ===== PoolTestItem"},
      {[&] { _pm->Recycle("p", stranger); },
       "没有这个ID对象，确定这个对象是从池中取出的吗？？？    " + std::to_string(stranger->GetInstanceID())},
  };
  // Each case has its own log capture, so a message from an earlier case cannot satisfy a later
  // one.
  for (const Case& c : cases) {
    engine::LogCapture log;
    c.call();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, c.text)) << c.text;
  }
  // Every refused return must leave the object where it was, outside the pools.
  EXPECT_EQ(stranger->transform()->parent(), nullptr);
}

// The pool is registered even though its template cannot be loaded; it stays empty, and Spawn
// returns null instead of an object.
TEST_F(PoolManagerTest, MissingTemplateIsLoggedAndGivesNothing) {
  engine::LogCapture log;
  _pm->InitPool<engine::GameObject>("ghost", 3, 3, "Test/Missing");
  EXPECT_EQ(_pm->GetPool("ghost")->ParkedCount(), 0);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1) << "one error for the pool, not one per copy";
  EXPECT_EQ(_pm->Spawn("ghost"), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Test/Missing"));
}

}  // namespace
