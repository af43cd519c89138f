#pragma once
#include "engine/physics/Joint.h"

namespace engine {

// A hinge about `axis` through the anchor: knees, elbows, doors.
class HingeJoint : public Joint {
public:
  static void Reflect(TypeBuilder<HingeJoint>& t);

  bool useLimits() const { return _useLimits; }
  float minLimit() const { return _minLimit; }
  float maxLimit() const { return _maxLimit; }
  // Degrees about the axis from the rest pose; useLimits off lets it turn freely.
  void SetLimits(bool useLimits, float minDegrees, float maxDegrees);
  // Current angle from the rest pose (degrees); 0 while inactive.
  float angle() const;

protected:
  btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                      const btTransform& frameB) const override;

private:
  bool _useLimits = false;  // clamp the angle to [min, max]
  float _minLimit = -90;    // degrees
  float _maxLimit = 90;     // degrees
};

}  // namespace engine
