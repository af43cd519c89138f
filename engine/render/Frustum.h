#pragma once
#include <glm/glm.hpp>

#include "engine/render/Bounds.h"

namespace engine {

// The six planes of a view volume, from a world-to-clip matrix (clip z in -w..w).
struct Frustum {
  glm::vec4 _planes[6];  // xyz normal pointing inside, w offset

  static Frustum FromMatrix(const glm::mat4& m) {
    Frustum f;
    glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]);
    glm::vec4 r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    f._planes[0] = r3 + r0;
    f._planes[1] = r3 - r0;
    f._planes[2] = r3 + r1;
    f._planes[3] = r3 - r1;
    f._planes[4] = r3 + r2;
    f._planes[5] = r3 - r2;
    return f;
  }
  // False only when the box lies wholly outside one plane.
  bool Intersects(const Bounds& b) const {
    for (const glm::vec4& p : _planes) {
      glm::vec3 n(p);
      float reach = glm::dot(glm::abs(n), b._extents);
      if (glm::dot(n, b._center) + p.w + reach < 0) return false;
    }
    return true;
  }
};

}  // namespace engine
