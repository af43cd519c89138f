// Copies of live trees, component searches through the hierarchy, and transform math.
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "harness/Harness.h"

using engine::GameObject;
using engine::Ref;

namespace {

// Sits on a child and points back up at the root, which tests references that run against the
// direction of the tree.
class SmallBomb : public engine::Component {
public:
  int _index = 0;          // position in the ring
  Ref<GameObject> _owner;  // the bomb it belongs to
  static void Reflect(engine::TypeBuilder<SmallBomb>& t) {
    t.Field<&SmallBomb::_index>("index");
    t.Field<&SmallBomb::_owner>("owner");
  }
};

// Holds references both into its own tree and out of it, since a copy has to treat the two
// differently.
class RingBomb : public engine::Component {
public:
  std::vector<Ref<SmallBomb>> _smalls;  // the ring, children of this object
  Ref<GameObject> _aim;                 // something outside the bomb
  float _fuse = 0;                      // s
  // Left out of Reflect on purpose of the check below: it is not a listed field, so a value here
  // comes from the hook.
  int _clonedFrom = 0;                  // instance id OnCloned saw
  static void Reflect(engine::TypeBuilder<RingBomb>& t) {
    t.Field<&RingBomb::_smalls>("smalls");
    t.Field<&RingBomb::_aim>("aim");
    t.Field<&RingBomb::_fuse>("fuse");
  }
  // Runs on the copy and receives the component it was copied from, so the id stored is the
  // original's.
  void OnCloned(const engine::Component& source) override { _clonedFrom = int(source.GetInstanceID()); }
};

void RegisterTypes() {
  engine::ComponentRegistry::Register<SmallBomb>("TestSmallBomb");
  engine::ComponentRegistry::Register<RingBomb>("TestRingBomb");
}

// Compares axis by axis: every component must differ by less than eps, which is not the same as
// the distance between the points.
bool Near(const glm::vec3& a, const glm::vec3& b, float eps = 1e-4f) { return glm::all(glm::epsilonEqual(a, b, eps)); }

}  // namespace

// References to objects inside the copied tree must move to the copy's counterparts, while those
// to objects outside must stay. What counts as inside depends on which object is copied.
TEST(Instantiate, InnerReferencesFollowTheCopyOuterOnesStay) {
  RegisterTypes();
  harness::Harness h;
  GameObject* target = GameObject::Create("Target");
  GameObject* bomb = GameObject::Create("Bomb");
  auto* ring = bomb->AddComponent<RingBomb>();
  ring->_aim = target;
  ring->_fuse = 2.5f;
  for (int i = 0; i < 3; ++i) {
    GameObject* s = GameObject::Create("Small" + std::to_string(i), bomb->transform());
    auto* sb = s->AddComponent<SmallBomb>();
    sb->_index = i;
    sb->_owner = bomb;
    ring->_smalls.push_back(sb);
  }
  bomb->transform()->SetPosition({1, 2, 3});

  GameObject* copy = engine::Instantiate(bomb);
  ASSERT_NE(copy, nullptr);
  auto* copyRing = copy->GetComponent<RingBomb>();
  ASSERT_NE(copyRing, nullptr);
  EXPECT_EQ(copyRing->_fuse, 2.5f);
  EXPECT_EQ(copyRing->_aim.Get(), target) << "a reference outside the copied tree keeps its target";
  EXPECT_EQ(copyRing->_clonedFrom, int(ring->GetInstanceID()));
  ASSERT_EQ(copyRing->_smalls.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    SmallBomb* s = copyRing->_smalls[size_t(i)].Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->gameObject()->transform()->parent(), copy->transform()) << "must name the copy's own child";
    // Without repointing, both lists would name the original's children, and the index check alone
    // would not notice.
    EXPECT_NE(s, ring->_smalls[size_t(i)].Get());
    EXPECT_EQ(s->_index, i);
    EXPECT_EQ(s->_owner.Get(), copy) << "a child's reference to the root follows the copy";
  }
  EXPECT_TRUE(Near(copy->transform()->position(), {1, 2, 3}));
  EXPECT_TRUE(copy->activeInHierarchy());

  // The copy's counterpart of one component.
  SmallBomb* second = engine::Instantiate(ring->_smalls[1].Get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->_index, 1);
  EXPECT_EQ(second->_owner.Get(), bomb) << "the root is outside a copy of one child";

  // The source dies; the copy's references do not.
  engine::DestroyImmediate(bomb);
  EXPECT_TRUE(copyRing->_smalls[0]);
  EXPECT_FALSE(second->_owner);
}

TEST(Hierarchy, ComponentSearches) {
  harness::Harness h;
  GameObject* root = GameObject::Create("Root");
  GameObject* mid = GameObject::Create("Mid", root->transform());
  GameObject* leaf = GameObject::Create("Leaf", mid->transform());
  auto* onLeaf = leaf->AddComponent<SmallBomb>();
  auto* onRoot = root->AddComponent<RingBomb>();

  EXPECT_EQ(root->GetComponentInChildren<SmallBomb>(), onLeaf);
  EXPECT_EQ(leaf->GetComponentInParent<RingBomb>(), onRoot);
  EXPECT_EQ(leaf->GetComponentInParent<SmallBomb>(), onLeaf) << "the object itself counts";
  // The search only goes up, so a SmallBomb two levels below is not seen.
  EXPECT_EQ(root->GetComponentInParent<SmallBomb>(), nullptr);

  // The leaf keeps its own active flag; it is skipped because a parent above it is off.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentInChildren<SmallBomb>(), nullptr) << "inactive children are skipped by default";
  EXPECT_EQ(root->GetComponentInChildren<SmallBomb>(true), onLeaf);
  std::vector<SmallBomb*> all;
  root->GetComponentsInChildren(all, true);
  EXPECT_EQ(all.size(), 1u);
  // The vector still holds the entry from the call before, so an empty result also shows that the
  // call clears it first.
  root->GetComponentsInChildren(all);
  EXPECT_TRUE(all.empty());

  mid->SetActive(true);
  // The component exists until the end of the frame, but searches must ignore it from this moment.
  engine::Destroy(onLeaf);
  EXPECT_EQ(root->GetComponentInChildren<SmallBomb>(), nullptr) << "a component being destroyed is not found";
}

TEST(Transform, WorldAndLocalPlacement) {
  harness::Harness h;
  GameObject* parent = GameObject::Create("Parent");
  engine::Transform* p = parent->transform();
  p->SetPosition({10, 0, 0});
  p->SetEulerAngles({0, 90, 0});
  p->SetLocalScale({2, 2, 2});
  GameObject* child = GameObject::Create("Child", p);
  engine::Transform* c = child->transform();
  c->SetLocalPosition({1, 0, 0});

  // +90 degrees about Y turns +X into -Z (left-handed, Y up).
  EXPECT_TRUE(Near(c->position(), {10, 0, -2}));
  EXPECT_TRUE(Near(p->InverseTransformPoint(c->position()), {1, 0, 0}));
  // Forward is +Z, which the parent's quarter turn carries to +X.
  EXPECT_TRUE(Near(c->forward(), {1, 0, 0}));
  EXPECT_TRUE(Near(c->lossyScale(), {2, 2, 2}));

  c->SetPosition({10, 4, 0});
  // Relative to the parent the point is (0, 4, 0). The turn about Y leaves that alone, and the
  // parent's scale of 2 halves it.
  EXPECT_TRUE(Near(c->localPosition(), {0, 2, 0}));

  // Moving the parent moves the child (cached matrices must be refreshed).
  p->SetPosition({0, 0, 0});
  EXPECT_TRUE(Near(c->position(), {0, 4, 0}));

  GameObject* other = GameObject::Create("Other");
  other->transform()->SetPosition({0, 0, 5});
  glm::vec3 world = c->position();
  glm::quat worldRot = c->rotation();
  // The new parent has no rotation and scale 1, so to stay in place the child must take over the
  // old parent's turn and scale as its own local values.
  c->SetParent(other->transform(), true);
  EXPECT_TRUE(Near(c->position(), world)) << "keepWorld keeps the world position";
  // q and -q describe the same rotation, so the sign of the dot product is dropped; a size of 1
  // means equal rotations.
  EXPECT_LT(std::abs(std::abs(glm::dot(c->rotation(), worldRot)) - 1.0f), 1e-4f);
  EXPECT_TRUE(Near(c->lossyScale(), {2, 2, 2}));

  glm::vec3 local = c->localPosition();
  c->SetParent(p, false);
  EXPECT_TRUE(Near(c->localPosition(), local)) << "without keepWorld the local values stay";

  glm::vec3 scale = c->lossyScale();
  EXPECT_TRUE(Near(scale, {4, 4, 4})) << "local scale 2 under the parent's 2";
  // With no parent left, the local scale has to become the full 4 for the world scale to hold.
  c->SetParent(nullptr, true);
  EXPECT_TRUE(Near(c->lossyScale(), scale));
  EXPECT_EQ(c->parent(), nullptr);

  // A transform cannot become a child of its own descendant.
  engine::LogCapture log;
  GameObject* grandchild = GameObject::Create("G", c);
  // Accepting this would close a loop in the tree. The call is refused with one error and c stays
  // a root.
  c->SetParent(grandchild->transform());
  EXPECT_EQ(c->parent(), nullptr);
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
}

TEST(Transform, LookAtFacesTheTarget) {
  harness::Harness h;
  engine::Transform* t = GameObject::Create("Eye")->transform();
  t->SetPosition({1, 1, 1});
  // Ahead, to the right, behind and above, and almost straight up. The last is offset by only
  // 0.001 in z, close to the direction where forward and up coincide and a look rotation becomes
  // hard to define.
  std::vector<glm::vec3> targets = {{1, 1, 5}, {5, 1, 1}, {-3, 4, -2}, {1, 9, 1.001f}};
  for (const glm::vec3& target : targets) {
    t->LookAt(target);
    EXPECT_TRUE(Near(t->forward(), glm::normalize(target - t->position()), 1e-3f));
  }
}

TEST(Transform, FindPathsAndSiblingOrder) {
  harness::Harness h;
  GameObject* canvas = GameObject::Create("Canvas");
  GameObject* tips = GameObject::Create("TipsParent", canvas->transform());
  GameObject* a = GameObject::Create("A", tips->transform());
  GameObject* b = GameObject::Create("B", tips->transform());
  GameObject* c = GameObject::Create("C", tips->transform());

  EXPECT_EQ(canvas->transform()->Find("TipsParent/B"), b->transform());
  EXPECT_EQ(canvas->transform()->Find("TipsParent/Z"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas/TipsParent/C"), c);
  c->SetActive(false);
  EXPECT_EQ(GameObject::Find("Canvas/TipsParent/C"), nullptr) << "GameObject::Find sees active objects only";
  EXPECT_EQ(h.Find("Canvas/TipsParent/C"), c) << "the harness finds inactive ones too";
  // Transform::Find walks down from its own object and, unlike GameObject::Find, also returns
  // inactive children.
  EXPECT_EQ(canvas->transform()->Find("TipsParent/C"), c->transform());

  // Reads the child order afresh on each call, so one string such as "CAB" shows the result of
  // each move.
  auto names = [&] {
    std::string s;
    for (engine::Transform* t : tips->transform()->Children()) s += t->gameObject()->name();
    return s;
  };
  EXPECT_EQ(names(), "ABC");
  c->transform()->SetAsFirstSibling();
  EXPECT_EQ(names(), "CAB");
  a->transform()->SetAsLastSibling();
  EXPECT_EQ(names(), "CBA");
  // From "CBA", B is taken out and put in front, and the others keep their order: "BCA".
  b->transform()->SetSiblingIndex(0);
  EXPECT_EQ(names(), "BCA");
  EXPECT_EQ(a->transform()->GetSiblingIndex(), 2);
  EXPECT_EQ(tips->transform()->GetChild(1), c->transform());
  // Re-parenting appends at the end.
  b->transform()->SetParent(canvas->transform());
  // B left from the front of "BCA" and comes back last, so its old place is not remembered.
  b->transform()->SetParent(tips->transform());
  EXPECT_EQ(names(), "CAB");
}
