#include "game/bombs/Triangulator.h"

#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace {
// x % n without a division in the cases the loops meet (x below 2n): positions wrap often.
size_t Wrap(size_t x, size_t n) {
  if (x < n) return x;
  x -= n;
  return x < n ? x : x % n;
}
}  // namespace

bool Triangulator::PointInTriangle(const glm::vec3& p, const glm::vec3& t0, const glm::vec3& t1, const glm::vec3& t2,
                                   const glm::vec3& normal) {
  glm::vec3 c = glm::cross(t1 - t0, t2 - t0);
  if (glm::dot(c, c) < 1e-10f) return false;
  return glm::dot(glm::cross(t0 - p, t1 - p), normal) >= 0.0f && glm::dot(glm::cross(t1 - p, t2 - p), normal) >= 0.0f &&
         glm::dot(glm::cross(t2 - p, t0 - p), normal) >= 0.0f;
}

void Triangulator::Triangulate(const std::vector<glm::vec3>& points, const std::vector<Edge>& edges,
                               const glm::vec3& normal, std::vector<uint32_t>& triangles) {
  _points = &points;
  _normal = normal;
  for (const Edge& e : edges) {
    if (e.first >= points.size() || e.second >= points.size()) {
      engine::Log::Error("Triangulator: an outline edge names a point that does not exist; no cap is made");
      return;
    }
  }
  BuildLoops(edges);
  _order.clear();
  for (size_t l = 0; l < _loopCount; ++l) {
    Loop& loop = _loops[l];
    for (size_t k = 0; k < loop.size(); ++k) UpdateConcavity(loop, k);
    _order.push_back(l);
  }
  for (size_t o = 0; o < _order.size();) {
    o = ClipLoop(o, triangles);
    if (_loops[_order[o]].size() < 3) _order.erase(_order.begin() + std::ptrdiff_t(o));
    else ++o;
  }
  // What ear clipping could not finish is closed as a fan.
  for (size_t l : _order) {
    Loop& loop = _loops[l];
    while (loop.size() >= 3) CutEar(loop, Wrap(1, loop.size()), triangles);
  }
  _points = nullptr;
}

void Triangulator::BuildLoops(const std::vector<Edge>& edges) {
  _loopCount = 0;
  Loop* loop = nullptr;
  for (const Edge& e : edges) {
    if (!loop) {
      if (_loops.size() <= _loopCount) _loops.emplace_back();
      loop = &_loops[_loopCount++];
      loop->clear();
    } else if (e.first != loop->back().to) {
      engine::Log::Error("The edges do not form an edge loop!");
    }
    loop->push_back({e.first, e.second, false});
    if (e.second == loop->front().from) loop = nullptr;
  }
}

void Triangulator::UpdateConcavity(Loop& loop, size_t k) const {
  size_t n = loop.size();
  const glm::vec3& a = (*_points)[loop[k].from];
  const glm::vec3& b = (*_points)[loop[Wrap(k + 1, n)].from];
  const glm::vec3& c = (*_points)[loop[Wrap(k + 2, n)].from];
  // Collinear corners (two cut edges along one face) are flat, not reflex, even when rounding
  // tips them over.
  glm::vec3 ab = b - a, bc = c - b;
  float turn = glm::dot(bc, glm::cross(ab, _normal));
  float tolerance2 = 1e-12f * glm::dot(ab, ab) * glm::dot(bc, bc);  // (1e-6 |ab| |bc|)^2
  bool flat = turn * turn <= tolerance2;
  loop[k].flat = flat;
  loop[k].concave = !flat && turn > 0.0f;
}

bool Triangulator::HasConcaveInside(const Loop& loop, uint32_t t0, uint32_t t1, uint32_t t2) const {
  const auto& p = *_points;
  size_t n = loop.size();
  for (size_t k = 0; k < n; ++k) {
    if (!loop[k].concave) continue;
    uint32_t q = loop[Wrap(k + 1, n)].from;
    if (q == t0 || q == t1 || q == t2) continue;
    if (PointInTriangle(p[q], p[t0], p[t1], p[t2], _normal)) return true;
  }
  return false;
}

bool Triangulator::FindBridge(size_t orderIndex, uint32_t t0, uint32_t t1, uint32_t t2, size_t& otherOrder,
                              size_t& anchor) const {
  const auto& p = *_points;
  glm::vec3 side = glm::cross(_normal, p[t1] - p[t0]);
  float best = std::numeric_limits<float>::infinity();
  bool found = false;
  for (size_t o = 0; o < _order.size(); ++o) {
    if (o == orderIndex) continue;
    const Loop& other = _loops[_order[o]];
    size_t n = other.size();
    for (size_t k = 0; k < n; ++k) {
      if (!other[k].concave) continue;
      size_t j = Wrap(k + 1, n);
      const glm::vec3& q = p[other[j].from];
      if (!PointInTriangle(q, p[t0], p[t1], p[t2], _normal)) continue;
      float value = glm::dot(q - p[t0], side);
      if (!found || value < best) {
        best = value;
        otherOrder = o;
        anchor = j;
        found = true;
      }
    }
  }
  return found;
}

void Triangulator::Bridge(Loop& loop, size_t i, const Loop& other, size_t anchor) {
  uint32_t a = loop[i].from;
  uint32_t b = other[anchor].from;
  size_t n = other.size();
  _insert.clear();
  _insert.push_back({a, b, false});
  for (size_t k = 0; k < n; ++k) _insert.push_back(other[Wrap(anchor + k, n)]);
  _insert.push_back({b, a, false});
  loop.insert(loop.begin() + std::ptrdiff_t(i), _insert.begin(), _insert.end());
  size_t size = loop.size(), run = _insert.size();
  UpdateConcavity(loop, Wrap(i + size - 1, size));
  UpdateConcavity(loop, i);
  UpdateConcavity(loop, i + run - 2);
  UpdateConcavity(loop, i + run - 1);
}

size_t Triangulator::CutEar(Loop& loop, size_t i, std::vector<uint32_t>& triangles) {
  size_t n = loop.size();
  size_t i1 = Wrap(i + 1, n), i2 = Wrap(i + 2, n);
  uint32_t t0 = loop[i].from, t2 = loop[i2].from;
  triangles.push_back(t0);
  triangles.push_back(loop[i1].from);
  triangles.push_back(t2);
  if (n == 3) {
    loop.erase(loop.begin() + std::ptrdiff_t(i));
    return loop.size();
  }
  loop[i1].from = t0;  // the shortcut t0 -> t2 takes the place of t1 -> t2
  loop.erase(loop.begin() + std::ptrdiff_t(i));
  size_t m = loop.size();
  size_t shortcut = i1 > i ? i : i1;
  UpdateConcavity(loop, Wrap(shortcut + m - 1, m));  // describes t0
  UpdateConcavity(loop, shortcut);                // describes t2
  return shortcut;
}

size_t Triangulator::ClipLoop(size_t orderIndex, std::vector<uint32_t>& triangles) {
  size_t i = 0, stall = 0;
  // Each step cuts an ear, bridges a loop away or advances; this bound only guards bad input.
  size_t budget = 64;
  for (size_t l : _order) budget += 8 * _loops[l].size() * _loops[l].size();
  while (budget-- > 0) {
    Loop& loop = _loops[_order[orderIndex]];
    size_t n = loop.size();
    if (n < 3) return orderIndex;
    uint32_t t0 = loop[i].from, t1 = loop[Wrap(i + 1, n)].from, t2 = loop[Wrap(i + 2, n)].from;
    size_t otherOrder = 0, anchor = 0;
    // A flat corner waits until a neighbour's ear makes it a real corner: an ear without area
    // would leave a seam whose later cuts no longer meet the sides' cut points exactly.
    if (loop[i].concave || loop[i].flat || HasConcaveInside(loop, t0, t1, t2)) {
      ++stall;
      ++i;
    } else if (FindBridge(orderIndex, t0, t1, t2, otherOrder, anchor)) {
      size_t otherLoop = _order[otherOrder];
      Bridge(loop, i, _loops[otherLoop], anchor);
      _loops[otherLoop].clear();
      _order.erase(_order.begin() + std::ptrdiff_t(otherOrder));
      if (otherOrder < orderIndex) --orderIndex;
      stall = 0;
    } else {
      CutEar(loop, i, triangles);
      stall = 0;
    }
    Loop& now = _loops[_order[orderIndex]];
    if (now.size() < 3 || stall >= now.size()) return orderIndex;
    if (i >= now.size()) {
      i = 0;
      stall = 0;
    }
  }
  return orderIndex;
}
