#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// A ball joint with a swing cone and a twist range about `axis`: shoulders, hips, necks.
class CharacterJoint : public Joint {
public:
  static void Reflect(TypeBuilder<CharacterJoint>& t);

  const glm::vec3& swingAxis() const { return _swingAxis; }
  void SetSwingAxis(const glm::vec3& axis);
  // Degrees. Bullet's twist range is symmetric: the larger of |low| and |high| is used.
  void SetTwistLimits(float low, float high);
  void SetSwingLimits(float swing1, float swing2);
  float lowTwistLimit() const { return _lowTwistLimit; }
  float highTwistLimit() const { return _highTwistLimit; }
  float swing1Limit() const { return _swing1Limit; }
  float swing2Limit() const { return _swing2Limit; }

protected:
  btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                      const btTransform& frameB) const override;

private:
  glm::vec3 _swingAxis{0, 1, 0};  // local space; swing1 turns about it
  float _lowTwistLimit = -20;     // degrees
  float _highTwistLimit = 70;     // degrees
  float _swing1Limit = 40;        // degrees, about the swing axis
  float _swing2Limit = 40;        // degrees, about the third axis
};

}  // namespace engine
