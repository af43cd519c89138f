#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include <btBulletCollisionCommon.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <BulletCollision/NarrowPhaseCollision/btVoronoiSimplexSolver.h>

#include "engine/physics/ConvexDistance.h"

using engine::ConvexDistance;

namespace {

// Bullet's own pair detector, started cold, as the reference.
btScalar ReferenceDistance(const btConvexShape& a, const btTransform& ta, const btConvexShape& b, const btTransform& tb,
                           btVector3* normalOnB = nullptr) {
  btVoronoiSimplexSolver simplex;
  btGjkEpaPenetrationDepthSolver penetration;
  btGjkPairDetector gjk(&a, &b, &simplex, &penetration);
  btGjkPairDetector::ClosestPointInput in;
  in.m_transformA = ta;
  in.m_transformB = tb;
  btPointCollector out;
  gjk.getClosestPoints(in, out, nullptr);
  if (normalOnB) *normalOnB = out.m_normalOnBInWorld;
  return out.m_hasResult ? out.m_distance : BT_LARGE_FLOAT;
}

std::unique_ptr<btConvexShape> RandomHull(std::mt19937& rng) {
  std::uniform_real_distribution<float> u(-0.5f, 0.5f);
  auto hull = std::make_unique<btConvexHullShape>();
  for (int i = 0; i < 10; ++i) hull->addPoint(btVector3(u(rng), u(rng) * 0.6f, u(rng)), false);
  hull->setMargin(0.01f);
  hull->recalcLocalAabb();
  return hull;
}

}  // namespace

// Against Bullet's detector over random hulls, boxes and spheres at random poses: the same
// distance where they are apart or touch, the same verdict on touching, and the kept direction
// (a second measurement started from it) changes nothing.
TEST(ConvexDistanceTest, AgreesWithBulletsDetectorAndWarmStartsChangeNothing) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> u(-1.0f, 1.0f);
  int compared = 0, touching = 0, apart = 0;
  for (int i = 0; i < 600; ++i) {
    std::unique_ptr<btConvexShape> a, b;
    switch (i % 3) {
      case 0: a = RandomHull(rng), b = RandomHull(rng); break;
      case 1: a = RandomHull(rng), b = std::make_unique<btBoxShape>(btVector3(0.4f, 0.2f, 0.3f)); break;
      default: a = std::make_unique<btSphereShape>(0.3f), b = RandomHull(rng); break;
    }
    btTransform ta(btQuaternion(u(rng), u(rng), u(rng), 1).normalized(), btVector3(0, 0, 0));
    btTransform tb(btQuaternion(u(rng), u(rng), u(rng), 1).normalized(), btVector3(u(rng), u(rng), u(rng)) * 1.2f);
    // Moved along the reference normal to a chosen gap, most cases are near contact.
    std::uniform_real_distribution<float> gap(-0.04f, 0.06f);
    btVector3 n;
    btScalar first = ReferenceDistance(*a, ta, *b, tb, &n);
    if (first < BT_LARGE_FLOAT) tb.getOrigin() -= n * (gap(rng) - first);
    btScalar reference = ReferenceDistance(*a, ta, *b, tb);
    const btScalar maxDistance = 0.02f;
    btVector3 axis(0, 1, 0), normal, point;
    btScalar distance = 0;
    bool found = ConvexDistance::ClosestPoints(*a, ta, *b, tb, maxDistance, axis, normal, point, distance);
    bool touches = ConvexDistance::Intersect(*a, ta, *b, tb);
    SCOPED_TRACE(i);
    if (reference > 0.005f) {  // clearly apart
      ++apart;
      EXPECT_FALSE(touches);
      if (reference < maxDistance - 0.001f) {
        ASSERT_TRUE(found);
        EXPECT_NEAR(distance, reference, 1e-3f);
      } else if (reference > maxDistance + 0.001f) {
        EXPECT_FALSE(found);
      }
    } else if (reference < -0.005f) {  // clearly overlapping
      ++touching;
      EXPECT_TRUE(touches);
      ASSERT_TRUE(found);
      EXPECT_LT(distance, 0.0f);
      EXPECT_NEAR(distance, reference, 0.02f);  // both are penetration solver estimates
    }
    if (found) {
      ++compared;
      EXPECT_NEAR(normal.length(), 1.0f, 1e-4f);
      // Started from the direction it found, a second measurement agrees with the first.
      btVector3 again = axis, normal2, point2;
      btScalar distance2 = 0;
      ASSERT_TRUE(ConvexDistance::ClosestPoints(*a, ta, *b, tb, maxDistance, again, normal2, point2, distance2));
      EXPECT_NEAR(distance2, distance, 2e-3f);
    }
  }
  // The random set covers all three verdicts.
  EXPECT_GT(apart, 150);
  EXPECT_GT(touching, 100);
  EXPECT_GT(compared, 300);
}
