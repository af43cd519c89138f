/*
 * Checks the physics queries against scenes whose answers can be worked out by hand: overlap
 * counts, ray hits, closest points and bounds. Many checks query right after placing the
 * colliders, without a step, while the layer-pair tests step the world and look at where a body
 * ends up. The last test has no hand-made answers; it runs the same box query in two forms over
 * seeded random shapes and compares the results.
 */
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/core/Layers.h"
#include "engine/physics/CapsuleCollider.h"

using namespace engine;

namespace {
const int kChunk = 8, kHuman = 9;
}

TEST_F(PhysicsTest, OverlapsReturnAtMostTheBufferSize) {
  // 21 boxes on "Chunk" within reach of both queries, 5 on "Human", one chunk out of reach.
  for (int i = 0; i < 21; ++i) {
    // Spaces the boxes evenly on a circle of radius 2. Every centre is therefore inside both the
    // 2.1 sphere and the box of half extent 2.1, so each query touches all 21.
    float a = float(i) / 21 * 6.2831853f;
    Box("Chunk", {std::cos(a) * 2, 0, std::sin(a) * 2}, {0.3f, 0.3f, 0.3f}, false, kChunk);
  }
  // Centres run from y = -1 to y = 1 in steps of 0.5, well within both queries.
  for (int i = 0; i < 5; ++i) Box("Human", {0, 0.5f * float(i) - 1, 0}, {0.2f, 0.2f, 0.2f}, false, kHuman);
  // Its nearest face is at x = 4.85, far beyond the reach of 2.1.
  Box("Far", {5, 0, 0}, {0.3f, 0.3f, 0.3f}, false, kChunk);

  struct Case {
    int size;
    uint32_t mask;
    int expected;
  };
  const uint32_t chunk = 1u << kChunk, human = 1u << kHuman;
  // The expected count is the smaller of the buffer size and the number of matches: 21 chunks into
  // 20 slots give 20, and both layers together give 21 + 5 = 26. A size of 0 must report 0 even
  // though there are matches.
  const Case cases[] = {{20, chunk, 20}, {30, chunk, 21}, {30, human, 5}, {30, chunk | human, 26}, {0, chunk, 0}, {1, human, 1}};
  // Larger than the biggest size passed (30), so the slot just past the count can still be read.
  Collider* buf[32];
  for (const Case& c : cases) {
    // Clears the pointers left by the previous case; otherwise the check of the slot past the
    // count would see them.
    std::fill(std::begin(buf), std::end(buf), nullptr);
    EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 0, 0}, 2.1f, buf, c.size, c.mask), c.expected) << c.size << " " << c.mask;
    // Which matches fill a short buffer is left open; only their layers are checked.
    for (int i = 0; i < c.expected; ++i) EXPECT_TRUE((c.mask >> buf[i]->gameObject()->layer()) & 1u);
    EXPECT_EQ(buf[c.expected], nullptr) << "nothing written past the count";
    EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0, 0}, {2.1f, 2.1f, 2.1f}, glm::quat(1, 0, 0, 0), buf, c.size, c.mask),
              c.expected);
  }
}

TEST_F(PhysicsTest, OverlapsTestTheShapesNotJustTheirBoxes) {
  // A box turned 45° about y: its corners reach x = ±0.707 and so does its bounding box, but
  // its faces are only 0.5 from the centre along the diagonals.
  GameObject* go = Box("Turned", {0, 0, 0}, {1, 1, 1}, false);
  go->transform()->SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({10, 0, 0});
  ball->AddComponent<SphereCollider>()->SetRadius(1);
  struct Case {
    glm::vec3 center;
    float radius;
    int expected;
  };
  // The turned box's side faces lie on |x| + |z| = 0.707. The point (0.6, 0.6) is 0.849 from the
  // centre along the diagonal, 0.349 outside the face, so radius 0.1 misses although the point is
  // inside the bounding box. At (0.35, 0.35) the distance is 0.495, just inside. The ball's
  // surface is at x = 11, so from 11.5 a radius of 0.45 misses and 0.55 hits.
  const Case spheres[] = {{{0.8f, 0, 0}, 0.15f, 1}, {{0.6f, 0, 0.6f}, 0.1f, 0}, {{0.35f, 0, 0.35f}, 0.1f, 1},
                          {{11.5f, 0, 0}, 0.45f, 0}, {{11.5f, 0, 0}, 0.55f, 1}};
  Collider* buf[4];
  for (const Case& c : spheres)
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(c.center, c.radius, buf, 4), c.expected) << c.center.x << " " << c.center.z;
  // Here radius is the half extent of an axis-aligned query cube. At (0.6, 0.6) its nearest edge
  // is at (0.5, 0.5), where |x| + |z| = 1.0 misses the turned box; at (0.45, 0.45) the edge is at
  // (0.35, 0.35) and 0.70 is just inside 0.707. Against the ball, 11.2 - 0.15 = 11.05 stays clear
  // of the surface at 11.
  const Case boxes[] = {{{0.6f, 0, 0.6f}, 0.1f, 0}, {{0.45f, 0, 0.45f}, 0.1f, 1}, {{11.2f, 0, 0}, 0.15f, 0},
                        {{10.9f, 0, 0}, 0.15f, 1}};
  for (const Case& c : boxes)
    EXPECT_EQ(Physics::OverlapBoxNonAlloc(c.center, glm::vec3(c.radius), glm::quat(1, 0, 0, 0), buf, 4), c.expected)
        << c.center.x << " " << c.center.z;
}

TEST_F(PhysicsTest, RaysHonourMasksTriggersAndBuffers) {
  // Along +z: a trigger at 2, a chunk at 4, a human at 6, a chunk at 8 (all 1 m boxes).
  GameObject* trig = Box("Trigger", {0, 0, 2}, {1, 1, 1}, false);
  trig->GetComponent<BoxCollider>()->SetTrigger(true);
  Box("Chunk4", {0, 0, 4}, {1, 1, 1}, false, kChunk);
  Box("Human6", {0, 0, 6}, {1, 1, 1}, false, kHuman);
  Box("Chunk8", {0, 0, 8}, {1, 1, 1}, false, kChunk);
  struct Case {
    uint32_t mask;
    bool triggers;
    float maxDistance;
    const char* nearest;  // null = no hit
    float distance;
  };
  // Distances run to the near face: a 1 m box centred at z = 2 is entered at 1.5. The limit of 3.4
  // ends just short of the first chunk's face at 3.5, and an empty mask hits nothing.
  const Case cases[] = {{Physics::kAllLayers, true, 100, "Trigger", 1.5f},
                        {Physics::kAllLayers, false, 100, "Chunk4", 3.5f},
                        {1u << kHuman, true, 100, "Human6", 5.5f},
                        {1u << kChunk, false, 3.4f, nullptr, 0},
                        {0, true, 100, nullptr, 0}};
  for (const Case& c : cases) {
    RaycastHit hit;
    // The direction has length 2 while the expected distances are in metres, so the result must
    // not depend on the direction's length.
    bool any = Physics::Raycast({0, 0, 0}, {0, 0, 2}, hit, c.maxDistance, c.mask, c.triggers);
    ASSERT_EQ(any, c.nearest != nullptr) << c.mask;
    if (!any) continue;
    EXPECT_EQ(hit.collider()->gameObject()->name(), c.nearest);
    EXPECT_NEAR(hit.distance(), c.distance, 1e-3f);
    EXPECT_NEAR(hit.point().z, c.distance, 1e-3f);
    // The ray enters through the face that looks back at its origin, so the normal points along
    // -z.
    EXPECT_NEAR(hit.normal().z, -1, 1e-3f);
  }
  RaycastHit two[2];
  // Three solid boxes lie on the ray but only two slots are given: the two nearest must be kept,
  // in order of distance.
  ASSERT_EQ(Physics::RaycastNonAlloc({0, 0, 0}, {0, 0, 1}, two, 2, 100, Physics::kAllLayers, false), 2);
  EXPECT_EQ(two[0].collider()->gameObject()->name(), "Chunk4");
  EXPECT_EQ(two[1].collider()->gameObject()->name(), "Human6");
  std::vector<RaycastHit> all;
  ASSERT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, all, 100, 1u << kChunk), 2);
  EXPECT_EQ(all[0].collider()->gameObject()->name(), "Chunk4");
  EXPECT_EQ(all[1].collider()->gameObject()->name(), "Chunk8");
  // With the default mask and trigger setting the trigger counts as well: one trigger, two chunks
  // and one human.
  EXPECT_EQ(Physics::RaycastAll({0, 0, 0}, {0, 0, 1}, all), 4);
}

TEST_F(PhysicsTest, QueriesSeeStaticCollidersMovedThisFrame) {
  GameObject* go = Box("Gate", {0, 0, 5}, {1, 1, 1}, false);
  // Lets the world take in the box at its first position, so the queries below have to notice a
  // later move rather than meet the box for the first time.
  Steps(1);
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  // The box now spans x = 2.5 to 3.5, so a ray along x = 0 must miss it and one along x = 3 must
  // hit.
  go->transform()->SetPosition({3, 0, 5});  // no step in between
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  EXPECT_TRUE(Physics::Raycast({3, 0, 0}, {0, 0, 1}));
  go->transform()->SetLocalScale({8, 1, 1});  // now 8 m wide: reaches x = -1
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}));
  // A layer set this frame is seen by masks at once.
  go->SetLayer(kChunk);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << kHuman));
  EXPECT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 100, 1u << kChunk));
}

TEST_F(PhysicsTest, IgnoredLayerPairsPassThroughEachOther) {
  struct Case {
    bool ignore;
    bool landsOnGround;
  };
  for (const Case& c : {Case{false, true}, Case{true, false}}) {
    // Set as (kChunk, 14) and read back as (14, kChunk): the order of the two layers must not
    // matter.
    Physics::IgnoreLayerCollision(kChunk, 14, c.ignore);
    EXPECT_EQ(Physics::GetIgnoreLayerCollision(14, kChunk), c.ignore);
    GameObject* ground = Ground(14);
    GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, true, kChunk);
    // 100 steps are 2 s. A box that lands rests with its centre near 0.5, above the 0.4 limit; one
    // that passes through the ground is far below it by then.
    Steps(100);
    EXPECT_EQ(box->transform()->position().y > 0.4f, c.landsOnGround) << box->transform()->position().y;
    // Removes both objects before the next case, which would otherwise start with the old ground
    // and box still in the scene.
    DestroyImmediate(box);
    DestroyImmediate(ground);
  }
}

TEST_F(PhysicsTest, LayerChangeRefiltersTheBody) {
  Physics::IgnoreLayerCollision(kChunk, 14, true);
  Ground(14);
  GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, true, 0);
  Steps(100);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
  // The box is already resting on the ground when its layer changes, so the existing contact has
  // to be dropped, not just new ones refused. Another 50 steps give it 1 s to fall below -1.
  box->SetLayer(kChunk);
  Steps(50);
  EXPECT_LT(box->transform()->position().y, -1.0f);
}

TEST_F(PhysicsTest, ClosestPointAndBoundsFollowShapeCentreAndScale) {
  struct Case {
    const char* type;
    glm::vec3 scale;
    glm::vec3 query;
    glm::vec3 closest;
    glm::vec3 boundsSize;
  };
  // The closest point lies on the surface, except that a query inside the shape returns itself, as
  // in the third row. An uneven scale does not stretch a sphere: with (2, 1, 1) the largest factor
  // applies to the radius, so 0.5 becomes 1 and the bounds are 2 on every axis. The centred box
  // has its top at 1 + 0.5 = 1.5. The capsule rows rely on the default size, 2 long and 1 across.
  const Case cases[] = {
      {"box", {2, 1, 1}, {5, 0, 0}, {1, 0, 0}, {2, 1, 1}},
      {"box-centred", {1, 1, 1}, {0, 5, 0}, {0, 1.5f, 0}, {1, 1, 1}},
      {"box", {1, 1, 1}, {0.1f, 0.2f, 0.3f}, {0.1f, 0.2f, 0.3f}, {1, 1, 1}},
      {"sphere", {2, 1, 1}, {0, 5, 0}, {0, 1, 0}, {2, 2, 2}},
      {"capsule-y", {1, 1, 1}, {0, 5, 0}, {0, 1, 0}, {1, 2, 1}},
      {"capsule-y", {1, 1, 1}, {3, 0.2f, 0}, {0.5f, 0.2f, 0}, {1, 2, 1}},
      {"capsule-x", {1, 1, 1}, {5, 0, 0}, {1, 0, 0}, {2, 1, 1}},
      {"hull", {1, 3, 1}, {0, 5, 0}, {0, 1.5f, 0}, {1, 3, 1}},
  };
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create(c.type);
    go->transform()->SetLocalScale(c.scale);
    std::string t = c.type;
    Collider* col = nullptr;
    // rfind from position 0 is a prefix test, so this branch takes both "box" and "box-centred".
    if (t.rfind("box", 0) == 0) {
      auto* b = go->AddComponent<BoxCollider>();
      if (t == "box-centred") b->SetCenter({0, 1, 0});
      col = b;
    } else if (t == "sphere") {
      col = go->AddComponent<SphereCollider>();
    } else if (t == "hull") {
      auto* m = go->AddComponent<MeshCollider>();
      m->SetConvex(true);
      m->SetMesh(CubeMesh(1));
      col = m;
    } else {
      auto* cap = go->AddComponent<CapsuleCollider>();
      cap->SetDirection(t == "capsule-x" ? CapsuleCollider::kX : CapsuleCollider::kY);
      col = cap;
    }
    // The hull row gets the wider tolerance, 0.02, and its bounds may then be off by 2 * 0.02 +
    // 0.001 = 0.041.
    float tol = t == "hull" ? 0.02f : 1e-4f;
    glm::vec3 p = col->ClosestPoint(c.query);
    EXPECT_NEAR(glm::length(p - c.closest), 0, tol) << c.type << " " << p.x << "," << p.y << "," << p.z;
    glm::vec3 size = col->bounds().size();
    EXPECT_NEAR(glm::length(size - c.boundsSize), 0, 2 * tol + 1e-3f) << c.type << " " << size.x << "," << size.y << "," << size.z;
    DestroyImmediate(go);
  }
}

// An unrotated query box takes shortcuts (shapes inside its box, a shape's point towards its
// centre); the same box given as the other quaternion of the identity takes none. Over hulls,
// boxes and spheres at random poses, both must find the same colliders.
TEST_F(PhysicsTest, UnrotatedBoxQueriesFindWhatTheFullTestFinds) {
  // A fixed seed repeats the same scene on each run of a given build, so a reported query number
  // can be found again.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  for (int i = 0; i < 60; ++i) {
    GameObject* go = GameObject::Create("Shape");
    // The fixed w of 1 keeps the quaternion away from zero length before it is normalised.
    go->transform()->SetPositionAndRotation(glm::vec3(u(rng), u(rng), u(rng)) * 4.0f,
                                            glm::normalize(glm::quat(1, u(rng), u(rng), u(rng))));
    if (i % 3 == 0) {
      auto mesh = std::make_shared<Mesh>();
      // Only vertices are filled in, no triangles: the convex collider gets a bare cloud of ten
      // points.
      for (int k = 0; k < 10; ++k) mesh->_vertices.push_back(glm::vec3(u(rng), u(rng) * 0.5f, u(rng)) * 0.6f);
      mesh->MarkChanged();
      auto* mc = go->AddComponent<MeshCollider>();
      mc->SetConvex(true);
      mc->SetMesh(mesh);
    } else if (i % 3 == 1) {
      go->AddComponent<BoxCollider>()->SetSize(glm::vec3(1.2f, 0.4f, 0.7f));
    } else {
      go->AddComponent<SphereCollider>()->SetRadius(0.4f);
    }
  }
  // Shapes within rounding of the box's faces may go either way: the fast answer must lie
  // between the full answers for the box 1 mm smaller and 1 mm larger.
  auto query = [](const glm::vec3& centre, const glm::vec3& half, const glm::quat& q) {
    // 64 slots hold all 60 shapes, so no result is cut short; a truncated list would make the set
    // comparison meaningless.
    Collider* buf[64];
    int n = Physics::OverlapBoxNonAlloc(centre, half, q, buf, 64);
    std::vector<Collider*> out(buf, buf + n);
    // std::includes needs sorted ranges. Pointer order will do, since all three lists are sorted
    // the same way.
    std::sort(out.begin(), out.end());
    return out;
  };
  // q and -q describe the same rotation, so only the numbers differ, not the box being asked
  // about.
  const glm::quat identity(1, 0, 0, 0), sameTurn(-1, 0, 0, 0);
  int found = 0;
  for (int q = 0; q < 400; ++q) {
    glm::vec3 centre = glm::vec3(u(rng), u(rng), u(rng)) * 4.5f;
    // Half extents stay between 0.05 and 1.55, so taking off 1 mm for the inner query never makes
    // one negative.
    glm::vec3 half = glm::vec3(std::abs(u(rng)), std::abs(u(rng)), std::abs(u(rng))) * 1.5f + 0.05f;
    std::vector<Collider*> fast = query(centre, half, identity);
    std::vector<Collider*> inner = query(centre, half - 0.001f, sameTurn), outer = query(centre, half + 0.001f, sameTurn);
    EXPECT_TRUE(std::includes(fast.begin(), fast.end(), inner.begin(), inner.end())) << "query " << q;
    EXPECT_TRUE(std::includes(outer.begin(), outer.end(), fast.begin(), fast.end())) << "query " << q;
    found += int(fast.size());
  }
  // Empty lists would pass both inclusion checks, so the total over the 400 queries has to show
  // real hits.
  EXPECT_GT(found, 200);  // the queries do find things
}
