#include "game/bombs/FastHull.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "game/bombs/CapFiller.h"

namespace {

// A triangle the plane crosses, between the passes of the cut: its lone corner a (alone on its
// side), the corners b and c after it in the triangle's order, and its new vertices on a-b and c-a.
struct Crossing {
  uint32_t a, b, c;
  uint32_t ab, ca;
};

// Split buffers reused by every split on this thread, so a split allocates only its results.
struct SplitScratch {
  std::vector<float> distance;     // signed distance of each source vertex to the plane
  std::vector<uint32_t> remap;     // source vertex -> index in its half
  std::vector<uint8_t> side;       // source vertex -> 0 for A, 1 for B
  std::vector<uint32_t> order[2];  // source vertices of A and of B, in source order (counts aside)
  std::vector<CapFiller::CutEdge> cutEdges;
  std::vector<glm::vec3> cutPoints;  // distinct points made by this split (room for them, in fact)
  // The cut's new vertices, shared by both halves, and the source edge (A-side corner, B-side
  // corner) of each. These arrays only grow, so they are zero-filled only then.
  std::vector<Crossing> crossings;
  std::vector<uint64_t> cutKeys;
  std::vector<uint32_t> edgeSlots;  // by a hash of the source edge: 1 + its new vertex, or 0
  std::vector<glm::vec3> cutPositions, cutNormals;
  std::vector<glm::vec4> cutTangents;
  std::vector<glm::vec2> cutUvs;
  CapFiller cap;
};

SplitScratch& Scratch() {
  thread_local SplitScratch scratch;
  return scratch;
}

// Arrays of spent hulls kept for the halves of later splits on the same thread: a split then
// allocates nothing once the first few have run.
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

  // Keeps a spent hull's arrays, elements and all, by swapping them out: a later half that
  // fits in them is written over them, not zero-filled first. Big arrays are left to be freed.
  void Give(FastHull& h) {
    if (_count == kMaxSets || h.vertices.capacity() > kMaxElements || h.indices.capacity() > kMaxElements) return;
    if ((h.normals && h.normals->capacity() > kMaxElements) || (h.tangents && h.tangents->capacity() > kMaxElements) ||
        (h.uvs && h.uvs->capacity() > kMaxElements))
      return;
    Set& set = _sets[_count++];
    set.vertices.swap(h.vertices);
    set.indices.swap(h.indices);
    if (h.normals) set.normals.swap(*h.normals);
    if (h.tangents) set.tangents.swap(*h.tangents);
    if (h.uvs) set.uvs.swap(*h.uvs);
  }
  // Hands a new, empty hull the last kept arrays, of any size and stale values: the caller sizes
  // them and writes every element it keeps.
  void Take(FastHull& h) {
    if (_count == 0) return;
    Set& set = _sets[--_count];
    h.vertices.swap(set.vertices);
    h.indices.swap(set.indices);
    if (h.normals) h.normals->swap(set.normals);
    if (h.tangents) h.tangents->swap(set.tangents);
    if (h.uvs) h.uvs->swap(set.uvs);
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
    if (_blocks.size() >= kMaxSets) return false;
    _blocks.push_back(p);
    return true;
  }

private:
  static constexpr size_t kMaxSets = 16;
  static constexpr size_t kMaxElements = 4096;  // bigger arrays are freed: spares stay small

  // The arrays of one spent hull.
  struct Set {
    std::vector<glm::vec3> vertices, normals;
    std::vector<glm::vec4> tangents;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
  };

  static thread_local SpareArrays* _live;
  Set _sets[kMaxSets];
  size_t _count = 0;           // sets in use, from the front
  std::vector<void*> _blocks;  // memory of destroyed hull objects
};
thread_local SpareArrays* SpareArrays::_live = nullptr;

constexpr float kOnPlane = 1e-6f;  // m

// Cut points closer than this to an earlier one of the same split are that point: rounding
// on different edges through one spot (a seam of an earlier cut) must not leave slivers.
constexpr float kSamePoint2 = 1e-12f;  // m^2
// Points this far apart along an axis are farther apart than the weld distance whatever the
// rounding of the squares: most earlier points are passed over on x, and those in the same face
// of a box on y.
constexpr float kSameCoordinate = 2e-6f;  // m
constexpr size_t kMaxWeldedPoints = 256;

// Replaces p by an earlier point of this split that it coincides with, or records it among the
// `count` points at `points` (room for kMaxWeldedPoints).
void Weld(glm::vec3* points, size_t& count, glm::vec3& p) {
  for (size_t i = 0; i < count; ++i) {
    const glm::vec3& q = points[i];
    if (std::abs(q.x - p.x) >= kSameCoordinate || std::abs(q.y - p.y) >= kSameCoordinate) continue;
    glm::vec3 d = q - p;
    if (glm::dot(d, d) < kSamePoint2) {
      p = q;
      return;
    }
  }
  if (count < kMaxWeldedPoints) points[count++] = p;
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

// Room for `size` values in a scratch array that never shrinks.
template <class T> T* Room(std::vector<T>& scratch, size_t size) {
  if (scratch.size() < size) scratch.resize(size);
  return scratch.data();
}

// The source values of one half's vertices, in the half's order.
template <class T> void Gather(T* dst, const T* src, const uint32_t* order, uint32_t count) {
  for (uint32_t k = 0; k < count; ++k) dst[k] = src[order[k]];
}

// Copies in one block: wide stores, where an element loop stores each vec3 in two.
template <class T> void Copy(T* dst, const T* src, size_t count) { std::copy(src, src + count, dst); }

// Sets every array of the half to `size` vertices, dropping what lies beyond.
void Resize(FastHull& h, size_t size) {
  h.vertices.resize(size);
  if (h.normals) h.normals->resize(size);
  if (h.tangents) h.tangents->resize(size);
  if (h.uvs) h.uvs->resize(size);
}

// The cap, written from vertex `at` and index `used` on: its points with the plane's normal
// facing away from this half, and its triangles wound to face the same way. Returns the
// half's index count after it.
size_t WriteCap(FastHull& h, size_t at, size_t used, const CapFiller& cap, const glm::vec3& normal, bool sideA) {
  const auto& points = cap.Points();
  Copy(h.vertices.data() + at, points.data(), points.size());
  if (h.normals) {
    const glm::vec3 n = sideA ? -normal : normal;
    glm::vec3* o = h.normals->data() + at;
    for (size_t i = 0; i < points.size(); ++i) o[i] = n;
  }
  if (h.tangents) Copy(h.tangents->data() + at, (sideA ? cap.TangentsA() : cap.TangentsB()).data(), points.size());
  if (h.uvs) Copy(h.uvs->data() + at, (sideA ? cap.UvsA() : cap.UvsB()).data(), points.size());
  const auto& tris = cap.Triangles();
  if (h.indices.size() < used + tris.size()) h.indices.resize(used + tris.size());
  uint32_t* o = h.indices.data() + used;
  const uint32_t base = uint32_t(at);
  // A reverses B's winding: the two caps face opposite ways.
  const int second = sideA ? 2 : 1, third = sideA ? 1 : 2;
  for (size_t i = 0; i + 2 < tris.size(); i += 3) {
    o[0] = base + tris[i];
    o[1] = base + tris[i + second];
    o[2] = base + tris[i + third];
    o += 3;
  }
  return size_t(o - h.indices.data());
}

// The source vertices against the plane: A holds what lies on the normal's side (distance 0
// included).
struct Sides {
  uint32_t count[2] = {0, 0};                    // source vertices of A and of B
  float lowest = INFINITY, highest = -INFINITY;  // m, signed distances over all of them
};

// Each source vertex's distance, side and index in its half, in the scratch. A function of its
// own, like the stages after it, so that its loop keeps its values in registers.
Sides Classify(const std::vector<glm::vec3>& vertices, const glm::vec3& normal, float offset, SplitScratch& s) {
  const size_t n = vertices.size();
  s.distance.resize(n);
  s.remap.resize(n);
  s.side.resize(n);
  s.order[0].resize(n);
  s.order[1].resize(n);
  float* const distance = s.distance.data();
  uint32_t* const remap = s.remap.data();
  uint8_t* const side = s.side.data();
  uint32_t* const orderA = s.order[0].data();
  uint32_t* const orderB = s.order[1].data();
  const glm::vec3* const position = vertices.data();
  // The normal in locals: the byte stores to `side` could otherwise change it for all the compiler knows.
  const float nx = normal.x, ny = normal.y, nz = normal.z;
  uint32_t countA = 0, countB = 0;
  float lowest = INFINITY, highest = -INFINITY;
  for (size_t i = 0; i < n; ++i) {
    const glm::vec3& p = position[i];
    float d = nx * p.x + ny * p.y + nz * p.z - offset;
    // A corner within rounding of the plane lies on it: its cut points then coincide with it
    // exactly instead of making near-duplicate cap points that fold the cap.
    if (std::abs(d) < kOnPlane) d = 0.0f;
    distance[i] = d;
    const bool below = d < 0.0f;
    side[i] = below;
    // Both orders get the vertex at their next place; only its own side's moves on past it.
    orderA[countA] = uint32_t(i);
    orderB[countB] = uint32_t(i);
    remap[i] = below ? countB : countA;
    countA += below ? 0 : 1;
    countB += below ? 1 : 0;
    lowest = d < lowest ? d : lowest;
    highest = d > highest ? d : highest;
  }
  Sides sides;
  sides.count[0] = countA;
  sides.count[1] = countB;
  sides.lowest = lowest;
  sides.highest = highest;
  return sides;
}

size_t CountCrossing(const std::vector<uint32_t>& indices, const uint8_t* side) {
  const uint32_t* index = indices.data();
  size_t crossing = 0;
  for (size_t t = 0; t < indices.size(); t += 3) {
    const unsigned below = unsigned(side[index[t]]) + side[index[t + 1]] + side[index[t + 2]];
    crossing += below == 1 || below == 2 ? 1 : 0;
  }
  return crossing;
}

// Writes each half's triangles from out[h] on (moving it past them), the cut's new vertices
// into the scratch and the cut edges; returns the number of new vertices. Three passes: the
// triangles find their new vertices, the new vertices are made, the triangles are written.
uint32_t CutTriangles(const FastHull& src, SplitScratch& s, size_t crossing, const uint32_t count[2], uint32_t* out[2]) {
  const uint32_t* const remap = s.remap.data();
  const uint8_t* const side = s.side.data();
  uint32_t* outA = out[0];
  uint32_t* outB = out[1];
  Crossing* const crossed = Room(s.crossings, crossing);
  uint64_t* const keys = Room(s.cutKeys, 2 * crossing);
  // Source edge -> its new vertex, by a hash of the edge: a quad's diagonal is cut once, for
  // both its triangles. A collision only costs a second, identical vertex; with over three
  // slots per new vertex there are few.
  const uint32_t slotBits = std::clamp(unsigned(std::bit_width(4 * crossing)), 2u, 32u);
  uint32_t* const slots = Room(s.edgeSlots, size_t(1) << slotBits);
  std::fill(slots, slots + (size_t(1) << slotBits), 0u);
  uint32_t cutCount = 0;
  // The new vertex on the edge from A-side corner `up` to B-side corner `down`.
  auto find = [&](uint32_t up, uint32_t down) {
    const uint64_t key = uint64_t(up) << 32 | down;
    uint32_t& slot = slots[(up * 0x9E3779B1u ^ down * 0x85EBCA77u) >> (32 - slotBits)];
    if (slot != 0 && keys[slot - 1] == key) return slot - 1;
    keys[cutCount] = key;
    slot = ++cutCount;
    return cutCount - 1;
  };
  const uint32_t* const index = src.indices.data();
  const size_t indexCount = src.indices.size();
  size_t crossedCount = 0;
  for (size_t t = 0; t < indexCount; t += 3) {
    const uint32_t c0 = index[t], c1 = index[t + 1], c2 = index[t + 2];
    const uint8_t s0 = side[c0], s1 = side[c1], s2 = side[c2];
    if (s0 == s1 && s1 == s2) {
      uint32_t* o = s0 ? outB : outA;
      o[0] = remap[c0];
      o[1] = remap[c1];
      o[2] = remap[c2];
      outA += s0 ? 0 : 3;
      outB += s0 ? 3 : 0;
      continue;
    }
    uint32_t a = c0, b = c1, c = c2;
    uint8_t sa = s0;
    if (s0 == s1) {
      a = c2;
      b = c0;
      c = c1;
      sa = s2;
    } else if (s0 == s2) {
      a = c1;
      b = c2;
      c = c0;
      sa = s1;
    }
    const bool loneAbove = sa == 0;
    const uint32_t ab = find(loneAbove ? a : b, loneAbove ? b : a);
    const uint32_t ca = find(loneAbove ? a : c, loneAbove ? c : a);
    crossed[crossedCount++] = {a, b, c, ab, ca};
  }

  // Each new vertex is interpolated from its A-side corner to its B-side corner, so the two
  // triangles on an edge that did not share a vertex still produce bit-identical points and
  // the cut edges chain exactly.
  const float* const distance = s.distance.data();
  const glm::vec3* const position = src.vertices.data();
  const glm::vec3* const normalIn = src.normals ? src.normals->data() : nullptr;
  const glm::vec4* const tangentIn = src.tangents ? src.tangents->data() : nullptr;
  const glm::vec2* const uvIn = src.uvs ? src.uvs->data() : nullptr;
  glm::vec3* const cutPosition = Room(s.cutPositions, cutCount);
  glm::vec3* const cutNormal = normalIn ? Room(s.cutNormals, cutCount) : nullptr;
  glm::vec4* const cutTangent = tangentIn ? Room(s.cutTangents, cutCount) : nullptr;
  glm::vec2* const cutUv = uvIn ? Room(s.cutUvs, cutCount) : nullptr;
  glm::vec3* const welded = Room(s.cutPoints, std::min<size_t>(cutCount, kMaxWeldedPoints));
  size_t weldedCount = 0;
  for (uint32_t k = 0; k < cutCount; ++k) {
    const uint32_t up = uint32_t(keys[k] >> 32), down = uint32_t(keys[k]);
    const float du = distance[up], dw = distance[down];
    const float t = std::clamp(du / (du - dw), 0.0f, 1.0f);
    glm::vec3 p = position[up] + (position[down] - position[up]) * t;
    Weld(welded, weldedCount, p);
    cutPosition[k] = p;
    if (cutNormal) {
      const glm::vec3 &nu = normalIn[up], &nw = normalIn[down];
      glm::vec3 n = nu;  // a flat face keeps its normal exactly, with nothing to renormalise
      if (nu != nw) {
        glm::vec3 m = nu + (nw - nu) * t;
        float l2 = glm::dot(m, m);
        if (l2 > 1e-24f) n = m * (1.0f / std::sqrt(l2));
      }
      cutNormal[k] = n;
    }
    if (cutTangent) cutTangent[k] = tangentIn[up] + (tangentIn[down] - tangentIn[up]) * t;
    if (cutUv) cutUv[k] = uvIn[up] + (uvIn[down] - uvIn[up]) * t;
  }

  CapFiller::CutEdge* const edges = Room(s.cutEdges, crossedCount);
  const uint32_t countA = count[0], countB = count[1];
  size_t edgeCount = 0;
  for (size_t i = 0; i < crossedCount; ++i) {
    const Crossing& x = crossed[i];
    const bool loneAbove = side[x.a] == 0;
    // A corner on the plane makes some of the pieces collapse onto a point or a line: those
    // are left out, so that every edge of the half keeps exactly two triangles.
    const glm::vec3 xab = cutPosition[x.ab], xca = cutPosition[x.ca];
    const glm::vec3 &pa = position[x.a], &pb = position[x.b], &pc = position[x.c];
    const bool same = xab == xca;
    uint32_t* lone = loneAbove ? outA : outB;
    uint32_t* pair = loneAbove ? outB : outA;
    const uint32_t loneBase = loneAbove ? countA : countB, pairBase = loneAbove ? countB : countA;
    if (!same && xab != pa && xca != pa) {
      lone[0] = remap[x.a];
      lone[1] = loneBase + x.ab;
      lone[2] = loneBase + x.ca;
      lone += 3;
    }
    if (xab != pb) {
      pair[0] = pairBase + x.ab;
      pair[1] = remap[x.b];
      pair[2] = remap[x.c];
      pair += 3;
    }
    if (!same && xca != pc) {
      pair[0] = pairBase + x.ab;
      pair[1] = remap[x.c];
      pair[2] = pairBase + x.ca;
      pair += 3;
    }
    outA = loneAbove ? lone : pair;
    outB = loneAbove ? pair : lone;
    // Only coinciding points make no edge: dropping short ones would open cracks beside the cap.
    if (same) continue;
    // Walking the corners in order, the edge starts where the boundary passes from A to B.
    CapFiller::CutEdge& edge = edges[edgeCount++];
    edge.start = cutPosition[loneAbove ? x.ab : x.ca];
    edge.end = cutPosition[loneAbove ? x.ca : x.ab];
  }
  s.cutEdges.resize(edgeCount);
  out[0] = outA;
  out[1] = outB;
  return cutCount;
}

// A half's vertices: its source vertices in source order, then the cut's new ones, then room
// for the cap's `capPoints`.
void FillHalf(FastHull& o, const FastHull& src, const uint32_t* order, uint32_t count, const SplitScratch& s,
              uint32_t cutCount, size_t capPoints) {
  Resize(o, count + cutCount + capPoints);
  if (src.normals && src.tangents && src.uvs) {
    // All four in one pass: the usual mesh, read through each index once.
    const glm::vec3 *p = src.vertices.data(), *n = src.normals->data();
    const glm::vec4* t = src.tangents->data();
    const glm::vec2* u = src.uvs->data();
    glm::vec3 *po = o.vertices.data(), *no = o.normals->data();
    glm::vec4* to = o.tangents->data();
    glm::vec2* uo = o.uvs->data();
    for (uint32_t k = 0; k < count; ++k) {
      const uint32_t i = order[k];
      po[k] = p[i];
      no[k] = n[i];
      to[k] = t[i];
      uo[k] = u[i];
    }
  } else {
    Gather(o.vertices.data(), src.vertices.data(), order, count);
    if (src.normals) Gather(o.normals->data(), src.normals->data(), order, count);
    if (src.tangents) Gather(o.tangents->data(), src.tangents->data(), order, count);
    if (src.uvs) Gather(o.uvs->data(), src.uvs->data(), order, count);
  }
  Copy(o.vertices.data() + count, s.cutPositions.data(), cutCount);
  if (src.normals) Copy(o.normals->data() + count, s.cutNormals.data(), cutCount);
  if (src.tangents) Copy(o.tangents->data() + count, s.cutTangents.data(), cutCount);
  if (src.uvs) Copy(o.uvs->data() + count, s.cutUvs.data(), cutCount);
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
  if (SpareArrays* spares = SpareArrays::Live()) spares->Give(*this);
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

std::unique_ptr<FastHull> FastHull::Recycled(const FastHull& reference) {
  std::unique_ptr<FastHull> h(new FastHull);  // not FastHull(): its members build themselves, no zeroing first
  if (reference.normals) h->normals.emplace();
  if (reference.tangents) h->tangents.emplace();
  if (reference.uvs) h->uvs.emplace();
  SpareArrays::Mine().Take(*h);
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
  const Sides sides = Classify(vertices, normal, glm::dot(normal, localPointOnPlane), s);
  const size_t crossing = CountCrossing(indices, s.side.data());

  auto a = Recycled(*this);
  auto b = Recycled(*this);
  FastHull* half[2] = {a.get(), b.get()};
  // Each crossing triangle adds at most two triangles to each half beside its own.
  uint32_t* out[2];
  for (int h = 0; h < 2; ++h) {
    half[h]->indices.resize(indices.size() + 3 * crossing);
    out[h] = half[h]->indices.data();
  }
  const uint32_t cutCount = CutTriangles(*this, s, crossing, sides.count, out);

  const bool capped = fillCut && !s.cutEdges.empty() && s.cap.Fill(s.cutEdges, normal, uvMapper);
  const size_t capPoints = capped ? s.cap.Points().size() : 0;
  for (int h = 0; h < 2; ++h) {
    FastHull& o = *half[h];
    FillHalf(o, *this, s.order[h].data(), sides.count[h], s, cutCount, capPoints);
    size_t used = size_t(out[h] - o.indices.data());
    if (capped) used = WriteCap(o, sides.count[h] + cutCount, used, s.cap, normal, h == 0);
    o.indices.resize(used);
  }

  // The cut's points lie on the plane: with a cut, A reaches from 0 to the highest distance and
  // B from the lowest to 0.
  float extentA = std::max(sides.highest, 0.0f), extentB = -std::min(sides.lowest, 0.0f);
  if (crossing == 0) {
    float minA = INFINITY, maxA = -INFINITY, minB = INFINITY, maxB = -INFINITY;
    for (float d : s.distance) {
      if (d >= 0.0f) {
        minA = std::min(minA, d);
        maxA = std::max(maxA, d);
      } else {
        minB = std::min(minB, d);
        maxB = std::max(maxB, d);
      }
    }
    extentA = sides.count[0] > 0 ? maxA - minA : 0.0f;
    extentB = sides.count[1] > 0 ? maxB - minB : 0.0f;
  }
  ValidateHalves(extentA, extentB, a->isValid, b->isValid);
  isValid = false;
  resultA = std::move(a);
  resultB = std::move(b);
}
