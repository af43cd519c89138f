#include "game/bombs/CapFiller.h"

#include <utility>

#include "game/bombs/UvMapper.h"

namespace {
float Distance2(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = a - b;
  return glm::dot(d, d);
}
}  // namespace

void CapFiller::ChainOutlines(std::vector<CutEdge>& edges) {
  _points.clear();
  _outline.clear();
  size_t m = edges.size(), loopStart = 0;
  // The end being matched is carried along rather than read back from an edge just swapped
  // into place: that read waits on the swap's stores.
  glm::vec3 end = m > 0 ? edges[0].end : glm::vec3(0.0f);
  for (size_t i = 0; i < m; ++i) {
    size_t best = loopStart;
    float bestDistance = Distance2(end, edges[loopStart].start);
    // Only a strictly nearer start replaces the best: a distance of 0 ends the search.
    for (size_t j = i + 1; j < m && bestDistance > 0.0f; ++j) {
      float d = Distance2(end, edges[j].start);
      if (d < bestDistance) {
        bestDistance = d;
        best = j;
      }
    }
    if (i > loopStart && best == loopStart) {
      uint32_t first = uint32_t(_points.size());
      for (size_t k = loopStart; k <= i; ++k) _points.push_back(edges[k].start);
      uint32_t last = uint32_t(_points.size()) - 1;
      for (uint32_t k = first; k <= last; ++k) _outline.emplace_back(k, k == last ? first : k + 1);
      loopStart = i + 1;
      if (i + 1 < m) end = edges[i + 1].end;
    } else if (i + 1 < m) {
      // The chain goes on with the nearest edge; a loop's first edge is never moved out of its place.
      if (best != i) {
        end = edges[best].end;
        std::swap(edges[i + 1], edges[best]);
      } else {
        end = edges[i + 1].end;
      }
    }
  }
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
