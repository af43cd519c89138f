/*
 * Covers the collapse check from its rays to its effect on a building. The ray fan is tested by
 * itself as plain geometry. The level tests then run the check on intact buildings, where nothing
 * may move, and on one whose ground floor is gone, where what is above must fall. The last test
 * shatters pieces and follows how the fragments loosen their neighbours, which are counted later
 * as they land.
 */
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "game/level/Fragment.h"
#include "game/level/HumanController.h"
#include "game/level/LevelDebug.h"
#include "game/level/RayCheck.h"
#include "LevelFixture.h"


TEST(RayCheckRays, FanAroundTheOriginInCastingOrder) {
  std::vector<engine::Ray> rays;
  RayCheck::BuildRays(0.2f, 50, 5, 20, rays);
  // A count of 5 gives offsets 0 to 4 times the step. Offset 0 needs one ray along each of the two
  // axes and the other four need both signs on both axes: 2 + 4 * 4 = 18.
  ASSERT_EQ(rays.size(), 18u);
  EXPECT_EQ(rays[0]._origin, glm::vec3(0, 0.2f, -50));
  EXPECT_EQ(rays[0]._direction, glm::vec3(0, 0, 1));
  EXPECT_EQ(rays[1]._origin, glm::vec3(-50, 0.2f, 0));
  EXPECT_EQ(rays[1]._direction, glm::vec3(1, 0, 0));
  EXPECT_EQ(rays[2]._origin, glm::vec3(20, 0.2f, -50));
  EXPECT_EQ(rays[3]._origin, glm::vec3(-20, 0.2f, -50));
  EXPECT_EQ(rays[4]._origin, glm::vec3(-50, 0.2f, 20));
  EXPECT_EQ(rays[5]._origin, glm::vec3(-50, 0.2f, -20));
  // The last ray has the largest offset, 4 * 20 = 80, on the negative side.
  EXPECT_EQ(rays[17]._origin, glm::vec3(-50, 0.2f, -80));
  // The vector still holds the 18 rays from before, so this also shows that BuildRays empties it
  // first.
  RayCheck::BuildRays(1, 50, 0, 20, rays);
  EXPECT_TRUE(rays.empty());
}

// Every building of the table stands through a check: nothing loosened, nobody thrown.
TEST_F(LevelTest, CollapseCheckLeavesEveryIntactBuildingStanding) {
  LoadTable();
  std::set<std::string> seen;
  for (const auto& row : std::vector<LevelConfig_DefaultConfig>(L()._levelConfigList)) {
    if (!seen.insert(row.path).second) continue;
    ASSERT_TRUE(LoadLevelRow(row.id));
    RunCheck(Building());
    // RunCheck gives up after a number of frames. This makes sure the check really ended, since an
    // unfinished one would prove nothing about the pieces.
    ASSERT_FALSE(Building()->_rayCheck->_isChecking) << row.path;
    for (engine::GameObject* p : Pieces()) ASSERT_FALSE(p->GetComponent<engine::Rigidbody>()) << row.path << " " << p->name();
    for (auto& h : L().levelController()->_humanList)
      EXPECT_TRUE(h->GetComponent<engine::Rigidbody>()->isKinematic()) << row.path;
  }
}

TEST_F(LevelTest, CollapseCheckBringsDownEverythingAboveABlownOutFloor) {
  ASSERT_TRUE(LoadBuilding("Buildings/B09_Apartment"));
  // Blow out the ground floor: every piece between the foundations and the first slab.
  float floorTop = 3.25f;
  // Pieces() returns its own vector, so destroying objects does not disturb the loop.
  for (engine::GameObject* p : Pieces()) {
    float y = p->transform()->position().y;
    if (!p->CompareTag("DoNotDestroy") && y > 0.25f && y < floorTop) engine::DestroyImmediate(p);
  }
  Steps(1);
  RunCheck(Building());
  int loosened = 0, standing = 0;
  for (engine::GameObject* p : Pieces()) {
    float y = p->transform()->position().y;
    // A piece counts as loose only with both a body and the mark, because the ground counts marked
    // pieces only.
    bool loose = p->GetComponent<engine::Rigidbody>() && p->GetComponent<Chunk>()->_beAffected;
    if (p->CompareTag("DoNotDestroy")) {
      EXPECT_FALSE(loose);
      ++standing;
    } else {
      EXPECT_TRUE(loose) << p->name() << " at " << y;
      loosened += loose;
    }
  }
  EXPECT_GT(loosened, 200);
  EXPECT_GT(standing, 0);
  for (auto& h : L().levelController()->_humanList) {
    EXPECT_FALSE(h->GetComponent<engine::Rigidbody>()->isKinematic());
    EXPECT_FALSE(h->_animator->enabled()) << "thrown people stop talking";
  }
  // They fall and are counted as they land.
  Seconds(4.0f);
  EXPECT_GT(L().BeAffectChunkOriginalNum(), 100);
}

TEST_F(LevelTest, ShatterAroundMakesFallingFragmentsThatLoosenTheirNeighbours) {
  ASSERT_TRUE(LoadBuilding("Buildings/B02_Townhouse"));
  int before = Building()->TotalCount();
  glm::vec3 blast(0, 5, -4.2f);  // on the front wall, second floor
  int shattered = LevelDebug::ShatterAround(blast, 1.2f);
  EXPECT_GT(shattered, 0);
  EXPECT_EQ(L().BeAffectChunkOriginalNum(), 0) << "split pieces are never counted";
  Steps(1);
  std::vector<Fragment*> found;
  L().levelGo()->GetComponentsInChildren<Fragment>(found, true);
  // Fragments may be removed while time runs on, so they are held as Refs, which can be tested
  // before use further down.
  std::vector<engine::Ref<Fragment>> fragments(found.begin(), found.end());
  ASSERT_GE(fragments.size(), 2u);
  for (auto& f : fragments) {
    EXPECT_EQ(f->transform()->parent(), L().levelGo()->transform()) << "fragments live under the level root";
    EXPECT_FALSE(f->GetComponent<ChunkOriginal>());
    EXPECT_TRUE(f->GetComponent<engine::Rigidbody>());
    EXPECT_EQ(f->gameObject()->layer(), engine::Layers::NameToLayer("Chunk"));
  }
  // The total stays as it was although pieces have been split, so the share needed to win does not
  // shift during play.
  EXPECT_EQ(Building()->TotalCount(), before);
  // Within a few searches the fragments mark themselves and the pieces next to them loosened.
  Seconds(0.3f);
  for (auto& f : fragments) {
    if (!f) continue;
    EXPECT_TRUE(f->GetComponent<Chunk>()->_beAffected);
  }
  Seconds(6.0f);
  EXPECT_GT(L().BeAffectChunkOriginalNum(), 0) << "loosened whole pieces land and count";
}
