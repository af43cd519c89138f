/*
 * Keeps a joint's settings and its registration with the physics world in step. Enabling registers
 * the joint, disabling or destroying it takes it out, and each setter stores its value and then
 * has the world drop and build the constraint again.
 */
#include "engine/physics/Joint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

void Joint::Reflect(TypeBuilder<Joint>& t) {
  t.Field<&Joint::_connectedBody>("connectedBody");
  t.Field<&Joint::_anchor>("anchor");
  t.Field<&Joint::_axis>("axis");
}

Joint::~Joint() {
  if (_world) _world->RemoveJoint(this);
}

void Joint::SetConnectedBody(Rigidbody* body) {
  _connectedBody = Ref<Rigidbody>(body);
  Rebuild();
}

void Joint::SetAnchor(const glm::vec3& anchor) {
  _anchor = anchor;
  Rebuild();
}

void Joint::SetAxis(const glm::vec3& axis) {
  _axis = axis;
  Rebuild();
}

void Joint::OnEnable() {
  if (!GetComponent<Rigidbody>())
    Log::Warning("Joint on '" + gameObject()->name() + "': the object has no Rigidbody; the joint waits for one");
  // Registered even after the warning, so the joint is known to the world before its body exists.
  if (PhysicsWorld* w = PhysicsWorld::Current()) w->AddJoint(this);
}

void Joint::OnDisable() {
  if (_world) _world->RemoveJoint(this);
}

void Joint::Rebuild() {
  // Unregistered joints only keep the new value.
  if (!_world) return;
  _world->DropJoint(this);
  _world->BuildJoint(this);
}

}  // namespace engine
