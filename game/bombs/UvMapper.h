#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Component.h"

// Gives the cap of a cut its tangents and texture coordinates.
class UvMapper : public engine::Component {
public:
  // points: the cap's outline points in the piece's local space; planeNormal: unit normal of the cut.
  // Side A (the normal's side) and side B get one tangent and one uv per point each.
  virtual void Map(const std::vector<glm::vec3>& points, const glm::vec3& planeNormal, std::vector<glm::vec4>& tangentsA,
                   std::vector<glm::vec4>& tangentsB, std::vector<glm::vec2>& uvsA,
                   std::vector<glm::vec2>& uvsB) const = 0;
};
