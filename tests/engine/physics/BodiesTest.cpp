/*
 * Runs rigid bodies, colliders and the static Physics queries through fixed steps of 0.02 s and
 * checks the transforms, velocities and ray hits that result. The fixture's Box builds an object
 * from a position and a size, and its bool decides whether the object gets a Rigidbody or stays
 * static. Forces and moves are given first, then Steps runs the simulation, and the results are
 * read from the body or its transform. Expected values come from simple motion formulas, with a
 * tolerance for what the solver and drag add.
 */
#include <cmath>

#include "PhysicsFixture.h"

using namespace engine;

TEST_F(PhysicsTest, BoxFallsAndRestsOnStaticBox) {
  Ground();
  GameObject* box = Box("Box", {0, 4, 0}, {1, 1, 1}, true);
  Rigidbody* rb = box->GetComponent<Rigidbody>();
  Steps(10);
  EXPECT_LT(box->transform()->position().y, 4.0f);  // written back while falling
  // 10 steps are 0.2 s, so gravity alone gives about -1.96 m/s.
  EXPECT_LT(rb->velocity().y, -1.0f);
  // 4.8 s. The 3.5 m fall takes about 0.85 s, and the rest lets the box settle and fall asleep
  // with its centre half its height above the ground.
  Steps(240);
  EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.03f);
  EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.05f);
  EXPECT_TRUE(rb->IsSleeping());
}

TEST_F(PhysicsTest, ForceModesChangeVelocityByTheirRule) {
  struct Case {
    ForceMode mode;
    float expected;  // m/s along x after one step, force 10 on 2 kg
  };
  // Force counts mass and step: 10 * 0.02 / 2 = 0.1. Acceleration leaves out the mass: 0.2.
  // Impulse leaves out the step: 5. VelocityChange leaves out both: 10.
  const Case cases[] = {{ForceMode::Force, 10 * 0.02f / 2}, {ForceMode::Acceleration, 10 * 0.02f},
                        {ForceMode::Impulse, 10 / 2.0f}, {ForceMode::VelocityChange, 10}};
  for (const Case& c : cases) {
    GameObject* go = Box("Body", {0, 10, 0}, {1, 1, 1}, true);
    auto* rb = go->GetComponent<Rigidbody>();
    rb->SetMass(2);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << int(c.mode);
    // A force kept for a second step would double the first case to 0.2.
    Steps(1);  // forces do not linger past their step
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-3f) << int(c.mode);
    // Removed at once, because the next case puts its body in the same place.
    DestroyImmediate(go);
  }
}

TEST_F(PhysicsTest, ExplosionFallsOffLinearlyFromTheNearestPoint) {
  struct Case {
    float surfaceDistance;  // m from the explosion to the ball's surface
    float expectedSpeed;    // m/s after an impulse of 10 on 1 kg, radius 4
  };
  // The speed is 10 * (1 - distance / 4): 2 m gives 5 and 3 m gives 2.5. 4.5 m is beyond the
  // radius and gives nothing.
  const Case cases[] = {{0, 10}, {2, 5}, {3, 2.5f}, {4.5f, 0}};
  for (const Case& c : cases) {
    GameObject* go = GameObject::Create("Ball");
    go->transform()->SetPosition({0, 10, 0});
    go->AddComponent<SphereCollider>()->SetRadius(0.5f);
    auto* rb = go->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    // The ball's radius is added because the distance counts from its surface: for 2 m the blast
    // sits 2.5 m left of the centre.
    glm::vec3 blast(-(0.5f + c.surfaceDistance), 10, 0);
    rb->AddExplosionForce(10, blast, 4, 0, ForceMode::Impulse);
    // Read without a step: an impulse changes the velocity inside the call.
    EXPECT_NEAR(glm::length(rb->velocity()), c.expectedSpeed, 0.02f) << c.surfaceDistance;
    if (c.expectedSpeed > 0) {
      EXPECT_GT(rb->velocity().x, 0) << "pushed away from the blast";
    }
    DestroyImmediate(go);
  }
}

TEST_F(PhysicsTest, ExplosionUpwardsModifierLiftsThePush) {
  GameObject* go = Box("Body", {0, 10, 0}, {1, 1, 1}, true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  // The blast is level with the body, so without the upwards modifier of 2 the push would go along
  // x only. The y speed comes from the modifier.
  rb->AddExplosionForce(10, {-2, 10, 0}, 10, 2, ForceMode::VelocityChange);
  EXPECT_GT(rb->velocity().y, 1.0f);
  EXPECT_GT(rb->velocity().x, 1.0f);
}

TEST_F(PhysicsTest, KinematicBodiesIgnoreGravityAndForcesUntilSwitchedOff) {
  GameObject* go = Box("Body", {0, 5, 0}, {1, 1, 1}, true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetKinematic(true);
  const ForceMode modes[] = {ForceMode::Force, ForceMode::Acceleration, ForceMode::Impulse, ForceMode::VelocityChange};
  for (ForceMode m : modes) {
    rb->AddForce({100, 100, 0}, m);
    rb->AddTorque({5, 0, 0}, m);
    rb->AddExplosionForce(1000, {0, 4, 0}, 5, 0, m);
  }
  Steps(25);
  EXPECT_EQ(go->transform()->position(), glm::vec3(0, 5, 0));
  EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
  // The pushes given while kinematic must be dropped, not saved up: a stored upward one would lift
  // the box, while gravity alone takes it about 0.2 m down in 10 steps.
  rb->SetKinematic(false);
  Steps(10);
  EXPECT_LT(go->transform()->position().y, 4.95f);
  float fallingAt = go->transform()->position().y;
  rb->SetKinematic(true);  // mid-flight: it stops where it is
  Steps(10);
  EXPECT_NEAR(go->transform()->position().y, fallingAt, 1e-4f);
}

TEST_F(PhysicsTest, KinematicMovePositionPushesDynamicBodies) {
  Ground();
  GameObject* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, true);
  auto* prb = pusher->GetComponent<Rigidbody>();
  prb->SetKinematic(true);
  GameObject* box = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, true);
  Steps(5);
  for (int i = 1; i <= 50; ++i) {
    // 50 moves of 0.05 m bring the pusher from -2 to 0.5. It meets the box near x = -1, when their
    // faces touch.
    prb->MovePosition({-2 + i * 0.05f, 0.5f, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->transform()->position().x, 0.5f, 1e-4f);
  // The pusher's right face ends at 1.0, so a box pushed clear has its centre near 1.5; 1.2 allows
  // for some overlap.
  EXPECT_GT(box->transform()->position().x, 1.2f);
}

TEST_F(PhysicsTest, AddingAndRemovingABodySwitchesStaticAndDynamic) {
  GameObject* go = Box("Piece", {0, 3, 0}, {1, 1, 1}, false);
  auto* col = go->GetComponent<BoxCollider>();
  Steps(10);
  // Exact comparison: without a Rigidbody nothing moves the box or writes its transform.
  EXPECT_EQ(go->transform()->position().y, 3.0f);
  EXPECT_EQ(col->attachedRigidbody(), nullptr);
  auto* rb = go->AddComponent<Rigidbody>();
  // The collider changes over as soon as the body is added, with no step in between, and changes
  // back just as directly when it is destroyed.
  EXPECT_EQ(col->attachedRigidbody(), rb);
  Steps(10);
  float y = go->transform()->position().y;
  EXPECT_LT(y, 2.9f);
  DestroyImmediate(rb);
  EXPECT_EQ(col->attachedRigidbody(), nullptr);
  Steps(10);
  // The box stays exactly where it was when it lost its body, in mid-air.
  EXPECT_EQ(go->transform()->position().y, y);
  RaycastHit hit;
  // The ray shows that the collider is still in the world at the new height, now static: it is
  // hit, with no rigidbody to report.
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider(), col);
  EXPECT_EQ(hit.rigidbody(), nullptr);
  EXPECT_NEAR(hit.point().y, y + 0.5f, 1e-3f);
}

TEST_F(PhysicsTest, MovedTransformTeleportsItsBody) {
  GameObject* go = Box("Body", {0, 5, 0}, {1, 1, 1}, true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  rb->SetVelocity({1, 0, 0});
  Steps(5);
  go->transform()->SetPosition({10, 20, 30});
  Steps(1);
  // The teleport keeps the velocity: 10 plus one step at 1 m/s gives 10.02.
  EXPECT_NEAR(rb->position().x, 10.02f, 1e-3f);
  EXPECT_NEAR(rb->position().y, 20, 1e-4f);
  EXPECT_NEAR(go->transform()->position().z, 30, 1e-4f);
}

TEST_F(PhysicsTest, ChildCollidersFormOneCompoundBody) {
  Ground();
  GameObject* root = GameObject::Create("Dumbbell");
  root->transform()->SetPosition({0, 3, 0});
  for (float x : {-1.0f, 1.0f}) {
    // The ends have colliders but no body. The Rigidbody added to the root afterwards picks up
    // both.
    GameObject* end = GameObject::Create("End", root->transform());
    end->transform()->SetLocalPosition({x, 0, 0});
    end->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  }
  auto* rb = root->AddComponent<Rigidbody>();
  ASSERT_EQ(rb->AttachedColliders().size(), 2u);
  Steps(200);
  // Resting on its two end boxes, 0.25 above the ground, level.
  EXPECT_NEAR(root->transform()->position().y, 0.25f, 0.03f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({1, 5, 0}, {0, -1, 0}, hit));
  // A hit on a compound names both levels: the collider is the child's, the rigidbody the root's.
  EXPECT_EQ(hit.rigidbody(), rb);
  EXPECT_EQ(hit.collider()->gameObject()->transform()->parent(), root->transform());
  // A hole between the ends: the ray passes to the ground.
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider()->gameObject()->name(), "Ground");
}

TEST_F(PhysicsTest, DeactivatingAnObjectTakesItsBodyOutOfTheWorld) {
  GameObject* go = Box("Body", {0, 5, 0}, {1, 1, 1}, true);
  Collider* buf[4];
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 5, 0}, 1, buf, 4), 1);
  go->SetActive(false);
  // No step is run between SetActive and the query, so the body must leave the world, and later
  // return, within the call.
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 5, 0}, 1, buf, 4), 0);
  Steps(10);
  EXPECT_EQ(go->transform()->position().y, 5.0f);
  go->SetActive(true);
  EXPECT_EQ(Physics::OverlapSphereNonAlloc({0, 5, 0}, 1, buf, 4), 1);
  Steps(10);
  EXPECT_LT(go->transform()->position().y, 5.0f);
}

TEST_F(PhysicsTest, GravityIsSettable) {
  EXPECT_EQ(Physics::gravity(), glm::vec3(0, -9.81f, 0));
  GameObject* go = Box("Body", {0, 5, 0}, {1, 1, 1}, true);
  Physics::SetGravity({0, 2, 0});
  // 1 s at 2 m/s² upwards is about 1 m, so 5.5 leaves a wide margin.
  Steps(50);
  EXPECT_GT(go->transform()->position().y, 5.5f);
}

TEST_F(PhysicsTest, FrozenAxesDoNotMove) {
  GameObject* go = Box("Body", {0, 5, 0}, {1, 1, 1}, true);
  auto* rb = go->GetComponent<Rigidbody>();
  // Only y and the rotations are frozen. Along x the body keeps its 3 m/s and covers up to 1.5 m
  // in 0.5 s, while gravity and the torque have no effect.
  rb->SetConstraints(kFreezePositionY | kFreezeRotation);
  rb->AddForce({3, 0, 0}, ForceMode::VelocityChange);
  rb->AddTorque({0, 0, 10}, ForceMode::VelocityChange);
  Steps(25);
  EXPECT_NEAR(go->transform()->position().y, 5.0f, 1e-4f);
  EXPECT_GT(go->transform()->position().x, 1.0f);
  EXPECT_NEAR(glm::length(rb->angularVelocity()), 0, 1e-4f);
}

TEST_F(PhysicsTest, BadInputIsLoggedAndIgnored) {
  LogCapture log;
  GameObject* go = Box("Body", {0, 5, 0}, {1, 1, 1}, true);
  auto* rb = go->GetComponent<Rigidbody>();
  rb->SetMass(-3);
  // A refused mass leaves the old one, here the default of 1.
  EXPECT_EQ(rb->mass(), 1.0f);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "mass -3"));
  rb->SetMass(0);  // a flat fragment's share: the lightest body, not an error
  EXPECT_GT(rb->mass(), 0.0f);
  // Still one error, the one for -3: a mass of 0 is raised to a small positive value without a
  // message.
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  rb->SetMass(1);
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "has no length"));
  Physics::IgnoreLayerCollision(3, 40);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "within 0..31"));
  // Not-a-number placements and forces never reach Bullet.
  const float nan = std::nanf("");
  rb->AddForce({nan, 0, 0});
  rb->SetVelocity({0, nan, 0});
  EXPECT_TRUE(log.Contains(LogLevel::Error, "force is not finite"));
  go->transform()->SetPosition({nan, 5, 0});
  // On layer 8 so that the ray below, masked to that layer, can hit the wall and not the body.
  GameObject* wall = Box("Wall", {0, 0, 0}, {1, 1, 1}, false, 8);
  wall->transform()->SetPosition({0, nan, 0});
  Steps(3);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "not finite; its collider keeps its last placement"));
  // The transform holds the bad value, but the body keeps a finite position.
  EXPECT_TRUE(std::isfinite(rb->position().x));
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, 1u << 8)) << "the wall stays where it was";
  EXPECT_NEAR(hit.point().y, 0.5f, 1e-4f);
}

TEST_F(PhysicsTest, NestedBodiesMoveIndependently) {
  // A rag-doll-like chain: the child object has its own body, so the parent's write-back must
  // not drag it along.
  GameObject* parent = Box("Parent", {0, 5, 0}, {1, 1, 1}, true);
  GameObject* child = Box("Child", {0, 7, 0}, {1, 1, 1}, true);
  child->transform()->SetParent(parent->transform());
  for (GameObject* go : {parent, child}) {
    go->GetComponent<Rigidbody>()->SetUseGravity(false);
    // With a threshold of 0, neither body can fall asleep and stop early.
    go->GetComponent<Rigidbody>()->SetSleepThreshold(0);
  }
  parent->GetComponent<Rigidbody>()->SetVelocity({1, 0, 0});
  child->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1});
  Steps(50);
  // 50 steps at 1 m/s make 1 m, each body along its own axis. A child dragged along by its parent
  // would show x = 1 as well.
  EXPECT_NEAR(parent->transform()->position().x, 1, 1e-3f);
  EXPECT_NEAR(parent->transform()->position().z, 0, 1e-3f);
  EXPECT_NEAR(child->transform()->position().x, 0, 1e-3f);
  EXPECT_NEAR(child->transform()->position().z, 1, 1e-3f);
  // The child's collider belongs to the child's own body, so the parent counts only its own.
  EXPECT_EQ(parent->GetComponent<Rigidbody>()->AttachedColliders().size(), 1u);
}
