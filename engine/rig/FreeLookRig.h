#pragma once
#include <vector>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {

class Transform;

// Orbital follow camera: places its object (the camera) on a surface of revolution around the
// follow target, made of three stacked rings (top, middle, bottom; each a height above the
// target and a radius) joined by a curve, and turns it to look at the look-at target.
// The vertical value (0 = bottom ring, 0.5 = middle, 1 = top) picks the height on that curve,
// the horizontal value (degrees about the target's up axis; 0 = behind an upright target, on
// -Z) the angle. Each frame the game sets two input values; the rig turns them into speeds (with
// acceleration, deceleration and inversion) that move the two values, in LateUpdate.
class FreeLookRig : public Component {
public:
  struct Orbit {
    static void Reflect(TypeBuilder<Orbit>& t);
    float _height = 0;  // m above the follow target
    float _radius = 0;  // m from its vertical axis
  };
  static constexpr int kTop = 0, kMiddle = 1, kBottom = 2;  // orbit indices

  static void Reflect(TypeBuilder<FreeLookRig>& t);

  Transform* follow() const { return _follow.Get(); }
  void SetFollow(Transform* target);
  // Null: looks at the follow target.
  Transform* lookAt() const { return _lookAt.Get(); }
  void SetLookAt(Transform* target) { _lookAt = Ref<Transform>(target); }

  const Orbit& orbit(int index) const;
  void SetOrbit(int index, float height, float radius);
  // 0 = straight lines between the rings; 1 = a smooth curve through them.
  void SetSplineCurvature(float c);

  // Input values, set each frame by the game (one unit = the axis' full speed).
  float xAxisValue() const { return _xAxisValue; }
  void SetXAxisValue(float v) { _xAxisValue = v; }
  float yAxisValue() const { return _yAxisValue; }
  void SetYAxisValue(float v) { _yAxisValue = v; }
  void SetXAxisSpeed(float maxDegreesPerSecond, float accelTime, float decelTime, bool invert);
  void SetYAxisSpeed(float maxPerSecond, float accelTime, float decelTime, bool invert);

  float horizontalValue() const { return _horizontal; }  // degrees, wrapped to [-180, 180)
  void SetHorizontalValue(float degrees);
  float verticalValue() const { return _vertical; }      // 0 .. 1
  void SetVerticalValue(float v);
  // Seconds the camera takes to catch up (to 1%) with a moving follow target; 0 = at once.
  void SetPositionDamping(float seconds) { _positionDamping = seconds > 0 ? seconds : 0; }

  // The camera's offset from the follow target for a vertical value, before turning: (0,
  // height, -radius) on the curve through the rings.
  glm::vec3 OrbitOffset(float vertical) const;
  // Places the camera now without damping (after a level change moved the target).
  void SnapToTarget();
  // Moves the axes by `delta` seconds of input and places the camera; LateUpdate calls it.
  void StepRig(float delta);

  void Awake() override;
  void LateUpdate() override;

private:
  void CheckOrbits();
  void Place(float delta);

  Ref<Transform> _follow;                 // what the camera circles
  Ref<Transform> _lookAt;                 // what it looks at (follow target when empty)
  std::vector<Orbit> _orbits{{4.5f, 1.75f}, {2.5f, 3.0f}, {0.4f, 1.3f}};  // top, middle, bottom
  float _splineCurvature = 0.2f;          // 0 .. 1
  float _xAxisValue = 0;                  // input for the horizontal value
  float _yAxisValue = 0;                  // input for the vertical value
  float _xMaxSpeed = 300;                 // degrees/s at input 1
  float _xAccelTime = 0.1f;               // s from rest to full speed
  float _xDecelTime = 0.1f;               // s from full speed to rest
  bool _xInvert = false;
  float _yMaxSpeed = 2;                   // vertical units/s at input 1
  float _yAccelTime = 0.2f;               // s
  float _yDecelTime = 0.1f;               // s
  bool _yInvert = false;
  float _horizontal = 0;                  // degrees
  float _vertical = 0.5f;                 // 0 .. 1
  float _positionDamping = 0;             // s
  bool _ignoreTimeScale = false;          // step with real time
  float _xSpeed = 0;                      // degrees/s now
  float _ySpeed = 0;                      // units/s now
  glm::vec3 _tracked{0.0f};               // damped follow point, m
  bool _hasTracked = false;               // _tracked is valid
};

}  // namespace engine
