#include "game/bombs/FastHull.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "game/bombs/CapFiller.h"

namespace {

// Split buffers reused by every split on this thread, so a split allocates only its results.
struct SplitScratch {
  std::vector<float> distance;      // signed distance of each source vertex to the plane
  std::vector<uint32_t> remap;      // source vertex -> index in its half
  std::vector<CapFiller::CutEdge> cutEdges;
  std::vector<glm::vec3> cutPoints;  // distinct points made by this split
  CapFiller cap;
};

SplitScratch& Scratch() {
  thread_local SplitScratch scratch;
  return scratch;
}

constexpr float kOnPlane = 1e-6f;  // m

// Cut points closer than this to an earlier one of the same split are that point: rounding
// on different edges through one spot (a seam of an earlier cut) must not leave slivers.
constexpr float kSamePoint2 = 1e-12f;  // m^2
constexpr size_t kMaxWeldedPoints = 256;

const glm::vec3& Weld(std::vector<glm::vec3>& points, const glm::vec3& p) {
  for (const glm::vec3& q : points) {
    glm::vec3 d = q - p;
    if (glm::dot(d, d) < kSamePoint2) return q;
  }
  if (points.size() < kMaxWeldedPoints) points.push_back(p);
  return p;
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string MeshName(const engine::Mesh& mesh) {
  return mesh.path().empty() ? std::string("made at run time") : "'" + mesh.path() + "'";
}

std::string Text(const glm::vec3& v) {
  return "(" + std::to_string(v.x) + ", " + std::to_string(v.y) + ", " + std::to_string(v.z) + ")";
}

// Appends the point at parameter t on the edge from source vertex u to w; returns its index.
uint32_t AppendInterpolated(FastHull& h, const FastHull& src, uint32_t u, uint32_t w, float t) {
  uint32_t index = uint32_t(h.vertices.size());
  h.vertices.push_back(src.vertices[u] + (src.vertices[w] - src.vertices[u]) * t);
  if (h.normals) {
    glm::vec3 n = (*src.normals)[u] + ((*src.normals)[w] - (*src.normals)[u]) * t;
    float l = glm::length(n);
    h.normals->push_back(l > 1e-12f ? n / l : (*src.normals)[u]);
  }
  if (h.tangents) h.tangents->push_back((*src.tangents)[u] + ((*src.tangents)[w] - (*src.tangents)[u]) * t);
  if (h.uvs) h.uvs->push_back((*src.uvs)[u] + ((*src.uvs)[w] - (*src.uvs)[u]) * t);
  return index;
}

void AppendCap(FastHull& h, const CapFiller& cap, const glm::vec3& normal, bool sideA) {
  uint32_t base = uint32_t(h.vertices.size());
  const auto& points = cap.Points();
  h.vertices.insert(h.vertices.end(), points.begin(), points.end());
  if (h.normals) h.normals->insert(h.normals->end(), points.size(), sideA ? -normal : normal);
  if (h.tangents) {
    const auto& t = sideA ? cap.TangentsA() : cap.TangentsB();
    h.tangents->insert(h.tangents->end(), t.begin(), t.end());
  }
  if (h.uvs) {
    const auto& u = sideA ? cap.UvsA() : cap.UvsB();
    h.uvs->insert(h.uvs->end(), u.begin(), u.end());
  }
  const auto& tris = cap.Triangles();
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec3 &p0 = points[tris[i]], &p1 = points[tris[i + 1]], &p2 = points[tris[i + 2]];
    if (p0 == p1 || p1 == p2 || p2 == p0) continue;  // collapsed onto a line: nothing to draw
    h.indices.push_back(base + tris[i]);
    if (sideA) {
      h.indices.push_back(base + tris[i + 2]);
      h.indices.push_back(base + tris[i + 1]);
    } else {
      h.indices.push_back(base + tris[i + 1]);
      h.indices.push_back(base + tris[i + 2]);
    }
  }
}

}  // namespace

FastHull::FastHull(const engine::Mesh& mesh) {
  size_t n = mesh._vertices.size();
  vertices = mesh._vertices;
  for (const glm::vec3& v : vertices) {
    if (!Finite(v)) {
      engine::Log::Error("FastHull: the mesh " + MeshName(mesh) + " has a vertex that is not finite; the hull is empty");
      isValid = false;
      return;
    }
  }
  size_t whole = mesh._triangles.size() / 3 * 3;
  indices.reserve(whole);
  bool dropped = false;
  for (size_t i = 0; i < whole; i += 3) {
    uint32_t a = mesh._triangles[i], b = mesh._triangles[i + 1], c = mesh._triangles[i + 2];
    if (a >= n || b >= n || c >= n) {
      dropped = true;
      continue;
    }
    indices.insert(indices.end(), {a, b, c});
  }
  if (dropped || whole != mesh._triangles.size())
    engine::Log::Error("FastHull: the mesh " + MeshName(mesh) + " has triangles with indices out of range or a "
                       "partial triangle; those are left out");
  if (!mesh._normals.empty() && mesh._normals.size() == n) normals = mesh._normals;
  if (!mesh._tangents.empty() && mesh._tangents.size() == n) tangents = mesh._tangents;
  if (!mesh._uv.empty() && mesh._uv.size() == n) uvs = mesh._uv;
}

std::unique_ptr<FastHull> FastHull::Like(const FastHull& reference, size_t vertexCount, size_t indexCount) {
  std::unique_ptr<FastHull> h(new FastHull());
  h->vertices.reserve(vertexCount);
  h->indices.reserve(indexCount);
  if (reference.normals) h->normals.emplace().reserve(vertexCount);
  if (reference.tangents) h->tangents.emplace().reserve(vertexCount);
  if (reference.uvs) h->uvs.emplace().reserve(vertexCount);
  return h;
}

bool FastHull::IsEmpty() const { return !isValid || vertices.size() < 3 || indices.size() < 3; }

std::shared_ptr<engine::Mesh> FastHull::GetMesh() const {
  if (!isValid) return nullptr;
  auto mesh = std::make_shared<engine::Mesh>();
  mesh->_vertices = vertices;
  mesh->_triangles = indices;
  if (normals) mesh->_normals = *normals;
  if (tangents) mesh->_tangents = *tangents;
  if (uvs) mesh->_uv = *uvs;
  mesh->RecalculateBounds();
  return mesh;
}

void FastHull::Split(const glm::vec3& localPointOnPlane, const glm::vec3& localPlaneNormal, bool fillCut,
                     const UvMapper* uvMapper, std::unique_ptr<IHull>& resultA, std::unique_ptr<IHull>& resultB) {
  resultA.reset();
  resultB.reset();
  if (!Finite(localPointOnPlane) || !Finite(localPlaneNormal)) {
    engine::Log::Error("FastHull.Split: the plane through " + Text(localPointOnPlane) + " with normal " +
                       Text(localPlaneNormal) + " is not finite; the hull is not split");
    return;
  }
  if (IsEmpty()) return;
  glm::vec3 normal = localPlaneNormal;
  float length2 = glm::dot(normal, normal);
  normal = length2 > 0.0f ? normal / std::sqrt(length2) : glm::vec3(0, 1, 0);

  SplitScratch& s = Scratch();
  size_t vertexCount = vertices.size();
  s.distance.resize(vertexCount);
  s.remap.resize(vertexCount);
  s.cutEdges.clear();
  s.cutPoints.clear();

  // Sides: A holds what lies on the normal's side (distance 0 included).
  const float offset = glm::dot(normal, localPointOnPlane);
  uint32_t countA = 0, countB = 0;
  float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
  for (size_t i = 0; i < vertexCount; ++i) {
    float d = glm::dot(normal, vertices[i]) - offset;
    // A corner within rounding of the plane lies on it: its cut points then coincide with it
    // exactly instead of making near-duplicate cap points that fold the cap.
    if (std::abs(d) < kOnPlane) d = 0.0f;
    s.distance[i] = d;
    if (d >= 0.0f) {
      s.remap[i] = countA++;
      minA = std::min(minA, d);
      maxA = std::max(maxA, d);
    } else {
      s.remap[i] = countB++;
      minB = std::min(minB, d);
      maxB = std::max(maxB, d);
    }
  }
  size_t crossing = 0;
  for (size_t t = 0; t < indices.size(); t += 3) {
    bool a = s.distance[indices[t]] >= 0.0f, b = s.distance[indices[t + 1]] >= 0.0f,
         c = s.distance[indices[t + 2]] >= 0.0f;
    crossing += (a != b || b != c) ? 1 : 0;
  }

  // Room for the cut's new vertices (two per crossing triangle) and a cap point per cut edge.
  auto a = Like(*this, countA + 3 * crossing, indices.size() + 9 * crossing);
  auto b = Like(*this, countB + 3 * crossing, indices.size() + 9 * crossing);
  for (size_t i = 0; i < vertexCount; ++i) {
    FastHull& h = s.distance[i] >= 0.0f ? *a : *b;
    h.vertices.push_back(vertices[i]);
    if (h.normals) h.normals->push_back((*normals)[i]);
    if (h.tangents) h.tangents->push_back((*tangents)[i]);
    if (h.uvs) h.uvs->push_back((*uvs)[i]);
  }

  for (size_t t = 0; t < indices.size(); t += 3) {
    uint32_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
    bool above[3] = {s.distance[corner[0]] >= 0.0f, s.distance[corner[1]] >= 0.0f, s.distance[corner[2]] >= 0.0f};
    if (above[0] == above[1] && above[1] == above[2]) {
      FastHull& h = above[0] ? *a : *b;
      h.indices.insert(h.indices.end(), {s.remap[corner[0]], s.remap[corner[1]], s.remap[corner[2]]});
      continue;
    }
    // The lone corner k is alone on its side; the corners after it keep the triangle's order.
    int k = above[0] == above[1] ? 2 : (above[0] == above[2] ? 1 : 0);
    uint32_t ia = corner[k], ib = corner[(k + 1) % 3], ic = corner[(k + 2) % 3];
    bool loneAbove = above[k];
    FastHull& lone = loneAbove ? *a : *b;
    FastHull& pair = loneAbove ? *b : *a;
    // Each intersection is interpolated from its A-side corner to its B-side corner, so the two
    // triangles sharing an edge produce bit-identical points and the cut edges chain exactly.
    auto param = [&](uint32_t up, uint32_t down) {
      float du = s.distance[up], dw = s.distance[down];
      return std::clamp(du / (du - dw), 0.0f, 1.0f);
    };
    uint32_t abU = loneAbove ? ia : ib, abW = loneAbove ? ib : ia;
    uint32_t caU = loneAbove ? ia : ic, caW = loneAbove ? ic : ia;
    float tab = param(abU, abW), tca = param(caU, caW);
    uint32_t loneAb = AppendInterpolated(lone, *this, abU, abW, tab);
    uint32_t loneCa = AppendInterpolated(lone, *this, caU, caW, tca);
    uint32_t pairAb = AppendInterpolated(pair, *this, abU, abW, tab);
    uint32_t pairCa = AppendInterpolated(pair, *this, caU, caW, tca);
    lone.vertices[loneAb] = pair.vertices[pairAb] = Weld(s.cutPoints, lone.vertices[loneAb]);
    lone.vertices[loneCa] = pair.vertices[pairCa] = Weld(s.cutPoints, lone.vertices[loneCa]);
    // A corner on the plane makes some of the pieces collapse onto a point or a line: those
    // are left out, so that every edge of the half keeps exactly two triangles.
    const glm::vec3& xab = lone.vertices[loneAb];
    const glm::vec3& xca = lone.vertices[loneCa];
    const glm::vec3 &pa = vertices[ia], &pb = vertices[ib], &pc = vertices[ic];
    if (xab != pa && xca != pa && xab != xca) lone.indices.insert(lone.indices.end(), {s.remap[ia], loneAb, loneCa});
    if (xab != pb) pair.indices.insert(pair.indices.end(), {pairAb, s.remap[ib], s.remap[ic]});
    if (xab != xca && xca != pc) pair.indices.insert(pair.indices.end(), {pairAb, s.remap[ic], pairCa});
    // Only coinciding points make no edge: dropping short ones would open cracks beside the cap.
    if (xab == xca) continue;
    // Walking the corners in order, the edge starts where the boundary passes from A to B.
    if (loneAbove) s.cutEdges.push_back({xab, xca});
    else s.cutEdges.push_back({xca, xab});
  }

  if (fillCut && !s.cutEdges.empty() && s.cap.Fill(s.cutEdges, normal, uvMapper)) {
    AppendCap(*a, s.cap, normal, true);
    AppendCap(*b, s.cap, normal, false);
  }

  // The cut's points lie on the plane: they reach distance 0 on both sides.
  if (crossing > 0) {
    minA = std::min(minA, 0.0f);
    maxB = std::max(maxB, 0.0f);
    maxA = std::max(maxA, 0.0f);
    minB = std::min(minB, 0.0f);
  }
  float extentA = a->vertices.empty() ? 0.0f : maxA - minA;
  float extentB = b->vertices.empty() ? 0.0f : maxB - minB;
  ValidateHalves(extentA, extentB, a->isValid, b->isValid);
  isValid = false;
  resultA = std::move(a);
  resultB = std::move(b);
}
