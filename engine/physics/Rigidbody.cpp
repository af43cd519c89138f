/*
 * Wraps a Bullet rigid body as a component: settings live in fields and are pushed to Bullet when
 * a body exists. Enabling validates the fields and registers with the physics world, while
 * disabling, destroying and destruction take the body out again. Setters store the value first and
 * then call an Apply method or the world's refresh, so values set without a body are kept. Reads
 * prefer Bullet's state and fall back to the stored velocity or the transform. Forces, torques and
 * explosions act on an existing, non-kinematic body, reject non-finite input and wake the body.
 */
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

namespace {
// Keeps the mass above zero, because Bullet takes mass 0 to mean a static body.
constexpr float kMinMass = 0.001f;  // kg

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Bullet damps by (1 - d)^dt per step; drag is meant as v /= 1 + drag·dt per step.
float BulletDamping(float drag, float dt) {
  // Also avoids the division by dt below when no step length is known.
  if (drag <= 0 || dt <= 0) return 0;
  // Solves (1 - d)^dt = 1 / (1 + drag·dt) for d. With drag 1 and dt 0.02, d = 1 - 1.02^-50 ≈
  // 0.628, and Bullet's 0.372^0.02 ≈ 0.980 per step equals 1 / 1.02. The clamp keeps d in the 0 to
  // 1 range Bullet expects.
  return std::clamp(1.0f - std::pow(1.0f + drag * dt, -1.0f / dt), 0.0f, 1.0f);
}
}  // namespace

// Registers five settings; constraints, sleep threshold and velocities are not among them.
void Rigidbody::Reflect(TypeBuilder<Rigidbody>& t) {
  t.Field<&Rigidbody::_mass>("mass");
  t.Field<&Rigidbody::_drag>("drag");
  t.Field<&Rigidbody::_angularDrag>("angularDrag");
  t.Field<&Rigidbody::_useGravity>("useGravity");
  t.Field<&Rigidbody::_isKinematic>("isKinematic");
}

Rigidbody::~Rigidbody() {
  // The world must release the body before it is deleted, as Bullet's world holds raw pointers to
  // its bodies.
  if (_world) _world->RemoveBody(this);
  delete _body;
  delete _compound;
}

void Rigidbody::OnEnable() {
  // Fields may come straight from a template: check them as the setters would.
  if (!(_mass >= 0) || !std::isfinite(_mass)) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': mass " + std::to_string(_mass) +
               " is not a positive number; using 1");
    _mass = 1;
  }
  // Zero passes the check above without an error and is raised to the minimum here.
  _mass = std::max(_mass, kMinMass);
  _drag = std::isfinite(_drag) ? std::max(_drag, 0.0f) : 0.0f;
  // A non-finite angular drag falls back to 0.05, whereas linear drag falls back to 0.
  _angularDrag = std::isfinite(_angularDrag) ? std::max(_angularDrag, 0.0f) : 0.05f;
  if (PhysicsWorld* w = PhysicsWorld::Current())
    w->AddBody(this);
  else
    Log::Warning("Rigidbody on '" + gameObject()->name() + "': the engine has no physics world; it will not move");
}

void Rigidbody::OnDisable() {
  if (_world) _world->RemoveBody(this);
}

void Rigidbody::OnDestroy() {
  if (_world) _world->RemoveBody(this);
}

void Rigidbody::SetMass(float mass) {
  // Written as !(mass >= 0) so that NaN, which fails every comparison, is rejected along with
  // negatives.
  if (!(mass >= 0) || !std::isfinite(mass)) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': mass " + std::to_string(mass) +
               " is not a positive number; keeping " + std::to_string(_mass));
    return;
  }
  // Weightless slivers (a flat shatter fragment's share) get a gram: Bullet treats 0 as static.
  _mass = std::max(mass, kMinMass);
  // The world is handed just this object, so the field has to be updated before the call.
  if (_world) _world->RefreshBodyFlags(this);
}

void Rigidbody::SetDrag(float drag) {
  _drag = std::max(drag, 0.0f);
  ApplyDamping();
}

void Rigidbody::SetAngularDrag(float drag) {
  _angularDrag = std::max(drag, 0.0f);
  ApplyDamping();
}

void Rigidbody::SetUseGravity(bool use) {
  _useGravity = use;
  ApplyGravityFlag();
}

void Rigidbody::SetKinematic(bool kinematic) {
  if (_isKinematic == kinematic) return;
  _isKinematic = kinematic;
  if (_world) _world->RefreshBodyFlags(this);
}

void Rigidbody::SetConstraints(uint32_t constraints) {
  // Bits outside the freeze flags are dropped.
  _constraints = constraints & kFreezeAll;
  ApplyFactors();
}

void Rigidbody::SetSleepThreshold(float threshold) {
  _sleepThreshold = std::max(threshold, 0.0f);
  ApplySleepThreshold();
}

void Rigidbody::ApplyDamping() {
  if (!_body) return;
  // The converted damping depends on the step length, so it holds for this dt and has to be
  // recomputed when the step changes.
  float dt = _world ? _world->_lastDt : 0.02f;
  _body->setDamping(BulletDamping(_drag, dt), BulletDamping(_angularDrag, dt));
}

void Rigidbody::ApplyGravityFlag() {
  if (!_body) return;
  if (_useGravity && !_isKinematic) {
    // With the flag clear, Bullet may overwrite the body's gravity with the world's; with it set,
    // the zero gravity below survives adding the body to a world.
    _body->setFlags(_body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    // Bullet stores gravity as a force, acceleration times mass, so this needs repeating after the
    // mass changes.
    _body->setGravity(_world ? ToBt(_world->gravity()) : btVector3(0, -9.81f, 0));
  } else {
    _body->setFlags(_body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    _body->setGravity(btVector3(0, 0, 0));
  }
}

void Rigidbody::ApplyFactors() {
  if (!_body) return;
  uint32_t c = _constraints;
  // A factor of 0 cancels the effect of forces and impulses along that world axis; it does not
  // clear speed the body already has.
  _body->setLinearFactor(btVector3(c & kFreezePositionX ? 0 : 1, c & kFreezePositionY ? 0 : 1, c & kFreezePositionZ ? 0 : 1));
  _body->setAngularFactor(btVector3(c & kFreezeRotationX ? 0 : 1, c & kFreezeRotationY ? 0 : 1, c & kFreezeRotationZ ? 0 : 1));
}

void Rigidbody::ApplySleepThreshold() {
  if (!_body) return;
  // Bullet sleeps when both speeds stay strictly below the thresholds, so 0 never sleeps.
  _body->setSleepingThresholds(_sleepThreshold, _sleepThreshold);
}

glm::vec3 Rigidbody::velocity() const { return _body ? ToGlm(_body->getLinearVelocity()) : _velocity; }

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!Finite(v)) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': velocity is not finite; ignored");
    return;
  }
  _velocity = v;
  // For a kinematic body the value is only remembered; velocity() keeps reading Bullet's.
  if (!_body || _isKinematic) return;
  _body->setLinearVelocity(ToBt(v));
  // Bullet does not move sleeping bodies, so a non-zero speed must wake this one. Setting zero
  // leaves a sleeper asleep.
  if (glm::dot(v, v) > 0) _body->activate(true);
}

glm::vec3 Rigidbody::angularVelocity() const {
  return _body ? ToGlm(_body->getAngularVelocity()) : _angularVelocityRad;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!Finite(w)) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': angular velocity is not finite; ignored");
    return;
  }
  _angularVelocityRad = w;
  if (!_body || _isKinematic) return;
  _body->setAngularVelocity(ToBt(w));
  if (glm::dot(w, w) > 0) _body->activate(true);
}

glm::vec3 Rigidbody::position() const {
  return _body ? ToGlm(_body->getWorldTransform().getOrigin()) : transform()->position();
}

glm::quat Rigidbody::rotation() const {
  return _body ? ToGlm(_body->getWorldTransform().getRotation()) : transform()->rotation();
}

// Bullet places a body's origin at its centre of mass, so the two coincide.
glm::vec3 Rigidbody::worldCenterOfMass() const { return position(); }

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
  glm::vec3 rel = worldPoint - worldCenterOfMass();
  // Adds the spin's share, ω × r: turning at 2 rad/s about z, a point 1 m along x gains 2 m/s
  // along y.
  return velocity() + glm::cross(angularVelocity(), rel);
}

void Rigidbody::AddForce(const glm::vec3& f, ForceMode mode) {
  if (!_body || _isKinematic) return;
  if (!Finite(f)) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': force is not finite; ignored");
    return;
  }
  btVector3 v = ToBt(f);
  // Forces accumulate until the step integrates them; impulses change the speed at once. For 2 kg,
  // a 0.02 s step and a value of 10, the gains are 0.1 m/s (Force), 0.2 (Acceleration), 5
  // (Impulse) and 10 (VelocityChange).
  switch (mode) {
    case ForceMode::Force: _body->applyCentralForce(v); break;
    case ForceMode::Acceleration: _body->applyCentralForce(v * btScalar(_mass)); break;
    case ForceMode::Impulse: _body->applyCentralImpulse(v); break;
    case ForceMode::VelocityChange: _body->applyCentralImpulse(v * btScalar(_mass)); break;
  }
  _body->activate(true);
}

void Rigidbody::AddRelativeForce(const glm::vec3& f, ForceMode mode) { AddForce(rotation() * f, mode); }

void Rigidbody::AddForceAtPosition(const glm::vec3& f, const glm::vec3& worldPoint, ForceMode mode) {
  if (!_body || _isKinematic) return;
  if (!Finite(f) || !Finite(worldPoint)) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': force or point is not finite; ignored");
    return;
  }
  // Bullet wants the offset from the centre of mass, in world axes, and derives the torque from
  // it.
  btVector3 v = ToBt(f), rel = ToBt(worldPoint - worldCenterOfMass());
  switch (mode) {
    case ForceMode::Force: _body->applyForce(v, rel); break;
    case ForceMode::Acceleration: _body->applyForce(v * btScalar(_mass), rel); break;
    case ForceMode::Impulse: _body->applyImpulse(v, rel); break;
    case ForceMode::VelocityChange: _body->applyImpulse(v * btScalar(_mass), rel); break;
  }
  _body->activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& t, ForceMode mode) {
  if (!_body || _isKinematic) return;
  if (!Finite(t)) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': torque is not finite; ignored");
    return;
  }
  btVector3 v = ToBt(t);
  // Acceleration and velocity change ignore the inertia: scale by it first.
  if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
    btMatrix3x3 inv = _body->getInvInertiaTensorWorld();
    // Inverting the inverse tensor gives the inertia, which Bullet then divides out again: with
    // inertia 4, a request of 3 becomes torque 12 and yields 3. A singular tensor cannot be
    // inverted, so the input is then used as it stands.
    if (inv.determinant() != 0) v = inv.inverse() * v;
  }
  if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
    _body->applyTorque(v);
  else
    _body->applyTorqueImpulse(v);
  _body->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!_body || _isKinematic) return;
  if (!std::isfinite(force) || !Finite(position) || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    Log::Error("Rigidbody on '" + gameObject()->name() + "': explosion values are not finite; ignored");
    return;
  }
  // Distance from the explosion to the nearest point of the body's solid colliders.
  float nearest2 = FLT_MAX;
  for (Collider* c : _colliders) {
    if (c->isTrigger()) continue;
    glm::vec3 p = c->ClosestPoint(position);
    nearest2 = std::min(nearest2, glm::dot(p - position, p - position));
  }
  glm::vec3 com = worldCenterOfMass();
  // Without a solid collider, the distance is measured to the centre of mass.
  if (nearest2 == FLT_MAX) nearest2 = glm::dot(com - position, com - position);
  float distance = std::sqrt(nearest2);
  float scale = 1.0f;
  // A radius of 0 or less means no limit and no falloff.
  if (radius > 0) {
    if (distance > radius) return;
    // Falls linearly to 0 at the radius: force 100, radius 10 and distance 2.5 give 75.
    scale = 1.0f - distance / radius;
  }
  // Lowering the origin tilts the push upwards; the falloff above still uses the real position.
  glm::vec3 from = position - glm::vec3(0, upwardsModifier, 0);
  glm::vec3 dir = com - from;
  float len = glm::length(dir);
  // An explosion right at the centre has no direction, so it pushes straight up.
  dir = len > 1e-6f ? dir / len : glm::vec3(0, 1, 0);
  AddForce(dir * (force * scale), mode);
}

bool Rigidbody::IsSleeping() const {
  if (!_body) return false;
  // A body that merely wants to deactivate still counts as awake.
  return _body->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
  if (_body) _body->activate(true);
}

void Rigidbody::Sleep() {
  if (!_body || _isKinematic) return;
  // Clears the motion first, so the body does not resume its old speed when woken.
  _body->setLinearVelocity(btVector3(0, 0, 0));
  _body->setAngularVelocity(btVector3(0, 0, 0));
  _body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  _movePosition = p;
  _hasMovePosition = true;
  // A dynamic body is teleported right away, after its target is stored; a kinematic one only
  // records the target and flag here.
  if (!_isKinematic && _world) {
    _world->TeleportBody(this);
  }
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  // Normalized because only a unit quaternion is a pure rotation.
  _moveRotation = glm::normalize(q);
  _hasMoveRotation = true;
  if (!_isKinematic && _world) {
    _world->TeleportBody(this);
  }
}

}  // namespace engine
