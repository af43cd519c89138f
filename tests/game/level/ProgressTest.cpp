#include "engine/core/Log.h"
#include "LevelFixture.h"

namespace {

struct NeedCase {
  int need;        // _tempTotalCount
  int winsAt;      // the counted landing that declares success
};

}  // namespace

// The single-precision quotient against the double 0.99: up to a need of 99 every piece must
// land; from 100 on the last percent is forgiven.
class ProgressTable : public LevelTest, public ::testing::WithParamInterface<NeedCase> {};

TEST_P(ProgressTable, SuccessComesAtTheCountOfTheTable) {
  NeedCase c = GetParam();
  int successes = 0;
  float last = -1;
  L()._callouts._success = [&] {
    ++successes;
    L()._isSuccess = true;
  };
  int id = L().ProgressAction.Add([&](float p) { last = p; });
  L()._tempTotalCount = c.need;
  for (int k = 1; k < c.winsAt; ++k) {
    L().SetBeAffectChunkOriginalNum(k);
    ASSERT_EQ(successes, 0) << "need " << c.need << ", count " << k;
    EXPECT_FLOAT_EQ(last, float(k) / float(c.need));
  }
  L().SetBeAffectChunkOriginalNum(c.winsAt);
  EXPECT_EQ(successes, 1) << "need " << c.need;
  EXPECT_EQ(L().GetFinishPregress(), 1.0f);
  EXPECT_EQ(last, 1.0f);
  // Later landings keep counting; the level is not won twice and progress stays at 1.
  L().SetBeAffectChunkOriginalNum(c.winsAt + 1);
  EXPECT_EQ(successes, 1);
  EXPECT_EQ(L().GetFinishPregress(), 1.0f);
  L().ProgressAction.Remove(id);
}

INSTANTIATE_TEST_SUITE_P(Needs, ProgressTable,
                         ::testing::Values(NeedCase{1, 1}, NeedCase{10, 10}, NeedCase{99, 99}, NeedCase{100, 99},
                                           NeedCase{200, 198}, NeedCase{1000, 990}));

TEST_F(LevelTest, NeedOfTenGivesNinetyPercentAtTheNinth) {
  L()._tempTotalCount = 10;
  L().SetBeAffectChunkOriginalNum(9);
  EXPECT_FLOAT_EQ(L().GetFinishPregress(), 0.9f);
}

TEST_F(LevelTest, ZeroNeedWinsAtTheFirstCountAndLostLevelStaysLost) {
  int successes = 0;
  L()._callouts._success = [&] { ++successes; };
  L()._tempTotalCount = 0;
  L().SetBeAffectChunkOriginalNum(1);
  EXPECT_EQ(successes, 1);
  // A lost level: the outcome call-out decides (Success does nothing then); progress still 1.
  L()._isFail = true;
  L()._tempTotalCount = 10;
  L()._isSuccess = false;
  successes = 0;
  L()._callouts._success = [&] {
    ++successes;
    if (!L()._isFail) L()._isSuccess = true;
  };
  L().SetBeAffectChunkOriginalNum(10);
  EXPECT_EQ(L().GetFinishPregress(), 1.0f);
  EXPECT_FALSE(L()._isSuccess);
}

// A real building on the real ground: a loosened piece that lands is counted once, whether the
// ground's collider or its trigger sees it first, and removed 2 s later.
TEST_F(LevelTest, LoosenedPieceLandingIsCountedOnceAndRemoved) {
  ASSERT_TRUE(LoadBuilding("Buildings/B02_Townhouse"));
  ASSERT_TRUE(L().worldGo());
  engine::GameObject* piece = nullptr;
  for (engine::GameObject* p : Pieces())
    if (p->name().find("parapet") != std::string::npos) piece = p;
  ASSERT_TRUE(piece);
  // Throw it well clear of the building so it lands on the open ground.
  piece->transform()->SetPosition({20, 4, 0});
  piece->AddComponent<engine::Rigidbody>();
  piece->GetComponent<Chunk>()->_beAffected = true;
  engine::Ref<engine::GameObject> ref(piece);
  Seconds(1.5f);
  ASSERT_TRUE(ref);
  EXPECT_TRUE(piece->GetComponent<Chunk>()->_willBeDestroyed);
  EXPECT_TRUE(piece->GetComponent<ChunkOriginal>()->_isBeAffect);
  EXPECT_EQ(L().BeAffectChunkOriginalNum(), 1);
  Seconds(1.0f);  // bounces and the trigger's stays do not count again
  EXPECT_EQ(L().BeAffectChunkOriginalNum(), 1);
  Seconds(1.5f);
  EXPECT_FALSE(ref) << "removed 2 s after landing";
  EXPECT_EQ(L().BeAffectChunkOriginalNum(), 1);
}

TEST_F(LevelTest, PieceLandingWithoutBeingLoosenedStaysUncounted) {
  ASSERT_TRUE(LoadBuilding("Buildings/B02_Townhouse"));
  engine::GameObject* piece = Pieces().back();
  piece->transform()->SetPosition({-20, 3, 5});
  piece->AddComponent<engine::Rigidbody>();
  engine::Ref<engine::GameObject> ref(piece);
  Seconds(4.0f);
  ASSERT_TRUE(ref);
  EXPECT_FALSE(piece->GetComponent<Chunk>()->_willBeDestroyed);
  EXPECT_EQ(L().BeAffectChunkOriginalNum(), 0);
}

TEST_F(LevelTest, DoNotDestroyPiecesAreNeverLoosenedCountedOrRemoved) {
  ASSERT_TRUE(LoadBuilding("Buildings/B02_Townhouse"));
  std::vector<engine::GameObject*> keep;
  for (engine::GameObject* p : Pieces())
    if (p->CompareTag("DoNotDestroy")) keep.push_back(p);
  ASSERT_FALSE(keep.empty());
  Building()->AddRigidHigherThanYPos(-1.0f);  // everything else comes down
  for (engine::GameObject* p : keep) EXPECT_FALSE(p->GetComponent<engine::Rigidbody>()) << p->name();
  // Even marked loosened and lying inside the ground trigger, the ground leaves them alone.
  for (engine::GameObject* p : keep) p->GetComponent<Chunk>()->_beAffected = true;
  std::vector<engine::Ref<engine::GameObject>> refs(keep.begin(), keep.end());
  Seconds(4.0f);
  for (auto& r : refs) {
    ASSERT_TRUE(r);
    EXPECT_FALSE(r->GetComponent<Chunk>()->_willBeDestroyed);
    EXPECT_FALSE(r->GetComponent<ChunkOriginal>()->_isBeAffect);
  }
  // And counting them directly does nothing.
  int before = L().BeAffectChunkOriginalNum();
  L().CheckChunkOriginal(keep[0]->GetComponent<engine::Collider>());
  EXPECT_EQ(L().BeAffectChunkOriginalNum(), before);
}

// A piece that comes to rest on the foundations never touches the ground collider; the ground
// trigger still counts it.
TEST_F(LevelTest, PieceRestingOnTheFoundationsIsCountedByTheTrigger) {
  ASSERT_TRUE(LoadBuilding("Buildings/B02_Townhouse"));
  engine::GameObject* piece = nullptr;
  for (engine::GameObject* p : Pieces())
    if (p->name().find("parapet") != std::string::npos) piece = p;
  ASSERT_TRUE(piece);
  piece->transform()->SetPosition({4.6f, 1.5f, 4.6f});  // over the foundation lip, outside the walls
  piece->transform()->SetEulerAngles({0, 0, 0});
  piece->AddComponent<engine::Rigidbody>();
  piece->GetComponent<Chunk>()->_beAffected = true;
  Seconds(1.0f);
  EXPECT_TRUE(piece->GetComponent<Chunk>()->_willBeDestroyed);
  EXPECT_EQ(L().BeAffectChunkOriginalNum(), 1);
}
