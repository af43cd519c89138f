#pragma once
// Private to engine/physics: Bullet types and conversions. Never include from a public header.
#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Component.h"
#include "engine/physics/ConvexContactAlgorithm.h"
#include "engine/physics/PhysicsProxy.h"

namespace engine {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(float(v.x()), float(v.y()), float(v.z())); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(float(q.w()), float(q.x()), float(q.y()), float(q.z())); }
inline btTransform ToBt(const glm::vec3& p, const glm::quat& q) { return btTransform(ToBt(q), ToBt(p)); }

// Pairs are made only between objects that may interact: not parts of the same body, layers
// not ignored, and at least one side simulated (or a trigger on a body that someone hears).
// It runs for every candidate pair of every moving object each step, so it reads only the
// proxies themselves: group = layer | flags, mask = the layers it collides with.
struct LayerPairFilter : public btOverlapFilterCallback {
  static constexpr int kDynamic = 1 << 5;  // moved by the solver
  static constexpr int kTrigger = 1 << 6;  // reports overlaps only
  static constexpr int kOnBody = 1 << 7;   // is or rides on a rigid body
  static constexpr int kSolid = 1 << 8;    // has a shape that touches things
  static constexpr int kListens = 1 << 9;  // a component on its side takes trigger events

  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    int a = p0->m_collisionFilterGroup, b = p1->m_collisionFilterGroup;
    if (!((unsigned(p0->m_collisionFilterMask) >> (b & 31)) & 1u)) return false;
    if (!(a & b & kSolid)) return false;
    if ((a | b) & kTrigger) {
      // Trigger overlaps matter only to listeners; unheard pairs would cost as much as real ones.
      if (!((a | b) & kOnBody) || !((a | b) & kListens)) return false;
      if (a & b & kOnBody) {
        auto* pa = static_cast<const PhysicsProxy*>(static_cast<btCollisionObject*>(p0->m_clientObject)->getUserPointer());
        auto* pb = static_cast<const PhysicsProxy*>(static_cast<btCollisionObject*>(p1->m_clientObject)->getUserPointer());
        if (pa && pb && pa->_body == pb->_body) return false;  // a body and its own trigger
      }
      return true;
    }
    return (a | b) & kDynamic;
  }
};

class Collider;

// One touching collider pair found in a step; `_a` has the lower instance id.
struct ContactRecord {
  uint64_t _key = 0;           // (id of a) << 32 | id of b
  Collider* _a = nullptr;
  Collider* _b = nullptr;
  bool _trigger = false;       // one side is a trigger
  bool _awake = false;         // one side moved this step (Stay is skipped for resting pairs)
  int _count = 0;              // contact points
  btVector3 _point[4];         // m, world, midway between the two surfaces
  btVector3 _normal[4];        // unit, from b towards a
  btScalar _separation[4];     // m
};

// The Bullet world of one PhysicsWorld, built in dependency order.
struct PhysicsState {
  btDefaultCollisionConfiguration _config;
  ConvexContactAlgorithm::CreateFunc _convexContact;  // hull pairs, registered on the dispatcher
  btCollisionDispatcher _dispatcher{&_config};
  btDbvtBroadphase _broadphase;
  btSequentialImpulseConstraintSolver _solver;
  btDiscreteDynamicsWorld _world{&_dispatcher, &_broadphase, &_solver, &_config};
  LayerPairFilter _filter;
  btSphereShape _placeholder{0.05f};            // shape of bodies without solid colliders
  std::vector<ContactRecord> _now;               // pairs touching after this step, by key
  std::vector<ContactRecord> _prev;              // pairs touching after the previous step
  std::vector<btCollisionObject*> _candidates;   // scratch for overlap queries
  btNodeStack _nodeStack;                         // scratch for broadphase walks
  std::vector<Collider*> _scratchColliders;      // scratch for collider gathering
};

}  // namespace engine
