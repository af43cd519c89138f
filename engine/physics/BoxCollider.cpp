/*
 * Describes a box by centre and full edge lengths and hands Bullet the half extents at the
 * object's scale. Setters store the value, then call Rebuild, which acts only while the collider
 * is in a physics world.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/PhysicsState.h"

namespace engine {

void BoxCollider::Reflect(TypeBuilder<BoxCollider>& t) {
  t.Field<&BoxCollider::_center>("center");
  t.Field<&BoxCollider::_size>("size");
  t.Field<&BoxCollider::_isTrigger>("isTrigger");
}

void BoxCollider::SetCenter(const glm::vec3& center) {
  _center = center;
  Rebuild();
}

void BoxCollider::SetSize(const glm::vec3& size) {
  _size = size;
  Rebuild();
}

void BoxCollider::FitToBounds(const Bounds& localBounds) {
  _center = localBounds._center;
  _size = localBounds.size();
  Rebuild();
}

void BoxCollider::Awake() {
  // A box added at run time wraps the object's mesh, as a fresh box in an editor would.
  if (!_fitOnAwake) return;
  _fitOnAwake = false;
  if (auto* mc = GetComponent<MeshCollider>(); mc && mc->mesh() && !mc->mesh()->_vertices.empty()) {
    // Starting from the first vertex keeps the origin out of the box: x values from 2 to 4 give
    // centre 3 and size 2.
    Bounds b = Bounds::FromMinMax(mc->mesh()->_vertices[0], mc->mesh()->_vertices[0]);
    for (const glm::vec3& v : mc->mesh()->_vertices) b.Encapsulate(v);
    _center = b._center;
    _size = b.size();
  }
}

// Keeps Awake from replacing the clone's own centre and size with a mesh fit.
void BoxCollider::OnCloned(const Component& source) { _fitOnAwake = false; }

btCollisionShape* BoxCollider::CreateShape(const glm::vec3& scale) const {
  // The absolute value covers mirrored scales: size 2 at scale -3 gives a half extent of 3.
  glm::vec3 half = glm::abs(_size * scale) * 0.5f;
  half = glm::max(half, glm::vec3(1e-4f));
  return new btBoxShape(ToBt(half));
}

}  // namespace engine
