#pragma once
// Private to engine/physics.
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <LinearMath/btVector3.h>

class btPersistentManifold;

namespace engine {

// Contact between two convex hulls (or a hull and a box): the closest points of the shapes'
// cores by GJK, the penetration solver when the cores overlap, one new point a step into the
// pair's persistent manifold — what Bullet's convex pair does, except that the search starts
// from the direction found on the previous step. Loose fragments lie against the same
// neighbours step after step, so that direction is nearly right and most searches end after
// one or two support queries instead of starting over from straight up.
class ConvexContactAlgorithm : public btActivatingCollisionAlgorithm {
public:
  ConvexContactAlgorithm(const btCollisionAlgorithmConstructionInfo& ci, const btCollisionObjectWrapper* body0,
                         const btCollisionObjectWrapper* body1);
  ~ConvexContactAlgorithm() override;

  void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                        const btDispatcherInfo& info, btManifoldResult* result) override;
  btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                 btManifoldResult*) override {
    return btScalar(1);
  }
  void getAllContactManifolds(btManifoldArray& manifolds) override;

  struct CreateFunc : public btCollisionAlgorithmCreateFunc {
    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override;
  };

private:
  btPersistentManifold* _manifold = nullptr;  // the pair's contact points
  const btCollisionObject* _first = nullptr;  // the object `_axis` points towards
  btVector3 _axis{0, 1, 0};                   // last separating direction, world, unit
};

}  // namespace engine
