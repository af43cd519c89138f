#pragma once
#include <cstdint>

namespace engine {

class Collider;
class Rigidbody;

// What the pair filter, the queries and the contact reader know about one Bullet object.
// Bullet's user pointer of every object we add points at one of these.
struct PhysicsProxy {
  Collider* _collider = nullptr;  // the object's collider when it stands alone (static or trigger)
  Rigidbody* _body = nullptr;     // the rigid body the object is or follows; null when static
  int _layer = 0;                 // 0..31, the layer the object was filtered with
  bool _trigger = false;          // reports overlaps, has no contact response
  bool _dynamic = false;          // moved by the solver (a non-kinematic rigid body)
  bool _solid = true;             // has a shape that touches things (false: a body without colliders)
  uint8_t _hooks = 0;             // kHookCollision/kHookTrigger of the components on its side (per step)
};

}  // namespace engine
