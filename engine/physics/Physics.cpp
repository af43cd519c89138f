/*
 * Forwards each static call to the current physics world, looked up anew every time. When there is
 * none, World logs an error and the call falls back to a neutral result: false, zero hits, default
 * gravity or no action. Component registration for the physics types sits here too.
 */
#include "engine/physics/Physics.h"

#include "engine/assets/TypeInfo.h"
#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/CharacterJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"

namespace engine {

// The single place where a missing world is reported, so callers need only a null test and no
// message of their own.
PhysicsWorld* Physics::World() {
  PhysicsWorld* w = PhysicsWorld::Current();
  if (!w) Log::Error("Physics: the engine has no physics world (PhysicsWorld::Install was not called)");
  return w;
}

glm::vec3 Physics::gravity() {
  PhysicsWorld* w = World();
  // Without a world this answers with earth gravity rather than zero, so code that computes a fall
  // or a jump from it still gets usable numbers.
  return w ? w->gravity() : glm::vec3(0, -9.81f, 0);
}

void Physics::SetGravity(const glm::vec3& gravity) {
  // With no world the value is dropped, not kept for a world installed later.
  if (PhysicsWorld* w = World()) w->SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (PhysicsWorld* w = World()) w->IgnoreLayerCollision(a, b, ignore);
}

bool Physics::GetIgnoreLayerCollision(int a, int b) {
  PhysicsWorld* w = World();
  // No world reads as "not ignored".
  return w && w->GetIgnoreLayerCollision(a, b);
}

void Physics::SyncTransforms() {
  if (PhysicsWorld* w = World()) w->SyncTransforms();
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = World();
  // `hit` is not touched here when there is no world, so read it only after a true result.
  return w && w->Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                      bool hitTriggers) {
  // The hit is found in full and thrown away; this overload saves the caller a variable, not work.
  RaycastHit hit;
  return Raycast(origin, direction, hit, maxDistance, layerMask, hitTriggers);
}

int Physics::RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hits, int size,
                             float maxDistance, uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = World();
  // A return of 0 without a world leaves the caller's array as it was, so entries from an earlier
  // query may still be in it. Go by the count.
  return w ? w->RaycastNonAlloc(origin, direction, hits, size, maxDistance, layerMask, hitTriggers) : 0;
}

int Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance, uint32_t layerMask, bool hitTriggers) {
  // Cleared before the world is looked up, so the list is empty even when there is no world and
  // old hits cannot be taken for new ones.
  hits.clear();
  PhysicsWorld* w = World();
  return w ? w->RaycastAll(origin, direction, hits, maxDistance, layerMask, hitTriggers) : 0;
}

int Physics::OverlapSphereNonAlloc(const glm::vec3& center, float radius, Collider** results, int size,
                                   uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = World();
  return w ? w->OverlapSphereNonAlloc(center, radius, results, size, layerMask, hitTriggers) : 0;
}

int Physics::OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                Collider** results, int size, uint32_t layerMask, bool hitTriggers) {
  PhysicsWorld* w = World();
  return w ? w->OverlapBoxNonAlloc(center, halfExtents, rotation, results, size, layerMask, hitTriggers) : 0;
}

// Joint has no entry because it is abstract; HingeJoint brings in the joint fields through its own
// Reflect.
void RegisterPhysicsTypes() {
  ComponentRegistry::Register<Rigidbody>("Rigidbody");
  ComponentRegistry::Register<BoxCollider>("BoxCollider");
  ComponentRegistry::Register<SphereCollider>("SphereCollider");
  ComponentRegistry::Register<CapsuleCollider>("CapsuleCollider");
  ComponentRegistry::Register<MeshCollider>("MeshCollider");
  ComponentRegistry::Register<CharacterJoint>("CharacterJoint");
  ComponentRegistry::Register<HingeJoint>("HingeJoint");
}

}  // namespace engine
