#include "engine/physics/CharacterJoint.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/PhysicsState.h"

namespace engine {

void CharacterJoint::Reflect(TypeBuilder<CharacterJoint>& t) {
  t.Base<Joint>();
  t.Field<&CharacterJoint::_swingAxis>("swingAxis");
  t.Field<&CharacterJoint::_lowTwistLimit>("lowTwistLimit");
  t.Field<&CharacterJoint::_highTwistLimit>("highTwistLimit");
  t.Field<&CharacterJoint::_swing1Limit>("swing1Limit");
  t.Field<&CharacterJoint::_swing2Limit>("swing2Limit");
}

void CharacterJoint::SetSwingAxis(const glm::vec3& axis) {
  _swingAxis = axis;
  Rebuild();
}

void CharacterJoint::SetTwistLimits(float low, float high) {
  _lowTwistLimit = low;
  _highTwistLimit = high;
  Rebuild();
}

void CharacterJoint::SetSwingLimits(float swing1, float swing2) {
  _swing1Limit = swing1;
  _swing2Limit = swing2;
  Rebuild();
}

btTypedConstraint* CharacterJoint::CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                                    const btTransform& frameB) const {
  // The frame's x is the twist axis and its y the one BuildJoint chose (same rule, local space);
  // turn it about x so that y follows the swing axis.
  btTransform fa = frameA, fb = frameB;
  glm::vec3 twist = glm::dot(_axis, _axis) > 1e-12f ? glm::normalize(_axis) : glm::vec3(1, 0, 0);
  glm::vec3 swing = _swingAxis - twist * glm::dot(_swingAxis, twist);
  if (glm::dot(swing, swing) > 1e-8f) {
    swing = glm::normalize(swing);
    glm::vec3 helper = std::abs(twist.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(0, 0, 1);
    glm::vec3 z = glm::normalize(glm::cross(twist, helper));
    glm::vec3 y = glm::cross(z, twist);
    float angle = std::atan2(glm::dot(glm::cross(y, swing), twist), glm::dot(y, swing));
    btTransform roll(btQuaternion(btVector3(1, 0, 0), angle), btVector3(0, 0, 0));
    fa = fa * roll;
    fb = fb * roll;
  }
  auto rad = [](float deg) { return btScalar(std::clamp(std::abs(deg), 0.0f, 177.0f) * SIMD_PI / 180.0f); };
  // Bullet's one-body cone twist pins the anchor to the world origin: use its fixed body instead.
  btRigidBody& other = b ? *b : btTypedConstraint::getFixedBody();
  auto* c = new btConeTwistConstraint(a, other, fa, fb);
  float twistSpan = std::max(std::abs(_lowTwistLimit), std::abs(_highTwistLimit));
  // Bullet's first swing span turns about the frame's z, the second about its y (the swing axis).
  c->setLimit(rad(_swing2Limit), rad(_swing1Limit), rad(twistSpan), 0.9f, 0.3f, 1.0f);
  return c;
}

}  // namespace engine
