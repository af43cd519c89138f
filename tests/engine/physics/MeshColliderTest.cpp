#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;

TEST_F(PhysicsTest, ConvexCubeMeshBehavesLikeABox) {
  Ground();
  GameObject* box = Box("Box", {-3, 3, 0}, {1, 1, 1}, true);
  GameObject* hull = GameObject::Create("Hull");
  hull->transform()->SetPosition({3, 3, 0});
  auto* mc = hull->AddComponent<MeshCollider>();
  mc->SetConvex(true);
  mc->SetMesh(CubeMesh(1));
  hull->AddComponent<Rigidbody>();
  Steps(20);
  EXPECT_NEAR(hull->transform()->position().y, box->transform()->position().y, 1e-3f) << "falls alike";
  Steps(200);
  EXPECT_NEAR(hull->transform()->position().y, box->transform()->position().y, 0.02f);
  EXPECT_NEAR(hull->transform()->position().y, 0.5f, 0.03f);
  // Same footprint for queries.
  Collider* buf[2];
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3.6f, 0.5f, 0}, 0.15f, buf, 2), 1);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({3.7f, 0.5f, 0}, 0.15f, buf, 2), 0);
  Bounds hb = mc->bounds(), bb = box->GetComponent<BoxCollider>()->bounds();
  EXPECT_NEAR(hb.size().x, bb.size().x, 0.05f);
}

TEST_F(PhysicsTest, ReplacedOrChangedMeshRebuildsTheShape) {
  struct Case {
    bool convex;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    GameObject* go = GameObject::Create("Piece");
    auto* mc = go->AddComponent<MeshCollider>();
    mc->SetConvex(c.convex);
    mc->SetMesh(CubeMesh(1));
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0})) << c.convex;
    // A new mesh, 5 m to the side: queries hit it there and no longer at the old place.
    mc->SetMesh(CubeMesh(1, {5, 0, 0}));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0})) << c.convex;
    EXPECT_TRUE(Physics::Raycast({5, 5, 0}, {0, -1, 0})) << c.convex;
    // The same mesh edited in place is picked up on the next step.
    for (glm::vec3& v : mc->mesh()->_vertices) v.x -= 10;
    mc->mesh()->MarkChanged();
    Steps(1);
    EXPECT_FALSE(Physics::Raycast({5, 5, 0}, {0, -1, 0})) << c.convex;
    EXPECT_TRUE(Physics::Raycast({-5, 5, 0}, {0, -1, 0})) << c.convex;
    // Cleared: nothing to hit.
    mc->SetMesh(nullptr);
    EXPECT_FALSE(Physics::Raycast({-5, 5, 0}, {0, -1, 0})) << c.convex;
    DestroyImmediate(go);
  }
}

TEST_F(PhysicsTest, TriangleMeshGroundCatchesABall) {
  auto ground = std::make_shared<Mesh>();
  ground->_vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
  ground->_triangles = {0, 1, 2, 0, 2, 3};
  GameObject* g = GameObject::Create("MeshGround");
  g->AddComponent<MeshCollider>()->SetMesh(ground);
  GameObject* ball = GameObject::Create("Ball");
  ball->transform()->SetPosition({5, 3, 5});
  ball->AddComponent<SphereCollider>()->SetRadius(0.5f);
  ball->AddComponent<Rigidbody>();
  Steps(200);
  EXPECT_NEAR(ball->transform()->position().y, 0.5f, 0.03f);
  Collider* buf[2];
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0.05f, 0}, {1, 0.1f, 1}, glm::quat(1, 0, 0, 0), buf, 2, 1u), 1);
  EXPECT_EQ(Physics::OverlapBoxNonAlloc({0, 0.3f, 0}, {1, 0.1f, 1}, glm::quat(1, 0, 0, 0), buf, 2, 1u), 0);
}

TEST_F(PhysicsTest, BadMeshesAreLoggedNotFatal) {
  LogCapture log;
  auto bad = CubeMesh(1);
  bad->_triangles.insert(bad->_triangles.end(), {0, 1, 99});
  GameObject* go = GameObject::Create("Broken");
  go->AddComponent<MeshCollider>()->SetMesh(bad);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "beyond its 8 vertices"));
  EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0})) << "the good triangles still collide";
  auto empty = std::make_shared<Mesh>();
  empty->_vertices = {{0, 0, 0}, {1, 0, 0}};
  go->GetComponent<MeshCollider>()->SetMesh(empty);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "no usable triangles"));
  EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

TEST_F(PhysicsTest, FreshBoxFitsTheMeshOfItsObject) {
  GameObject* go = GameObject::Create("Fragment");
  go->AddComponent<MeshCollider>()->SetMesh(CubeMesh(0.4f, {1, 2, 3}));
  auto* box = go->AddComponent<BoxCollider>();
  EXPECT_NEAR(box->size().x, 0.4f, 1e-5f);
  EXPECT_NEAR(box->center().y, 2.0f, 1e-5f);
}

namespace {

// A cube of edge 1 whose faces are each a 3 x 3 grid of points, as cut fragments carry points
// inside their faces and along their edges.
std::shared_ptr<Mesh> GridCubeMesh(const glm::vec3& center) {
  auto m = std::make_shared<Mesh>();
  const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  for (int a = 0; a < 3; ++a)
    for (float side : {-1.0f, 1.0f}) {
      glm::vec3 n = axes[a] * side, u = axes[(a + 1) % 3], v = glm::cross(n, u);
      uint32_t base = uint32_t(m->_vertices.size());
      for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
          m->_vertices.push_back(center + 0.5f * (n + u * float(i - 1) + v * float(j - 1)));
      for (uint32_t j = 0; j < 2; ++j)
        for (uint32_t i = 0; i < 2; ++i) {
          uint32_t q = base + j * 3 + i;
          m->_triangles.insert(m->_triangles.end(), {q, q + 1, q + 4, q, q + 4, q + 3});
        }
    }
  m->MarkChanged();
  return m;
}

}  // namespace

// Points inside faces and along edges are not corners of the hull: a centred grid cube is
// recognised as a box (it rests without any margin), and an off-centre one, shrunk and rounded
// by the margin, keeps its faces where the mesh has them and loses only the tips of its corners.
TEST_F(PhysicsTest, PointsInsideFacesAndAlongEdgesLeaveTheHullWhole) {
  Ground();
  GameObject* centred = GameObject::Create("Centred");
  centred->transform()->SetPosition({-3, 2, 0});
  auto* mc = centred->AddComponent<MeshCollider>();
  mc->SetConvex(true);
  mc->SetMesh(GridCubeMesh(glm::vec3(0.0f)));
  centred->AddComponent<Rigidbody>();

  GameObject* offset = GameObject::Create("Offset");
  auto* oc = offset->AddComponent<MeshCollider>();
  oc->SetConvex(true);
  oc->SetMesh(GridCubeMesh({3, 2, 0}));  // static, so the faces stay where they were made
  Steps(150);
  EXPECT_NEAR(centred->transform()->position().y, 0.5f, 0.003f);
  Collider* buf[2];
  const glm::vec3 centre(3, 2, 0);
  for (glm::vec3 out : {glm::vec3(1, 0, 0), glm::vec3(-1, 0, 0), glm::vec3(0, 1, 0), glm::vec3(0, -1, 0),
                        glm::vec3(0, 0, 1), glm::vec3(0, 0, -1)}) {
    glm::vec3 face = centre + out * 0.5f;
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(face - out * 0.004f, 0.001f, buf, 2), 1) << out.x << out.y << out.z;
    EXPECT_EQ(Physics::OverlapSphereNonAlloc(face + out * 0.004f, 0.001f, buf, 2), 0) << out.x << out.y << out.z;
  }
  for (float x : {-0.5f, 0.5f})
    for (float y : {-0.5f, 0.5f})
      for (float z : {-0.5f, 0.5f}) {
        glm::vec3 corner = centre + glm::vec3(x, y, z), out = glm::normalize(glm::vec3(x, y, z));
        EXPECT_EQ(Physics::OverlapSphereNonAlloc(corner - out * 0.035f, 0.001f, buf, 2), 1) << x << y << z;
        EXPECT_EQ(Physics::OverlapSphereNonAlloc(corner + out * 0.01f, 0.001f, buf, 2), 0) << x << y << z;
      }
}

namespace {

// A 12-corner zig-zag ring 0.6 m tall and 0.8 m across, as shatter fragments are: not a box.
std::shared_ptr<Mesh> RingMesh() {
  auto m = std::make_shared<Mesh>();
  for (int i = 0; i < 12; ++i) {
    float a = float(i) * 0.5236f;
    m->_vertices.push_back({std::cos(a) * 0.4f, i % 2 ? 0.3f : -0.3f, std::sin(a) * 0.4f});
  }
  m->MarkChanged();
  return m;
}

GameObject* RingBody(const std::string& name, const glm::vec3& pos, const glm::quat& rot = glm::quat(1, 0, 0, 0)) {
  GameObject* go = GameObject::Create(name);
  go->transform()->SetPositionAndRotation(pos, rot);
  auto* mc = go->AddComponent<MeshCollider>();
  mc->SetConvex(true);
  mc->SetMesh(RingMesh());
  go->AddComponent<Rigidbody>();
  return go;
}

}  // namespace

// A hull of bare points (no faces to move in by a margin) carries a thin margin on top of its
// points: dropped, it rests 1 cm proud, not sunk, and settles to sleep.
TEST_F(PhysicsTest, HullRestsOnItsThinMarginAndSleeps) {
  Ground();
  GameObject* ring = RingBody("Ring", {0, 2, 0});
  Steps(600);
  EXPECT_NEAR(ring->transform()->position().y, 0.31f, 0.01f);
  Bounds b = ring->GetComponent<MeshCollider>()->bounds();
  EXPECT_NEAR(b.size().y, 0.62f, 0.01f);
  EXPECT_TRUE(ring->GetComponent<Rigidbody>()->IsSleeping());
}

TEST_F(PhysicsTest, TiltedHullsStackAndHullsApartDoNotTouch) {
  Ground();
  // Two rings side by side, 5 cm apart: close enough for the broadphase, never touching.
  GameObject* left = RingBody("Left", {-0.425f, 0.3f, 0});
  GameObject* right = RingBody("Right", {0.425f, 0.3f, 0}, glm::angleAxis(0.2618f, glm::vec3(0, 1, 0)));
  // A third one, tilted, dropped on the first: it must land on it, not pass through.
  GameObject* top = RingBody("Top", {-0.425f, 1.4f, 0.05f}, glm::angleAxis(0.3f, glm::vec3(1, 0, 0)));
  Steps(150);
  EXPECT_GT(top->transform()->position().y, 0.75f) << "rests on the ring below";
  float gap = right->transform()->position().x - left->transform()->position().x;
  EXPECT_GT(gap, 0.8f) << "the neighbours were not pushed into each other";
}
