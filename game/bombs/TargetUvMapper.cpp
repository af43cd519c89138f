#include "game/bombs/TargetUvMapper.h"

#include <algorithm>
#include <cmath>

void TargetUvMapper::Map(const std::vector<glm::vec3>& points, const glm::vec3& planeNormal,
                         std::vector<glm::vec4>& tangentsA, std::vector<glm::vec4>& tangentsB,
                         std::vector<glm::vec2>& uvsA, std::vector<glm::vec2>& uvsB) const {
  size_t count = points.size();
  tangentsA.clear();
  tangentsB.clear();
  uvsA.clear();
  uvsB.clear();
  if (count == 0) return;

  glm::vec3 u = glm::cross(planeNormal, glm::vec3(0, 1, 0));
  if (glm::dot(u, u) < 1e-12f) u = glm::cross(planeNormal, glm::vec3(0, 0, 1));
  glm::vec3 v = glm::cross(u, planeNormal);
  float lu = glm::length(u), lv = glm::length(v);
  u = lu > 0.0f ? u / lu : glm::vec3(1, 0, 0);
  v = lv > 0.0f ? v / lv : glm::vec3(0, 0, 1);

  tangentsA.assign(count, glm::vec4(u, 1.0f));
  tangentsB.assign(count, glm::vec4(u, -1.0f));

  uvsA.resize(count);
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  for (size_t i = 0; i < count; ++i) {
    glm::vec2 c(glm::dot(points[i], u), glm::dot(points[i], v));
    uvsA[i] = c;
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  if (square) {
    glm::vec2 ext = hi - lo;
    if (ext.x < ext.y) {
      float grow = (ext.y - ext.x) * 0.5f;
      lo.x -= grow;
      hi.x += grow;
    } else if (ext.y < ext.x) {
      float grow = (ext.x - ext.y) * 0.5f;
      lo.y -= grow;
      hi.y += grow;
    }
  }
  if (centerMeshOrigo) {
    for (int a = 0; a < 2; ++a) {
      float e = std::max(std::abs(lo[a]), std::abs(hi[a]));
      lo[a] = -e;
      hi[a] = e;
    }
  }
  glm::vec2 range = hi - lo;
  // A cap without extent along an axis (a single point, a line) maps to the rectangle's start there.
  glm::vec2 inv(range.x > 1e-12f ? 1.0f / range.x : 0.0f, range.y > 1e-12f ? 1.0f / range.y : 0.0f);
  for (glm::vec2& c : uvsA) c = (c - lo) * inv * targetSize + targetStart;
  uvsB = uvsA;
}

void TargetUvMapper::Reflect(engine::TypeBuilder<TargetUvMapper>& t) {
  t.Field<&TargetUvMapper::targetStart>("targetStart");
  t.Field<&TargetUvMapper::targetSize>("targetSize");
  t.Field<&TargetUvMapper::square>("square");
  t.Field<&TargetUvMapper::centerMeshOrigo>("centerMeshOrigo");
}
