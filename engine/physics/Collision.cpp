/*
 * Follows a Collision or RaycastHit to its collider's game object or transform, giving null when
 * no collider is set.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

GameObject* Collision::gameObject() const { return _collider ? _collider->gameObject() : nullptr; }
Transform* Collision::transform() const { return _collider ? _collider->transform() : nullptr; }
Transform* RaycastHit::transform() const { return _collider ? _collider->transform() : nullptr; }

}  // namespace engine
