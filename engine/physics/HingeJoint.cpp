/*
 * Adds an angle range and an angle readout to the joint base, and supplies the Bullet constraint
 * behind them. Limits are kept in degrees and turned into radians only when a constraint is made,
 * so changing them goes through Rebuild.
 */
#include "engine/physics/HingeJoint.h"

#include <cmath>

#include "engine/physics/PhysicsState.h"

namespace engine {

void HingeJoint::Reflect(TypeBuilder<HingeJoint>& t) {
  t.Base<Joint>();
  t.Field<&HingeJoint::_useLimits>("useLimits");
  t.Field<&HingeJoint::_minLimit>("minLimit");
  t.Field<&HingeJoint::_maxLimit>("maxLimit");
}

void HingeJoint::SetLimits(bool useLimits, float minDegrees, float maxDegrees) {
  _useLimits = useLimits;
  // Sorted because Bullet treats a lower limit above the upper one as no limit: 45 and -10 are
  // stored as -10 to 45.
  _minLimit = std::min(minDegrees, maxDegrees);
  _maxLimit = std::max(minDegrees, maxDegrees);
  Rebuild();
}

float HingeJoint::angle() const {
  // The cast holds because CreateConstraint makes nothing but btHingeConstraint.
  auto* h = static_cast<btHingeConstraint*>(IsActive() ? JointConstraint() : nullptr);
  return h ? float(h->getHingeAngle()) * 180.0f / float(SIMD_PI) : 0.0f;
}

btTypedConstraint* HingeJoint::CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                const btTransform& frameB) const {
  // Bullet hinges turn about the frame's z; ours about x.
  btTransform toZ(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), btVector3(0, 0, 0));
  // A quarter turn about y carries z onto x.
  btTransform fa = frameA * toZ, fb = frameB * toZ;
  btHingeConstraint* h = b ? new btHingeConstraint(a, *b, fa, fb) : new btHingeConstraint(a, fa);
  if (_useLimits) h->setLimit(btScalar(_minLimit * SIMD_PI / 180.0f), btScalar(_maxLimit * SIMD_PI / 180.0f));
  return h;
}

}  // namespace engine
