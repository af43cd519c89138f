#pragma once
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "game/bombs/Triangulator.h"

class UvMapper;

// Closes a cut: chains the cut edges into outlines, triangulates them and maps the cap's
// tangents and texture coordinates. Keeps its buffers between calls: one instance per thread.
class CapFiller {
public:
  // A segment where one triangle crossed the cut plane.
  struct CutEdge {
    glm::vec3 start{0.0f};
    glm::vec3 end{0.0f};
  };

  // Builds the cap of `edges` (reordered in place while chaining) on the plane with unit `normal`.
  // Without a mapper the cap gets zero uvs and the plane's own tangent. False when no outline closed.
  bool Fill(std::vector<CutEdge>& edges, const glm::vec3& normal, const UvMapper* mapper);

  const std::vector<glm::vec3>& Points() const { return _points; }
  // Point-index triples facing along the normal (B's winding; A reverses them).
  const std::vector<uint32_t>& Triangles() const { return _triangles; }
  const std::vector<glm::vec4>& TangentsA() const { return _tangentsA; }
  const std::vector<glm::vec4>& TangentsB() const { return _tangentsB; }
  const std::vector<glm::vec2>& UvsA() const { return _uvsA; }
  const std::vector<glm::vec2>& UvsB() const { return _uvsB; }

  // The greedy chaining alone: outline points and their edges (each point to the next, closed per outline).
  void ChainOutlines(std::vector<CutEdge>& edges);
  const std::vector<Triangulator::Edge>& OutlineEdges() const { return _outline; }

private:
  std::vector<glm::vec3> _points;
  std::vector<Triangulator::Edge> _outline;
  std::vector<uint32_t> _triangles;
  std::vector<glm::vec4> _tangentsA, _tangentsB;
  std::vector<glm::vec2> _uvsA, _uvsB;
  Triangulator _triangulator;
};
