#pragma once
#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "game/bombs/UvMapper.h"

// Projects a cap onto the cut plane and fits it into a rectangle of the texture.
class TargetUvMapper : public UvMapper {
public:
  glm::vec2 targetStart{0.0f, 0.0f};  // uv of the rectangle's corner
  glm::vec2 targetSize{1.0f, 1.0f};   // uv size of the rectangle
  bool square = false;                // keep the aspect: both axes use the larger extent
  bool centerMeshOrigo = false;       // ranges symmetric about the piece's own origin

  void Map(const std::vector<glm::vec3>& points, const glm::vec3& planeNormal, std::vector<glm::vec4>& tangentsA,
           std::vector<glm::vec4>& tangentsB, std::vector<glm::vec2>& uvsA,
           std::vector<glm::vec2>& uvsB) const override;

  static void Reflect(engine::TypeBuilder<TargetUvMapper>& t);
};
