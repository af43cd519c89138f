/*
 * Tests how a building counts its pieces and what a collapse height sets loose. The counting and
 * threshold tests use a small hand-made tree, where the number and height of the pieces are known
 * exactly. The last test loads a real building and goes through LevelController, which passes the
 * height on to people and barrels as well.
 */
#include "engine/anim/Animator.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/level/Barrel.h"
#include "game/level/HumanController.h"
#include "LevelFixture.h"

namespace {

// A hand-made building: `pieces` renderers at the given heights plus empty grouping objects.
engine::GameObject* MakeBuilding(const std::vector<float>& heights, int emptyGroups) {
  engine::GameObject* level = engine::GameObject::Create("Level");
  engine::GameObject* building = engine::GameObject::Create("Building", level->transform());
  engine::GameObject* group = building;
  // The groups are nested, each the child of the one before, so with 7 groups the renderers sit
  // seven levels below the building.
  for (int g = 0; g < emptyGroups; ++g) group = engine::GameObject::Create("Group", group->transform());
  int i = 0;
  for (float y : heights) {
    engine::GameObject* p = engine::GameObject::Create("brick_wall_" + std::to_string(i++), group->transform());
    // The index has already moved on in the line above, so the first piece stands at x = 1.1 and
    // the next at 2.2.
    p->transform()->SetPosition({float(i) * 1.1f, y, 0});
    p->AddComponent<engine::MeshFilter>()->SetSharedMesh(nullptr);
    p->AddComponent<engine::MeshRenderer>();
  }
  // The controller comes last, when the tree is complete, so that the renderers are already there
  // for it to find.
  building->AddComponent<BuildingController>();
  return level;
}

}  // namespace

TEST_F(LevelTest, TotalCountIsTheNumberOfRenderersWhateverElseTheTreeHolds) {
  std::vector<float> heights(120, 1.0f);
  engine::GameObject* level = MakeBuilding(heights, 7);
  auto* b = level->GetComponentInChildren<BuildingController>();
  EXPECT_EQ(b->TotalCount(), 120);
}

TEST_F(LevelTest, AddRigidHigherThanYPosIsStrictlyAbove) {
  engine::GameObject* level = MakeBuilding({2.2f, 2.3f, 5.0f}, 0);
  auto* b = level->GetComponentInChildren<BuildingController>();
  // The threshold equals the height of the first piece. With a strict comparison 2.2 stays, while
  // 2.3 and 5.0 get a body.
  b->AddRigidHigherThanYPos(2.2f);
  std::vector<engine::MeshRenderer*> rs;
  b->gameObject()->GetComponentsInChildren(rs, true);
  ASSERT_EQ(rs.size(), 3u);
  EXPECT_FALSE(rs[0]->GetComponent<engine::Rigidbody>()) << "2.2 stays static";
  for (int i : {1, 2}) {
    auto* body = rs[size_t(i)]->GetComponent<engine::Rigidbody>();
    ASSERT_TRUE(body);
    EXPECT_TRUE(body->useGravity());
    EXPECT_FALSE(body->isKinematic());
    EXPECT_TRUE(rs[size_t(i)]->GetComponent<Chunk>()->_beAffected);
  }
}

// The collapse height throws the people above it and frees the barrels above it.
TEST_F(LevelTest, PeopleAndBarrelsAboveTheCollapseHeightFall) {
  ASSERT_TRUE(LoadBuilding("Buildings/B02_Townhouse"));
  LevelController* lc = L().levelController();
  float roof = 10.0f;
  lc->AddRigidHigherThanYPos(roof);
  for (auto& h : lc->_humanList) {
    bool above = h->transform()->position().y > roof;
    // Compares both ways: people above the height must be physical, and those at or below it must
    // still be kinematic.
    EXPECT_EQ(!h->GetComponent<engine::Rigidbody>()->isKinematic(), above);
    EXPECT_EQ(!h->_animator->enabled(), above);
  }
  for (auto& barrel : lc->_barrelList) {
    auto* body = barrel->GetComponent<engine::Rigidbody>();
    // Unlike people, who carry a body from the start, a barrel gets its body only when it is set
    // loose, so its presence is the sign.
    EXPECT_EQ(body != nullptr, barrel->transform()->position().y > roof);
  }
  // The whole rag doll goes physical, limbs included, so it can tumble through its joints.
  for (auto& h : lc->_humanList) {
    if (!(h->transform()->position().y > roof)) continue;
    std::vector<engine::Rigidbody*> bodies;
    h->gameObject()->GetComponentsInChildren(bodies, true);
    ASSERT_GE(bodies.size(), 5u);
    for (auto* body : bodies) EXPECT_FALSE(body->isKinematic());
  }
}
