#include "engine/physics/HullBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <LinearMath/btMatrix3x3.h>

#include "engine/physics/PhysicsState.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

constexpr btScalar kIndependent = btScalar(1e-3);  // sine of the smallest angle that counts as a turn
constexpr size_t kMaxWelded = 512;                 // vertices compared pairwise for repeats

// Up to three independent face normals met at one point.
struct Facing {
  btVector3 _normal[3];  // unit, as wound
  int _count = 0;        // 0 to 3
  void Add(const btVector3& n) {
    if (_count == 0) {
      _normal[_count++] = n;
    } else if (_count == 1) {
      if (_normal[0].cross(n).length() > kIndependent) _normal[_count++] = n;
    } else if (_count == 2) {
      if (std::abs(_normal[0].cross(_normal[1]).normalized().dot(n)) > kIndependent) _normal[_count++] = n;
    }
  }
};

struct Plane {
  btVector3 _normal;  // unit, outwards once oriented
  btVector3 _point;   // m, on the plane
};

}  // namespace

HullBuilder::Hull HullBuilder::Build(const Mesh& mesh, const glm::vec3& scale) {
  Hull hull;
  const size_t n = mesh._vertices.size();
  std::vector<btVector3> points;
  std::vector<uint32_t> pointOf(n);
  points.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    btVector3 p = ToBt(mesh._vertices[i] * scale);
    uint32_t found = uint32_t(points.size());
    if (n <= kMaxWelded)
      for (uint32_t k = 0; k < points.size(); ++k)
        if ((points[k] - p).length2() < btScalar(1e-12)) {
          found = k;
          break;
        }
    if (found == points.size()) points.push_back(p);
    pointOf[i] = found;
  }

  std::vector<Facing> facing(points.size());
  std::vector<Plane> planes;
  planes.reserve(mesh._triangles.size() / 3);
  for (size_t t = 0; t + 2 < mesh._triangles.size(); t += 3) {
    uint32_t a = mesh._triangles[t], b = mesh._triangles[t + 1], c = mesh._triangles[t + 2];
    if (a >= n || b >= n || c >= n) continue;
    uint32_t corner[3] = {pointOf[a], pointOf[b], pointOf[c]};
    btVector3 normal = (points[corner[1]] - points[corner[0]]).cross(points[corner[2]] - points[corner[0]]);
    btScalar length = normal.length();
    if (!(length > btScalar(1e-10))) continue;  // a sliver says nothing about the surface
    normal /= length;
    planes.push_back({normal, points[corner[0]]});
    for (uint32_t k : corner) facing[k].Add(normal);
  }
  bool untouched = false;
  std::vector<uint32_t> cornerIds;
  for (uint32_t k = 0; k < points.size(); ++k) {
    if (facing[k]._count == 3) cornerIds.push_back(k);
    untouched |= facing[k]._count == 0;
    if (facing[k]._count == 0) cornerIds.push_back(k);
  }
  // A flat or broken mesh has no solid corners to speak of: the hull of all its points then.
  if (cornerIds.size() < 4) {
    hull._corners = points;
    hull._points = points;
    return hull;
  }
  for (uint32_t k : cornerIds) hull._corners.push_back(points[k]);
  hull._points = hull._corners;
  if (untouched || n > kMaxWelded) return hull;

  // Shrinking needs a closed convex solid: every face plane, turned away from the centre, has
  // all corners behind it.
  btVector3 centre(0, 0, 0);
  for (const btVector3& p : hull._corners) centre += p;
  centre /= btScalar(hull._corners.size());
  btScalar size = 0;
  for (const btVector3& p : hull._corners) size = std::max(size, (p - centre).length());
  const btScalar flat = size * btScalar(1e-4);
  btScalar minWidth = BT_LARGE_FLOAT;
  for (Plane& plane : planes) {
    btScalar side = plane._normal.dot(plane._point - centre);
    if (side < flat) {
      if (side > -flat) return hull;  // a face through the centre: not a solid
      plane._normal = -plane._normal;
    }
    btScalar lo = BT_LARGE_FLOAT, hi = -BT_LARGE_FLOAT;
    for (const btVector3& p : hull._corners) {
      btScalar d = plane._normal.dot(p - plane._point);
      lo = std::min(lo, d);
      hi = std::max(hi, d);
    }
    if (hi > flat) return hull;  // a corner in front of a face: not convex
    minWidth = std::min(minWidth, hi - lo);
  }

  // Each corner moves to where its three faces meet once each is moved in by one unit; how far
  // that is says how much a sharp corner loses to the rounding.
  std::vector<btVector3> step(cornerIds.size());
  btScalar worst = 1;
  for (size_t i = 0; i < cornerIds.size(); ++i) {
    Facing& f = facing[cornerIds[i]];
    const btVector3& p = points[cornerIds[i]];
    for (btVector3& normal : f._normal)
      if (normal.dot(p - centre) < 0) normal = -normal;
    btMatrix3x3 rows(f._normal[0].x(), f._normal[0].y(), f._normal[0].z(), f._normal[1].x(), f._normal[1].y(),
                     f._normal[1].z(), f._normal[2].x(), f._normal[2].y(), f._normal[2].z());
    if (std::abs(rows.determinant()) < btScalar(1e-3)) return hull;
    step[i] = rows.inverse() * btVector3(1, 1, 1);
    worst = std::max(worst, step[i].length());
  }
  btScalar margin = std::min({kMargin, btScalar(0.2) * minWidth, kMaxTipLoss / (worst - btScalar(1) + btScalar(1e-6))});
  if (margin <= kThinMargin) return hull;
  for (size_t i = 0; i < cornerIds.size(); ++i) hull._points[i] = hull._corners[i] - step[i] * margin;
  hull._margin = margin;
  return hull;
}

}  // namespace engine
