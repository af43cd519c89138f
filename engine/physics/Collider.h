#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsProxy.h"
#include "engine/render/Bounds.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class PhysicsWorld;
class Rigidbody;

// Base of the shapes. Without a rigid body on the object or a parent it is static; with one it
// becomes part of that body (several colliders form a compound). Triggers report overlaps
// (OnTriggerEnter/Stay/Exit) and never push.
class Collider : public Component {
public:
  ~Collider() override;

  bool isTrigger() const { return _isTrigger; }
  void SetTrigger(bool trigger);
  // The rigid body this collider moves with; null while static.
  Rigidbody* attachedRigidbody() const { return _attached; }
  // World-space bounding box of the shape; empty at the object's position when it has none.
  Bounds bounds() const;
  // The point of the shape nearest to `point` (the point itself when inside).
  glm::vec3 ClosestPoint(const glm::vec3& point) const;
  // True while the collider is part of the physics world.
  bool IsInWorld() const { return _world != nullptr; }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

protected:
  // The shape in the collider's own frame at the given object scale, centre excluded;
  // null when there is nothing to collide with (an empty mesh). Owned by the caller.
  virtual btCollisionShape* CreateShape(const glm::vec3& scale) const = 0;
  // Shape centre in the object's local space (unscaled).
  virtual glm::vec3 LocalCenter() const { return glm::vec3(0.0f); }
  // Rebuilds the shape after a parameter changed.
  void Rebuild();

  bool _isTrigger = false;  // overlap reports only, no contact response

private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  friend class MeshCollider;

  PhysicsWorld* _world = nullptr;          // registered here while enabled and active
  Rigidbody* _attached = nullptr;          // body it belongs to, or null
  btCollisionShape* _shape = nullptr;      // owned; built for _shapeScale
  btCollisionObject* _object = nullptr;    // owned; its own Bullet object when static or a trigger
  PhysicsProxy _proxy;                     // user data of _object
  glm::vec3 _shapeScale{1.0f};             // lossy scale the shape was built for
  uint32_t _poseStamp = 0;                 // transform ChangeStamp last synced
  uint32_t _layerStamp = 0;                // GameObject LayerStamp last filtered with
  int _slot = -1;                          // index in the world's collider list
  int _childIndex = -1;                    // index in the body's compound, -1 otherwise
  bool _watchesMesh = false;               // a mesh collider: check its mesh version each step
};

}  // namespace engine
