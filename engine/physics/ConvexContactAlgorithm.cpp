/*
 * Keeps one manifold and one search direction alive for a pair, so that each step starts from the
 * previous result. CreateFunc builds the algorithm in dispatcher memory; processCollision then
 * fetches the manifold on first use, turns the direction to match the body order and adds at most
 * one point from ConvexDistance. The destructor gives the manifold back.
 */
#include "engine/physics/ConvexContactAlgorithm.h"

#include "engine/physics/ConvexDistance.h"

#include <new>

#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btConvexConvexAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

namespace engine {

// The dispatcher's pool hands out blocks sized for Bullet's own algorithms.
static_assert(sizeof(ConvexContactAlgorithm) <= sizeof(btConvexConvexAlgorithm));

ConvexContactAlgorithm::ConvexContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                                               const btCollisionObjectWrapper* body0,
                                               const btCollisionObjectWrapper* body1)
    : btActivatingCollisionAlgorithm(ci, body0, body1) {}

ConvexContactAlgorithm::~ConvexContactAlgorithm() {
  if (_manifold) m_dispatcher->releaseManifold(_manifold);
}

void ConvexContactAlgorithm::getAllContactManifolds(btManifoldArray& manifolds) {
  if (_manifold) manifolds.push_back(_manifold);
}

void ConvexContactAlgorithm::processCollision(const btCollisionObjectWrapper* body0,
                                              const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                                              btManifoldResult* result) {
  // Kept until destruction, since a resting face needs several points and each step supplies only
  // one.
  if (!_manifold) _manifold = m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
  result->setPersistentManifold(_manifold);
  // The kept direction points towards whichever object was first last time.
  if (_first && _first != body0->getCollisionObject()) _axis = -_axis;
  _first = body0->getCollisionObject();
  // The casts are unchecked, so CreateFunc must be registered only for pairs of convex shapes.
  auto* a = static_cast<const btConvexShape*>(body0->getCollisionShape());
  auto* b = static_cast<const btConvexShape*>(body1->getCollisionShape());
  btVector3 normal, point;
  btScalar distance;
  // _axis is read as the starting direction and overwritten with the new one. The breaking
  // threshold as maximum distance admits points slightly before the shapes touch.
  if (ConvexDistance::ClosestPoints(*a, body0->getWorldTransform(), *b, body1->getWorldTransform(),
                    _manifold->getContactBreakingThreshold(), _axis, normal, point, distance))
    result->addContactPoint(normal, point, distance);
  // Runs even when no point was added, so that old points which have drifted apart are dropped.
  result->refreshContactPoints();
}

btCollisionAlgorithm* ConvexContactAlgorithm::CreateFunc::CreateCollisionAlgorithm(
    btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
    const btCollisionObjectWrapper* body1) {
  // The memory belongs to the dispatcher, hence placement new; the object must not be released
  // with delete.
  void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(ConvexContactAlgorithm));
  return new (memory) ConvexContactAlgorithm(ci, body0, body1);
}

}  // namespace engine
