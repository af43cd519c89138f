/*
 * Keeps a mesh as a plain list of triangle corners and cuts that list in two by a plane. The
 * constructor unrolls the indexed triangles, Split clips them one by one into two fresh hulls, and
 * GetMesh turns the corners back into a mesh. While clipping, Split gathers the cut edges, from
 * which the cap filler closes both halves, and the distances along the normal, which decide
 * whether a half is too thin to keep. The work buffers belong to the thread and outlive a call, so
 * Split clears the edges and points first.
 */
#include "game/bombs/LegacyHull.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "game/bombs/CapFiller.h"

namespace {

struct LegacyScratch {
  std::vector<CapFiller::CutEdge> cutEdges;
  std::vector<glm::vec3> cutPoints;  // distinct points made by this split
  CapFiller cap;
};

LegacyScratch& Scratch() {
  thread_local LegacyScratch scratch;
  return scratch;
}

constexpr float kOnPlane = 1e-6f;  // m
// Squared so that Weld needs no root: 1e-12 m^2 stands for a distance of 1e-6 m.
constexpr float kSamePoint2 = 1e-12f;  // m^2: cut points this close are one point
// Bounds the linear search in Weld; once 256 points are stored, later ones are still matched
// against them but not added.
constexpr size_t kMaxWeldedPoints = 256;

// Returns the first stored point close to p, so triangles that meet at a cut edge get the very
// same position. Split relies on this where it compares positions with ==.
glm::vec3 Weld(std::vector<glm::vec3>& points, const glm::vec3& p) {
  for (const glm::vec3& q : points) {
    glm::vec3 d = q - p;
    if (glm::dot(d, d) < kSamePoint2) return q;
  }
  if (points.size() < kMaxWeldedPoints) points.push_back(p);
  return p;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string MeshName(const engine::Mesh& mesh) {
  if (mesh.path().empty()) return "made at run time";
  std::string name(1, '\'');
  name += mesh.path();
  name += '\'';
  return name;
}

LegacyHull::Corner Lerp(const LegacyHull::Corner& u, const LegacyHull::Corner& w, float t) {
  LegacyHull::Corner c;
  c.position = u.position + (w.position - u.position) * t;
  glm::vec3 n = glm::mix(u.normal, w.normal, t);
  float l = glm::length(n);
  // Opposite normals cancel at t = 0.5, and a hull without normals blends zeros; rather than
  // divide by zero, u's normal is kept.
  c.normal = l > 1e-12f ? n / l : u.normal;
  c.tangent = glm::mix(u.tangent, w.tangent, t);
  c.uv = glm::mix(u.uv, w.uv, t);
  return c;
}

}  // namespace

LegacyHull::LegacyHull(const engine::Mesh& mesh) {
  size_t n = mesh._vertices.size();
  for (const glm::vec3& v : mesh._vertices) {
    if (!Finite(v)) {
      engine::Log::Error("LegacyHull: the mesh " + MeshName(mesh) + " has a vertex that is not finite; the hull is empty");
      _isValid = false;
      return;
    }
  }
  // An attribute array of the wrong length is left out whole, since it is indexed by vertex number
  // below.
  _hasNormals = !mesh._normals.empty() && mesh._normals.size() == n;
  _hasTangents = !mesh._tangents.empty() && mesh._tangents.size() == n;
  _hasUvs = !mesh._uv.empty() && mesh._uv.size() == n;
  bool dropped = false;
  for (size_t i = 0; i + 2 < mesh._triangles.size(); i += 3) {
    uint32_t idx[3] = {mesh._triangles[i], mesh._triangles[i + 1], mesh._triangles[i + 2]};
    if (idx[0] >= n || idx[1] >= n || idx[2] >= n) {
      dropped = true;
      continue;
    }
    for (uint32_t k : idx) {
      Corner c;
      c.position = mesh._vertices[k];
      if (_hasNormals) c.normal = mesh._normals[k];
      if (_hasTangents) c.tangent = mesh._tangents[k];
      if (_hasUvs) c.uv = mesh._uv[k];
      _corners.push_back(c);
    }
  }
  if (dropped)
    engine::Log::Error("LegacyHull: the mesh " + MeshName(mesh) + " has triangles with indices out of range; those are left out");
}

bool LegacyHull::IsEmpty() const { return !_isValid || _corners.size() < 3; }

std::shared_ptr<engine::Mesh> LegacyHull::GetMesh() const {
  if (!_isValid) return nullptr;
  auto mesh = std::make_shared<engine::Mesh>();
  size_t n = _corners.size();
  mesh->_vertices.reserve(n);
  mesh->_triangles.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    const Corner& c = _corners[i];
    mesh->_vertices.push_back(c.position);
    if (_hasNormals) mesh->_normals.push_back(c.normal);
    if (_hasTangents) mesh->_tangents.push_back(c.tangent);
    if (_hasUvs) mesh->_uv.push_back(c.uv);
    mesh->_triangles.push_back(uint32_t(i));
  }
  mesh->RecalculateBounds();
  return mesh;
}

void LegacyHull::Split(const glm::vec3& localPointOnPlane, const glm::vec3& localPlaneNormal, bool fillCut,
                       const UvMapper* uvMapper, std::unique_ptr<IHull>& resultA, std::unique_ptr<IHull>& resultB) {
  resultA.reset();
  resultB.reset();
  if (!Finite(localPointOnPlane) || !Finite(localPlaneNormal)) {
    engine::Log::Error("LegacyHull.Split: the plane is not finite; the hull is not split");
    return;
  }
  if (IsEmpty()) return;
  glm::vec3 normal = localPlaneNormal;
  float length2 = glm::dot(normal, normal);
  normal = length2 > 0.0f ? normal / std::sqrt(length2) : glm::vec3(0, 1, 0);
  const float offset = glm::dot(normal, localPointOnPlane);

  std::unique_ptr<LegacyHull> halves[2] = {std::unique_ptr<LegacyHull>(new LegacyHull()),
                                           std::unique_ptr<LegacyHull>(new LegacyHull())};
  for (auto& h : halves) {
    h->_hasNormals = _hasNormals;
    h->_hasTangents = _hasTangents;
    h->_hasUvs = _hasUvs;
  }
  LegacyScratch& s = Scratch();
  s.cutEdges.clear();
  s.cutPoints.clear();
  float lo[2] = {INFINITY, INFINITY}, hi[2] = {-INFINITY, -INFINITY};
  auto emit = [&](int side, const Corner& c, float d) {
    halves[side]->_corners.push_back(c);
    lo[side] = std::min(lo[side], d);
    hi[side] = std::max(hi[side], d);
  };

  for (size_t t = 0; t + 2 < _corners.size(); t += 3) {
    const Corner* c[3] = {&_corners[t], &_corners[t + 1], &_corners[t + 2]};
    float d[3];
    for (int k = 0; k < 3; ++k) {
      d[k] = glm::dot(normal, c[k]->position) - offset;
      // A distance of -5e-7 becomes 0 and so counts as side A, which spares B a needle-thin piece.
      if (std::abs(d[k]) < kOnPlane) d[k] = 0.0f;  // within rounding of the plane: on it
    }
    // Clip the triangle against both sides as a polygon (at most four corners each).
    Corner poly[2][4];
    float polyD[2][4];
    int count[2] = {0, 0};
    Corner enter, leave;  // where the boundary passes from A to B, and back
    bool hasEnter = false, hasLeave = false;
    for (int k = 0; k < 3; ++k) {
      int side = d[k] >= 0.0f ? 0 : 1;
      poly[side][count[side]] = *c[k];
      polyD[side][count[side]++] = d[k];
      int next = (k + 1) % 3;
      int nextSide = d[next] >= 0.0f ? 0 : 1;
      if (side == nextSide) continue;
      // Interpolate from the A-side corner towards the B-side corner.
      const Corner& up = side == 0 ? *c[k] : *c[next];
      const Corner& down = side == 0 ? *c[next] : *c[k];
      float du = side == 0 ? d[k] : d[next], dw = side == 0 ? d[next] : d[k];
      // du is at least 0 and dw below 0, so the divisor is positive: du = 3 and dw = -1 give t =
      // 0.75. Two triangles that share an edge may walk it in opposite directions; starting from
      // the A side makes both compute the same crossing.
      Corner x = Lerp(up, down, std::clamp(du / (du - dw), 0.0f, 1.0f));
      x.position = Weld(s.cutPoints, x.position);
      for (int h = 0; h < 2; ++h) {
        poly[h][count[h]] = x;
        polyD[h][count[h]++] = 0.0f;
      }
      // Three corners in a ring change sides either not at all or once each way, so enter and
      // leave are set together.
      if (side == 0) {
        enter = x;
        hasEnter = true;
      } else {
        leave = x;
        hasLeave = true;
      }
    }
    // Fans each polygon from its first corner. Distances 2, -1, -1 make three corners for A, thus
    // one triangle, and four for B, thus two.
    for (int h = 0; h < 2; ++h)
      for (int k = 1; k + 1 < count[h]; ++k) {
        const glm::vec3 &p0 = poly[h][0].position, &p1 = poly[h][k].position, &p2 = poly[h][k + 1].position;
        bool cut = hasEnter || hasLeave;
        // Distances 0, -1, -1 put both crossings at t = 0 on the first corner, so A's part has no
        // area and is dropped. Triangles the plane does not cross are kept even if their corners
        // coincide.
        if (cut && (p0 == p1 || p1 == p2 || p2 == p0)) continue;  // a corner on the plane collapses it
        emit(h, poly[h][0], polyD[h][0]);
        emit(h, poly[h][k], polyD[h][k]);
        emit(h, poly[h][k + 1], polyD[h][k + 1]);
      }
    if (hasEnter && hasLeave) {
      // Only coinciding points make no edge: dropping short ones would open cracks beside the cap.
      if (enter.position != leave.position) s.cutEdges.push_back({enter.position, leave.position});
    }
  }

  if (fillCut && !s.cutEdges.empty() && s.cap.Fill(s.cutEdges, normal, uvMapper)) {
    const auto& points = s.cap.Points();
    const auto& tris = s.cap.Triangles();
    for (int h = 0; h < 2; ++h) {
      const auto& tangents = h == 0 ? s.cap.TangentsA() : s.cap.TangentsB();
      const auto& uvs = h == 0 ? s.cap.UvsA() : s.cap.UvsB();
      auto corner = [&](uint32_t i) {
        Corner c;
        c.position = points[i];
        c.normal = h == 0 ? -normal : normal;
        c.tangent = tangents[i];
        c.uv = uvs[i];
        return c;
      };
      for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        const glm::vec3 &p0 = points[tris[i]], &p1 = points[tris[i + 1]], &p2 = points[tris[i + 2]];
        if (p0 == p1 || p1 == p2 || p2 == p0) continue;
        // A faces against the normal, B along it.
        uint32_t second = h == 0 ? tris[i + 2] : tris[i + 1], third = h == 0 ? tris[i + 1] : tris[i + 2];
        emit(h, corner(tris[i]), 0.0f);
        emit(h, corner(second), 0.0f);
        emit(h, corner(third), 0.0f);
      }
    }
  }

  // A half with no corners still has infinite bounds, hence the explicit 0. Extents 0.97 and 0.03
  // add up to 1, and 0.03 is below the 0.05 share, so B is marked invalid and A is kept.
  float extentA = halves[0]->_corners.empty() ? 0.0f : hi[0] - lo[0];
  float extentB = halves[1]->_corners.empty() ? 0.0f : hi[1] - lo[1];
  ValidateHalves(extentA, extentB, halves[0]->_isValid, halves[1]->_isValid);
  _isValid = false;
  // Halves that failed are handed over too, marked invalid, so a caller has to test IsEmpty and
  // not just for null.
  resultA = std::move(halves[0]);
  resultB = std::move(halves[1]);
}
