/*
 * Turns a cap's outline points into texture coordinates in two passes: the first projects them
 * onto two perpendicular axes in the cut plane and tracks their bounds, the second scales them
 * into the target rectangle. Between the passes, settings bound by name in Reflect may widen the
 * bounds. Both sides get identical uvs.
 */
#include "game/bombs/TargetUvMapper.h"

#include <algorithm>
#include <cmath>

void TargetUvMapper::Map(const std::vector<glm::vec3>& points, const glm::vec3& planeNormal,
                         std::vector<glm::vec4>& tangentsA, std::vector<glm::vec4>& tangentsB,
                         std::vector<glm::vec2>& uvsA, std::vector<glm::vec2>& uvsB) const {
  const size_t count = points.size();
  if (count == 0) {
    tangentsA.clear();
    tangentsB.clear();
    uvsA.clear();
    uvsB.clear();
    return;
  }

  glm::vec3 u = glm::cross(planeNormal, glm::vec3(0, 1, 0));
  // A normal along Y leaves the first cross product zero, so Z serves as the helper axis.
  if (glm::dot(u, u) < 1e-12f) u = glm::cross(planeNormal, glm::vec3(0, 0, 1));
  glm::vec3 v = glm::cross(u, planeNormal);
  const float lu2 = glm::dot(u, u), lv2 = glm::dot(v, v);
  u = lu2 > 0.0f ? u * (1.0f / std::sqrt(lu2)) : glm::vec3(1, 0, 0);
  v = lv2 > 0.0f ? v * (1.0f / std::sqrt(lv2)) : glm::vec3(0, 0, 1);

  // Sized without clearing first: only elements past the old size are zero-filled, then all
  // are written in one pass.
  tangentsA.resize(count);
  tangentsB.resize(count);
  uvsA.resize(count);
  uvsB.resize(count);
  glm::vec2* uv = uvsA.data();
  glm::vec2 lo(INFINITY), hi(-INFINITY);
  for (size_t i = 0; i < count; ++i) {
    glm::vec2 c(glm::dot(points[i], u), glm::dot(points[i], v));
    // uvsA holds raw plane coordinates until the second pass rescales them.
    uv[i] = c;
    lo = glm::min(lo, c);
    hi = glm::max(hi, c);
  }
  if (square) {
    glm::vec2 ext = hi - lo;
    if (ext.x < ext.y) {
      // Extents 2 by 4 give grow 1, so x spans 4 and the cap stays centred.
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
      // Bounds -1 to 3 become -3 to 3, putting the origin at the rectangle's middle.
      float e = std::max(std::abs(lo[a]), std::abs(hi[a]));
      lo[a] = -e;
      hi[a] = e;
    }
  }
  glm::vec2 range = hi - lo;
  // A cap without extent along an axis (a single point, a line) maps to the rectangle's start there.
  const glm::vec2 scale(range.x > 1e-12f ? targetSize.x / range.x : 0.0f, range.y > 1e-12f ? targetSize.y / range.y : 0.0f);
  // The caps face opposite ways; flipping w keeps cross(normal, tangent) * w the same on both.
  const glm::vec4 tangentA(u, 1.0f), tangentB(u, -1.0f);
  glm::vec2* uvB = uvsB.data();
  glm::vec4 *ta = tangentsA.data(), *tb = tangentsB.data();
  for (size_t i = 0; i < count; ++i) {
    const glm::vec2 c = (uv[i] - lo) * scale + targetStart;
    uv[i] = c;
    uvB[i] = c;
    ta[i] = tangentA;
    tb[i] = tangentB;
  }
}

void TargetUvMapper::Reflect(engine::TypeBuilder<TargetUvMapper>& t) {
  t.Field<&TargetUvMapper::targetStart>("targetStart");
  t.Field<&TargetUvMapper::targetSize>("targetSize");
  t.Field<&TargetUvMapper::square>("square");
  t.Field<&TargetUvMapper::centerMeshOrigo>("centerMeshOrigo");
}
