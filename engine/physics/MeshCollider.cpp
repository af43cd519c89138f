#include "engine/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsState.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {

constexpr float kThinHullMargin = 0.01f;  // m; Bullet's default 0.04 would float hulls visibly

// Triangle data Bullet's mesh shape reads from; a base so it is built before the shape.
struct TriangleData {
  std::vector<btVector3> _vertices;  // m, scaled object space
  std::vector<int> _indices;         // three per triangle
  btTriangleIndexVertexArray _array;
};

class OwnedTriangleMesh : private TriangleData, public btBvhTriangleMeshShape {
public:
  OwnedTriangleMesh(std::vector<btVector3> vertices, std::vector<int> indices)
      : TriangleData{std::move(vertices), std::move(indices), {}},
        btBvhTriangleMeshShape(BindArray(static_cast<TriangleData&>(*this)), true, false) {
    buildOptimizedBvh();
  }

private:
  static btStridingMeshInterface* BindArray(TriangleData& d) {
    btIndexedMesh part;
    part.m_numTriangles = int(d._indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(d._indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(d._vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(d._vertices.data());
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
  const btScalar tol = btScalar(1e-5) * std::max(btScalar(1), h.length());
  for (int axis = 0; axis < 3; ++axis)
    if (h[axis] <= tol) return none;
  int seen = 0;  // bit per corner sign pattern
  for (const btVector3& p : points) {
    int corner = 0;
    for (int axis = 0; axis < 3; ++axis) {
      if (std::abs(std::abs(p[axis]) - h[axis]) > tol) return none;
      if (p[axis] > 0) corner |= 1 << axis;
    }
    seen |= 1 << corner;
  }
  return seen == 0xff ? h : none;
}

std::string MeshName(const Mesh& m) { return m.path().empty() ? std::string("(run-time mesh)") : "'" + m.path() + "'"; }

// The points a hull of the mesh needs. Flat-shaded meshes repeat each corner per face, and cut
// fragments carry points inside their faces and along their edges where other cuts crossed;
// neither can be a corner of the hull, and every point costs every support query of every
// contact on every step. A point is kept when the triangles around it face at least three
// independent ways, or when no usable triangle touches it.
std::vector<btVector3> HullPoints(const Mesh& m, const glm::vec3& scale) {
  const size_t n = m._vertices.size();
  std::vector<btVector3> points;
  std::vector<uint32_t> pointOf(n);
  points.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    btVector3 p = ToBt(m._vertices[i] * scale);
    uint32_t found = uint32_t(points.size());
    if (n <= 512)
      for (uint32_t k = 0; k < points.size(); ++k)
        if ((points[k] - p).length2() < btScalar(1e-12)) {
          found = k;
          break;
        }
    if (found == points.size()) points.push_back(p);
    pointOf[i] = found;
  }
  // Per point: up to two independent face normals seen so far, then whether a third appeared.
  struct Facing {
    btVector3 _first, _second;  // unit normals
    int _count = 0;             // independent normals seen, 0 to 3
  };
  std::vector<Facing> facing(points.size());
  constexpr btScalar kIndependent = btScalar(1e-3);  // sine of the smallest angle that counts as a turn
  for (size_t t = 0; t + 2 < m._triangles.size(); t += 3) {
    uint32_t a = m._triangles[t], b = m._triangles[t + 1], c = m._triangles[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    uint32_t corner[3] = {pointOf[a], pointOf[b], pointOf[c]};
    btVector3 normal = (points[corner[1]] - points[corner[0]]).cross(points[corner[2]] - points[corner[0]]);
    btScalar length = normal.length();
    if (!(length > btScalar(1e-10))) continue;  // a sliver says nothing about the surface
    normal /= length;
    for (uint32_t k : corner) {
      Facing& f = facing[k];
      if (f._count == 0) {
        f._first = normal;
        f._count = 1;
      } else if (f._count == 1) {
        if (f._first.cross(normal).length() > kIndependent) {
          f._second = normal;
          f._count = 2;
        }
      } else if (f._count == 2) {
        btVector3 axis = f._first.cross(f._second).normalized();
        if (std::abs(axis.dot(normal)) > kIndependent) f._count = 3;
      }
    }
  }
  std::vector<btVector3> corners;
  corners.reserve(points.size());
  for (size_t k = 0; k < points.size(); ++k)
    if (facing[k]._count == 3 || facing[k]._count == 0) corners.push_back(points[k]);
  // A flat or broken mesh has no solid corners to speak of: the hull of all its points then.
  return corners.size() >= 4 ? corners : points;
}

}  // namespace

void MeshCollider::Reflect(TypeBuilder<MeshCollider>& t) {
  t.Field<&MeshCollider::_mesh>("mesh");
  t.Field<&MeshCollider::_convex>("convex");
  t.Field<&MeshCollider::_isTrigger>("isTrigger");
}

void MeshCollider::SetMesh(std::shared_ptr<Mesh> mesh) {
  _mesh = std::move(mesh);
  Rebuild();
}

void MeshCollider::SetConvex(bool convex) {
  if (_convex == convex) return;
  _convex = convex;
  Rebuild();
}

void MeshCollider::OnEnable() {
  _watchesMesh = true;
  Collider::OnEnable();
}

void MeshCollider::CheckMesh() {
  const Mesh* m = _mesh.get();
  if (m != _builtMesh || (m && m->Version() != _builtVersion)) Rebuild();
}

btCollisionShape* MeshCollider::CreateShape(const glm::vec3& scale) const {
  auto* self = const_cast<MeshCollider*>(this);
  self->_builtMesh = _mesh.get();
  self->_builtVersion = _mesh ? _mesh->Version() : 0;
  if (!_mesh || _mesh->_vertices.empty()) return nullptr;
  const Mesh& m = *_mesh;
  bool hull = _convex;
  if (!hull && attachedRigidbody()) {
    Log::Warning("MeshCollider on '" + gameObject()->name() +
                 "': a non-convex mesh cannot move with a rigid body; using its convex hull");
    hull = true;
  }
  if (hull) {
    std::vector<btVector3> points = HullPoints(m, scale);
    // A box mesh (building pieces are scaled cubes) collides the same as a box shape, and
    // Bullet's box-box test is far cheaper than hull against hull.
    btVector3 half = CentredBoxHalfExtents(points);
    if (!half.isZero()) return new btBoxShape(half);
    auto* shape = new btConvexHullShape(&points[0].x(), int(points.size()), sizeof(btVector3));
    shape->setMargin(kThinHullMargin);
    shape->recalcLocalAabb();  // the cached box still holds the default margin
    return shape;
  }
  std::vector<int> indices;
  indices.reserve(m._triangles.size());
  uint32_t n = uint32_t(m._vertices.size());
  size_t bad = 0;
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
  std::vector<btVector3> vertices;
  vertices.reserve(n);
  for (const glm::vec3& v : m._vertices) vertices.push_back(ToBt(v * scale));
  return new OwnedTriangleMesh(std::move(vertices), std::move(indices));
}

}  // namespace engine
