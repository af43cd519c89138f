#pragma once
// Private to engine/physics.
#include <LinearMath/btTransform.h>
#include <LinearMath/btVector3.h>

class btConvexShape;

namespace engine {

// GJK between two convex shapes with their margins, started from a caller's direction so that
// a pair measured again a step later, or a query near an earlier one, converges at once.
class ConvexDistance {
public:
  // The closest points, from `axis` (world, from B towards A; updated to the one found). With
  // overlapping cores the penetration solver gives the deepest points and a negative distance.
  // False when the shapes are farther apart than `maxDistance`.
  static bool ClosestPoints(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                            const btTransform& poseB, btScalar maxDistance, btVector3& axis, btVector3& normalOnB,
                            btVector3& pointOnB, btScalar& distance);
  // Whether the shapes touch or overlap; no depth is measured.
  static bool Intersect(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                        const btTransform& poseB);
};

}  // namespace engine
