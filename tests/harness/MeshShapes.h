#pragma once
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/render/Mesh.h"

namespace harness {

// A box centred on the origin: 24 vertices (own normal, tangent and uv per face), 12 triangles.
std::shared_ptr<engine::Mesh> MakeBox(const glm::vec3& size = glm::vec3(1.0f));
// A square tube along Y centred on the origin: outer and inner side lengths, height. The hole
// is open at both ends' rings; every face has its own vertices.
std::shared_ptr<engine::Mesh> MakeSquareTube(float outer, float inner, float height);

// A sphere whose triangles share their vertices (no seam), with smooth normals and uvs.
std::shared_ptr<engine::Mesh> MakeSmoothSphere(float radius, int segments, int rings);

// Empty when every edge (vertices welded by exact position) is used by exactly two triangles
// running opposite ways; otherwise a description of the first problems.
std::string ClosedSurfaceProblems(const engine::Mesh& mesh);
// Volume enclosed by the triangles; positive when they face outwards.
double SignedVolume(const engine::Mesh& mesh);

}  // namespace harness
