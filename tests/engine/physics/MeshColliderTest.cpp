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
