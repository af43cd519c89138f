#include "game/bombs/CapFiller.h"

#include <cstring>
#include <utility>

#include "game/bombs/UvMapper.h"

namespace {
float Distance2(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = a - b;
  return glm::dot(d, d);
}

// The same bits: the cut makes shared points bit for bit, and comparing bits is cheaper than
// comparing floats. (A zero of the other sign only sends the match to the nearest-start search.)
bool Same(const glm::vec3& a, const glm::vec3& b) { return std::memcmp(&a, &b, sizeof(glm::vec3)) == 0; }

// Room for `size` values written in place: the array grows (and zero-fills) only past its
// current size, and is cut to what was written afterwards.
template <class T> T* Room(std::vector<T>& v, size_t size) {
  if (v.size() < size) v.resize(size);
  return v.data();
}
}  // namespace

void CapFiller::ChainOutlines(std::vector<CutEdge>& edges) {
  const size_t m = edges.size();
  Triangulator::Edge* outline = Room(_outline, m);
  // Edge i of the chained list becomes point i, the start of its edge; loops lie one after the
  // other, each closed back to its first edge. Only a last edge left on its own closes nothing.
  size_t loopStart = 0;
  // The end being matched is carried along rather than read back from an edge just swapped
  // into place: that read waits on the swap's stores.
  glm::vec3 end = m > 0 ? edges[0].end : glm::vec3(0.0f);
  for (size_t i = 0; i < m; ++i) {
    outline[i] = {uint32_t(i), uint32_t(i + 1)};
    size_t best = loopStart;
    // The edges of one cut meet exactly: an equal start is looked for first, and only without
    // one the nearest start is (the loop's own first wins ties).
    if (!Same(end, edges[loopStart].start)) {
      size_t j = i + 1;
      while (j < m && !Same(edges[j].start, end)) ++j;
      if (j < m) {
        best = j;
      } else {
        float bestDistance = Distance2(end, edges[loopStart].start);
        for (j = i + 1; j < m && bestDistance > 0.0f; ++j) {
          float d = Distance2(end, edges[j].start);
          if (d < bestDistance) {
            bestDistance = d;
            best = j;
          }
        }
      }
    }
    if (i > loopStart && best == loopStart) {
      outline[i].second = uint32_t(loopStart);
      loopStart = i + 1;
      if (i + 1 < m) end = edges[i + 1].end;
    } else if (best > i + 1) {
      // The chain goes on with the nearest edge; a loop's first edge is never moved out of its place.
      end = edges[best].end;
      std::swap(edges[i + 1], edges[best]);
    } else if (i + 1 < m) {
      end = edges[i + 1].end;
    }
  }
  const size_t count = loopStart;
  glm::vec3* points = Room(_points, count);
  for (size_t k = 0; k < count; ++k) points[k] = edges[k].start;
  _points.resize(count);
  _outline.resize(count);
}

bool CapFiller::Fill(std::vector<CutEdge>& edges, const glm::vec3& normal, const UvMapper* mapper) {
  _triangles.clear();
  ChainOutlines(edges);
  if (_points.empty()) {
    _tangentsA.clear();
    _tangentsB.clear();
    _uvsA.clear();
    _uvsB.clear();
    return false;
  }
  _triangulator.Triangulate(_points, _outline, normal, _triangles);
  if (mapper) {
    mapper->Map(_points, normal, _tangentsA, _tangentsB, _uvsA, _uvsB);
  }
  size_t n = _points.size();
  if (!mapper || _tangentsA.size() != n || _tangentsB.size() != n || _uvsA.size() != n || _uvsB.size() != n) {
    glm::vec3 u = glm::cross(normal, glm::vec3(0, 1, 0));
    if (glm::dot(u, u) < 1e-12f) u = glm::cross(normal, glm::vec3(0, 0, 1));
    u = glm::normalize(u);
    _tangentsA.assign(n, glm::vec4(u, 1.0f));
    _tangentsB.assign(n, glm::vec4(u, -1.0f));
    _uvsA.assign(n, glm::vec2(0.0f));
    _uvsB.assign(n, glm::vec2(0.0f));
  }
  return true;
}
