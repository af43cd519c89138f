#include "engine/physics/ConvexDistance.h"

#include <BulletCollision/CollisionShapes/btConvexShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

namespace engine {

namespace {

constexpr int kMaxIterations = 64;           // GJK on hulls of a few dozen points needs far fewer
constexpr btScalar kRelativeError2 = 1e-6f;  // squared relative progress that ends the search

// Cores that touch, overlap or sit within this of each other go to the penetration solver.
constexpr btScalar kDegenerateGap = 0.01f;  // m

}  // namespace

bool ConvexDistance::ClosestPoints(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                                   const btTransform& poseB, btScalar maxDistance, btVector3& axis,
                                   btVector3& normalOnB, btVector3& pointOnB, btScalar& distance) {
  // Measured about the pair's midpoint: far from the origin, world positions lose the digits
  // that the closest points need.
  btVector3 offset = (poseA.getOrigin() + poseB.getOrigin()) * btScalar(0.5);
  btTransform localA = poseA, localB = poseB;
  localA.getOrigin() -= offset;
  localB.getOrigin() -= offset;
  const btScalar marginA = a.getMarginNonVirtual(), marginB = b.getMarginNonVirtual();
  const btScalar margin = marginA + marginB;
  const btScalar reach = margin + maxDistance;  // core distance beyond which nothing touches

  btVoronoiSimplexSolver simplex;
  simplex.reset();  // its constructor leaves the vertex count unset
  btVector3 v = axis.fuzzyZero() ? btVector3(0, 1, 0) : axis;
  btScalar squared = BT_LARGE_FLOAT;  // finite, so that the first progress test can fail
  bool closestFound = false, degenerate = false;
  for (int i = 0; i < kMaxIterations; ++i) {
    btVector3 pA = localA(a.localGetSupportVertexWithoutMarginNonVirtual((-v) * localA.getBasis()));
    btVector3 pB = localB(b.localGetSupportVertexWithoutMarginNonVirtual(v * localB.getBasis()));
    btVector3 w = pA - pB;
    btScalar delta = v.dot(w);
    // Any direction bounds the distance: the shapes are at least delta / |v| apart along it.
    if (delta > 0 && delta * delta > v.length2() * reach * reach) {
      axis = v.normalized();
      return false;
    }
    if (simplex.inSimplex(w)) {
      degenerate = true;
      closestFound = true;
      break;
    }
    btScalar progress = squared - delta;
    if (progress <= squared * kRelativeError2) {
      degenerate = progress <= 0;
      closestFound = true;
      break;
    }
    simplex.addVertex(w, pA, pB);
    if (!simplex.closest(v) || v.length2() < kRelativeError2) {
      degenerate = true;
      closestFound = true;
      break;
    }
    btScalar previous = squared;
    squared = v.length2();
    if (previous - squared <= SIMD_EPSILON * previous) {
      simplex.backup_closest(v);
      closestFound = true;
      break;
    }
    if (simplex.fullSimplex()) {
      // The origin is inside: the cores overlap.
      simplex.backup_closest(v);
      degenerate = true;
      break;
    }
  }

  bool valid = false;
  btVector3 onA, onB, normal;
  btScalar dist = 0;
  if (closestFound) {
    simplex.compute_points(onA, onB);
    btScalar length2 = v.length2();
    if (length2 > SIMD_EPSILON * SIMD_EPSILON) {
      btScalar length = btSqrt(length2);
      normal = (onA - onB) / length;
      onA -= v * (marginA / length);
      onB += v * (marginB / length);
      dist = length - margin;
      valid = true;
    }
  }
  if (!valid || (degenerate && dist + margin < kDegenerateGap)) {
    btGjkEpaPenetrationDepthSolver penetration;
    btVector3 witnessA, witnessB;
    if (penetration.calcPenDepth(simplex, &a, &b, localA, localB, v, witnessA, witnessB, nullptr)) {
      btVector3 between = witnessB - witnessA;
      btScalar length2 = between.length2();
      if (length2 > SIMD_EPSILON * SIMD_EPSILON) {
        btScalar deep = -btSqrt(length2);
        if (!valid || deep < dist) {
          dist = deep;
          onB = witnessB;
          normal = between / -deep;
          valid = true;
        }
      }
    }
  }
  if (!valid) return false;
  axis = normal;
  normalOnB = normal;
  pointOnB = onB + offset;
  distance = dist;
  return dist <= maxDistance;
}

bool ConvexDistance::Intersect(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                               const btTransform& poseB) {
  btVector3 offset = (poseA.getOrigin() + poseB.getOrigin()) * btScalar(0.5);
  btTransform localA = poseA, localB = poseB;
  localA.getOrigin() -= offset;
  localB.getOrigin() -= offset;
  const btScalar margin = a.getMarginNonVirtual() + b.getMarginNonVirtual();
  btVoronoiSimplexSolver simplex;
  simplex.reset();
  btVector3 v = localA.getOrigin() - localB.getOrigin();
  if (v.fuzzyZero()) v = btVector3(0, 1, 0);
  btScalar squared = BT_LARGE_FLOAT;
  for (int i = 0; i < kMaxIterations; ++i) {
    btVector3 pA = localA(a.localGetSupportVertexWithoutMarginNonVirtual((-v) * localA.getBasis()));
    btVector3 pB = localB(b.localGetSupportVertexWithoutMarginNonVirtual(v * localB.getBasis()));
    btVector3 w = pA - pB;
    btScalar delta = v.dot(w);
    if (delta > 0 && delta * delta > v.length2() * margin * margin) return false;  // a separating direction
    // No closer point than the current one: the cores are |v| apart.
    if (simplex.inSimplex(w) || squared - delta <= squared * kRelativeError2) return squared <= margin * margin;
    simplex.addVertex(w, pA, pB);
    if (!simplex.closest(v)) return true;
    squared = v.length2();
    if (squared <= margin * margin || simplex.fullSimplex()) return true;  // within the margins, or overlapping
  }
  return true;  // no progress in many steps: the cores meet at a point
}

}  // namespace engine
