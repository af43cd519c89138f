#include "game/bombs/FastHull.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <string>
#include <type_traits>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "game/bombs/CapFiller.h"

namespace {

// A point on an edge of the source with all the attributes the hull carries.
struct CutVertex {
  glm::vec3 position, normal;
  glm::vec4 tangent;
  glm::vec2 uv;
};

// Split buffers reused by every split on this thread, so a split allocates only its results.
struct SplitScratch {
  std::vector<float> distance;      // signed distance of each source vertex to the plane
  std::vector<uint32_t> remap;      // source vertex -> index in its half
  std::vector<uint8_t> side;        // source vertex -> 0 for A, 1 for B
  std::vector<uint32_t> order[2];   // source vertices of A and of B, in source order (counts aside)
  std::vector<CapFiller::CutEdge> cutEdges;
  std::vector<glm::vec3> cutPoints;  // distinct points made by this split
  std::vector<CutVertex> cutVertices;  // new vertices on the plane, shared by both halves
  std::vector<uint64_t> cutEdgeKeys;   // the source edge (A-side corner, B-side corner) of each
  CapFiller cap;
};

SplitScratch& Scratch() {
  thread_local SplitScratch scratch;
  return scratch;
}

// Arrays of spent hulls kept, emptied, for the halves of later splits on the same thread:
// a split then allocates nothing once the first few have run.
class SpareArrays {
public:
  SpareArrays() { _live = this; }
  ~SpareArrays() {
    _live = nullptr;
    for (void* p : _blocks) ::operator delete(p);
  }
  SpareArrays(const SpareArrays&) = delete;
  SpareArrays& operator=(const SpareArrays&) = delete;

  // This thread's spares, made on first use.
  static SpareArrays& Mine() {
    thread_local SpareArrays spares;
    return spares;
  }
  // This thread's spares if they exist and are not yet destroyed; a hull destroyed at thread
  // or program exit then simply frees its arrays.
  static SpareArrays* Live() { return _live; }

  template <class T> void Give(std::vector<T>& v) {
    auto& pool = Pool<T>();
    if (v.capacity() == 0 || v.capacity() > kMaxElements || pool.size() >= kMaxPerKind) return;
    v.clear();
    pool.push_back(std::move(v));
  }
  template <class T> void Take(std::vector<T>& v) {
    auto& pool = Pool<T>();
    if (pool.empty()) return;
    v = std::move(pool.back());
    pool.pop_back();
  }

  // Memory for one hull object, or null when none is kept.
  void* TakeBlock() {
    if (_blocks.empty()) return nullptr;
    void* p = _blocks.back();
    _blocks.pop_back();
    return p;
  }
  // False when enough blocks are kept already: the caller frees it.
  bool GiveBlock(void* p) {
    if (_blocks.size() >= kMaxPerKind) return false;
    _blocks.push_back(p);
    return true;
  }

private:
  static constexpr size_t kMaxPerKind = 16;
  static constexpr size_t kMaxElements = 4096;  // bigger arrays are freed: spares stay small

  template <class T> std::vector<std::vector<T>>& Pool() {
    if constexpr (std::is_same_v<T, glm::vec3>) return _vec3;
    else if constexpr (std::is_same_v<T, glm::vec4>) return _vec4;
    else if constexpr (std::is_same_v<T, glm::vec2>) return _vec2;
    else return _index;
  }

  static thread_local SpareArrays* _live;
  std::vector<std::vector<glm::vec3>> _vec3;
  std::vector<std::vector<glm::vec4>> _vec4;
  std::vector<std::vector<glm::vec2>> _vec2;
  std::vector<std::vector<uint32_t>> _index;
  std::vector<void*> _blocks;  // memory of destroyed hull objects
};
thread_local SpareArrays* SpareArrays::_live = nullptr;

constexpr float kOnPlane = 1e-6f;  // m

// Cut points closer than this to an earlier one of the same split are that point: rounding
// on different edges through one spot (a seam of an earlier cut) must not leave slivers.
constexpr float kSamePoint2 = 1e-12f;  // m^2
constexpr size_t kMaxWeldedPoints = 256;
constexpr uint32_t kRecentCuts = 6;  // cut vertices searched back for one on the same edge

// Replaces p by an earlier point of this split that it coincides with, or records it.
void Weld(std::vector<glm::vec3>& points, glm::vec3& p) {
  for (const glm::vec3& q : points) {
    glm::vec3 d = q - p;
    if (glm::dot(d, d) < kSamePoint2) {
      p = q;
      return;
    }
  }
  if (points.size() < kMaxWeldedPoints) points.push_back(p);
}

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

std::string MeshName(const engine::Mesh& mesh) {
  if (mesh.path().empty()) return "made at run time";
  std::string name(1, '\'');
  name += mesh.path();
  name += '\'';
  return name;
}

std::string Text(const glm::vec3& v) {
  std::string t(1, '(');
  t += std::to_string(v.x);
  t += ", ";
  t += std::to_string(v.y);
  t += ", ";
  t += std::to_string(v.z);
  t += ')';
  return t;
}

// The point at parameter t on the edge from source vertex u to w, written in place.
void Interpolate(const FastHull& src, uint32_t u, uint32_t w, float t, CutVertex& v) {
  v.position = src.vertices[u] + (src.vertices[w] - src.vertices[u]) * t;
  if (src.normals) {
    const auto& n = *src.normals;
    glm::vec3 m = n[u] + (n[w] - n[u]) * t;
    float l2 = glm::dot(m, m);
    v.normal = l2 > 1e-24f ? m / std::sqrt(l2) : n[u];
  }
  if (src.tangents) v.tangent = (*src.tangents)[u] + ((*src.tangents)[w] - (*src.tangents)[u]) * t;
  if (src.uvs) v.uv = (*src.uvs)[u] + ((*src.uvs)[w] - (*src.uvs)[u]) * t;
}

// Appends attribute values to a half's array.
template <class T> void Extend(std::vector<T>& dst, const std::vector<T>& src) {
  dst.insert(dst.end(), src.begin(), src.end());
}

// The cap: its points with the plane's normal facing away from this half, and its triangles
// wound to face the same way.
void AppendCap(FastHull& h, const CapFiller& cap, const glm::vec3& normal, bool sideA) {
  uint32_t base = uint32_t(h.vertices.size());
  const auto& points = cap.Points();
  Extend(h.vertices, points);
  if (h.normals) {
    // Component by component: a whole-vector fill here stalls on each store.
    const float sign = sideA ? -1.0f : 1.0f;
    const float x = sign * normal.x, y = sign * normal.y, z = sign * normal.z;
    size_t from = h.normals->size();
    h.normals->resize(from + points.size());
    for (size_t i = from; i < h.normals->size(); ++i) {
      glm::vec3& n = (*h.normals)[i];
      n.x = x;
      n.y = y;
      n.z = z;
    }
  }
  if (h.tangents) Extend(*h.tangents, sideA ? cap.TangentsA() : cap.TangentsB());
  if (h.uvs) Extend(*h.uvs, sideA ? cap.UvsA() : cap.UvsB());
  const auto& tris = cap.Triangles();
  size_t used = h.indices.size();
  h.indices.resize(used + tris.size() / 3 * 3);
  uint32_t* o = h.indices.data() + used;
  // A reverses B's winding: the two caps face opposite ways.
  const int second = sideA ? 2 : 1, third = sideA ? 1 : 2;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec3 &p0 = points[tris[i]], &p1 = points[tris[i + 1]], &p2 = points[tris[i + 2]];
    if (p0 == p1 || p1 == p2 || p2 == p0) continue;  // collapsed onto a line: nothing to draw
    o[0] = base + tris[i];
    o[1] = base + tris[i + second];
    o[2] = base + tris[i + third];
    o += 3;
  }
  h.indices.resize(size_t(o - h.indices.data()));
}

// Walks values by position: the source values of one half's vertices in their order there
// (step = the order's indices), or one attribute of the cut's new vertices.
template <class T, class Step> class Walk {
public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = T;
  using difference_type = std::ptrdiff_t;
  using pointer = const T*;
  using reference = const T&;

  Walk(Step step, size_t at) : _step(step), _at(at) {}
  reference operator*() const { return _step(_at); }
  Walk& operator++() {
    ++_at;
    return *this;
  }
  Walk operator++(int) {
    Walk w = *this;
    ++_at;
    return w;
  }
  bool operator==(const Walk& o) const { return _at == o._at; }

private:
  Step _step;
  size_t _at;
};

// Fills a half's array: its source vertices in order, then the cut's new vertices, so the
// k-th new vertex has index count + k. Each element is written once.
template <class T>
void FillHalf(std::vector<T>& dst, const std::vector<T>& src, const uint32_t* order, uint32_t count,
              const std::vector<CutVertex>& cut, T CutVertex::*field) {
  dst.reserve(count + cut.size());
  auto source = [from = src.data(), order](size_t k) -> const T& { return from[order[k]]; };
  dst.assign(Walk<T, decltype(source)>(source, 0), Walk<T, decltype(source)>(source, count));
  auto made = [at = cut.data(), field](size_t k) -> const T& { return at[k].*field; };
  dst.insert(dst.end(), Walk<T, decltype(made)>(made, 0), Walk<T, decltype(made)>(made, cut.size()));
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

FastHull::~FastHull() {
  SpareArrays* spares = SpareArrays::Live();
  if (!spares) return;
  spares->Give(vertices);
  spares->Give(indices);
  if (normals) spares->Give(*normals);
  if (tangents) spares->Give(*tangents);
  if (uvs) spares->Give(*uvs);
}

void* FastHull::operator new(size_t size) {
  if (size == sizeof(FastHull))
    if (void* p = SpareArrays::Mine().TakeBlock()) return p;
  return ::operator new(size);
}

void FastHull::operator delete(void* p, size_t size) {
  SpareArrays* spares = SpareArrays::Live();
  if (size == sizeof(FastHull) && spares && spares->GiveBlock(p)) return;
  ::operator delete(p);
}

std::unique_ptr<FastHull> FastHull::Like(const FastHull& reference, size_t vertexCount, size_t indexCount) {
  std::unique_ptr<FastHull> h(new FastHull());
  SpareArrays& spares = SpareArrays::Mine();
  spares.Take(h->vertices);
  spares.Take(h->indices);
  if (reference.normals) spares.Take(h->normals.emplace());
  if (reference.tangents) spares.Take(h->tangents.emplace());
  if (reference.uvs) spares.Take(h->uvs.emplace());
  h->vertices.reserve(vertexCount);
  h->indices.reserve(indexCount);
  if (h->normals) h->normals->reserve(vertexCount);
  if (h->tangents) h->tangents->reserve(vertexCount);
  if (h->uvs) h->uvs->reserve(vertexCount);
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
    std::string message = "FastHull.Split: the plane through ";
    message += Text(localPointOnPlane);
    message += " with normal ";
    message += Text(localPlaneNormal);
    message += " is not finite; the hull is not split";
    engine::Log::Error(message);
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
  s.side.resize(vertexCount);
  s.cutEdges.clear();
  s.cutPoints.clear();
  s.order[0].resize(vertexCount);
  s.order[1].resize(vertexCount);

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
    s.side[i] = d >= 0.0f ? 0 : 1;
    if (d >= 0.0f) {
      s.order[0][countA] = uint32_t(i);
      s.remap[i] = countA++;
      minA = std::min(minA, d);
      maxA = std::max(maxA, d);
    } else {
      s.order[1][countB] = uint32_t(i);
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

  // Each crossing triangle adds two vertices to both halves and at most two triangles to each;
  // the cap adds a point per cut edge and at most two triangles per point.
  auto a = Like(*this, countA + 3 * crossing, indices.size() + 12 * crossing);
  auto b = Like(*this, countB + 3 * crossing, indices.size() + 12 * crossing);
  FastHull* half[2] = {a.get(), b.get()};
  const uint32_t count[2] = {countA, countB};
  for (int h = 0; h < 2; ++h) half[h]->indices.resize(indices.size() + 6 * crossing);

  std::vector<CutVertex>& cut = s.cutVertices;
  cut.resize(2 * crossing);
  s.cutEdgeKeys.resize(2 * crossing);
  uint32_t cutCount = 0;
  uint32_t* out[2] = {a->indices.data(), b->indices.data()};
  size_t written[2] = {0, 0};
  auto emit = [&](int h, uint32_t i0, uint32_t i1, uint32_t i2) {
    uint32_t* o = out[h] + written[h];
    o[0] = i0;
    o[1] = i1;
    o[2] = i2;
    written[h] += 3;
  };
  for (size_t t = 0; t < indices.size(); t += 3) {
    uint32_t corner[3] = {indices[t], indices[t + 1], indices[t + 2]};
    uint8_t sd[3] = {s.side[corner[0]], s.side[corner[1]], s.side[corner[2]]};
    if (sd[0] == sd[1] && sd[1] == sd[2]) {
      emit(sd[0], s.remap[corner[0]], s.remap[corner[1]], s.remap[corner[2]]);
      continue;
    }
    // The lone corner k is alone on its side; the corners after it keep the triangle's order.
    int k = sd[0] == sd[1] ? 2 : (sd[0] == sd[2] ? 1 : 0);
    uint32_t ia = corner[k], ib = corner[(k + 1) % 3], ic = corner[(k + 2) % 3];
    int lone = sd[k], pair = 1 - lone;
    bool loneAbove = lone == 0;
    // Each intersection is interpolated from its A-side corner to its B-side corner, so the two
    // triangles sharing an edge produce bit-identical points and the cut edges chain exactly.
    auto param = [&](uint32_t up, uint32_t down) {
      float du = s.distance[up], dw = s.distance[down];
      return std::clamp(du / (du - dw), 0.0f, 1.0f);
    };
    uint32_t abU = loneAbove ? ia : ib, abW = loneAbove ? ib : ia;
    uint32_t caU = loneAbove ? ia : ic, caW = loneAbove ? ic : ia;
    uint32_t kab = cutCount;
    cutCount += 2;
    CutVertex& ab = cut[kab];
    CutVertex& ca = cut[kab + 1];
    // An edge shared with a recent triangle (a quad's diagonal) gives the very vertex made
    // there: the same inputs interpolate and weld to the same values.
    auto make = [&](uint32_t k, uint32_t up, uint32_t down) {
      uint64_t key = uint64_t(up) << 32 | down;
      s.cutEdgeKeys[k] = key;
      for (uint32_t j = k > kRecentCuts ? k - kRecentCuts : 0; j < k; ++j)
        if (s.cutEdgeKeys[j] == key) {
          cut[k] = cut[j];
          return;
        }
      Interpolate(*this, up, down, param(up, down), cut[k]);
      Weld(s.cutPoints, cut[k].position);
    };
    make(kab, abU, abW);
    make(kab + 1, caU, caW);
    // A corner on the plane makes some of the pieces collapse onto a point or a line: those
    // are left out, so that every edge of the half keeps exactly two triangles.
    const glm::vec3 xab = ab.position, xca = ca.position;
    const glm::vec3 &pa = vertices[ia], &pb = vertices[ib], &pc = vertices[ic];
    uint32_t loneBase = count[lone] + kab, pairBase = count[pair] + kab;
    if (xab != pa && xca != pa && xab != xca) emit(lone, s.remap[ia], loneBase, loneBase + 1);
    if (xab != pb) emit(pair, pairBase, s.remap[ib], s.remap[ic]);
    if (xab != xca && xca != pc) emit(pair, pairBase, s.remap[ic], pairBase + 1);
    // Only coinciding points make no edge: dropping short ones would open cracks beside the cap.
    if (xab == xca) continue;
    // Walking the corners in order, the edge starts where the boundary passes from A to B.
    if (loneAbove) s.cutEdges.push_back({xab, xca});
    else s.cutEdges.push_back({xca, xab});
  }
  a->indices.resize(written[0]);
  b->indices.resize(written[1]);
  for (int h = 0; h < 2; ++h) {
    FastHull& o = *half[h];
    const uint32_t* order = s.order[h].data();
    FillHalf(o.vertices, vertices, order, count[h], cut, &CutVertex::position);
    if (normals) FillHalf(*o.normals, *normals, order, count[h], cut, &CutVertex::normal);
    if (tangents) FillHalf(*o.tangents, *tangents, order, count[h], cut, &CutVertex::tangent);
    if (uvs) FillHalf(*o.uvs, *uvs, order, count[h], cut, &CutVertex::uv);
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
