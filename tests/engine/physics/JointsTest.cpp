/*
 * Checks that joints hold bodies together, respect their angle limits and follow their bodies
 * through activation and destruction. The small helpers build a body and join it to another at a
 * world-space point; the tests then push the result, step the world and measure positions or
 * angles. Limits are judged by the widest angle seen over all steps, since a body that swings back
 * would hide an overshoot from a single check at the end.
 */
#include <algorithm>
#include <cmath>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"

using namespace engine;

namespace {

// Pairs an object with its body for convenience; it owns neither.
struct Part {
  GameObject* _go;
  Rigidbody* _rb;
};

// The position is in world space even under a parent. Direction 0 lays the capsule along x, as for
// the arms, and 1 along y, as for the legs.
Part Capsule(const char* name, Transform* parent, const glm::vec3& pos, float radius, float height, int dir) {
  GameObject* go = GameObject::Create(name, parent);
  go->transform()->SetPosition(pos);
  auto* c = go->AddComponent<CapsuleCollider>();
  c->SetRadius(radius);
  c->SetHeight(height);
  c->SetDirection(dir);
  return {go, go->AddComponent<Rigidbody>()};
}

// Puts the joint on the child. The anchor is converted to the child's local space using its
// current pose, so the child must be in place before this call. The axis is passed on as it is,
// which works because the parts are built unrotated.
template <class J> J* Connect(Part child, Part parent, const glm::vec3& worldAnchor, const glm::vec3& axis) {
  auto* j = child._go->AddComponent<J>();
  j->SetAnchor(child._go->transform()->InverseTransformPoint(worldAnchor));
  j->SetAxis(axis);
  j->SetConnectedBody(parent._rb);
  return j;
}

}  // namespace

TEST_F(PhysicsTest, RagDollFallsFoldsAndSettles) {
  Ground();
  GameObject* root = GameObject::Create("Person");
  Transform* r = root->transform();
  const float y = 2.5f;  // dropped from above the ground
  GameObject* pelvisGo = GameObject::Create("Pelvis", r);
  pelvisGo->transform()->SetPosition({0, y, 0});
  pelvisGo->AddComponent<BoxCollider>()->SetSize({0.4f, 0.25f, 0.2f});
  Part pelvis{pelvisGo, pelvisGo->AddComponent<Rigidbody>()};
  pelvis._rb->SetMass(3);
  GameObject* chestGo = GameObject::Create("Chest", r);
  chestGo->transform()->SetPosition({0, y + 0.4f, 0});
  chestGo->AddComponent<BoxCollider>()->SetSize({0.45f, 0.4f, 0.22f});
  Part chest{chestGo, chestGo->AddComponent<Rigidbody>()};
  chest._rb->SetMass(3);
  GameObject* headGo = GameObject::Create("Head", r);
  headGo->transform()->SetPosition({0, y + 0.8f, 0});
  headGo->AddComponent<SphereCollider>()->SetRadius(0.12f);
  Part head{headGo, headGo->AddComponent<Rigidbody>()};
  std::vector<Part> parts{pelvis, chest, head};
  std::vector<Joint*> joints;
  joints.push_back(Connect<CharacterJoint>(chest, pelvis, {0, y + 0.17f, 0}, {0, 1, 0}));
  joints.push_back(Connect<CharacterJoint>(head, chest, {0, y + 0.65f, 0}, {0, 1, 0}));
  // Each side adds four parts and four joints, which makes 11 parts and 10 joints in all: a tree
  // without loops.
  for (float side : {-1.0f, 1.0f}) {
    Part arm = Capsule("UpperArm", r, {side * 0.45f, y + 0.5f, 0}, 0.06f, 0.35f, 0);
    // The shoulder at 0.27 and the elbow at 0.63 both lie 0.18 from the arm's centre at 0.45.
    // Moving a part means moving its anchors too.
    joints.push_back(Connect<CharacterJoint>(arm, chest, {side * 0.27f, y + 0.5f, 0}, {side, 0, 0}));
    Part fore = Capsule("ForeArm", r, {side * 0.8f, y + 0.5f, 0}, 0.05f, 0.35f, 0);
    auto* elbow = Connect<HingeJoint>(fore, arm, {side * 0.63f, y + 0.5f, 0}, {0, 1, 0});
    // A range with zero at one end lets the elbow bend one way only; the knee below does the same
    // with the opposite sign.
    elbow->SetLimits(true, -90, 0);
    joints.push_back(elbow);
    Part thigh = Capsule("Thigh", r, {side * 0.12f, y - 0.35f, 0}, 0.08f, 0.45f, 1);
    joints.push_back(Connect<CharacterJoint>(thigh, pelvis, {side * 0.12f, y - 0.12f, 0}, {0, -1, 0}));
    Part shin = Capsule("Shin", r, {side * 0.12f, y - 0.8f, 0}, 0.06f, 0.45f, 1);
    auto* knee = Connect<HingeJoint>(shin, thigh, {side * 0.12f, y - 0.58f, 0}, {1, 0, 0});
    knee->SetLimits(true, 0, 120);
    joints.push_back(knee);
    parts.insert(parts.end(), {arm, fore, thigh, shin});
  }
  for (Joint* j : joints) EXPECT_TRUE(j->IsActive());
  // VelocityChange ignores mass, so the chest starts at 3 m/s.
  chest._rb->AddForce({0, 0, 3}, ForceMode::VelocityChange);  // tip it over
  Steps(300);
  for (const Part& p : parts) {
    glm::vec3 pos = p._go->transform()->position();
    EXPECT_TRUE(std::isfinite(pos.x) && std::isfinite(pos.y) && std::isfinite(pos.z)) << p._go->name();
    EXPECT_GT(pos.y, -0.05f) << p._go->name() << " stays above the ground";
    EXPECT_LT(pos.y, 0.6f) << p._go->name() << " has come down";
    EXPECT_LT(glm::length(p._rb->velocity()), 0.3f) << p._go->name() << " has settled";
  }
  // Joints held: each joint's two anchor points still coincide.
  for (Joint* j : joints) {
    glm::vec3 a = j->transform()->TransformPoint(j->anchor());
    // Starts huge so that a joint whose connected body is not among the parts fails the check.
    float nearest = 1e9f;
    for (const Part& p : parts)
      if (p._rb == j->connectedBody()) nearest = glm::length(p._go->transform()->position() - a);
    // The distance runs from the connected body's centre to the anchor. As built it is largest at
    // the shoulder, sqrt(0.27² + 0.1²) or about 0.29, so 0.5 leaves about 0.2 for drift.
    EXPECT_LT(nearest, 0.5f) << j->gameObject()->name();
  }
}

TEST_F(PhysicsTest, HingeKeepsToItsLimits) {
  // A door hanging from the world on a vertical hinge, pushed hard.
  GameObject* door = Box("Door", {0.5f, 2, 0}, {1, 2, 0.1f}, true);
  auto* rb = door->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* hinge = door->AddComponent<HingeJoint>();
  // The door's centre is at x = 0.5, so this local point is (0, 2, 0) in the world, the spot
  // checked at the end.
  hinge->SetAnchor({-0.5f, 0, 0});
  hinge->SetAxis({0, 1, 0});
  hinge->SetLimits(true, -30, 30);
  ASSERT_TRUE(hinge->IsActive());
  // Strikes the free edge, 1 m from the hinge line and level with the door's centre, so the push
  // turns the door without tipping it.
  rb->AddForceAtPosition({0, 0, 3}, {1, 2, 0}, ForceMode::Impulse);
  float widest = 0;
  for (int i = 0; i < 100; ++i) {
    Steps(1);
    widest = std::max(widest, std::abs(hinge->angle()));
  }
  // The lower bound shows that the door really swung; the upper one allows 6 degrees of overshoot
  // past the limit of 30.
  EXPECT_GT(widest, 20.0f);
  EXPECT_LT(widest, 36.0f);
  EXPECT_NEAR(glm::length(door->transform()->TransformPoint({-0.5f, 0, 0}) - glm::vec3(0, 2, 0)), 0, 0.02f);
}

TEST_F(PhysicsTest, JointWaitsForItsBodiesAndSurvivesTheirLoss) {
  GameObject* a = Box("A", {0, 5, 0}, {1, 1, 1}, true);
  GameObject* b = Box("B", {1, 5, 0}, {1, 1, 1}, true);
  // Switched off before the joint exists, so the joint has to wait for its second body.
  b->SetActive(false);
  auto* j = a->AddComponent<HingeJoint>();
  j->SetConnectedBody(b->GetComponent<Rigidbody>());
  EXPECT_FALSE(j->IsActive());
  b->SetActive(true);
  Steps(1);
  EXPECT_TRUE(j->IsActive());
  DestroyImmediate(b);
  // No step has run since the loss: the joint must let go of the dead body at once and is made
  // again only by later steps.
  EXPECT_FALSE(j->IsActive());
  Steps(2);
  EXPECT_TRUE(j->IsActive()) << "now held by the world";
}

TEST_F(PhysicsTest, CharacterJointSwingStaysInItsCone) {
  struct Case {
    float swingLimit;  // degrees, both swing axes
    float minWidest;   // degrees the limb must reach
    float maxWidest;   // degrees it may not pass
  };
  // Each upper bound is the limit plus 6 degrees. The lower bounds rule out a limb that hardly
  // moved.
  const Case cases[] = {{10, 4, 16}, {60, 25, 66}};
  for (const Case& c : cases) {
    // A limb hanging from the world at (0, 5, 0), twist axis along it, kicked sideways.
    GameObject* limb = GameObject::Create("Limb");
    limb->transform()->SetPosition({0, 4.5f, 0});
    auto* cap = limb->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.1f);
    cap->SetHeight(1);
    auto* rb = limb->AddComponent<Rigidbody>();
    auto* j = limb->AddComponent<CharacterJoint>();
    j->SetAnchor({0, 0.5f, 0});
    j->SetAxis({0, -1, 0});
    j->SetSwingAxis({1, 0, 0});
    j->SetSwingLimits(c.swingLimit, c.swingLimit);
    ASSERT_TRUE(j->IsActive());
    // Sideways along both x and z, so both swing limits come into play.
    rb->AddForce({3, 0, 2}, ForceMode::VelocityChange);
    float widest = 0;
    for (int i = 0; i < 100; ++i) {
      Steps(1);
      glm::vec3 down = glm::normalize(limb->transform()->position() - glm::vec3(0, 5, 0));
      // Hanging straight gives down.y = -1 and acos(1) = 0 degrees. The clamp matters because
      // rounding could pass 1, and std::max would silently drop the resulting NaN.
      widest = std::max(widest, glm::degrees(std::acos(std::clamp(-down.y, -1.0f, 1.0f))));
    }
    EXPECT_GT(widest, c.minWidest) << c.swingLimit;
    EXPECT_LT(widest, c.maxWidest) << c.swingLimit;
    // The next limb is built in the same place and would collide with this one.
    DestroyImmediate(limb);
  }
}
