#pragma once
#include <glm/glm.hpp>

namespace engine {

class Collider;
class Rigidbody;
class GameObject;
class Transform;

// One point of a contact, seen from the object that receives the event.
struct ContactPoint {
  glm::vec3 _point{0.0f};   // m, world space
  glm::vec3 _normal{0.0f};  // unit, from the other collider towards this one
  float _separation = 0;    // m, negative when penetrating
  Collider* _thisCollider = nullptr;
  Collider* _otherCollider = nullptr;
};

// A contact handed to OnCollisionEnter/Stay/Exit. Valid only during the call.
struct Collision {
  static constexpr int kMaxContacts = 4;  // Bullet keeps at most four points per manifold

  Collider* collider() const { return _collider; }
  Rigidbody* rigidbody() const { return _rigidbody; }
  GameObject* gameObject() const;
  Transform* transform() const;
  const glm::vec3& relativeVelocity() const { return _relativeVelocity; }
  int contactCount() const { return _contactCount; }
  const ContactPoint& GetContact(int index) const { return _contacts[index < 0 ? 0 : index >= kMaxContacts ? kMaxContacts - 1 : index]; }

  Collider* _collider = nullptr;        // the other collider
  Rigidbody* _rigidbody = nullptr;      // the other collider's rigid body, if any
  glm::vec3 _relativeVelocity{0.0f};    // m/s, this body's velocity minus the other's
  ContactPoint _contacts[kMaxContacts]; // the first _contactCount are set
  int _contactCount = 0;
};

}  // namespace engine
