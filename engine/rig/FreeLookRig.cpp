/*
 * Moves its transform around a followed target on a surface shaped by three rings. LateUpdate
 * calls StepRig, which eases the axis inputs into speeds, adds these to the horizontal angle and
 * the 0..1 vertical value, and then calls Place. Place lets a tracked point catch up with the
 * target, adds the turned OrbitOffset and aims the transform. While _hasTracked is false the
 * tracked point is stale, so the next Place with a target jumps to it instead of easing.
 */
#include "engine/rig/FreeLookRig.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

constexpr float kLogResidual = 4.60517f;  // -ln(0.01): damping time = time to close 99% of the gap

// Moves `speed` towards `target` at a steady rate: from 0 to full speed in `accel` seconds when
// speeding up, from full speed to 0 in `decel` seconds when slowing.
float Approach(float speed, float target, float maxSpeed, float accel, float decel, float dt) {
  // Speeding up means growing in size from rest or in the same direction. A reversal counts as
  // slowing: going from 5 towards -10 uses the decel time until the sign has changed.
  bool faster = std::abs(target) > std::abs(speed) && (speed == 0 || (speed > 0) == (target > 0));
  float time = faster ? accel : decel;
  // A time of zero or less means an instant change and avoids the division below.
  if (time <= 0) return target;
  // With a top speed of 300, 0.5 s and a dt of 0.02, the speed changes by at most 12.
  float step = std::abs(maxSpeed) / time * dt;
  float gap = target - speed;
  // Landing exactly on the target once it is within one step prevents jitter around it.
  return std::abs(gap) <= step ? target : speed + (gap > 0 ? step : -step);
}

// Shortest rotation taking unit vector `from` onto unit vector `to`.
glm::quat FromTo(const glm::vec3& from, const glm::vec3& to) {
  float d = glm::dot(from, to);
  if (d > 0.999999f) return glm::quat(1, 0, 0, 0);
  // For opposite vectors both 1 + d and the cross product vanish, leaving nothing to normalize. X
  // is a valid axis because Place passes world Y as from.
  if (d < -0.999999f) return glm::quat(0, 1, 0, 0);  // half turn about X
  glm::vec3 c = glm::cross(from, to);
  // This is the half-angle quaternion before scaling: at 90 degrees d is 0 and c has length 1,
  // which normalizes to cos 45 and sin 45 without any trigonometry.
  return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}

// Gives an angle from -180 up to but not including 180: 190 becomes -170, and 180 becomes -180.
// fmod keeps the sign of its input, so negative remainders are lifted by a full turn.
float Wrap180(float deg) {
  float r = std::fmod(deg + 180.0f, 360.0f);
  if (r < 0) r += 360.0f;
  return r - 180.0f;
}

}  // namespace

void FreeLookRig::Orbit::Reflect(TypeBuilder<Orbit>& t) {
  t.Field<&Orbit::_height>("height");
  t.Field<&Orbit::_radius>("radius");
}

void FreeLookRig::Reflect(TypeBuilder<FreeLookRig>& t) {
  t.Field<&FreeLookRig::_follow>("follow");
  t.Field<&FreeLookRig::_lookAt>("lookAt");
  t.Field<&FreeLookRig::_orbits>("orbits");
  t.Field<&FreeLookRig::_splineCurvature>("splineCurvature");
  t.Field<&FreeLookRig::_xMaxSpeed>("xMaxSpeed");
  t.Field<&FreeLookRig::_xAccelTime>("xAccelTime");
  t.Field<&FreeLookRig::_xDecelTime>("xDecelTime");
  t.Field<&FreeLookRig::_xInvert>("xInvert");
  t.Field<&FreeLookRig::_yMaxSpeed>("yMaxSpeed");
  t.Field<&FreeLookRig::_yAccelTime>("yAccelTime");
  t.Field<&FreeLookRig::_yDecelTime>("yDecelTime");
  t.Field<&FreeLookRig::_yInvert>("yInvert");
  t.Field<&FreeLookRig::_horizontal>("horizontal");
  t.Field<&FreeLookRig::_vertical>("vertical");
  t.Field<&FreeLookRig::_positionDamping>("positionDamping");
  t.Field<&FreeLookRig::_ignoreTimeScale>("ignoreTimeScale");
}

// Reflected fields can hold values outside the ranges that the setters enforce, so they are
// brought into range here.
void FreeLookRig::Awake() {
  CheckOrbits();
  _vertical = std::clamp(_vertical, 0.0f, 1.0f);
  _horizontal = Wrap180(_horizontal);
  _splineCurvature = std::clamp(_splineCurvature, 0.0f, 1.0f);
}

void FreeLookRig::CheckOrbits() {
  if (_orbits.size() == 3) return;
  Log::Error("FreeLookRig on '" + gameObject()->name() + "': needs 3 orbits (top, middle, bottom), has " +
             std::to_string(_orbits.size()) + "; the missing ones copy the last");
  Orbit fill = _orbits.empty() ? Orbit{2.5f, 3.0f} : _orbits.back();
  // Also cuts a longer list down to its first three rings.
  _orbits.resize(3, fill);
}

void FreeLookRig::SetFollow(Transform* target) {
  // Compared before _follow is overwritten; setting the same target again keeps the damping going.
  if (_follow.Get() != target) _hasTracked = false;
  _follow = Ref<Transform>(target);
}

const FreeLookRig::Orbit& FreeLookRig::orbit(int index) const {
  return _orbits[size_t(std::clamp(index, 0, int(_orbits.size()) - 1))];
}

void FreeLookRig::SetOrbit(int index, float height, float radius) {
  // Guarantees three rings, so the indices 0 to 2 accepted below are in bounds.
  CheckOrbits();
  if (index < 0 || index > 2) {
    Log::Error("FreeLookRig.SetOrbit: orbit index " + std::to_string(index) + " (0 top, 1 middle, 2 bottom)");
    return;
  }
  _orbits[size_t(index)] = {height, radius};
}

void FreeLookRig::SetSplineCurvature(float c) { _splineCurvature = std::clamp(c, 0.0f, 1.0f); }

void FreeLookRig::SetXAxisSpeed(float maxDegreesPerSecond, float accelTime, float decelTime, bool invert) {
  _xMaxSpeed = maxDegreesPerSecond;
  _xAccelTime = accelTime;
  _xDecelTime = decelTime;
  _xInvert = invert;
}

void FreeLookRig::SetYAxisSpeed(float maxPerSecond, float accelTime, float decelTime, bool invert) {
  _yMaxSpeed = maxPerSecond;
  _yAccelTime = accelTime;
  _yDecelTime = decelTime;
  _yInvert = invert;
}

void FreeLookRig::SetHorizontalValue(float degrees) { _horizontal = Wrap180(degrees); }
void FreeLookRig::SetVerticalValue(float v) { _vertical = std::clamp(v, 0.0f, 1.0f); }

// Computes in a plane of (radius, height) and places the radius on -z, before any heading is
// applied. Vertical 0 lies on the bottom ring, 0.5 on the middle one and 1 on the top one.
glm::vec3 FreeLookRig::OrbitOffset(float vertical) const {
  if (_orbits.size() < 3) return glm::vec3(0, orbit(0)._height, -orbit(0)._radius);
  auto at = [&](int i) { return glm::vec2(_orbits[size_t(i)]._radius, _orbits[size_t(i)]._height); };
  glm::vec2 top = at(kTop), mid = at(kMiddle), bottom = at(kBottom);
  float v = std::clamp(vertical, 0.0f, 1.0f);
  // Hermite segments whose tangents at the middle ring lean from the straight chords
  // (curvature 0) to the chord from bottom to top (curvature 1, a smooth pass).
  glm::vec2 smooth = (top - bottom) * 0.5f;
  glm::vec2 p0, p1, m0, m1;
  float t;
  if (v <= 0.5f) {
    t = v * 2.0f;
    p0 = bottom;
    p1 = mid;
    m0 = mid - bottom;
    // At curvature 0 both tangents equal the chord, which makes the segment a straight line. At 1
    // both halves use smooth at the middle ring, so the path crosses it without a kink.
    m1 = m0 + (smooth - m0) * _splineCurvature;
  } else {
    t = (v - 0.5f) * 2.0f;
    p0 = mid;
    p1 = top;
    m1 = top - mid;
    m0 = m1 + (smooth - m1) * _splineCurvature;
  }
  float t2 = t * t, t3 = t2 * t;
  // The weights are 1 for p0 at t = 0 and 1 for p1 at t = 1, so the curve meets the rings exactly.
  // At t = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
  glm::vec2 p = (2 * t3 - 3 * t2 + 1) * p0 + (t3 - 2 * t2 + t) * m0 + (-2 * t3 + 3 * t2) * p1 + (t3 - t2) * m1;
  return glm::vec3(0.0f, p.y, -p.x);
}

void FreeLookRig::SnapToTarget() {
  // Clearing the flag makes Place skip the damping, which with a delta of 0 would not move the
  // tracked point.
  _hasTracked = false;
  Place(0);
}

void FreeLookRig::StepRig(float delta) {
  float xin = _xInvert ? -_xAxisValue : _xAxisValue;
  float yin = _yInvert ? -_yAxisValue : _yAxisValue;
  _xSpeed = Approach(_xSpeed, xin * _xMaxSpeed, _xMaxSpeed, _xAccelTime, _xDecelTime, delta);
  _ySpeed = Approach(_ySpeed, yin * _yMaxSpeed, _yMaxSpeed, _yAccelTime, _yDecelTime, delta);
  _horizontal = Wrap180(_horizontal + _xSpeed * delta);
  float v = _vertical + _ySpeed * delta;
  // Otherwise speed built up against the end would have to be slowed down before a reversed input
  // could move the rig.
  if (v <= 0 || v >= 1) _ySpeed = 0;  // resting against an end
  _vertical = std::clamp(v, 0.0f, 1.0f);
  Place(delta);
}

void FreeLookRig::Place(float delta) {
  Transform* target = _follow.Get();
  if (!target) return;
  glm::vec3 goal = target->position();
  if (!_hasTracked || _positionDamping <= 0) {
    _tracked = goal;
    _hasTracked = true;
  } else {
    // The exponential makes the result independent of the frame rate for a resting target: with a
    // damping of 1 s, one step of 1 s leaves 0.01 of the gap, and two of 0.5 s leave 0.1 x 0.1.
    _tracked += (goal - _tracked) * (1.0f - std::exp(-kLogResidual * delta / _positionDamping));
  }
  // The rings stand on the target's up axis (world up for an upright target).
  glm::vec3 up = target->up();
  glm::quat tilt = FromTo(glm::vec3(0, 1, 0), up);
  // The heading turns the offset about Y first and the tilt follows, so the orbit runs around the
  // target's own up axis even when it leans.
  glm::vec3 offset = tilt * (EulerToQuat(glm::vec3(0.0f, _horizontal, 0.0f)) * OrbitOffset(_vertical));
  Transform* self = transform();
  self->SetPosition(_tracked + offset);
  Transform* look = _lookAt.Get() ? _lookAt.Get() : target;
  // Aiming at the tracked point, not the target's live position, keeps the view angle steady while
  // the damping lags behind.
  glm::vec3 aim = look == target ? _tracked : look->position();
  // Coinciding points give no direction to look in, as with a ring of zero height and radius.
  if (aim != self->position()) self->LookAt(aim, up);
}

void FreeLookRig::LateUpdate() {
  StepRig(_ignoreTimeScale ? Time::UnscaledDeltaTime() : Time::DeltaTime());
}

}  // namespace engine
