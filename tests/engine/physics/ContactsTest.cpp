/*
 * Checks how collision and trigger events reach components. Each test puts a ContactProbe on one
 * or both sides of a touch, steps the world and compares the probe's counters with the number of
 * steps run. The step in which a touch is found delivers the enter and later steps deliver the
 * stays, so expected stay counts start one step after the enter. The probe can also destroy,
 * disable or move objects from inside its handlers, which tests changes made while events are
 * still being delivered.
 */
#include <string>
#include <vector>

#include "PhysicsFixture.h"
#include "engine/physics/Collision.h"

using namespace engine;

namespace {

// Counts what it receives and remembers the last collision.
class ContactProbe : public Component {
public:
  int _enter = 0, _stay = 0, _exit = 0;           // collision events
  int _tEnter = 0, _tStay = 0, _tExit = 0;        // trigger events
  // Used for identity checks, and followed only where the test keeps the other object alive.
  Collider* _lastOther = nullptr;                 // valid only while it lives
  Rigidbody* _lastBody = nullptr;
  glm::vec3 _lastNormal{0.0f};
  int _lastContacts = 0;
  bool _destroyOtherOnStay = false;               // DestroyImmediate the other object
  bool _disableOtherOnStay = false;
  bool _jumpAwayOnEnter = false;                  // move own object to x = 50 when hit

  void OnCollisionEnter(const Collision& c) override {
    ++_enter;
    Remember(c);
    if (_jumpAwayOnEnter) transform()->SetPosition({50, 0, 0});
  }
  void OnCollisionStay(const Collision& c) override {
    ++_stay;
    Remember(c);
    // Remember has already run, so from here on _lastOther and _lastBody point at destroyed
    // components. Tests that set this flag read only the counters.
    if (_destroyOtherOnStay) DestroyImmediate(c.gameObject());
  }
  void OnCollisionExit(const Collision& c) override { ++_exit; }
  void OnTriggerEnter(Collider* other) override {
    ++_tEnter;
    _lastOther = other;
  }
  void OnTriggerStay(Collider* other) override {
    ++_tStay;
    _lastOther = other;
    // Set at most one of the two flags: with both, the next line would use a collider that has
    // just been destroyed.
    if (_destroyOtherOnStay) DestroyImmediate(other->gameObject());
    if (_disableOtherOnStay) other->SetEnabled(false);
  }
  void OnTriggerExit(Collider* other) override { ++_tExit; }

private:
  void Remember(const Collision& c) {
    _lastOther = c.collider();
    _lastBody = c.rigidbody();
    _lastContacts = c.contactCount();
    // A collision without contact points leaves the normal of an earlier one in place.
    if (c.contactCount() > 0) _lastNormal = c.GetContact(0)._normal;
  }
};

}  // namespace

TEST_F(PhysicsTest, CollisionEnterFiresOncePerTouch) {
  GameObject* ground = Ground();
  auto* gp = ground->AddComponent<ContactProbe>();
  GameObject* box = Box("Box", {0, 2, 0}, {1, 1, 1}, true);
  auto* bp = box->AddComponent<ContactProbe>();
  // Unlike trigger stays, collision stays are not expected from a sleeping body, so the stay count
  // below depends on this.
  box->GetComponent<Rigidbody>()->SetSleepThreshold(0);  // stays awake: stay keeps firing
  Steps(150);
  EXPECT_EQ(gp->_enter, 1);
  EXPECT_EQ(bp->_enter, 1);
  EXPECT_EQ(bp->_exit, 0);
  // The count is only a lower bound because the fall takes up the first part of the 150 steps.
  EXPECT_GT(bp->_stay, 50);
  EXPECT_EQ(gp->_lastOther, box->GetComponent<BoxCollider>());
  EXPECT_EQ(gp->_lastBody, box->GetComponent<Rigidbody>());
  // The ground has no Rigidbody, so the box's probe is told of a null body while the ground's
  // probe gets the box's.
  EXPECT_EQ(bp->_lastBody, nullptr);
  EXPECT_GE(bp->_lastContacts, 3);
  // The normal points towards the object that receives the event, so the two probes see opposite
  // signs for one touch.
  EXPECT_NEAR(bp->_lastNormal.y, 1, 1e-3f) << "from the ground towards the box";
  EXPECT_NEAR(gp->_lastNormal.y, -1, 1e-3f);
  // Lift it off: one exit; drop it again: a second enter.
  box->transform()->SetPosition({0, 2, 0});
  Steps(2);
  EXPECT_EQ(bp->_exit, 1);
  EXPECT_EQ(gp->_exit, 1);
  Steps(100);
  // The exit ended the first touch, so landing again counts as a new enter and not as more stays.
  EXPECT_EQ(bp->_enter, 2);
  EXPECT_EQ(gp->_enter, 2);
}

TEST_F(PhysicsTest, TriggerStayFiresEveryStepWhileInside) {
  GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, false);
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* zp = zone->AddComponent<ContactProbe>();
  GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1}, true);
  auto* rb = box->GetComponent<Rigidbody>();
  rb->SetUseGravity(false);
  auto* bp = box->AddComponent<ContactProbe>();
  Steps(1);
  EXPECT_EQ(zp->_tEnter, 1);
  Steps(120);  // long enough for the body to fall asleep: stay still fires
  EXPECT_TRUE(rb->IsSleeping());
  EXPECT_EQ(zp->_tEnter, 1);
  // The first step gave the enter, and each of the 120 after it gave exactly one stay.
  EXPECT_EQ(zp->_tStay, 120);
  EXPECT_EQ(bp->_tStay, 120);
  EXPECT_EQ(zp->_lastOther, box->GetComponent<BoxCollider>());
  EXPECT_EQ(zp->_enter + zp->_stay, 0) << "triggers never raise collision events";
  box->transform()->SetPosition({10, 0, 0});
  Steps(1);
  EXPECT_EQ(zp->_tExit, 1);
  EXPECT_EQ(bp->_tExit, 1);
  Steps(5);
  // Neither the step that raised the exit nor the five after it added a stay.
  EXPECT_EQ(zp->_tStay, 120);
}

TEST_F(PhysicsTest, TriggerOnABodyMeetsStaticColliders) {
  Ground();
  GameObject* frag = Box("Fragment", {0, 3, 0}, {1, 1, 1}, true);
  auto* sensor = frag->AddComponent<BoxCollider>();
  sensor->SetTrigger(true);
  // The sensor reaches 1.5 below the centre and the solid box 0.5. Resting at y = 0.5 shows that
  // only the solid box carries the body; a solid sensor would hold it at 1.5.
  sensor->SetSize({3, 3, 3});
  auto* fp = frag->AddComponent<ContactProbe>();
  Steps(100);
  EXPECT_NEAR(frag->transform()->position().y, 0.5f, 0.03f) << "the trigger does not hold the body up";
  // The sensor also encloses the solid box of its own body from the start. A count of one means
  // that pair raises nothing.
  EXPECT_EQ(fp->_tEnter, 1);
  EXPECT_EQ(fp->_lastOther->gameObject()->name(), "Ground");
  EXPECT_EQ(fp->_enter, 1);
}

TEST_F(PhysicsTest, DestroyingOrDisablingMidContactIsSafe) {
  struct Case {
    bool destroy;  // else disable the other collider
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, false);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    auto* zp = zone->AddComponent<ContactProbe>();
    std::vector<GameObject*> boxes;
    for (int i = 0; i < 3; ++i) {
      // Centres at x = -1, 0 and 1 with edges of 0.5 leave gaps of 0.5, so the boxes meet the zone
      // but not each other.
      GameObject* b = Box("Box", {float(i) - 1, 0, 0}, {0.5f, 0.5f, 0.5f}, true);
      b->GetComponent<Rigidbody>()->SetUseGravity(false);
      b->AddComponent<ContactProbe>();
      boxes.push_back(b);
    }
    // Both flags are still off here, so the enters and first stays pass without side effects and
    // give the baseline for the counts below.
    Steps(2);
    EXPECT_EQ(zp->_tEnter, 3);
    zp->_destroyOtherOnStay = c.destroy;
    zp->_disableOtherOnStay = !c.destroy;
    int stays = zp->_tStay;
    Steps(1);
    // Each box handled once, then gone from the zone's view; no exit names a dead collider.
    EXPECT_EQ(zp->_tStay, stays + 3);
    Steps(3);
    EXPECT_EQ(zp->_tStay, stays + 3);
    // Only the disabled boxes still have probes to ask; in the other case the pointers in boxes
    // are dead.
    if (!c.destroy) {
      for (GameObject* b : boxes) EXPECT_EQ(b->GetComponent<ContactProbe>()->_tExit, 0);
    }
    // Both cases share one world, so each has to remove its objects before the next begins.
    DestroyImmediate(zone);
    if (!c.destroy) {
      for (GameObject* b : boxes) DestroyImmediate(b);
    }
  }
}

TEST_F(PhysicsTest, CollisionHandlerMayDestroyWhatItHit) {
  GameObject* ground = Ground();
  auto* gp = ground->AddComponent<ContactProbe>();
  gp->_destroyOtherOnStay = true;
  // A spacing of 2 keeps the unit boxes apart, so each one touches only the ground, after a fall
  // of 0.1.
  for (int i = 0; i < 4; ++i) Box("Box", {float(i) * 2, 0.6f, 0}, {1, 1, 1}, true);
  Steps(30);
  EXPECT_EQ(gp->_enter, 4);
  EXPECT_EQ(_world->BodyCount(), 0);
  // The ground's probe hears no exit for a box destroyed during its stay.
  EXPECT_EQ(gp->_exit, 0);
}

TEST_F(PhysicsTest, ListenerAddedDuringAnOverlapHearsItFromTheNextStep) {
  struct Case {
    bool onZone;  // else on the body
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, false);
    zone->GetComponent<BoxCollider>()->SetTrigger(true);
    GameObject* box = Box("Box", {0, 0, 0}, {1, 1, 1}, true);
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    Steps(10);  // overlapping, nobody listening
    auto* probe = (c.onZone ? zone : box)->AddComponent<ContactProbe>();
    Steps(1);
    // The overlap is ten steps old, yet a new listener gets its own enter first and stays only
    // after that.
    EXPECT_EQ(probe->_tEnter, 1) << c.onZone;
    Steps(5);
    EXPECT_EQ(probe->_tStay, 5) << c.onZone;
    // Removes only the listener, so the next five steps run with the overlap still there and
    // nobody to tell.
    DestroyImmediate(probe);
    Steps(5);
    DestroyImmediate(zone);
    DestroyImmediate(box);
  }
}

TEST_F(PhysicsTest, MovesMadeByContactHandlersAreSeenByTheNextQuery) {
  // The last argument puts the pad on layer 8, which the 1u << 8 mask below selects, so the
  // falling box cannot answer the rays.
  GameObject* pad = Box("Pad", {0, 0, 0}, {2, 1, 2}, false, 8);
  pad->AddComponent<ContactProbe>()->_jumpAwayOnEnter = true;
  Box("Box", {0, 1.2f, 0}, {1, 1, 1}, true);
  int frames = 0;
  while (pad->GetComponent<ContactProbe>()->_enter == 0 && frames++ < 50) Steps(1);
  ASSERT_EQ(pad->GetComponent<ContactProbe>()->_enter, 1);
  RaycastHit hit;
  // No step runs between the handler's move and these rays, so the queries themselves must pick up
  // the new position.
  EXPECT_TRUE(Physics::Raycast({50, 10, 0}, {0, -1, 0}, hit, 100, 1u << 8));
  EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit, 100, 1u << 8));
}

TEST_F(PhysicsTest, CompoundContactsNameTheChildCollider) {
  GameObject* ground = Ground();
  auto* gp = ground->AddComponent<ContactProbe>();
  GameObject* root = GameObject::Create("Dumbbell");
  root->transform()->SetPosition({0, 2, 0});
  std::vector<Collider*> ends;
  for (float x : {-1.0f, 1.0f}) {
    GameObject* end = GameObject::Create("End", root->transform());
    end->transform()->SetLocalPosition({x, 0, 0});
    ends.push_back(end->AddComponent<BoxCollider>());
  }
  auto* rb = root->AddComponent<Rigidbody>();
  auto* rp = root->AddComponent<ContactProbe>();  // on the body's object, not the colliders'
  Steps(100);
  EXPECT_EQ(gp->_enter, 2) << "one touch per end";
  EXPECT_EQ(rp->_enter, 2);
  EXPECT_EQ(gp->_lastBody, rb);
  // Both ends land together, so which one is reported last is left open.
  EXPECT_TRUE(gp->_lastOther == ends[0] || gp->_lastOther == ends[1]);
  EXPECT_EQ(rp->_lastOther, ground->GetComponent<BoxCollider>());
}

TEST_F(PhysicsTest, MovingAStaticColliderWakesWhatItTouched) {
  // A box asleep on a platform falls when the platform is taken away; a body asleep in a
  // trigger zone leaves it when the zone is moved.
  GameObject* platform = Box("Platform", {0, 0, 0}, {4, 1, 4}, false);
  GameObject* box = Box("Box", {0, 1, 0}, {1, 1, 1}, true);
  GameObject* zone = Box("Zone", {10, 0, 0}, {4, 4, 4}, false);
  zone->GetComponent<BoxCollider>()->SetTrigger(true);
  auto* zp = zone->AddComponent<ContactProbe>();
  GameObject* floater = Box("Floater", {10, 0, 0}, {1, 1, 1}, true);
  floater->GetComponent<Rigidbody>()->SetUseGravity(false);
  Steps(150);
  // Without this the test would prove nothing: a body that never slept would fall anyway.
  ASSERT_TRUE(box->GetComponent<Rigidbody>()->IsSleeping());
  ASSERT_TRUE(floater->GetComponent<Rigidbody>()->IsSleeping());
  EXPECT_EQ(zp->_tEnter, 1);
  platform->transform()->SetPosition({0, -50, 0});
  zone->transform()->SetPosition({10, 50, 0});
  Steps(40);
  // At 9.81 m/s² and 0.02 s a step, 40 steps are 0.8 s and about 3.1 m of fall, from 1 to about
  // -2.1. The box must therefore wake almost at once.
  EXPECT_LT(box->transform()->position().y, -2.0f);
  EXPECT_EQ(zp->_tExit, 1);
}
