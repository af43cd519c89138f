/*
 * Checks when two kinds of singleton are made, found again and dropped. The scene kind is tied to
 * a component on a game object, while the plain kind lasts as long as one engine run. A Harness
 * stands for that run, so it is built before the first Instance() call.
 */
#include <gtest/gtest.h>

#include "game/core/MonoSingletonBase.h"
#include "game/core/SingletonBase.h"
#include "game/data/PlayerData.h"
#include "harness/Harness.h"

class SceneServiceForTest : public MonoSingletonBase<SceneServiceForTest> {
public:
  void Init() override { ++_inits; }
  int _inits = 0;
};

class PlainServiceForTest : public SingletonBase<PlainServiceForTest> {
public:
  int _value = 0;
};

TEST(SingletonTest, MonoSingletonIsMadeOnANamedObjectAndFoundAgain) {
  harness::Harness h;
  SceneServiceForTest* first = SceneServiceForTest::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject()->name(), "(Singleton)SceneServiceForTest");
  EXPECT_EQ(SceneServiceForTest::Instance(), first);
  // With the object gone, the next call has to build a new one under the same name. The new
  // component may reuse the old address, so comparing it with first would prove nothing.
  engine::DestroyImmediate(first->gameObject());
  SceneServiceForTest* second = SceneServiceForTest::Instance();
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(h.Find("(Singleton)SceneServiceForTest"), second->gameObject());
}

TEST(SingletonTest, MonoSingletonPrefersAComponentAlreadyInTheScene) {
  harness::Harness h;
  // The object has an unrelated name, so finding it shows that the search goes by component type.
  auto* placed = engine::GameObject::Create("ADInterface")->AddComponent<SceneServiceForTest>();
  EXPECT_EQ(SceneServiceForTest::Instance(), placed);
  EXPECT_EQ(h.Find("(Singleton)SceneServiceForTest"), nullptr);
}

TEST(SingletonTest, PlainServiceIsOneInstanceForTheEngineRun) {
  {
    // This harness ends with the block, and the 4 and 77 stored under it must end too.
    harness::Harness h;
    PlainServiceForTest::Instance()._value = 4;
    EXPECT_EQ(&PlainServiceForTest::Instance(), &PlainServiceForTest::Instance());
    EXPECT_EQ(PlainServiceForTest::Instance()._value, 4);
    PlayerData::Instance().SetCurCoin(77);
  }
  // A new engine (another data folder) never sees the services of the last one.
  harness::Harness h;
  // Ask this before Instance(), which would create the service itself.
  EXPECT_FALSE(PlainServiceForTest::HasInstance());
  EXPECT_EQ(PlainServiceForTest::Instance()._value, 0);
  EXPECT_EQ(PlayerData::Instance().CurCoin(), 0);
  EXPECT_EQ(PlayerData::Instance().DataFileName, "PlayerData");
}
