#pragma once
#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/physics/Rigidbody.h"

class btTypedConstraint;
class btRigidBody;
class btTransform;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the joints between the rigid body on this object and `connectedBody` (the world when
// empty). The anchor and axis are in this object's local space; the bodies' poses when the
// joint is made are its rest pose. The joint exists while both bodies are in the world.
class Joint : public Component {
public:
  static void Reflect(TypeBuilder<Joint>& t);
  ~Joint() override;

  Rigidbody* connectedBody() const { return _connectedBody.Get(); }
  void SetConnectedBody(Rigidbody* body);
  const glm::vec3& anchor() const { return _anchor; }
  void SetAnchor(const glm::vec3& anchor);
  const glm::vec3& axis() const { return _axis; }
  void SetAxis(const glm::vec3& axis);
  // True while Bullet holds the constraint.
  bool IsActive() const { return _constraint != nullptr; }

  void OnEnable() override;
  void OnDisable() override;

protected:
  // Makes the constraint; frames are in each body's space, the frame's x axis along `axis`.
  virtual btTypedConstraint* CreateConstraint(btRigidBody& a, btRigidBody* b, const btTransform& frameA,
                                              const btTransform& frameB) const = 0;
  // Re-makes the constraint after a parameter changed.
  void Rebuild();
  btTypedConstraint* JointConstraint() const { return _constraint; }

  Ref<Rigidbody> _connectedBody;  // the other body; empty = the world
  glm::vec3 _anchor{0.0f};        // m, local space of this object
  glm::vec3 _axis{1, 0, 0};       // local space of this object

private:
  friend class PhysicsWorld;
  PhysicsWorld* _world = nullptr;            // registered here while enabled and active
  btTypedConstraint* _constraint = nullptr;  // owned; null while a body is missing
  Rigidbody* _builtA = nullptr;              // bodies the constraint was made for
  Rigidbody* _builtB = nullptr;
  int _slot = -1;                            // index in the world's joint list
};

}  // namespace engine
