/*
 * Checks the shipped level data from the outside in: first the rows of the table, then the
 * buildings those rows name, then the people standing in one of them. The tests load through the
 * shared fixture and read the service's lists and controllers directly. Loading a row replaces the
 * current building, so pieces and controllers are fetched again after each load.
 */
#include <cmath>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/core/Layers.h"

#include "engine/core/Log.h"
#include "engine/physics/MeshCollider.h"
#include "game/bombs/TargetUvMapper.h"
#include "game/level/FinishSplit.h"
#include "game/level/HumanController.h"
#include "game/level/RayCheck.h"
#include "LevelFixture.h"

namespace {

// The match is case-sensitive: "Metal" and "Wood" need their capital, while "concrete", "brick"
// and "glass" must be lower case.
bool HasMaterialWord(const std::string& name) {
  for (const char* w : {"concrete", "brick", "glass", "Metal", "Wood"})
    if (name.find(w) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST_F(LevelTest, TableHoldsEnoughLevelsWorldsAndAreas) {
  // The capture is opened before the load, so that errors logged while the table is read are
  // counted at the end.
  engine::LogCapture log;
  L().LoadConfig();
  EXPECT_GE(L()._levelConfigList.size(), 30u);
  EXPECT_GE(L()._worldConfigList.size(), 6u);
  std::set<int> areas, buildings;
  for (const auto& w : L()._worldConfigList) areas.insert(w.areaId);
  for (const auto& l : L()._levelConfigList) {
    // The hash is cut down to an int. Two paths that collide can only make the set smaller, so the
    // lower bound on distinct buildings still holds.
    buildings.insert(std::hash<std::string>()(l.path));
    EXPECT_GT(l.topHeight, l.middleHeight) << l.path;
    EXPECT_GT(l.middleHeight, l.bottomHeight) << l.path;
    EXPECT_GT(l.finishPercentage, 0.f) << l.path;
    EXPECT_LT(l.finishPercentage, 1.f) << l.path;
  }
  EXPECT_GE(areas.size(), 2u);
  EXPECT_GE(buildings.size(), 24u);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 0);
}

// Every building of the table: set up on creation, counted, and standing over the origin.
TEST_F(LevelTest, EveryBuildingIsPreparedAndCounted) {
  LoadTable();
  std::set<std::string> seen;
  // The loop walks a copy of the list, so it does not depend on what loading a level does to the
  // service's own one.
  for (const auto& row : std::vector<LevelConfig_DefaultConfig>(L()._levelConfigList)) {
    // Rows may share a building. The first row with a path is the one loaded, and its finish
    // percentage is the one compared below.
    if (!seen.insert(row.path).second) continue;
    engine::LogCapture log;
    ASSERT_TRUE(LoadLevelRow(row.id)) << row.path;
    BuildingController* b = Building();
    ASSERT_TRUE(b) << row.path;
    std::vector<engine::GameObject*> pieces = Pieces();
    EXPECT_EQ(b->TotalCount(), int(pieces.size())) << row.path;
    EXPECT_GE(b->TotalCount(), 60) << row.path;
    EXPECT_LE(b->TotalCount(), 400) << row.path;
    // The need is rounded up: 61 pieces at 0.5 give 30.5, so 31 must land.
    EXPECT_EQ(L()._tempTotalCount, int(std::ceil(row.finishPercentage * float(b->TotalCount())))) << row.path;
    EXPECT_TRUE(b->GetComponent<RayCheck>()) << row.path;
    int chunk = engine::Layers::NameToLayer("Chunk");
    for (engine::GameObject* p : pieces) {
      auto* mc = p->GetComponent<engine::MeshCollider>();
      ASSERT_TRUE(mc && mc->convex() && mc->mesh()) << p->name();
      EXPECT_TRUE(p->GetComponent<Chunk>() && p->GetComponent<ChunkOriginal>() && p->GetComponent<FinishSplit>());
      auto* mapper = p->GetComponent<TargetUvMapper>();
      EXPECT_TRUE(mapper && mapper->square && mapper->centerMeshOrigo);
      EXPECT_EQ(p->layer(), chunk);
      EXPECT_FALSE(p->GetComponent<engine::Rigidbody>()) << "pieces start static: " << p->name();
      EXPECT_TRUE(HasMaterialWord(p->name())) << p->name();
    }
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0) << row.path;
  }
  EXPECT_GE(seen.size(), 24u);
}

TEST_F(LevelTest, PeopleStandKinematicAndTalk) {
  ASSERT_TRUE(LoadBuilding("Buildings/B02_Townhouse"));
  LevelController* lc = L().levelController();
  ASSERT_GE(lc->_humanList.size(), 2u);
  ASSERT_GE(lc->_barrelList.size(), 1u);
  HumanController* h = lc->_humanList[0].Get();
  std::vector<engine::Rigidbody*> bodies;
  h->gameObject()->GetComponentsInChildren<engine::Rigidbody>(bodies, true);
  ASSERT_GE(bodies.size(), 5u);
  for (auto* b : bodies) EXPECT_TRUE(b->isKinematic());
  ASSERT_TRUE(h->_animator);
  EXPECT_EQ(h->_animator->GetCurrentStateName(), "Idle");
  glm::vec3 start = h->transform()->position();
  // Runs just past _span, so that a timer restarted there is still well below the limit of 1.
  Seconds(h->_span + 0.1f);
  EXPECT_LT(h->timer, 1.0f);
  EXPECT_NE(h->_animator->GetCurrentStateName().find("Talk"), std::string::npos);
  EXPECT_NEAR(glm::distance(start, h->transform()->position()), 0.0f, 1e-4f) << "a standing person stays put";
}
