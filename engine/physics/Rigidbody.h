#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/PhysicsProxy.h"

class btRigidBody;
class btCompoundShape;

namespace engine {

class Collider;
class PhysicsWorld;

// Axes a rigid body may not move or turn about (bit flags).
enum RigidbodyConstraints : uint32_t {
  kFreezeNone = 0,
  kFreezePositionX = 2,
  kFreezePositionY = 4,
  kFreezePositionZ = 8,
  kFreezeRotationX = 16,
  kFreezeRotationY = 32,
  kFreezeRotationZ = 64,
  kFreezePosition = 14,
  kFreezeRotation = 112,
  kFreezeAll = 126,
};

// Makes the colliders of its object and of its children (down to the next rigid body) one
// simulated body. Dynamic bodies write their pose to the Transform after every step;
// kinematic bodies follow the Transform (or MovePosition/MoveRotation) and ignore forces.
class Rigidbody : public Component {
public:
  static void Reflect(TypeBuilder<Rigidbody>& t);
  ~Rigidbody() override;

  float mass() const { return _mass; }
  void SetMass(float mass);
  float drag() const { return _drag; }
  void SetDrag(float drag);
  float angularDrag() const { return _angularDrag; }
  void SetAngularDrag(float drag);
  bool useGravity() const { return _useGravity; }
  void SetUseGravity(bool use);
  bool isKinematic() const { return _isKinematic; }
  void SetKinematic(bool kinematic);
  uint32_t constraints() const { return _constraints; }
  void SetConstraints(uint32_t constraints);
  // Linear and angular speed below which a body may fall asleep (m/s, rad/s); 0 never sleeps.
  float sleepThreshold() const { return _sleepThreshold; }
  void SetSleepThreshold(float threshold);

  glm::vec3 velocity() const;               // m/s
  void SetVelocity(const glm::vec3& v);
  glm::vec3 angularVelocity() const;        // rad/s, world axes
  void SetAngularVelocity(const glm::vec3& w);
  glm::vec3 position() const;               // m, the body's pose (the Transform after a step)
  glm::quat rotation() const;
  glm::vec3 worldCenterOfMass() const;      // m
  // Velocity of the body at a world point (m/s).
  glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode = ForceMode::Force);
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
  // A push away from `position` that falls off linearly from full at the body's nearest
  // collider point to zero at `radius` (radius 0: no fall-off). The upwards modifier moves the
  // explosion point down by that much when computing the direction, lifting what it pushes.
  void AddExplosionForce(float force, const glm::vec3& position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();
  // Kinematic bodies move there during the next step (pushing what is in the way);
  // dynamic bodies are placed there at once.
  void MovePosition(const glm::vec3& position);
  void MoveRotation(const glm::quat& rotation);

  // Colliders that currently make up this body.
  const std::vector<Collider*>& AttachedColliders() const { return _colliders; }
  bool IsInWorld() const { return _world != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

private:
  friend class PhysicsWorld;

  void ApplyDamping();
  void ApplyGravityFlag();
  void ApplyFactors();
  void ApplySleepThreshold();

  float _mass = 1;              // kg
  float _drag = 0;              // 1/s, linear damping
  float _angularDrag = 0.05f;   // 1/s, angular damping
  bool _useGravity = true;
  bool _isKinematic = false;
  uint32_t _constraints = kFreezeNone;  // RigidbodyConstraints bits
  float _sleepThreshold = 0.1f;  // m/s and rad/s

  glm::vec3 _velocity{0.0f};         // m/s, kept while no Bullet body exists
  glm::vec3 _angularVelocityRad{0.0f};  // rad/s, likewise

  PhysicsWorld* _world = nullptr;    // registered here while active
  btRigidBody* _body = nullptr;      // owned; exists while registered
  btCompoundShape* _compound = nullptr;  // owned; when the shape is more than one plain collider
  PhysicsProxy _proxy;               // user data of _body
  std::vector<Collider*> _colliders;  // attached colliders, triggers included
  glm::vec3 _movePosition{0.0f};     // m, pending MovePosition target
  glm::quat _moveRotation{1, 0, 0, 0};  // pending MoveRotation target
  bool _hasMovePosition = false;
  bool _hasMoveRotation = false;
  bool _shapeDirty = false;          // colliders changed; rebuild before the next step or query
  uint32_t _poseStamp = 0;           // transform ChangeStamp last synced
  uint32_t _layerStamp = 0;          // GameObject LayerStamp last filtered with
  int _depth = 0;                    // depth of the object in its hierarchy (write-back order)
  int _slot = -1;                    // index in the world's body list
};

}  // namespace engine
