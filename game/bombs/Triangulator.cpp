#include "game/bombs/Triangulator.h"

#include <cmath>
#include <limits>

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"

namespace {
constexpr float kOffLine2 = 1e-12f;  // m^2: a micrometre, squared: rounding of points on one line

// True when a corner whose sides' cross product squares to turn2 (their squared lengths'
// product being scale) lies within rounding of the line past it (along `chord`).
bool Straight(float turn2, float scale, const glm::vec2& chord) {
  return turn2 <= 1e-12f * scale || turn2 <= kOffLine2 * glm::dot(chord, chord);
}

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
  if (FillConvex(points, edges, normal, triangles)) {
    _points = nullptr;
    return;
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

bool Triangulator::FillConvex(const std::vector<glm::vec3>& points, const std::vector<Edge>& edges,
                             const glm::vec3& normal, std::vector<uint32_t>& triangles) {
  const size_t n = edges.size();
  if (n < 3) return false;
  const Edge* e = edges.data();
  for (size_t k = 0; k + 1 < n; ++k)
    if (e[k].second != e[k + 1].first) return false;
  if (e[n - 1].second != e[0].first) return false;
  // Seen along the normal's largest axis the outline keeps its turns, its straight runs and its
  // winding (with the sense flipped when that axis points away), in two coordinates instead of three.
  const glm::vec3 an = glm::abs(normal);
  const int up = an.x >= an.y && an.x >= an.z ? 0 : (an.y >= an.z ? 1 : 2);
  const int ax = up == 2 ? 0 : up + 1, ay = up == 0 ? 2 : up - 1;
  const float sense = normal[up] >= 0.0f ? 1.0f : -1.0f;
  const glm::vec3* p = points.data();
  auto flat2 = [&](uint32_t i) {
    const float* c = glm::value_ptr(p[i]);
    return glm::vec2(c[ax], c[ay]);
  };
  _corner.resize(n);
  uint8_t* corner = _corner.data();
  glm::vec2 at = flat2(e[0].first);
  glm::vec2 in = at - flat2(e[n - 1].first);
  float in2 = glm::dot(in, in);
  // The direction of the sides against the first side's: turning one way all round, it passes
  // to the other side of that direction exactly once when the outline winds once.
  const glm::vec2 first = flat2(e[0].second) - at;
  const float first2 = glm::dot(first, first);
  int sign = 0, changes = 0;
  for (size_t k = 0; k < n; ++k) {
    const glm::vec2 next = flat2(e[k].second);
    const glm::vec2 out = next - at;
    const float out2 = glm::dot(out, out), scale = in2 * out2;
    // A corner within rounding of its neighbours' line is flat: within a millionth of the turn
    // (as in UpdateConcavity) or of a micrometre from that line, which short sides need.
    const float turn = sense * (in.x * out.y - in.y * out.x), turn2 = turn * turn;
    const bool flat = Straight(turn2, scale, in + out);
    // A side without length, a reflex corner or doubling back (which leaves no winding to
    // count) is left to ear clipping.
    if (!(scale > 0.0f) || (!flat && turn < 0.0f) || (turn2 <= 1e-8f * scale && glm::dot(in, out) < 0.0f)) return false;
    corner[k] = !flat;
    const float side = first.x * out.y - first.y * out.x, side2 = side * side;
    if (side2 > 1e-12f * out2 * first2 && side2 > kOffLine2 * first2) {
      const int s = side > 0.0f ? 1 : -1;
      changes += sign != 0 && s != sign ? 1 : 0;
      sign = s;
    }
    at = next;
    in = out;
    in2 = out2;
  }
  if (changes != 1) return false;
  // A fan from a point between two real corners has no triangle without area: the usual cut of
  // a box, with one point on each side where a face's diagonal crosses the plane.
  size_t apex = 0;
  while (apex < n && !(corner[apex == 0 ? n - 1 : apex - 1] && corner[apex + 1 == n ? 0 : apex + 1])) ++apex;
  if (apex < n) {
    // Sides have length, so only the apex can meet another corner: a doubled point goes to ear clipping.
    const glm::vec3 a3 = p[e[apex].first];
    for (size_t k = 0; k < n; ++k)
      if (k != apex && p[e[k].first] == a3) return false;
    const size_t used = triangles.size();
    triangles.resize(used + 3 * (n - 2));
    uint32_t* o = triangles.data() + used;
    const uint32_t a = e[apex].first;
    size_t j = apex + 1 == n ? 0 : apex + 1;
    for (size_t i = 2; i < n; ++i, o += 3) {
      o[0] = a;
      o[1] = e[j].first;
      j = j + 1 == n ? 0 : j + 1;
      o[2] = e[j].first;
    }
    return true;
  }
  // Longer straight runs: real corners are cut off one by one, each beside a straight run while
  // there is one, so that its neighbour there turns into a corner and the rest never lies on one
  // line.
  _link.resize(2 * n);
  uint32_t* before = _link.data();
  uint32_t* after = before + n;
  for (size_t k = 0; k < n; ++k) {
    before[k] = uint32_t(k == 0 ? n - 1 : k - 1);
    after[k] = uint32_t(k + 1 == n ? 0 : k + 1);
  }
  auto turns = [&](uint32_t i, uint32_t j, uint32_t k) {
    const glm::vec2 a = flat2(e[i].first), b = flat2(e[j].first), c = flat2(e[k].first);
    const glm::vec2 ab = b - a, bc = c - b;
    const float turn = sense * (ab.x * bc.y - ab.y * bc.x);
    return turn > 0.0f && !Straight(turn * turn, glm::dot(ab, ab) * glm::dot(bc, bc), ab + bc);
  };
  auto emit = [&](uint32_t i, uint32_t j, uint32_t k) {
    const uint32_t a = e[i].first, b = e[j].first, c = e[k].first;
    if (p[a] != p[b] && p[b] != p[c] && p[c] != p[a]) triangles.insert(triangles.end(), {a, b, c});
  };
  uint32_t cursor = 0;
  for (size_t left = n; left > 3; --left) {
    uint32_t c = cursor;
    size_t steps = 0;
    while (steps++ < left && !(corner[c] && (!corner[before[c]] || !corner[after[c]]))) c = after[c];
    if (steps > left) {
      steps = 0;
      while (steps++ < left && !corner[c]) c = after[c];
    }
    const uint32_t a = before[c], b = after[c];
    emit(a, c, b);
    after[a] = b;
    before[b] = a;
    corner[a] = turns(before[a], a, b);
    corner[b] = turns(a, b, after[b]);
    cursor = b;
  }
  emit(before[cursor], cursor, after[cursor]);
  return true;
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
  uint32_t t0 = loop[i].from, t1 = loop[i1].from, t2 = loop[i2].from;
  // Coinciding corners (a bridge to a hole and back, a doubled point) make nothing to draw.
  const auto& p = *_points;
  if (p[t0] != p[t1] && p[t1] != p[t2] && p[t2] != p[t0]) triangles.insert(triangles.end(), {t0, t1, t2});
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
