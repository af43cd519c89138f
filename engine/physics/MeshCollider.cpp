/*
 * Turns a mesh into a Bullet shape. CreateShape notes which mesh and version it used, then picks a
 * box, a convex hull or a triangle tree; CheckMesh compares that note with the current mesh and
 * rebuilds on a difference. The triangle shape carries its own vertex and index arrays, since
 * Bullet reads them in place.
 */
#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/HullBuilder.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

// Triangle data Bullet's mesh shape reads from; a base so it is built before the shape.
struct TriangleData {
  std::vector<btVector3> _vertices;  // m, scaled object space
  std::vector<int> _indices;         // three per triangle
  btTriangleIndexVertexArray _array;
};

// The order of the bases matters: the arrays are built before the Bullet shape that points into
// them and destroyed after it.
class OwnedTriangleMesh : private TriangleData, public btBvhTriangleMeshShape {
public:
  OwnedTriangleMesh(std::vector<btVector3> vertices, std::vector<int> indices)
      : TriangleData{std::move(vertices), std::move(indices), {}},
        btBvhTriangleMeshShape(BindArray(static_cast<TriangleData&>(*this)), true, false) {
    // The constructor was told not to build the tree (the last false), so it is built here, once
    // the shape is complete.
    buildOptimizedBvh();
  }

private:
  // Stores raw pointers into both vectors, so neither may be resized or reallocated afterwards.
  static btStridingMeshInterface* BindArray(TriangleData& d) {
    btIndexedMesh part;
    part.m_numTriangles = int(d._indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(d._indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(d._vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(d._vertices.data());
    // The stride skips the padding btVector3 carries after z.
    part.m_vertexStride = sizeof(btVector3);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    d._array.addIndexedMesh(part, PHY_INTEGER);
    return &d._array;
  }
};

// Half extents of the points when they are exactly the 8 corners of a box centred on the origin
// and aligned with the axes (a scaled unit cube); zero otherwise.
btVector3 CentredBoxHalfExtents(const std::vector<btVector3>& points) {
  const btVector3 none(0, 0, 0);
  if (points.size() != 8) return none;
  btVector3 h = points[0].absolute();
  // Relative for large boxes, with a floor of 1e-5: half extents of length 20 allow 2e-4.
  const btScalar tol = btScalar(1e-5) * std::max(btScalar(1), h.length());
  // A flat extent would leave the sign test below without two distinct sides.
  for (int axis = 0; axis < 3; ++axis)
    if (h[axis] <= tol) return none;
  int seen = 0;  // bit per corner sign pattern
  for (const btVector3& p : points) {
    int corner = 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (std::abs(std::abs(p[axis]) - h[axis]) > tol) return none;
      // A point at (+, -, +) gives 1 + 4 = 5 and so sets bit 5 of `seen`.
      if (p[axis] > 0) corner |= 1 << axis;
    }
    seen |= 1 << corner;
  }
  // Eight points fill all eight bits only when no corner repeats; a doubled corner leaves a gap
  // and the shape stays a hull.
  return seen == 0xff ? h : none;
}

std::string MeshName(const Mesh& m) { return m.path().empty() ? std::string("(run-time mesh)") : "'" + m.path() + "'"; }

}  // namespace

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Field<&MeshCollider::_mesh>("mesh");
  t.Field<&MeshCollider::_convex>("convex");
  t.Field<&MeshCollider::_isTrigger>("isTrigger");
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
  _mesh = std::move(mesh);
  // Runs even for the same pointer, so setting a mesh again forces a new shape.
  Rebuild();
}

void MeshCollider::SetConvex(bool convex) {
  if (_convex == convex) return;
  _convex = convex;
  Rebuild();
}

void MeshCollider::OnEnable() {
  // Set before the base class runs, so the flag is already up when the collider is enabled.
  _watchesMesh = true;
  Collider::OnEnable();
}

void MeshCollider::CheckMesh() {
  const Mesh* m = _mesh.get();
  // The old pointer is compared but never followed, as that mesh may be gone by now.
  if (m != _builtMesh || (m && m->Version() != _builtVersion)) Rebuild();
}

btCollisionShape* MeshCollider::CreateShape(const glm::vec3& scale) const {
  auto* self = const_cast<MeshCollider*>(this);
  // Noted before the early returns, so a missing or empty mesh counts as handled and CheckMesh
  // does not rebuild again until something changes.
  self->_builtMesh = _mesh.get();
  self->_builtVersion = _mesh ? _mesh->Version() : 0;
  if (!_mesh || _mesh->_vertices.empty()) return nullptr;
  const Mesh& m = *_mesh;
  bool hull = _convex;
  if (!hull && attachedRigidbody()) {
    Log::Warning("MeshCollider on '" + gameObject()->name() +
                 "': a non-convex mesh cannot move with a rigid body; using its convex hull");
    // Only the local choice changes; `_convex` keeps its value, and a later build without a body
    // uses the triangles again.
    hull = true;
  }
  if (hull) {
    HullBuilder::Hull built = HullBuilder::Build(m, scale);
    // A box mesh (building pieces are scaled cubes) collides the same as a box shape, and
    // Bullet's box-box test is far cheaper than hull against hull.
    btVector3 half = CentredBoxHalfExtents(built._corners);
    // Zero is the helper's answer for "not a box". The corners are tested, not the points, because
    // the points may have been moved in by the margin.
    if (!half.isZero()) return new btBoxShape(half);
    // Bullet copies the points, so `built` may go out of scope.
    auto* shape = new btConvexHullShape(&built._points[0].x(), int(built._points.size()), sizeof(btVector3));
    shape->setMargin(built._margin);
    shape->recalcLocalAabb();  // the cached box still holds the default margin
    return shape;
  }
  std::vector<int> indices;
  indices.reserve(m._triangles.size());
  uint32_t n = uint32_t(m._vertices.size());
  size_t bad = 0;
  // One or two leftover indices at the end are ignored.
  for (size_t t = 0; t + 2 < m._triangles.size(); t += 3) {
    uint32_t a = m._triangles[t], b = m._triangles[t + 1], c = m._triangles[t + 2];
    if (a >= n || b >= n || c >= n) {
      ++bad;
      continue;
    }
    indices.insert(indices.end(), {int(a), int(b), int(c)});
  }
  if (bad)
    Log::Error("MeshCollider on '" + gameObject()->name() + "': mesh " + MeshName(m) + " has " +
               std::to_string(bad) + " triangles with vertex indices beyond its " + std::to_string(n) +
               " vertices; they are left out");
  if (indices.empty()) {
    Log::Warning("MeshCollider on '" + gameObject()->name() + "': mesh " + MeshName(m) +
                 " has no usable triangles; it will not collide");
    return nullptr;
  }
  // Every vertex is kept, used or not, so the indices stay valid without renumbering. The scale is
  // baked in here, which ties the shape to the scale it was made for.
  std::vector<btVector3> vertices;
  vertices.reserve(n);
  for (const glm::vec3& v : m._vertices) vertices.push_back(ToBt(v * scale));
  return new OwnedTriangleMesh(std::move(vertices), std::move(indices));
}

}  // namespace engine
