/*
 * Checks that physics components appear, are copied and go away without leaving anything behind.
 * Some tests destroy bodies, colliders and joints in different orders, or the whole engine at
 * once, and look at the world's counts. Others create components by name or from JSON templates,
 * which depends on the types having been registered, and then step the world to show that the
 * resulting bodies really work.
 */
#include <memory>
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/assets/TypeInfo.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"

using namespace engine;

TEST_F(PhysicsTest, ComponentsDieInAnyOrder) {
  enum Order { kBodyFirst, kColliderFirst, kObject, kParentOfBody, kChildCollider };
  // All orders run in one world, so a leftover from one round would show in the counts checked at
  // the end of that round.
  for (int order = kBodyFirst; order <= kChildCollider; ++order) {
    GameObject* parent = GameObject::Create("Parent");
    GameObject* go = Box("Body", {0, 2, 0}, {1, 1, 1}, true);
    go->transform()->SetParent(parent->transform());
    GameObject* child = GameObject::Create("Child", go->transform());
    child->AddComponent<SphereCollider>();
    GameObject* other = Box("Other", {3, 2, 0}, {1, 1, 1}, true);
    auto* joint = other->AddComponent<CharacterJoint>();
    // The joint sits on an object that outlives the body it is connected to, so every order below
    // takes away the joint's other end.
    joint->SetConnectedBody(go->GetComponent<Rigidbody>());
    Steps(3);
    switch (order) {
      case kBodyFirst: DestroyImmediate(go->GetComponent<Rigidbody>()); DestroyImmediate(go); break;
      case kColliderFirst: DestroyImmediate(go->GetComponent<BoxCollider>()); DestroyImmediate(go); break;
      case kObject: DestroyImmediate(go); break;
      // The only case that removes the parent itself, which is why the cleanup further down skips
      // it.
      case kParentOfBody: Destroy(parent); break;
      // Leaves the object alive with its BoxCollider but no body; destroying the parent later
      // removes it.
      case kChildCollider: DestroyImmediate(child); DestroyImmediate(go->GetComponent<Rigidbody>()); break;
    }
    Steps(3);
    EXPECT_TRUE(joint->IsActive()) << order;  // re-made against the world
    DestroyImmediate(other);
    if (order != kParentOfBody) DestroyImmediate(parent);
    Steps(1);
    EXPECT_EQ(_world->BodyCount(), 0) << order;
    EXPECT_EQ(_world->ColliderCount(), 0) << order;
  }
}

// Uses TEST instead of the fixture because it must own the harness and destroy it while the
// physics objects are still alive.
TEST(PhysicsLifetime, EngineDiesWithBodiesJointsAndContactsAlive) {
  auto h = std::make_unique<harness::Harness>();
  RegisterPhysicsTypes();
  // The world is installed before the first component is added, so the bodies have somewhere to
  // go.
  PhysicsWorld::Install(h->Engine());
  for (int i = 0; i < 10; ++i) {
    GameObject* go = GameObject::Create("Box");
    go->transform()->SetPosition({0, 0.5f + float(i), 0});
    go->AddComponent<BoxCollider>();
    go->AddComponent<Rigidbody>();
    // With no connected body set, these joints hold their boxes to the world.
    if (i > 0) go->AddComponent<HingeJoint>();
  }
  GameObject* ground = GameObject::Create("Ground");
  ground->transform()->SetPosition({0, -0.5f, 0});
  ground->AddComponent<BoxCollider>()->SetSize({10, 1, 10});
  // Runs 0.4 s so that contacts exist when the engine goes down.
  h->Step(20, 0.02f);
  h.reset();  // asan would report any Bullet object used or leaked after this
}

TEST(PhysicsTypes, RegisteredWithTheirTemplateFields) {
  RegisterPhysicsTypes();
  struct Case {
    const char* type;
    std::vector<std::string> fields;
  };
  const Case cases[] = {
      {"Rigidbody", {"mass", "drag", "angularDrag", "useGravity", "isKinematic"}},
      {"BoxCollider", {"center", "size", "isTrigger"}},
      {"SphereCollider", {"center", "radius", "isTrigger"}},
      {"CapsuleCollider", {"center", "radius", "height", "direction", "isTrigger"}},
      {"MeshCollider", {"mesh", "convex", "isTrigger"}},
      {"CharacterJoint", {"connectedBody", "anchor", "axis", "swingAxis", "lowTwistLimit", "highTwistLimit", "swing1Limit", "swing2Limit"}},
      {"HingeJoint", {"connectedBody", "anchor", "axis", "useLimits", "minLimit", "maxLimit"}},
  };
  for (const Case& c : cases) {
    const TypeInfo* info = ComponentRegistry::Find(c.type);
    ASSERT_NE(info, nullptr) << c.type;
    for (const std::string& f : c.fields) EXPECT_NE(info->FindField(f), nullptr) << c.type << "." << f;
    // Together with the lookups above, equal counts mean there are no fields beyond those listed.
    // Adding a field to a type means adding it here.
    EXPECT_EQ(info->_fields.size(), c.fields.size()) << c.type;
  }
}

TEST_F(PhysicsTest, ComponentsByNameWork) {
  GameObject* go = GameObject::Create("Named");
  go->transform()->SetPosition({0, 3, 0});
  ASSERT_NE(go->AddComponent("SphereCollider"), nullptr);
  ASSERT_NE(go->AddComponent("Rigidbody"), nullptr);
  Steps(10);
  EXPECT_LT(go->transform()->position().y, 3.0f);
}

TEST_F(PhysicsTest, TemplatesAndCopiesMakeTheirOwnBodies) {
  GameObject* tmpl = Resources::LoadTemplateText(R"({
    "name": "Crate", "layer": 8, "position": [0, 3, 0],
    "components": [
      {"type": "BoxCollider", "size": [2, 1, 1], "center": [0, 0.5, 0]},
      {"type": "Rigidbody", "mass": 4, "drag": 0.5, "angularDrag": 1, "useGravity": false, "isKinematic": false}
    ],
    "children": [{"name": "Sensor", "components": [{"type": "SphereCollider", "radius": 2, "isTrigger": true}]}]
  })", "Crate.json");
  ASSERT_NE(tmpl, nullptr);
  EXPECT_EQ(_world->BodyCount(), 0) << "templates never join the world";
  GameObject* a = Instantiate(tmpl);
  // Copies a live instance and not the template, so the copy must get a body of its own and not
  // share the first one's.
  GameObject* b = Instantiate(a, {5, 3, 0}, glm::quat(1, 0, 0, 0));
  ASSERT_EQ(_world->BodyCount(), 2);
  for (GameObject* go : {a, b}) {
    auto* rb = go->GetComponent<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(rb->mass(), 4.0f);
    EXPECT_EQ(rb->drag(), 0.5f);
    EXPECT_FALSE(rb->useGravity());
    // The body's own box and the sphere on its child. If the copies shared a body, the count would
    // be higher.
    EXPECT_EQ(rb->AttachedColliders().size(), 2u);
    EXPECT_EQ(go->GetComponent<BoxCollider>()->size(), glm::vec3(2, 1, 1));
  }
  Steps(20);
  EXPECT_NEAR(a->transform()->position().y, 3, 1e-4f) << "no gravity";
  // An impulse of 8 on a mass of 4 gives the 2 m/s.
  b->GetComponent<Rigidbody>()->AddForce({0, 8, 0}, ForceMode::Impulse);  // 2 m/s
  Steps(10);
  // Ten steps of 0.02 s at 2 m/s are 0.4 m. The factor 0.99 is 1 - 0.5 * 0.02, one step's worth of
  // drag, and the tolerance covers the rest.
  EXPECT_NEAR(b->transform()->position().y, 3 + 2 * 0.2f * 0.99f, 0.02f) << "drag slows it a little";
  EXPECT_NEAR(a->transform()->position().y, 3, 1e-4f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, 1u << 8, false));
  // The object is at 3, the box centre 0.5 above it and the top another 0.5 up, which gives 4. The
  // sensor sphere of radius 2 reaches up to 5, so a ray that stopped at it would fail here.
  EXPECT_NEAR(hit.point().y, 4, 1e-3f) << "the box sits 0.5 above its object";
}

TEST_F(PhysicsTest, BadTemplateValuesAreLoggedAndReplaced) {
  // Created before the template is loaded, so the messages are caught whether loading or
  // instantiating writes them.
  LogCapture log;
  GameObject* tmpl = Resources::LoadTemplateText(R"({"name": "Odd", "position": [0, 3, 0], "components": [
      {"type": "BoxCollider"}, {"type": "Rigidbody", "mass": -2},
      {"type": "CapsuleCollider", "direction": 7}]})", "Odd.json");
  ASSERT_NE(tmpl, nullptr);
  GameObject* go = Instantiate(tmpl);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "mass -2"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "direction 7"));
  // The rejected mass falls back to 1, and the fall below shows that the body still simulates.
  EXPECT_EQ(go->GetComponent<Rigidbody>()->mass(), 1.0f);
  Steps(10);
  EXPECT_LT(go->transform()->position().y, 3.0f) << "still a working body";
}
