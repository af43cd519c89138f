/*
 * Mirrors the engine's transforms into a Bullet world, steps it, writes the results back and turns
 * Bullet's contacts into component callbacks. Step runs in a fixed order: sync, kinematic targets
 * and pending joints, simulation, write-back, then reading and dispatching contacts. A collider
 * with no body above it gets a collision object of its own; under a body, solid colliders become
 * part of the body's shape while triggers keep separate objects. Change stamps show what moved
 * since the last sync, and spatial queries run a lighter sync before they look. The PhysicsProxy
 * behind a Bullet object's user pointer leads back to the engine side and supplies its filter
 * bits, so a change of those bits needs the object removed and added again.
 */
#include "engine/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Joint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/ConvexDistance.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;
double Seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr float kTouchDistance = 0.01f;  // m; manifold points farther apart are not a touch
constexpr float kMaxRayLength = 1e5f;    // m; "infinite" rays stop here
constexpr float kFriction = 0.6f;        // the usual game-engine default
constexpr int kRebalanceAfter = 256;     // static colliders added before the broadphase is rebuilt

// Where a collider's shape sits in the world: the object pose and the scaled centre offset.
btTransform ShapePose(const Collider& c, glm::vec3 localCenter) {
  // The offset is scaled before it is rotated: with scale (2, 1, 1), centre (1, 0, 0) and a 90
  // degree turn about z, the shape sits at the object's position plus (0, 2, 0).
  Transform* t = c.transform();
  glm::quat r = t->rotation();
  glm::vec3 p = t->position() + r * (localCenter * t->lossyScale());
  return ToBt(p, r);
}

bool Finite(const btTransform& x) {
  const btVector3& o = x.getOrigin();
  // The rotation is read back from the basis as a quaternion, so four numbers are tested in place
  // of nine.
  btQuaternion q = x.getRotation();
  return std::isfinite(o.x()) && std::isfinite(o.y()) && std::isfinite(o.z()) && std::isfinite(q.x()) &&
         std::isfinite(q.y()) && std::isfinite(q.z()) && std::isfinite(q.w());
}

// Bullet's trees break on NaN: a placement that is not finite is refused with one error.
bool CheckPlacement(const Component& c, const btTransform& x) {
  // The fallback is the caller's choice: MakeStandalone and AddBody start at identity,
  // UpdateStandalonePose and TeleportBody leave the Bullet pose alone, and PreStep drops the
  // requested move.
  if (Finite(x)) return true;
  Log::Error("Physics: '" + c.gameObject()->name() + "' has a position or rotation that is not finite; its collider keeps its last placement");
  return false;
}

// Scale is left out because a Bullet pose is rigid; it reaches Bullet through the shapes, which
// CreateShape receives it for.
btTransform BodyPose(const Rigidbody& rb) { return ToBt(rb.transform()->position(), rb.transform()->rotation()); }

// Counts ancestors: 0 for a root, 2 for a grandchild. AddBody sorts by this so that parents are
// processed before their children.
int DepthOf(const Transform* t) {
  int d = 0;
  for (const Transform* p = t->parent(); p; p = p->parent()) ++d;
  return d;
}

// The contact hooks the components of an object override.
uint8_t HooksOf(const GameObject* go) {
  // Disabled components count here as well; DispatchContacts tests isActiveAndEnabled at the
  // moment of delivery.
  uint8_t bits = 0;
  for (const auto& c : go->Components()) bits |= c->HookMask();
  return bits & (kHookCollision | kHookTrigger);
}

bool Listens(const GameObject* go, uint8_t bit) { return HooksOf(go) & bit; }

// Contact hooks on a standalone collider's side: its object and its body's object.
uint8_t SideHooks(const Collider* c) {
  // DispatchContacts delivers to both of these objects, so a listener on either one must be enough
  // to keep the pair alive.
  const GameObject* go = c->gameObject();
  uint8_t bits = HooksOf(go);
  const Rigidbody* rb = c->attachedRigidbody();
  if (rb && rb->gameObject() != go) bits |= HooksOf(rb->gameObject());
  return bits;
}

// Contact hooks on a body's side: its object and the objects of its colliders.
uint8_t BodyHooks(const Rigidbody* rb) {
  const GameObject* go = rb->gameObject();
  uint8_t bits = HooksOf(go);
  for (const Collider* c : rb->AttachedColliders())
    if (c->gameObject() != go) bits |= HooksOf(c->gameObject());
  return bits;
}

// Whether a sphere touches a box, sphere or capsule shape placed at `pose`.
bool SphereTouchesPrimitive(const btCollisionShape* shape, const btTransform& pose, const btVector3& center, btScalar r) {
  // Works in the shape's own frame, where q is the point of the shape (or of a capsule's axis)
  // nearest to the sphere centre p. Squared lengths avoid a root.
  btVector3 p = pose.invXform(center), q = p;
  switch (shape->getShapeType()) {
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3& h = static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin();
      // Clamping gives the nearest point of the box. With half extents (1, 1, 1), p = (3, 0.5, 0)
      // and r = 2, q is (1, 0.5, 0) and the squared distance 4 equals r * r, so an exact touch
      // counts. A centre inside the box gives q = p and distance 0.
      q = btVector3(btClamped(p.x(), -h.x(), h.x()), btClamped(p.y(), -h.y(), h.y()), btClamped(p.z(), -h.z(), h.z()));
      return (q - p).length2() <= r * r;
    }
    case SPHERE_SHAPE_PROXYTYPE: {
      btScalar rr = static_cast<const btSphereShape*>(shape)->getRadius() + r;
      return p.length2() <= rr * rr;
    }
    default: {  // capsule
      auto* cap = static_cast<const btCapsuleShape*>(shape);
      int axis = cap->getUpAxis();
      // Half the length of the straight part, without the caps: the nearest point of that segment
      // is found first, then the capsule acts as a sphere around it.
      btScalar half = cap->getHalfHeight();
      q = btVector3(0, 0, 0);
      q[axis] = btClamped(p[axis], -half, half);
      btScalar rr = cap->getRadius() + r;
      return (q - p).length2() <= rr * rr;
    }
  }
}

// Bounds are inclusive. Passing the same point as lo and hi makes this a point test, which Overlap
// uses.
bool BoxInside(const btVector3& lo, const btVector3& hi, const glm::vec3& outerMin, const glm::vec3& outerMax) {
  return lo.x() >= outerMin.x && lo.y() >= outerMin.y && lo.z() >= outerMin.z && hi.x() <= outerMax.x &&
         hi.y() <= outerMax.y && hi.z() <= outerMax.z;
}

// Collects the broadphase leaves whose boxes overlap a query box.
struct CandidateCollector : public btDbvt::ICollide {
  std::vector<btCollisionObject*>* _out = nullptr;
  void Process(const btDbvtNode* leaf) override {
    // A leaf carries Bullet's broadphase proxy, whose client object is the collision object that
    // was added to the world.
    auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
    _out->push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
  }
};

// Any triangle of a mesh within reach of a convex query shape (both in the mesh's frame).
struct TriangleOverlap : public btTriangleCallback {
  const btConvexShape* _query = nullptr;
  btTransform _queryPose;
  bool _hit = false;
  void processTriangle(btVector3* t, int, int) override {
    // The triangle walk cannot be ended from a callback, so after a first hit the remaining
    // triangles return at once.
    if (_hit) return;
    btTriangleShape tri(t[0], t[1], t[2]);
    // The triangle is tested as a flat face; the reach comes from the query's margin alone.
    tri.setMargin(0);
    btGjkEpaSolver2::sResults r;
    // Distance works on the shapes without their margins and returns false when they already
    // overlap. A gap no larger than the query's margin therefore still counts; for a sphere the
    // margin is its whole radius.
    if (!btGjkEpaSolver2::Distance(_query, _queryPose, &tri, btTransform::getIdentity(), btVector3(1, 0, 0), r) ||
        r.distance <= _query->getMargin())
      _hit = true;
  }
};

// Whether two convex shapes are farther apart than their contact threshold along the line
// between their box centres: one support point each proves it, where the narrowphase would
// iterate to the same answer. Pairs in a heap are mostly near but apart.
bool ApartAlongCentres(const btCollisionObject& o0, const btBroadphaseProxy& a, const btCollisionObject& o1,
                       const btBroadphaseProxy& b) {
  const btCollisionShape* s0 = o0.getCollisionShape();
  const btCollisionShape* s1 = o1.getCollisionShape();
  // Support points exist for convex shapes only. Returning false means "not proven apart", and the
  // pair goes on to the narrowphase.
  if (!s0->isConvex() || !s1->isConvex()) return false;
  // Sum of both corners of b less those of a, halved: the vector from the centre of a's box to the
  // centre of b's.
  btVector3 d = (b.m_aabbMin + b.m_aabbMax - a.m_aabbMin - a.m_aabbMax) * btScalar(0.5);
  btScalar len2 = d.length2();
  // Boxes with the same centre give no direction to test along. The negated comparison also turns
  // NaN away.
  if (!(len2 > btScalar(1e-12))) return false;
  d /= btSqrt(len2);
  auto* c0 = static_cast<const btConvexShape*>(s0);
  auto* c1 = static_cast<const btConvexShape*>(s1);
  const btTransform& x0 = o0.getWorldTransform();
  const btTransform& x1 = o1.getWorldTransform();
  // In Bullet, vector times matrix applies the transpose, which turns the world direction into the
  // shape's frame. Each shape is asked for its farthest point towards the other.
  btVector3 p0 = x0 * c0->localGetSupportingVertexWithoutMargin(d * x0.getBasis());
  btVector3 p1 = x1 * c1->localGetSupportingVertexWithoutMargin(-d * x1.getBasis());
  // The cores are measured first and the margins taken off after. Two spheres of radius 0.5 with
  // centres 3 m apart have their centres as support points, so the gap is 3 - 0.5 - 0.5 = 2. A
  // positive gap along one direction proves separation, while a small or negative one proves
  // nothing.
  btScalar gap = (p1 - p0).dot(d) - c0->getMargin() - c1->getMargin();
  if (gap <= gContactBreakingThreshold) return false;
  // The manifold's threshold grows with the smaller shape; take the larger of the two rules.
  btScalar threshold = std::min(s0->getContactBreakingThreshold(gContactBreakingThreshold),
                                s1->getContactBreakingThreshold(gContactBreakingThreshold));
  return gap > threshold;
}

}  // namespace

// Packs the layer number and the state flags into the group value that the pair filter reads.
// Bullet copies it into the broadphase when an object is added, so a later change of the proxy has
// no effect on filtering until the object is removed and added again.
int PhysicsWorld::FilterGroup(const PhysicsProxy& p) const {
  int g = p._layer;
  if (p._dynamic) g |= LayerPairFilter::kDynamic;
  if (p._trigger) g |= LayerPairFilter::kTrigger;
  if (p._body) g |= LayerPairFilter::kOnBody;
  if (p._solid) g |= LayerPairFilter::kSolid;
  if (p._hooks & kHookTrigger) g |= LayerPairFilter::kListens;
  return g;
}

// Bit n is set when this layer may meet layer n: if layer 3 ignores only layer 5, its mask has
// every bit but bit 5.
int PhysicsWorld::FilterMask(const PhysicsProxy& p) const { return int(~_ignore[p._layer]); }

PhysicsWorld::PhysicsWorld() : _state(std::make_unique<PhysicsState>()) {
  _state->_world.getPairCache()->setOverlapFilterCallback(&_state->_filter);
  _state->_world.setGravity(ToBt(_gravity));
  // Bullet now refreshes the boxes of active objects only, so code that moves a resting object has
  // to call updateSingleAabb itself, as UpdateStandalonePose and TeleportBody do.
  _state->_world.setForceUpdateAllAabbs(false);
  _state->_dispatcher.setNearCallback(&PhysicsWorld::NearCallback);
  // The dispatcher looks up algorithms by ordered type pair, so hull against box is registered
  // both ways round. Box against box is not listed and keeps Bullet's own algorithm.
  const int pairs[3][2] = {{CONVEX_HULL_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE},
                           {CONVEX_HULL_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE},
                           {BOX_SHAPE_PROXYTYPE, CONVEX_HULL_SHAPE_PROXYTYPE}};
  for (const auto& p : pairs) _state->_dispatcher.registerCollisionCreateFunc(p[0], p[1], &_state->_convexContact);
}

// Runs for each broadphase pair during a step. A pair is either left as it is, stripped of its
// contact points, or passed to Bullet's default narrowphase.
void PhysicsWorld::NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  auto* p0 = static_cast<const PhysicsProxy*>(static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject)->getUserPointer());
  auto* p1 = static_cast<const PhysicsProxy*>(static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject)->getUserPointer());
  // A trigger pair whose listener went away: skip its narrowphase until one comes back.
  if (p0 && p1 && (p0->_trigger || p1->_trigger) && !((p0->_hooks | p1->_hooks) & kHookTrigger)) return;
  // The broadphase keeps pairs while its padded boxes overlap; most of them are apart. When the
  // exact boxes (which already hold the contact threshold) are apart, the shapes are too far
  // for any contact point, so the narrowphase is skipped and old points are dropped.
  const btBroadphaseProxy* a = pair.m_pProxy0;
  const btBroadphaseProxy* b = pair.m_pProxy1;
  bool apart = !TestAabbAgainstAabb2(a->m_aabbMin, a->m_aabbMax, b->m_aabbMin, b->m_aabbMax);
  if (!apart) {
    auto* o0 = static_cast<const btCollisionObject*>(a->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(b->m_clientObject);
    // Bullet refuses pairs such as two sleeping objects or bodies linked by a joint that turns
    // their collisions off. Returning here leaves their points as they are, so a resting contact
    // does not look like an ended one.
    if (!dispatcher.needsCollision(o0, o1)) return;
    apart = ApartAlongCentres(*o0, *a, *o1, *b);
  }
  if (apart) {
    if (pair.m_algorithm) {
      // Scratch space kept between calls to save allocations, one per thread; resize(0) empties it
      // and keeps its memory.
      static thread_local btManifoldArray manifolds;
      manifolds.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds);
      // The manifold stays with its algorithm and only its points go. ReadContacts skips manifolds
      // without points, so a pair that was touching gets its exit event.
      for (int i = 0; i < manifolds.size(); ++i)
        if (manifolds[i]->getNumContacts()) manifolds[i]->clearManifold();
    }
    return;
  }
  btCollisionDispatcher::defaultNearCallback(pair, dispatcher, info);
}

PhysicsWorld::~PhysicsWorld() {
  // Components may outlive the module; take every Bullet object back from them first.
  btDiscreteDynamicsWorld& w = _state->_world;
  // Joints go first because Bullet's constraints refer to the bodies deleted in the next loop.
  for (Joint* j : _joints) {
    DropJoint(j);
    j->_world = nullptr;
    j->_slot = -1;
  }
  for (Rigidbody* rb : _bodies) {
    if (rb->_body) {
      w.removeRigidBody(rb->_body);
      // The velocities are kept in the component, from which AddBody restores them if the body
      // joins a world again.
      rb->_velocity = ToGlm(rb->_body->getLinearVelocity());
      rb->_angularVelocityRad = ToGlm(rb->_body->getAngularVelocity());
    }
    delete rb->_body;
    // A compound refers to the colliders' shapes without owning them, so it can go before them;
    // the shapes are deleted in the collider loop, once no body uses them.
    delete rb->_compound;
    rb->_body = nullptr;
    rb->_compound = nullptr;
    rb->_colliders.clear();
    rb->_world = nullptr;
    rb->_slot = -1;
  }
  for (Collider* c : _colliders) {
    if (c->_object) w.removeCollisionObject(c->_object);
    delete c->_object;
    delete c->_shape;
    c->_object = nullptr;
    c->_shape = nullptr;
    c->_attached = nullptr;
    c->_world = nullptr;
    c->_slot = -1;
  }
  _joints.clear();
  _bodies.clear();
  _colliders.clear();
}

// Can be called repeatedly: an engine that already has the module gets the same one back.
PhysicsWorld* PhysicsWorld::Install(Engine& engine) {
  if (PhysicsWorld* w = engine.GetModule<PhysicsWorld>()) return w;
  return engine.AddModule(std::make_unique<PhysicsWorld>());
}

// Returns null when no engine is current or the engine has no physics module, so callers must test
// the result.
PhysicsWorld* PhysicsWorld::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<PhysicsWorld>() : nullptr;
}

Scene* PhysicsWorld::SceneOf() const {
  Engine* e = Engine::Current();
  return e ? &e->ActiveScene() : nullptr;
}

// ---------------------------------------------------------------- settings

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
  _gravity = gravity;
  _state->_world.setGravity(ToBt(gravity));
  // Bullet only updates awake bodies; sleeping ones must fall the new way when they wake.
  for (Rigidbody* rb : _bodies) rb->ApplyGravityFlag();
}

// Keeps the table symmetric: ignoring layers 3 and 5 sets bit 5 of _ignore[3] and bit 3 of
// _ignore[5], so the masks of both sides agree.
void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  // The range is checked first because the layers serve as array index and as shift count, and
  // shifting a 32-bit value by 32 or more is undefined.
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
               " must both be within 0..31");
    return;
  }
  bool was = (_ignore[a] >> b) & 1u;
  // Nothing changed, so the costly removal and re-adding of objects below is skipped.
  if (was == ignore) return;
  if (ignore) {
    _ignore[a] |= 1u << b;
    _ignore[b] |= 1u << a;
  } else {
    _ignore[a] &= ~(1u << b);
    _ignore[b] &= ~(1u << a);
  }
  // Pairs are filtered when they are made: re-add what lives on either layer.
  for (Collider* c : _colliders)
    if (c->_object && (c->_proxy._layer == a || c->_proxy._layer == b)) {
      // MakeStandalone reuses the collision object and adds it with a fresh mask; it expects the
      // object to be out of the world, hence the removal first.
      _state->_world.removeCollisionObject(c->_object);
      MakeStandalone(c);
    }
  for (Rigidbody* rb : _bodies)
    if (rb->_proxy._layer == a || rb->_proxy._layer == b) ReAddBody(rb);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (a < 0 || a > 31 || b < 0 || b > 31) return false;
  return (_ignore[a] >> b) & 1u;
}

// ---------------------------------------------------------------- colliders

void PhysicsWorld::AddCollider(Collider* c) {
  // The world holds plain pointers and does not own its colliders. _slot is the collider's index
  // in _colliders, which lets RemoveCollider find it without a search.
  if (c->_world) return;
  c->_world = this;
  c->_slot = int(_colliders.size());
  _colliders.push_back(c);
  // Stamps are taken now so that the next sync does not mistake a newly added collider for one
  // that has moved.
  c->_poseStamp = c->transform()->ChangeStamp();
  c->_layerStamp = c->gameObject()->LayerStamp();
  // AttachCollider makes the shape itself, after setting _attached, because a mesh collider on a
  // body needs a different shape from a static one.
  if (Rigidbody* rb = OwnerBodyOf(c)) {
    AttachCollider(rb, c);
    return;
  }
  c->_shapeScale = c->transform()->lossyScale();
  delete c->_shape;
  c->_shape = c->CreateShape(c->_shapeScale);
  MakeStandalone(c);
}

void PhysicsWorld::RemoveCollider(Collider* c) {
  if (c->_world != this) return;
  // During a dispatch the contact lists are being walked and must not be edited. The pointer is
  // noted instead, and DispatchContacts tests it before it touches a record again.
  if (_dispatching) {
    NoteDead(c);  // its pairs are dropped when the dispatch ends
  } else {
    auto& prev = _state->_prev;
    // Without this the next dispatch would send an exit event through a pointer to a collider that
    // may be gone. The other side therefore gets no exit for a removed collider.
    prev.erase(std::remove_if(prev.begin(), prev.end(), [c](const ContactRecord& r) { return r._a == c || r._b == c; }),
               prev.end());
  }
  if (c->_attached) DetachCollider(c);
  DropStandalone(c);
  // The shape is deleted last, when neither a compound nor a collision object refers to it any
  // more.
  delete c->_shape;
  c->_shape = nullptr;
  int slot = c->_slot;
  // Fills the gap with the last entry: removing A from [A, B, C] leaves [C, B] with C in slot 0.
  // If c is itself the last one, it is written onto itself, which is why its _slot is reset only
  // after the pop.
  _colliders[size_t(slot)] = _colliders.back();
  _colliders[size_t(slot)]->_slot = slot;
  _colliders.pop_back();
  c->_slot = -1;
  c->_world = nullptr;
}

// Replaces the shape after a change that is baked into it, such as scale. Everything that points
// at the old shape is taken apart first, and the body or the collision object is put back at the
// end.
void PhysicsWorld::RebuildCollider(Collider* c) {
  if (c->_world != this) return;
  Rigidbody* rb = c->_attached;
  btDiscreteDynamicsWorld& w = _state->_world;
  if (rb && rb->_body) {
    // The compound refers to the old shape: take the body out before replacing it.
    if (rb->_body->isInWorld()) w.removeRigidBody(rb->_body);
    rb->_body->setCollisionShape(nullptr);
    delete rb->_compound;
    rb->_compound = nullptr;
  }
  DropStandalone(c);
  delete c->_shape;
  // The scale the shape was made with is recorded, as Sync compares it with the transform's to
  // decide on the next rebuild.
  c->_shapeScale = c->transform()->lossyScale();
  c->_shape = c->CreateShape(c->_shapeScale);
  c->_poseStamp = c->transform()->ChangeStamp();
  if (rb)
    RebuildBodyShape(rb);
  else
    MakeStandalone(c);
}

// Creates or refreshes the collider's own collision object and adds it to the world. It serves
// colliders without a body and triggers riding on one. An object that exists already must be out
// of the world when this is called.
void PhysicsWorld::MakeStandalone(Collider* c) {
  if (!c->_shape) return;
  if (!c->_object) c->_object = new btCollisionObject();
  btCollisionObject* o = c->_object;
  o->setCollisionShape(c->_shape);
  btTransform pose = ShapePose(*c, c->LocalCenter());
  // The pose has to be finite before the object enters the broadphase, so a bad placement starts
  // at the origin.
  o->setWorldTransform(CheckPlacement(*c, pose) ? pose : btTransform::getIdentity());
  PhysicsProxy& p = c->_proxy;
  p._collider = c;
  p._body = c->_attached;
  p._layer = c->gameObject()->layer();
  p._trigger = c->_isTrigger;
  p._dynamic = false;
  p._hooks = SideHooks(c);
  // The object may be reused in another role, so the old role bits are cleared before the new ones
  // are set.
  int flags = o->getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                                         btCollisionObject::CF_NO_CONTACT_RESPONSE);
  // A trigger on a body moves along with it, so it is marked kinematic; a collider without a body
  // is static.
  flags |= c->_attached ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
  if (c->_isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  o->setCollisionFlags(flags);
  o->setFriction(kFriction);
  // A trigger riding on a body must keep meeting static things; statics rest.
  o->forceActivationState(c->_attached ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  // Bullet keeps only this pointer, and the proxy is a member of the collider, so the object must
  // be dropped before the collider goes away.
  o->setUserPointer(&c->_proxy);
  // The equality fires once, at the 256th addition, and not again until Step has reset the
  // counter. Objects re-added after a layer or hook change count too. The delay of three steps
  // gives Bullet time to settle the new objects.
  if (!c->_attached && ++_staticsAdded == kRebalanceAfter) _rebalanceIn = 3;
  _state->_world.addCollisionObject(o, FilterGroup(p), FilterMask(p));
}

void PhysicsWorld::DropStandalone(Collider* c) {
  if (!c->_object) return;
  // A broadphase handle exists only while the object is in the world, so this also serves objects
  // already taken out.
  if (c->_object->getBroadphaseHandle()) _state->_world.removeCollisionObject(c->_object);
  delete c->_object;
  c->_object = nullptr;
}

void PhysicsWorld::UpdateStandalonePose(Collider* c) {
  if (!c->_object) return;
  btTransform pose = ShapePose(*c, c->LocalCenter());
  if (!CheckPlacement(*c, pose)) return;
  btVector3 oldLo, oldHi;
  // The old box must be read before the pose is replaced, or the bodies that rested on the old
  // place could not be found.
  if (!c->_attached) c->_shape->getAabb(c->_object->getWorldTransform(), oldLo, oldHi);
  c->_object->setWorldTransform(pose);
  // The object may be at rest, in which case a step would not refresh its box.
  _state->_world.updateSingleAabb(c->_object);
  if (!c->_attached) {
    // A static collider that moves wakes the bodies it left or reached, so that they fall or
    // their contacts and trigger overlaps are measured again.
    btVector3 lo, hi;
    c->_shape->getAabb(pose, lo, hi);
    WakeBodiesIn(oldLo, oldHi);
    WakeBodiesIn(lo, hi);
  }
}

// Collects candidates first and wakes them afterwards, using scratch buffers of the state that
// other code shares, so their content does not outlive the call.
void PhysicsWorld::WakeBodiesIn(const btVector3& lo, const btVector3& hi) {
  std::vector<btCollisionObject*>& cand = _state->_candidates;
  cand.clear();
  CandidateCollector cc;
  cc._out = &cand;
  btDbvtVolume volume = btDbvtVolume::FromMM(lo, hi);
  // Bullet keeps moving and settled objects in two separate trees, and a sleeping body may be in
  // either.
  for (btDbvt& tree : _state->_broadphase.m_sets) tree.collideTVNoStackAlloc(tree.m_root, volume, _state->_nodeStack, cc);
  for (btCollisionObject* o : cand) {
    auto* p = static_cast<const PhysicsProxy*>(o->getUserPointer());
    // Only sleeping dynamic bodies are woken. The true argument forces activation even where
    // Bullet would otherwise skip it.
    if (p && p->_dynamic && !o->isActive()) o->activate(true);
  }
}

// Walks from the collider's object up to the root, and the nearest body registered here wins.
// Bodies outside this world are passed over, so when a middle body is removed its colliders fall
// to the next one above.
Rigidbody* PhysicsWorld::OwnerBodyOf(const Collider* c) const {
  for (const GameObject* go = c->gameObject(); go;) {
    if (Rigidbody* rb = go->GetComponent<Rigidbody>(); rb && rb->_world == this) return rb;
    Transform* parent = go->transform()->parent();
    go = parent ? parent->gameObject() : nullptr;
  }
  return nullptr;
}

// ---------------------------------------------------------------- bodies

void PhysicsWorld::AddBody(Rigidbody* rb) {
  // Sets up a Bullet body, claims the colliders that belong to it and enters the world through
  // RebuildBodyShape. The order matters: _world must be set before OwnerBodyOf can find this body.
  if (rb->_world) return;
  rb->_world = this;
  rb->_depth = DepthOf(rb->transform());
  // Insertion goes after equal depths: depth 1 into [0, 1, 1, 2] lands at index 3. With parents
  // ahead of children, writing a parent's pose drags the child along first, and the child's own
  // pose is then written over that.
  auto at = std::upper_bound(_bodies.begin(), _bodies.end(), rb->_depth,
                             [](int d, const Rigidbody* b) { return d < b->_depth; });
  _bodies.insert(at, rb);

  // No motion state is given, as WriteBack and TeleportBody carry poses across, and no shape, as
  // RebuildBodyShape sets it below. Mass 0 is Bullet's mark for a body that forces do not move.
  btRigidBody::btRigidBodyConstructionInfo info(rb->_isKinematic ? 0 : rb->_mass, nullptr, nullptr);
  info.m_friction = kFriction;
  rb->_body = new btRigidBody(info);
  btRigidBody* body = rb->_body;
  btTransform pose = BodyPose(*rb);
  if (!CheckPlacement(*rb, pose)) pose = btTransform::getIdentity();
  body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the difference between these two poses; equal
  // ones mean it starts without a false push.
  body->setInterpolationWorldTransform(pose);
  // Clears what an earlier stay in a world left behind, including the solid flag.
  rb->_proxy = PhysicsProxy{};
  rb->_proxy._body = rb;
  rb->_proxy._layer = rb->gameObject()->layer();
  rb->_proxy._dynamic = !rb->_isKinematic;
  // Only the body's own object is counted here. The next full sync adds the hooks of its
  // colliders' objects and re-adds the body if a trigger listener turns up.
  rb->_proxy._hooks = HooksOf(rb->gameObject());
  body->setUserPointer(&rb->_proxy);
  if (rb->_isKinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setLinearVelocity(ToBt(rb->_velocity));
    body->setAngularVelocity(ToBt(rb->_angularVelocityRad));
  }
  rb->ApplyDamping();
  rb->ApplyFactors();
  rb->ApplySleepThreshold();
  rb->_poseStamp = rb->transform()->ChangeStamp();
  rb->_layerStamp = rb->gameObject()->LayerStamp();

  // Take over the colliders of this object and of children that no nearer body claims.
  std::vector<Collider*>& found = _state->_scratchColliders;
  rb->gameObject()->GetComponentsInChildren<Collider>(found);
  // Filtered into a list of its own before any change, so the shared scratch list is not needed
  // while the rebuilds below run.
  std::vector<Collider*> mine;
  for (Collider* c : found)
    if (c->_world == this && c->_attached != rb && OwnerBodyOf(c) == rb) mine.push_back(c);
  for (Collider* c : mine) {
    // The collider may belong to a body higher up; detaching rebuilds that body's shape without
    // it.
    if (c->_attached) DetachCollider(c);
    DropStandalone(c);
    c->_attached = rb;
    rb->_colliders.push_back(c);
    // A triangle mesh cannot move: the mesh collider makes its hull instead.
    if (c->_watchesMesh && c->_shape && !c->_shape->isConvex()) {
      // _attached is already set at this point, so CreateShape can tell that the mesh now rides on
      // a body.
      delete c->_shape;
      c->_shape = c->CreateShape(c->_shapeScale);
    }
  }
  // Does the actual adding to the world, through RefreshBodyFlags, once shape, mass and filter
  // bits are known.
  RebuildBodyShape(rb);
  _jointsPending = true;
}

// Takes the body apart in the reverse order of its references: joints, world, riding colliders,
// shape, body. Afterwards its colliders look for a new owner or become static.
void PhysicsWorld::RemoveBody(Rigidbody* rb) {
  if (rb->_world != this) return;
  if (_dispatching) NoteDead(rb);
  DropJointsOf(rb);
  btRigidBody* body = rb->_body;
  if (body->isInWorld()) _state->_world.removeRigidBody(body);
  // Read before the body is deleted, so that a body switched off and on again keeps its speed.
  rb->_velocity = ToGlm(body->getLinearVelocity());
  rb->_angularVelocityRad = ToGlm(body->getAngularVelocity());
  std::vector<Collider*> colliders;
  // The list is moved out so that attaching a collider to another body below cannot disturb this
  // loop.
  colliders.swap(rb->_colliders);
  for (Collider* c : colliders) {
    c->_attached = nullptr;
    c->_childIndex = -1;
    DropStandalone(c);
  }
  body->setCollisionShape(nullptr);
  delete rb->_compound;
  rb->_compound = nullptr;
  delete body;
  rb->_body = nullptr;
  // Erased in place instead of swapping with the last entry, since _bodies must stay sorted by
  // depth.
  _bodies.erase(std::find(_bodies.begin(), _bodies.end(), rb));
  rb->_world = nullptr;
  rb->_hasMovePosition = rb->_hasMoveRotation = false;
  for (Collider* c : colliders) {
    // Colliders of an object being switched off leave the world right after; skip the work.
    if (c->_world != this || !c->gameObject()->activeInHierarchy() || c->gameObject()->IsDestroying()) continue;
    // rb->_world is null by now, so the search skips this body and finds the next one above, if
    // there is one.
    if (Rigidbody* other = OwnerBodyOf(c)) {
      AttachCollider(other, c);
    } else {
      if (c->_watchesMesh) {
        // On the body a mesh used a hull; now that _attached is null the shape is made again for a
        // collider that stands still.
        delete c->_shape;
        c->_shape = c->CreateShape(c->_shapeScale);
      }
      MakeStandalone(c);
    }
  }
}

void PhysicsWorld::AttachCollider(Rigidbody* rb, Collider* c) {
  DropStandalone(c);
  // Set before CreateShape runs, as the kind of shape can depend on whether the collider has a
  // body.
  c->_attached = rb;
  rb->_colliders.push_back(c);
  // The body leaves the world and its compound is deleted before the collider's old shape goes, so
  // Bullet never holds a pointer to a deleted shape.
  if (rb->_body && rb->_body->isInWorld()) _state->_world.removeRigidBody(rb->_body);
  if (rb->_body) rb->_body->setCollisionShape(nullptr);
  delete rb->_compound;
  rb->_compound = nullptr;
  delete c->_shape;
  c->_shapeScale = c->transform()->lossyScale();
  c->_shape = c->CreateShape(c->_shapeScale);
  RebuildBodyShape(rb);
}

// Leaves the collider with its shape but without a body or a collision object; the caller decides
// whether to attach it elsewhere, add it as static or delete it.
void PhysicsWorld::DetachCollider(Collider* c) {
  Rigidbody* rb = c->_attached;
  if (!rb) return;
  auto& list = rb->_colliders;
  list.erase(std::remove(list.begin(), list.end(), c), list.end());
  c->_attached = nullptr;
  c->_childIndex = -1;
  DropStandalone(c);
  if (!rb->_body) return;
  if (!rb->gameObject()->activeInHierarchy() || rb->gameObject()->IsDestroying()) {
    // The body is being switched off too; it leaves the world right after.
    if (rb->_body->isInWorld()) _state->_world.removeRigidBody(rb->_body);
    rb->_body->setCollisionShape(nullptr);
    delete rb->_compound;
    rb->_compound = nullptr;
    // If the body stays in the world after all, the next sync finds this flag and rebuilds the
    // shape.
    rb->_shapeDirty = true;
    return;
  }
  RebuildBodyShape(rb);
}

// The one place that decides what shape a body carries: a placeholder without solid colliders, the
// bare shape of a single centred one, or a compound. It needs rb->_body to exist, and puts the
// body back into the world through RefreshBodyFlags.
void PhysicsWorld::RebuildBodyShape(Rigidbody* rb) {
  btDiscreteDynamicsWorld& w = _state->_world;
  btRigidBody* body = rb->_body;
  if (body->isInWorld()) w.removeRigidBody(body);
  body->setCollisionShape(nullptr);
  delete rb->_compound;
  rb->_compound = nullptr;
  rb->_shapeDirty = false;

  int solid = 0;
  Collider* single = nullptr;
  for (Collider* c : rb->_colliders) {
    c->_childIndex = -1;
    // The current poses are about to be baked into the shape, so they count as seen; otherwise the
    // next sync would handle them again.
    c->_poseStamp = c->transform()->ChangeStamp();
    if (!c->_shape) continue;
    if (c->_isTrigger) {
      // An existing object is already in the world and must not be added twice.
      if (!c->_object) MakeStandalone(c);
      continue;
    }
    ++solid;
    single = c;
  }
  btCollisionShape* shape = nullptr;
  // Part of the filter group, so it has to be right before RefreshBodyFlags adds the body.
  rb->_proxy._solid = solid > 0;
  if (solid == 0) {
    // Still falls and takes forces, but touches nothing: a placeholder shape keeps Bullet sane.
    rb->_compound = new btCompoundShape(true, 1);
    // The placeholder belongs to the physics state and is shared; a compound does not delete its
    // children.
    rb->_compound->addChildShape(btTransform::getIdentity(), &_state->_placeholder);
    shape = rb->_compound;
  } else if (solid == 1 && single->gameObject() == rb->gameObject() && single->LocalCenter() == glm::vec3(0.0f)) {
    // Valid because the same object and a zero offset make the shape's pose equal to the body's. A
    // null _compound marks this case for ColliderOf and the queries, which then ignore child
    // indices.
    shape = single->_shape;  // the common case: no compound, same cost as bare Bullet
  } else {
    rb->_compound = new btCompoundShape(true, solid);
    // Child poses are relative to the body: a body at (10, 0, 0) with an unrotated collider at
    // (12, 0, 0) gets a child at (2, 0, 0).
    btTransform inv = BodyPose(*rb).inverse();
    int index = 0;
    for (Collider* c : rb->_colliders) {
      if (!c->_shape || c->_isTrigger) continue;
      rb->_compound->addChildShape(inv * ShapePose(*c, c->LocalCenter()), c->_shape);
      // Must follow the order of addChildShape, since contacts name a child by this index and
      // ColliderOf searches for it.
      c->_childIndex = index++;
    }
    shape = rb->_compound;
  }
  body->setCollisionShape(shape);
  RefreshBodyFlags(rb);
}

// Applies the kinematic or dynamic state, mass and inertia, then adds the body again so that
// Bullet takes the new filter bits. The shape must be set before, or the body stays out of the
// world.
void PhysicsWorld::RefreshBodyFlags(Rigidbody* rb) {
  btDiscreteDynamicsWorld& w = _state->_world;
  btRigidBody* body = rb->_body;
  if (!body) return;
  if (body->isInWorld()) w.removeRigidBody(body);
  rb->_proxy._dynamic = !rb->_isKinematic;
  if (rb->_isKinematic) {
    body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    body->setMassProps(0, btVector3(0, 0, 0));
    // Leftover speed from a dynamic phase would otherwise be passed on to whatever the body
    // touches.
    body->setLinearVelocity(btVector3(0, 0, 0));
    body->setAngularVelocity(btVector3(0, 0, 0));
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT);
    btVector3 inertia(0, 0, 0);
    btCollisionShape* shape = body->getCollisionShape();
    bool empty = !shape || !rb->_proxy._solid;
    if (!empty) shape->calculateLocalInertia(rb->_mass, inertia);
    // A body without solid colliders still needs a finite inertia: a 0.5 m ball's.
    if (empty || !(inertia.x() > 0 && inertia.y() > 0 && inertia.z() > 0))
      inertia = btVector3(1, 1, 1) * btScalar(0.1f * rb->_mass);
    body->setMassProps(rb->_mass, inertia);
    body->forceActivationState(ACTIVE_TAG);
    body->setDeactivationTime(0);
  }
  // Refreshes the world-space inertia, which Bullet derives from the local one just set.
  body->updateInertiaTensor();
  if (body->getCollisionShape()) {
    w.addRigidBody(body, FilterGroup(rb->_proxy), FilterMask(rb->_proxy));
    // Adding a body gives it the world's gravity, so the body's own setting has to be applied
    // afterwards.
    rb->ApplyGravityFlag();
  }
  // BuildJoint passes over bodies that are out of the world, so waiting joints get another try
  // now.
  _jointsPending = true;
}

// Removes and adds the body so that changed layer or hook bits reach the filter. A body that is
// out of the world needs nothing, since it gets its current bits when it is added.
void PhysicsWorld::ReAddBody(Rigidbody* rb) {
  btRigidBody* body = rb->_body;
  if (!body || !body->isInWorld()) return;
  _state->_world.removeRigidBody(body);
  _state->_world.addRigidBody(body, FilterGroup(rb->_proxy), FilterMask(rb->_proxy));
  rb->ApplyGravityFlag();
  // A sleeping body would not be tested against its newly made pairs.
  if (!rb->_isKinematic) body->activate(true);
}

// Puts a body at its transform's pose at once, without the velocity that a kinematic move would
// get. Requested moves are merged in: with only a position requested, the rotation still comes
// from the transform.
void PhysicsWorld::TeleportBody(Rigidbody* rb) {
  btRigidBody* body = rb->_body;
  if (!body) return;
  Transform* t = rb->transform();
  glm::vec3 p = rb->_hasMovePosition ? rb->_movePosition : t->position();
  glm::quat q = rb->_hasMoveRotation ? rb->_moveRotation : t->rotation();
  if (rb->_hasMovePosition || rb->_hasMoveRotation) t->SetPositionAndRotation(p, q);
  rb->_hasMovePosition = rb->_hasMoveRotation = false;
  btTransform pose = ToBt(p, q);
  // Stamped before the finite check, so that a refused pose is reported once and not again at each
  // sync.
  rb->_poseStamp = t->ChangeStamp();
  if (!CheckPlacement(*rb, pose)) return;
  body->setWorldTransform(pose);
  // With both poses equal Bullet sees no motion between them, so the jump pushes nothing. A
  // dynamic body keeps its velocity.
  body->setInterpolationWorldTransform(pose);
  if (body->isInWorld()) _state->_world.updateSingleAabb(body);
  if (!rb->_isKinematic) body->activate(true);
  rb->_poseStamp = t->ChangeStamp();
  for (Collider* c : rb->_colliders) {
    // Triggers on the body have moved with the transform, but their Bullet objects have to be
    // told.
    if (c->_object) UpdateStandalonePose(c);
    c->_poseStamp = c->transform()->ChangeStamp();
  }
}

void PhysicsWorld::WriteBack(Rigidbody* rb) {
  const btTransform& x = rb->_body->getWorldTransform();
  Transform* t = rb->transform();
  t->SetPositionAndRotation(ToGlm(x.getOrigin()), ToGlm(x.getRotation()));
  // The write itself changes the stamp. Recording it keeps the next sync from taking the
  // simulation's result for a move by game code and teleporting the body.
  rb->_poseStamp = t->ChangeStamp();
  for (Collider* c : rb->_colliders) {
    // Riding triggers are always awake: Bullet refreshes their boxes at the next step.
    if (c->_object) c->_object->setWorldTransform(ShapePose(*c, c->LocalCenter()));
    c->_poseStamp = c->transform()->ChangeStamp();
  }
}

// ---------------------------------------------------------------- joints

void PhysicsWorld::AddJoint(Joint* j) {
  if (j->_world) return;
  j->_world = this;
  j->_slot = int(_joints.size());
  _joints.push_back(j);
  BuildJoint(j);
  // One of its bodies may not be in the world yet; BuildPendingJoints tries again before the next
  // simulation.
  if (!j->_constraint) _jointsPending = true;
}

void PhysicsWorld::RemoveJoint(Joint* j) {
  if (j->_world != this) return;
  DropJoint(j);
  // Same swap with the last entry as in RemoveCollider, so the order of _joints is not kept.
  int slot = j->_slot;
  _joints[size_t(slot)] = _joints.back();
  _joints[size_t(slot)]->_slot = slot;
  _joints.pop_back();
  j->_slot = -1;
  j->_world = nullptr;
}

// Creates the Bullet constraint if both ends are ready and otherwise leaves it null, which keeps
// the joint on the pending list. A joint that is already built is left alone.
void PhysicsWorld::BuildJoint(Joint* j) {
  if (j->_constraint) return;
  Rigidbody* a = j->GetComponent<Rigidbody>();
  if (!a || a->_world != this || !a->_body || !a->_body->isInWorld()) return;
  Rigidbody* b = j->_connectedBody.Get();
  // A connected body that is set but not ready means wait; no connected body at all means a joint
  // to the world.
  if (b && (b->_world != this || !b->_body || !b->_body->isInWorld())) return;
  if (b == a) {
    Log::Error("Joint on '" + j->gameObject()->name() + "': connected to its own body; ignored");
    return;
  }
  Transform* t = j->transform();
  glm::vec3 anchor = t->TransformPoint(j->_anchor);
  // The joint frame in the object's space (x along the axis), as CreateConstraint expects it.
  glm::vec3 x = glm::dot(j->_axis, j->_axis) > 1e-12f ? glm::normalize(j->_axis) : glm::vec3(1, 0, 0);
  // The helper must not be parallel to x, or the cross product vanishes. For the axis (0, 1, 0)
  // the helper is (0, 0, 1), giving z = (1, 0, 0) and y = (0, 0, 1), a right-handed frame.
  glm::vec3 helper = std::abs(x.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
  glm::vec3 z = glm::normalize(glm::cross(x, helper));
  glm::vec3 y = glm::cross(z, x);
  glm::quat r = t->rotation();
  x = r * x;
  y = r * y;
  z = r * z;
  // Bullet's constructor takes rows, so x, y and z written this way end up as the columns.
  btMatrix3x3 basis(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btTransform frame(basis, ToBt(anchor));
  btTransform frameA = a->_body->getWorldTransform().inverse() * frame;
  // Without a second body the frame stays in world space, which pins the joint to a fixed place.
  btTransform frameB = b ? b->_body->getWorldTransform().inverse() * frame : frame;
  j->_constraint = j->CreateConstraint(*a->_body, b ? b->_body : nullptr, frameA, frameB);
  if (!j->_constraint) return;
  // Records the bodies the constraint really refers to, so DropJointsOf finds it even if
  // _connectedBody has changed since.
  j->_builtA = a;
  j->_builtB = b;
  // The true argument turns off collisions between the two linked bodies.
  _state->_world.addConstraint(j->_constraint, true);
}

// Removes the constraint but keeps the joint registered, and marks it pending so that it is
// rebuilt when its bodies allow.
void PhysicsWorld::DropJoint(Joint* j) {
  if (!j->_constraint) return;
  _state->_world.removeConstraint(j->_constraint);
  delete j->_constraint;
  j->_constraint = nullptr;
  j->_builtA = j->_builtB = nullptr;
  _jointsPending = true;
}

void PhysicsWorld::DropJointsOf(Rigidbody* rb) {
  for (Joint* j : _joints)
    if (j->_constraint && (j->_builtA == rb || j->_builtB == rb)) DropJoint(j);
}

void PhysicsWorld::BuildPendingJoints() {
  if (!_jointsPending) return;
  // Cleared first and set again by any joint still without a constraint, so joints that wait for a
  // body are tried at each step.
  _jointsPending = false;
  for (Joint* j : _joints) {
    BuildJoint(j);
    if (!j->_constraint) _jointsPending = true;
  }
}

// ---------------------------------------------------------------- stepping

void PhysicsWorld::AfterFixedUpdate(float fixedDelta) { Step(fixedDelta); }

void PhysicsWorld::SyncTransforms() { Sync(true); }

// Brings Bullet up to date with the transforms. Colliders come first because they mark their
// bodies as dirty, and the body pass then rebuilds those. The light form for queries leaves the
// layer and hook stamps alone, so the next full sync still notices those changes.
void PhysicsWorld::Sync(bool full) {
  // Index loops: a rebuild may re-add objects but never adds or removes colliders.
  for (size_t i = 0; i < _colliders.size(); ++i) {
    Collider* c = _colliders[i];
    const GameObject* go = c->gameObject();
    if (full) {  // queries need placements only; they read layers live
      if (c->_watchesMesh) static_cast<MeshCollider*>(c)->CheckMesh();
      // A solid collider on a body has no object of its own, so here only its stamp is updated;
      // the layer in the body's proxy is the one of the body's object.
      if (go->LayerStamp() != c->_layerStamp) {
        c->_layerStamp = go->LayerStamp();
        if (c->_object) {
          _state->_world.removeCollisionObject(c->_object);
          MakeStandalone(c);
        }
      }
      if (c->_object) {
        uint8_t hooks = SideHooks(c);
        // True only when the trigger bit is new. A listener that went away needs no re-adding,
        // since NearCallback skips its pairs.
        if ((hooks & ~c->_proxy._hooks) & kHookTrigger) {
          // A trigger listener came: re-add so that the pairs are made.
          _state->_world.removeCollisionObject(c->_object);
          MakeStandalone(c);
        }
        c->_proxy._hooks = hooks;
      }
    }
    const Transform* t = c->transform();
    if (t->ChangeStamp() == c->_poseStamp) continue;
    c->_poseStamp = t->ChangeStamp();
    // Scale is built into the shape, so a new one needs a new shape; plain moves take the cheaper
    // path below.
    if (t->lossyScale() != c->_shapeScale) {
      RebuildCollider(c);
      continue;
    }
    if (c->_object)
      UpdateStandalonePose(c);
    else if (c->_attached && go != c->_attached->gameObject())
      c->_attached->_shapeDirty = true;  // moved relative to its body (or with it: harmless)
  }
  for (size_t i = 0; i < _bodies.size(); ++i) {
    Rigidbody* rb = _bodies[i];
    const GameObject* go = rb->gameObject();
    if (full && go->LayerStamp() != rb->_layerStamp) {
      rb->_layerStamp = go->LayerStamp();
      rb->_proxy._layer = go->layer();
      ReAddBody(rb);
    }
    if (full) {
      uint8_t hooks = BodyHooks(rb);
      // Worked out before the stored hooks are overwritten, or a new listener could not be told
      // from an old one.
      uint8_t added = hooks & ~rb->_proxy._hooks;
      rb->_proxy._hooks = hooks;
      if (added & kHookTrigger) ReAddBody(rb);
    }
    if (rb->transform()->ChangeStamp() != rb->_poseStamp) {
      // Must come before any rebuild, so that the Bullet body already has the pose from which
      // child poses are computed.
      TeleportBody(rb);
      if (rb->_shapeDirty && rb->_compound) {
        // Teleporting the body moved its children too: only a real relative move rebuilds.
        rb->_shapeDirty = false;
        btTransform inv = BodyPose(*rb).inverse();
        for (Collider* c : rb->_colliders)
          if (c->_childIndex >= 0) {
            // Compares where the child should sit with where it sits. The limit on the squared
            // distance means 0.00001 m, and the absolute value is needed because q and -q are the
            // same rotation.
            btTransform want = inv * ShapePose(*c, c->LocalCenter());
            const btTransform& have = rb->_compound->getChildTransform(c->_childIndex);
            if ((want.getOrigin() - have.getOrigin()).length2() > 1e-10f ||
                std::abs(want.getRotation().dot(have.getRotation())) < 1 - 1e-6f)
              rb->_shapeDirty = true;
          }
      }
    }
    if (rb->_shapeDirty) RebuildBodyShape(rb);
  }
  // Read last, so that transform writes made by the sync itself are included and do not set off
  // another one.
  if (Scene* s = SceneOf()) _syncedChanges = s->TransformChanges();
}

void PhysicsWorld::SyncForQuery() {
  Scene* s = SceneOf();
  // A single comparison when nothing has moved, so a run of queries pays for at most one sync
  // between changes.
  if (s && s->TransformChanges() != _syncedChanges) Sync(false);
}

// Last preparations before the simulation. The sync comes first, and a body whose transform was
// changed has had its requested move used up by TeleportBody there.
void PhysicsWorld::PreStep() {
  SyncTransforms();
  for (Rigidbody* rb : _bodies) {
    if (!rb->_isKinematic || !(rb->_hasMovePosition || rb->_hasMoveRotation)) continue;
    // Kinematic moves happen during the step, so Bullet derives the velocity that pushes others.
    Transform* t = rb->transform();
    // The half that was not requested is taken from the transform, so moving only the position
    // keeps the rotation.
    glm::vec3 p = rb->_hasMovePosition ? rb->_movePosition : t->position();
    glm::quat q = rb->_hasMoveRotation ? rb->_moveRotation : t->rotation();
    btTransform target = ToBt(p, q);
    // Only the world pose is set. The interpolation pose stays at the old place, and the
    // difference becomes the velocity.
    if (CheckPlacement(*rb, target))
      rb->_body->setWorldTransform(target);
    else
      rb->_hasMovePosition = rb->_hasMoveRotation = false;
  }
  // Done last, when the sync has put the bodies in place, since the joint frames are measured from
  // their current poses.
  BuildPendingJoints();
}

void PhysicsWorld::Step(float dt) {
  // The negated comparison turns away NaN as well as zero and negative steps.
  if (!(dt > 0)) return;
  if (dt != _lastDt) {
    _lastDt = dt;
    for (Rigidbody* rb : _bodies) rb->ApplyDamping();
  }
  Clock::time_point t0 = Clock::now();
  PreStep();
  Clock::time_point t1 = Clock::now();
  // Zero substeps puts Bullet in variable-step mode: it advances by exactly dt, with no time
  // carried over and no interpolation, as the caller already runs at a fixed rate.
  _state->_world.stepSimulation(dt, 0, dt);
  Clock::time_point t2 = Clock::now();
  int active = 0;
  for (Rigidbody* rb : _bodies) {
    if (rb->_isKinematic) {
      if (!(rb->_hasMovePosition || rb->_hasMoveRotation)) continue;
      // Cleared only now because these flags tell this loop which kinematic bodies moved. Clearing
      // them earlier would lose the write-back.
      rb->_hasMovePosition = rb->_hasMoveRotation = false;
    } else if (!rb->_body->isActive() || !rb->_body->isInWorld()) {
      // Sleeping bodies have not moved, so their transforms are left untouched and cause no change
      // stamps.
      continue;
    }
    WriteBack(rb);
    ++active;
  }
  // Counts 3, 2, 1, 0, so the rebuild happens at the end of the third step after the counter was
  // set.
  if (_rebalanceIn > 0 && --_rebalanceIn == 0) {
    // Many statics were added (a level load): once Bullet has moved them to its fixed tree,
    // rebuild the trees balanced so that queries stay fast.
    _state->_broadphase.optimize();
    _staticsAdded = 0;
  }
  // What the step wrote is in sync; moves made by contact handlers are picked up later.
  if (Scene* s = SceneOf()) _syncedChanges = s->TransformChanges();
  Clock::time_point t3 = Clock::now();
  // The contacts are copied out before any handler runs, so handlers may remove colliders and
  // bodies without changing the data being read.
  ReadContacts();
  DispatchContacts();
  Clock::time_point t4 = Clock::now();
  _stats._sync = Seconds(t0, t1);
  _stats._simulate = Seconds(t1, t2);
  _stats._writeBack = Seconds(t2, t3);
  _stats._contacts = Seconds(t3, t4);
  _stats._activeBodies = active;
}

// ---------------------------------------------------------------- contacts

Collider* PhysicsWorld::ColliderOf(const btCollisionObject* obj, int childIndex) const {
  auto* p = static_cast<const PhysicsProxy*>(obj->getUserPointer());
  if (!p) return nullptr;
  // A standalone object names its collider directly; for a body the collider has to be found among
  // those it carries.
  if (p->_collider) return p->_collider;
  Rigidbody* rb = p->_body;
  if (!rb) return nullptr;
  for (Collider* c : rb->_colliders) {
    if (!c->_shape || c->_isTrigger) continue;
    // Without a compound there is just one solid collider and the index means nothing. A body with
    // no solid collider falls through to null.
    if (!rb->_compound || c->_childIndex == childIndex) return c;
  }
  return nullptr;
}

void PhysicsWorld::ReadContacts() {
  std::vector<ContactRecord>& now = _state->_now;
  now.clear();
  btCollisionDispatcher& d = _state->_dispatcher;
  int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    int points = m->getNumContacts();
    if (points == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    const btManifoldPoint& first = m->getContactPoint(0);
    // The child indices of the first point name the colliders for the whole manifold.
    Collider* c0 = ColliderOf(o0, first.m_index0);
    Collider* c1 = ColliderOf(o1, first.m_index1);
    if (!c0 || !c1 || c0 == c1) continue;
    bool trigger = c0->_isTrigger || c1->_isTrigger;
    // Pairs nobody listens to cost nothing more (hooks as of this step's start).
    uint8_t bit = trigger ? kHookTrigger : kHookCollision;
    auto* p0 = static_cast<const PhysicsProxy*>(o0->getUserPointer());
    auto* p1 = static_cast<const PhysicsProxy*>(o1->getUserPointer());
    // Both proxies are known to exist, because ColliderOf returned a collider for each side.
    if (!((p0->_hooks | p1->_hooks) & bit)) continue;
    btScalar nearest = BT_LARGE_FLOAT;
    for (int k = 0; k < points; ++k) nearest = std::min(nearest, m->getContactPoint(k).getDistance());
    // Distance is negative when shapes overlap. At 0.005 m a solid pair counts as touching, while
    // a trigger pair does not, since triggers need a real overlap.
    if (trigger ? nearest >= 0 : nearest > kTouchDistance) continue;
    bool swap = c1->GetInstanceID() < c0->GetInstanceID();
    ContactRecord& r = now.emplace_back();
    r._a = swap ? c1 : c0;
    r._b = swap ? c0 : c1;
    // The smaller ID fills the high half, so colliders 3 and 7 give the same key whichever way
    // round Bullet reports them. Enter, stay and exit depend on that match between steps.
    r._key = (uint64_t(r._a->GetInstanceID()) << 32) | r._b->GetInstanceID();
    r._trigger = trigger;
    auto moving = [](const btCollisionObject* o) { return o->isActive() && !o->isStaticOrKinematicObject(); };
    // True while at least one side is an active dynamic body; DispatchContacts uses it to silence
    // stay events of resting solid pairs.
    r._awake = moving(o0) || moving(o1);
    r._count = std::min(points, 4);
    for (int k = 0; k < r._count; ++k) {
      const btManifoldPoint& pt = m->getContactPoint(k);
      // Bullet gives one point on each surface, and the midpoint serves both sides alike.
      r._point[k] = (pt.m_positionWorldOnA + pt.m_positionWorldOnB) * btScalar(0.5);
      // Bullet's normal points from its second body to its first. Flipping it on a swap makes the
      // stored normal point from _b to _a in every record.
      r._normal[k] = swap ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
      r._separation[k] = pt.getDistance();
    }
  }
  // DispatchContacts merges this list with the last one and depends on the order. Records with
  // equal keys become neighbours, and any one of them may be the one that is kept.
  std::sort(now.begin(), now.end(), [](const ContactRecord& x, const ContactRecord& y) { return x._key < y._key; });
  // One record per collider pair.
  now.erase(std::unique(now.begin(), now.end(), [](const ContactRecord& x, const ContactRecord& y) { return x._key == y._key; }),
            now.end());
  _stats._contactPairs = int(now.size());
}

// The pointers are kept for comparison and never followed, so they may refer to objects that no
// longer exist.
void PhysicsWorld::NoteDead(const void* p) { _dead.push_back(p); }

bool PhysicsWorld::IsDead(const void* p) const {
  for (const void* d : _dead)
    if (d == p) return true;
  return false;
}

namespace {

enum class Phase { Enter, Stay, Exit };

// Builds the Collision seen by `self` of a record whose other side is `other`.
void FillCollision(Collision& out, const ContactRecord& r, bool selfIsA) {
  Collider* self = selfIsA ? r._a : r._b;
  Collider* other = selfIsA ? r._b : r._a;
  out._collider = other;
  out._rigidbody = other->attachedRigidbody();
  glm::vec3 vs = self->attachedRigidbody() ? self->attachedRigidbody()->velocity() : glm::vec3(0.0f);
  glm::vec3 vo = out._rigidbody ? out._rigidbody->velocity() : glm::vec3(0.0f);
  // Self minus other, so the two sides see opposite signs: 3 against -1 m/s gives 4 for one and -4
  // for the other. A side without a body counts as standing still.
  out._relativeVelocity = vs - vo;
  out._contactCount = r._count;
  for (int k = 0; k < r._count; ++k) {
    ContactPoint& cp = out._contacts[k];
    cp._point = ToGlm(r._point[k]);
    // The stored normal points towards _a, so turning it for _b makes the normal point towards the
    // receiver on both sides.
    cp._normal = ToGlm(selfIsA ? r._normal[k] : -r._normal[k]);
    cp._separation = float(r._separation[k]);
    cp._thisCollider = self;
    cp._otherCollider = other;
  }
}

}  // namespace

// Compares the pairs of this step with those of the last one and calls the hooks. Handlers may
// destroy either collider at any moment, so the dead list is checked before each record and after
// each call.
void PhysicsWorld::DispatchContacts() {
  std::vector<ContactRecord>& now = _state->_now;
  std::vector<ContactRecord>& prev = _state->_prev;
  // While this is set, RemoveCollider and RemoveBody note the pointer and leave the lists alone.
  _dispatching = true;
  _dead.clear();

  auto deliver = [&](const ContactRecord& r, Phase phase) {
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? r._a : r._b;
      Collider* other = side == 0 ? r._b : r._a;
      // A hook may sit on the collider's object or on its body's; the second target is used only
      // when the two differ, so nobody is called twice.
      GameObject* targets[2] = {self->gameObject(), nullptr};
      if (Rigidbody* rb = self->attachedRigidbody(); rb && rb->gameObject() != targets[0]) targets[1] = rb->gameObject();
      uint8_t bit = r._trigger ? kHookTrigger : kHookCollision;
      for (GameObject* go : targets) {
        // Hooks are read live here, since an earlier handler may have added or removed components.
        if (!go || !Listens(go, bit)) continue;
        Collision col;
        if (!r._trigger) FillCollision(col, r, side == 0);
        const auto& comps = go->Components();
        // An index with the size read again each time, because a handler may add a component and
        // so move the storage.
        for (size_t i = 0; i < comps.size(); ++i) {
          Component* comp = comps[i].get();
          if (!(comp->HookMask() & bit) || !comp->isActiveAndEnabled()) continue;
          if (r._trigger) {
            if (phase == Phase::Enter) comp->OnTriggerEnter(other);
            else if (phase == Phase::Stay) comp->OnTriggerStay(other);
            else comp->OnTriggerExit(other);
          } else {
            if (phase == Phase::Enter) comp->OnCollisionEnter(col);
            else if (phase == Phase::Stay) comp->OnCollisionStay(col);
            else comp->OnCollisionExit(col);
          }
          // A handler may have destroyed either side: stop before touching it again.
          if (!_dead.empty() && (IsDead(r._a) || IsDead(r._b))) return;
        }
      }
    }
  };

  size_t i = 0, k = 0;
  // A merge of two lists sorted by key. With now = {2, 5} and prev = {2, 3}, pair 2 stays, pair 3
  // exits and pair 5 enters.
  while (i < now.size() || k < prev.size()) {
    if (k >= prev.size() || (i < now.size() && now[i]._key < prev[k]._key)) {
      if (_dead.empty() || (!IsDead(now[i]._a) && !IsDead(now[i]._b))) deliver(now[i], Phase::Enter);
      ++i;
    } else if (i >= now.size() || prev[k]._key < now[i]._key) {
      if (_dead.empty() || (!IsDead(prev[k]._a) && !IsDead(prev[k]._b))) deliver(prev[k], Phase::Exit);
      ++k;
    } else {
      // Trigger stay fires every step; resting collisions only while something moves.
      if ((now[i]._trigger || now[i]._awake) && (_dead.empty() || (!IsDead(now[i]._a) && !IsDead(now[i]._b))))
        deliver(now[i], Phase::Stay);
      ++i;
      ++k;
    }
  }
  _dispatching = false;
  if (!_dead.empty()) {
    // This list becomes the previous one, so records of dead colliders must go, or the next step
    // would send exits through their pointers.
    auto deadPair = [this](const ContactRecord& r) { return IsDead(r._a) || IsDead(r._b); };
    now.erase(std::remove_if(now.begin(), now.end(), deadPair), now.end());
    _dead.clear();
  }
  // Swapping keeps the memory of both lists for the next step.
  prev.swap(now);
  now.clear();
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::QueryAccepts(const Collider* c, uint32_t layerMask, bool hitTriggers) const {
  if (c->_isTrigger && !hitTriggers) return false;
  // Bit n of the mask accepts layer n, so a mask of 9 accepts layers 0 and 3.
  return (layerMask >> c->gameObject()->layer()) & 1u;
}

namespace {

// Fraction along the segment o + t·d (t in [0, 1]) where it enters a box of half extents h,
// or -1. Rays starting inside do not hit, as in the usual game engines.
btScalar RayBox(const btVector3& o, const btVector3& d, const btVector3& h, btVector3& normal) {
  // Cuts the ray with the three pairs of faces and keeps the latest entry and the earliest exit.
  // From o = (-3, 0, 0) with d = (4, 0, 0) and h = (1, 1, 1), x is entered at (-1 + 3) / 4 = 0.5
  // and left at 1, so the result is 0.5 with normal (-1, 0, 0).
  btScalar enter = -BT_LARGE_FLOAT, exit = BT_LARGE_FLOAT;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(d[i]) < btScalar(1e-12)) {
      // A ray parallel to these faces misses if it runs outside them, and is not limited by them
      // otherwise. This also avoids dividing by zero.
      if (o[i] < -h[i] || o[i] > h[i]) return -1;
      continue;
    }
    btScalar inv = btScalar(1) / d[i];
    btScalar t0 = (-h[i] - o[i]) * inv, t1 = (h[i] - o[i]) * inv;
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    exit = std::min(exit, t1);
    if (enter > exit) return -1;
  }
  // A negative entry means the start lies inside the box or beyond it; one above 1 means the
  // segment ends too early.
  if (axis < 0 || enter < 0 || enter > 1) return -1;
  normal = btVector3(0, 0, 0);
  // The face entered last is the one hit, and its normal points against the ray.
  normal[axis] = d[axis] > 0 ? -1 : 1;
  return enter;
}

btScalar RaySphere(const btVector3& o, const btVector3& d, btScalar r, btVector3& normal) {
  // Solves a·t² + b·t + c = 0 for the distance r from the centre. From (-3, 0, 0) with d = (4, 0,
  // 0) and r = 1: a = 16, b = -24, c = 8, the discriminant is 64 and t = (24 - 8) / 32 = 0.5, the
  // nearer of the two roots.
  btScalar a = d.dot(d), b = 2 * o.dot(d), c = o.dot(o) - r * r;
  if (c <= 0) return -1;  // starts inside
  btScalar disc = b * b - 4 * a * c;
  if (disc < 0) return -1;
  btScalar t = (-b - std::sqrt(disc)) / (2 * a);
  if (t < 0 || t > 1) return -1;
  normal = (o + d * t).normalized();
  return t;
}

// Nearest hit of Bullet's own ray test against one shape, for the shapes without a formula.
struct SingleShapeHit : public btCollisionWorld::RayResultCallback {
  btVector3 _normal{0, 0, 0};
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // The returned fraction tells Bullet how far along the ray hits are still of interest, so
    // farther parts can be skipped.
    if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    _normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }
};

}  // namespace

// Shared by the public ray casts. Either all is given and collects each hit, or hits and size
// describe a buffer that keeps the nearest ones. Both come out sorted by distance.
int PhysicsWorld::CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                          bool hitTriggers, RaycastHit* hits, int size, std::vector<RaycastHit>* all) {
  float len = glm::length(direction);
  // Refuses zero, NaN and infinite directions, any of which would spoil the division by the
  // length.
  if (!(len > 1e-12f) || !std::isfinite(len)) {
    Log::Error("Physics ray cast: direction (" + std::to_string(direction.x) + ", " + std::to_string(direction.y) +
               ", " + std::to_string(direction.z) + ") has no length");
    return 0;
  }
  if (std::isnan(maxDistance) || maxDistance <= 0) return 0;
  SyncForQuery();
  // Callers may pass infinity; the clamp keeps the end point finite.
  float dist = std::min(maxDistance, kMaxRayLength);
  glm::vec3 dir = direction / len;

  // Broadphase walk along the ray; each candidate collider is tested exactly here, with a
  // formula for boxes and spheres (Bullet's general convex cast costs far more).
  struct Walker : public btBroadphaseRayCallback {
    PhysicsWorld* _self = nullptr;
    uint32_t _mask = 0;
    bool _triggers = true;
    btVector3 _from, _to;
    float _length = 0;
    RaycastHit* _hits = nullptr;
    int _size = 0;
    int _count = 0;
    std::vector<RaycastHit>* _all = nullptr;

    void Add(Collider* c, btScalar fraction, const btVector3& normal) {
      RaycastHit hit;
      hit._point = ToGlm(_from.lerp(_to, fraction));
      hit._normal = ToGlm(normal.length2() > 0 ? normal.normalized() : normal);
      // Fractions refer to the whole segment, so 0.25 on a 40 m ray is 10 m.
      hit._distance = float(fraction) * _length;
      hit._collider = c;
      hit._rigidbody = c->_attached;
      if (_all) {
        _all->push_back(hit);
        return;
      }
      // Keep the nearest _size hits, sorted.
      int at = _count;
      while (at > 0 && _hits[at - 1]._distance > hit._distance) --at;
      // With two slots holding 3 and 7, a hit at 5 goes to index 1 and pushes the 7 out; a hit at
      // 9 lands at index 2 and is dropped here.
      if (at >= _size) return;
      for (int j = std::min(_count, _size - 1); j > at; --j) _hits[j] = _hits[j - 1];
      _hits[at] = hit;
      _count = std::min(_count + 1, _size);
    }

    void Test(Collider* c, btCollisionObject* obj, const btTransform& pose) {
      if (!_self->QueryAccepts(c, _mask, _triggers)) return;
      const btCollisionShape* shape = c->_shape;
      // The ray is moved into the shape's frame, where the transposed basis is the inverse
      // rotation. d keeps its full length, so the result is a fraction of the ray.
      btVector3 o = pose.invXform(_from), d = pose.getBasis().transpose() * (_to - _from), n;
      btScalar t = -1;
      switch (shape->getShapeType()) {
        case BOX_SHAPE_PROXYTYPE:
          t = RayBox(o, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), n);
          break;
        case SPHERE_SHAPE_PROXYTYPE:
          t = RaySphere(o, d, static_cast<const btSphereShape*>(shape)->getRadius(), n);
          break;
        default: {
          SingleShapeHit r;
          // Selects Bullet's GJK cast for convex shapes instead of its default one.
          r.m_flags |= btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
          btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), _from),
                                          btTransform(btQuaternion::getIdentity(), _to), obj, shape, pose, r);
          if (r.hasHit()) {
            t = r.m_closestHitFraction;
            // This normal is used as it comes, so the branch returns before the line below could
            // rotate it again.
            Add(c, t, r._normal);
          }
          return;
        }
      }
      if (t >= 0) Add(c, t, pose.getBasis() * n);
    }

    // Returns true throughout. Hits do not shorten the walk, so each leaf on the ray is tested and
    // the nearest are sorted out in Add.
    bool process(const btBroadphaseProxy* proxy) override {
      auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
      auto* p = static_cast<const PhysicsProxy*>(obj->getUserPointer());
      if (!p) return true;
      if (p->_collider) {
        if (p->_collider->_shape) Test(p->_collider, obj, obj->getWorldTransform());
        return true;
      }
      Rigidbody* rb = p->_body;
      // A body without solid colliders carries only the placeholder, which no query may report.
      if (!rb || !p->_solid) return true;
      const btTransform& bodyPose = obj->getWorldTransform();
      for (Collider* c : rb->_colliders) {
        if (!c->_shape || c->_isTrigger) continue;
        // In a compound the child pose gives the place of the shape; a bare shape sits exactly at
        // the body. Poses come from Bullet, not from the transforms.
        Test(c, obj, rb->_compound ? bodyPose * rb->_compound->getChildTransform(c->_childIndex) : bodyPose);
      }
      return true;
    }
  };

  Walker w;
  w._self = this;
  w._mask = layerMask;
  w._triggers = hitTriggers;
  w._from = ToBt(origin);
  w._to = ToBt(origin + dir * dist);
  w._length = dist;
  w._hits = hits;
  w._size = size;
  w._all = all;
  // The broadphase walks in metres along the unit direction, up to the ray's length.
  btVector3 ray = ToBt(dir);
  // A zero component would divide by zero, so a huge number stands for its inverse.
  w.m_rayDirectionInverse = btVector3(ray.x() == 0 ? BT_LARGE_FLOAT : 1 / ray.x(), ray.y() == 0 ? BT_LARGE_FLOAT : 1 / ray.y(),
                                      ray.z() == 0 ? BT_LARGE_FLOAT : 1 / ray.z());
  // The signs tell the tree walk which corner of a box the ray meets first on each axis.
  w.m_signs[0] = w.m_rayDirectionInverse[0] < 0;
  w.m_signs[1] = w.m_rayDirectionInverse[1] < 0;
  w.m_signs[2] = w.m_rayDirectionInverse[2] < 0;
  w.m_lambda_max = btScalar(dist);
  _state->_broadphase.rayTest(w._from, w._to, w);
  if (all) {
    std::sort(all->begin(), all->end(), [](const RaycastHit& a, const RaycastHit& b) { return a._distance < b._distance; });
    return int(all->size());
  }
  return w._count;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                           uint32_t layerMask, bool hitTriggers) {
  // A buffer of one keeps the nearest hit. On a miss, hit is left unchanged.
  return RaycastNonAlloc(origin, direction, &hit, 1, maxDistance, layerMask, hitTriggers) > 0;
}

int PhysicsWorld::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hits, int size,
                                  float maxDistance, uint32_t layerMask, bool hitTriggers) {
  if (!hits || size <= 0) return 0;
  return CastRay(origin, direction, maxDistance, layerMask, hitTriggers, hits, size, nullptr);
}

int PhysicsWorld::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                             float maxDistance, uint32_t layerMask, bool hitTriggers) {
  // Cleared before the cast, so a refused direction or distance leaves an empty list and not old
  // results.
  hits.clear();
  return CastRay(origin, direction, maxDistance, layerMask, hitTriggers, nullptr, 0, &hits);
}

// Finds colliders that touch a query shape, in the order of the tree walk and not by distance. The
// box must enclose the shape at its pose. sphereCenter is given for sphere queries and opens the
// formula path; fillsBox says that the query shape is exactly that box.
int PhysicsWorld::Overlap(const btConvexShape& shape, const btTransform& pose, const glm::vec3& aabbMin,
                          const glm::vec3& aabbMax, const glm::vec3* sphereCenter, float sphereRadius,
                          Collider** results, int size, uint32_t layerMask, bool hitTriggers, bool fillsBox) {
  if (!results || size <= 0) return 0;
  SyncForQuery();
  int count = 0;
  btVector3 sphereAt = sphereCenter ? ToBt(*sphereCenter) : btVector3(0, 0, 0);
  auto test = [&](Collider* c, const btTransform& shapePose) {
    if (!c->_shape || !QueryAccepts(c, layerMask, hitTriggers)) return;
    bool hit = false;
    int type = c->_shape->getShapeType();
    // These three types have a closed formula against a sphere, which is much cheaper than the
    // general distance test.
    if (sphereCenter && (type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE)) {
      hit = SphereTouchesPrimitive(c->_shape, shapePose, sphereAt, sphereRadius);
    } else {
      if (c->_shape->isConvex()) {
        auto* convex = static_cast<const btConvexShape*>(c->_shape);
        if (fillsBox) {
          // Against an unrotated query box two cheap proofs of touching come first: the shape's
          // box lies inside it, or the shape's farthest point towards the box's centre does.
          btVector3 lo, hi;
          convex->getAabb(shapePose, lo, hi);
          if (BoxInside(lo, hi, aabbMin, aabbMax)) {
            hit = true;
          } else {
            // Half the difference of the corner sums: the vector from the centre of the shape's
            // box to the centre of the query box.
            btVector3 towards = (ToBt(aabbMin + aabbMax) - lo - hi) * btScalar(0.5);
            if (!towards.fuzzyZero()) {
              // On the margin-rounded shape that GJK measures, not on a box's sharp corner.
              btVector3 p = shapePose * convex->localGetSupportVertexNonVirtual(towards * shapePose.getBasis());
              hit = BoxInside(p, p, aabbMin, aabbMax);
            }
          }
        }
        // Reached when no cheap proof succeeded, which does not yet mean the shapes are apart.
        if (!hit) hit = ConvexDistance::Intersect(shape, pose, *convex, shapePose);
      } else if (c->_shape->isConcave()) {
        TriangleOverlap tri;
        tri._query = &shape;
        // The query is expressed in the mesh's frame, so the triangles can be used as stored and
        // the box below picks only those near it.
        tri._queryPose = shapePose.inverse() * pose;
        btVector3 lo, hi;
        shape.getAabb(tri._queryPose, lo, hi);
        static_cast<const btConcaveShape*>(c->_shape)->processAllTriangles(&tri, lo, hi);
        hit = tri._hit;
      }
    }
    // The index stays in range because both the tree walk and the loop over a body's colliders
    // stop as soon as count reaches size.
    if (hit) results[count++] = c;
  };
  auto visit = [&](const btCollisionObject* obj) {
    auto* p = static_cast<const PhysicsProxy*>(obj->getUserPointer());
    if (!p) return;
    if (p->_collider) {
      test(p->_collider, obj->getWorldTransform());
    } else if (p->_body && p->_solid) {
      Rigidbody* rb = p->_body;
      const btTransform& bodyPose = obj->getWorldTransform();
      for (Collider* c : rb->_colliders) {
        if (c->_isTrigger || !c->_shape) continue;  // triggers have their own objects
        test(c, rb->_compound ? bodyPose * rb->_compound->getChildTransform(c->_childIndex) : bodyPose);
        if (count == size) break;
      }
    }
  };
  // Both broadphase trees, walked in Bullet's order with a kept stack, testing each leaf as it is
  // reached: a full buffer ends the walk (a big box in a heap reaches hundreds of leaves).
  btDbvtVolume volume = btDbvtVolume::FromMM(ToBt(aabbMin), ToBt(aabbMax));
  btNodeStack& stack = _state->_nodeStack;
  for (btDbvt& tree : _state->_broadphase.m_sets) {
    if (!tree.m_root) continue;
    stack.resize(0);
    stack.push_back(tree.m_root);
    while (stack.size() > 0 && count < size) {
      const btDbvtNode* node = stack[stack.size() - 1];
      stack.pop_back();
      // Leaf boxes are padded, so passing this test only nominates an object; the exact test
      // follows in visit.
      if (!Intersect(node->volume, volume)) continue;
      if (node->isinternal()) {
        stack.push_back(node->childs[0]);
        stack.push_back(node->childs[1]);
      } else {
        visit(static_cast<const btCollisionObject*>(static_cast<btBroadphaseProxy*>(node->data)->m_clientObject));
      }
    }
  }
  return count;
}

int PhysicsWorld::OverlapSphereNonAlloc(const glm::vec3& center, float radius, Collider** results, int size,
                                        uint32_t layerMask, bool hitTriggers) {
  // The negated comparison turns away NaN as well as negative radii.
  if (!(radius >= 0)) return 0;
  // The shape needs some size for the general test, while the formulas use the exact radius, so a
  // radius of 0 acts as a point.
  btSphereShape sphere(std::max(radius, 1e-6f));
  return Overlap(sphere, btTransform(btQuaternion::getIdentity(), ToBt(center)), center - glm::vec3(radius),
                 center + glm::vec3(radius), &center, radius, results, size, layerMask, hitTriggers);
}

int PhysicsWorld::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                     Collider** results, int size, uint32_t layerMask, bool hitTriggers) {
  // Negative extents are read as their size, and flat boxes get a tiny thickness so that the shape
  // stays valid.
  glm::vec3 h = glm::max(glm::abs(halfExtents), glm::vec3(1e-6f));
  btBoxShape box(ToBt(h));
  btTransform pose = ToBt(center, glm::normalize(rotation));
  btVector3 lo, hi;
  box.getAabb(pose, lo, hi);
  // An exact comparison: other rotations that happen to leave the box aligned merely miss the
  // shortcut and go through the general test.
  bool axisAligned = glm::normalize(rotation) == glm::quat(1, 0, 0, 0);
  return Overlap(box, pose, ToGlm(lo), ToGlm(hi), nullptr, 0, results, size, layerMask, hitTriggers, axisAligned);
}

}  // namespace engine
