/*
 * Builds simple shapes as new meshes, chosen by name in Create or called directly. Round shapes
 * sweep a profile through Revolve, while flat ones lay out their corners and go through AddQuad.
 * Triangles are added after their vertices, because AddTriangle reads the stored positions and
 * normals to pick the winding. Each builder ends with Finish, which derives the remaining data
 * from the complete geometry.
 */
#include "engine/render/MeshPrimitives.h"

#include <cmath>

#include <glm/gtc/constants.hpp>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"

namespace engine {

namespace {

// Appends a vertex; returns its index.
uint32_t AddVertex(Mesh& m, glm::vec3 p, glm::vec3 n, glm::vec2 uv) {
  m._vertices.push_back(p);
  m._normals.push_back(n);
  m._uv.push_back(uv);
  return uint32_t(m._vertices.size() - 1);
}

// Appends a triangle wound so that its face normal agrees with the vertex normals.
void AddTriangle(Mesh& m, uint32_t a, uint32_t b, uint32_t c) {
  // The cross product gives the side the triangle faces in the order a, b, c. If it points against
  // the summed normals, swapping b and c turns it round, so callers may pass corners in either
  // direction.
  glm::vec3 face = glm::cross(m._vertices[b] - m._vertices[a], m._vertices[c] - m._vertices[a]);
  glm::vec3 n = m._normals[a] + m._normals[b] + m._normals[c];
  if (glm::dot(face, n) < 0) std::swap(b, c);
  m._triangles.insert(m._triangles.end(), {a, b, c});
}

// The corners must run around the edge of the quad, since it is split along the diagonal from a to
// c.
void AddQuad(Mesh& m, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  AddTriangle(m, a, b, c);
  AddTriangle(m, a, c, d);
}

// Call this after the last vertex and triangle; later additions would not be covered by the
// bounds.
std::shared_ptr<Mesh> Finish(std::shared_ptr<Mesh> m) {
  m->RecalculateBounds();
  m->RecalculateTangents();
  return m;
}

// A surface of revolution around Y: `profile(t)` gives (radius, height, normal radius part,
// normal height part) for t in [0, 1] from bottom to top.
template <class F> void Revolve(Mesh& m, int segments, int rows, F profile) {
  // Indices are offset by the vertices already present, so Capsule can stack three sweeps in one
  // mesh.
  uint32_t base = uint32_t(m._vertices.size());
  for (int r = 0; r <= rows; ++r) {
    glm::vec4 p = profile(float(r) / rows);
    // The first and last vertices of a row share a position but have u = 0 and u = 1, so the
    // texture does not run backwards across the seam. 24 segments make 25 vertices.
    for (int s = 0; s <= segments; ++s) {
      float a = glm::two_pi<float>() * s / segments;
      glm::vec3 dir(std::cos(a), 0, std::sin(a));
      glm::vec3 n = glm::normalize(dir * p.z + glm::vec3(0, p.w, 0));
      AddVertex(m, dir * p.x + glm::vec3(0, p.y, 0), n, {float(s) / segments, float(r) / rows});
    }
  }
  for (int r = 0; r < rows; ++r)
    for (int s = 0; s < segments; ++s) {
      // With 24 segments, r = 1 and s = 2 give i0 = base + 27 and i2 = base + 52, directly above
      // it in the next row.
      uint32_t i0 = base + uint32_t(r * (segments + 1) + s), i1 = i0 + 1;
      uint32_t i2 = i0 + uint32_t(segments + 1), i3 = i2 + 1;
      // Degenerate triangles at the poles are skipped.
      if (glm::length(m._vertices[i0] - m._vertices[i1]) > 1e-6f) AddTriangle(m, i0, i1, i3);
      // At a bottom pole i0 and i1 coincide and only this triangle is kept; at a top pole i2 and
      // i3 coincide and only the one before is.
      if (glm::length(m._vertices[i2] - m._vertices[i3]) > 1e-6f) AddTriangle(m, i0, i3, i2);
    }
}

// The disc has its own rim vertices with a vertical normal, which keeps the edge against a
// cylinder's side sharp. The sign of ny also decides which way the triangles face.
void Disc(Mesh& m, int segments, float y, float radius, float ny) {
  uint32_t centre = AddVertex(m, {0, y, 0}, {0, ny, 0}, {0.5f, 0.5f});
  for (int s = 0; s <= segments; ++s) {
    float a = glm::two_pi<float>() * s / segments;
    AddVertex(m, {std::cos(a) * radius, y, std::sin(a) * radius}, {0, ny, 0},
              {0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a)});
  }
  for (int s = 0; s < segments; ++s) AddTriangle(m, centre, centre + 1 + uint32_t(s), centre + 2 + uint32_t(s));
}

}  // namespace

std::shared_ptr<Mesh> MeshPrimitives::Box() {
  auto m = std::make_shared<Mesh>();
  for (int axis = 0; axis < 3; ++axis)
    for (float sign : {-1.0f, 1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      glm::vec3 u(0.0f), v(0.0f);
      // The other two axes span the face. For axis 0 and sign 1, u is Y and v is Z, so the first
      // corner is (0.5, -0.5, -0.5). Faces share no vertices, as each needs its own normal.
      u[(axis + 1) % 3] = 1;
      v[(axis + 2) % 3] = 1;
      uint32_t i[4];
      const glm::vec2 c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
      for (int k = 0; k < 4; ++k)
        i[k] = AddVertex(*m, 0.5f * n + (c[k].x - 0.5f) * u + (c[k].y - 0.5f) * v, n, c[k]);
      AddQuad(*m, i[0], i[1], i[2], i[3]);
    }
  return Finish(m);
}

std::shared_ptr<Mesh> MeshPrimitives::Sphere(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  Revolve(*m, segments, rings, [](float t) {
    // The angle runs from -90 to 90 degrees; t = 0.5 gives radius 0.5 at height 0 with a
    // horizontal normal.
    float phi = glm::pi<float>() * (t - 0.5f);
    return glm::vec4(0.5f * std::cos(phi), 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
  });
  return Finish(m);
}

std::shared_ptr<Mesh> MeshPrimitives::Cylinder(int segments) {
  auto m = std::make_shared<Mesh>();
  Revolve(*m, segments, 1, [](float t) { return glm::vec4(0.5f, t * 2 - 1, 1, 0); });
  Disc(*m, segments, 1, 0.5f, 1);
  Disc(*m, segments, -1, 0.5f, -1);
  return Finish(m);
}

std::shared_ptr<Mesh> MeshPrimitives::Capsule(int segments, int rings) {
  auto m = std::make_shared<Mesh>();
  // Bottom cap, straight side, top cap: radius 0.5, total height 2.
  Revolve(*m, segments, rings, [](float t) {
    // This cap rises from height -1 to -0.5 and ends with a horizontal normal, matching the side,
    // so the joint shades smoothly.
    float phi = glm::half_pi<float>() * (t - 1);
    return glm::vec4(0.5f * std::cos(phi), -0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
  });
  Revolve(*m, segments, 1, [](float t) { return glm::vec4(0.5f, t - 0.5f, 1, 0); });
  Revolve(*m, segments, rings, [](float t) {
    float phi = glm::half_pi<float>() * t;
    return glm::vec4(0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi), std::cos(phi), std::sin(phi));
  });
  return Finish(m);
}

std::shared_ptr<Mesh> MeshPrimitives::Plane(int cells) {
  auto m = std::make_shared<Mesh>();
  // At least one cell is needed, as the count is a divisor below.
  cells = std::max(cells, 1);
  for (int z = 0; z <= cells; ++z)
    for (int x = 0; x <= cells; ++x) {
      float u = float(x) / cells, v = float(z) / cells;
      AddVertex(*m, {(u - 0.5f) * 10, 0, (v - 0.5f) * 10}, {0, 1, 0}, {u, v});
    }
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      // With 10 cells a row has 11 vertices, so z = 1, x = 0 gives the corners 11, 12, 23 and 22.
      uint32_t i0 = uint32_t(z * (cells + 1) + x);
      AddQuad(*m, i0, i0 + 1, i0 + 2 + uint32_t(cells), i0 + 1 + uint32_t(cells));
    }
  return Finish(m);
}

std::shared_ptr<Mesh> MeshPrimitives::Quad() {
  auto m = std::make_shared<Mesh>();
  const glm::vec2 c[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  uint32_t i[4];
  for (int k = 0; k < 4; ++k) i[k] = AddVertex(*m, {c[k].x - 0.5f, c[k].y - 0.5f, 0}, {0, 0, -1}, c[k]);
  AddQuad(*m, i[0], i[1], i[2], i[3]);
  return Finish(m);
}

std::shared_ptr<Mesh> MeshPrimitives::Create(const std::string& name) {
  if (name == "builtin:box" || name == "builtin:cube") return Box();
  if (name == "builtin:sphere") return Sphere();
  if (name == "builtin:cylinder") return Cylinder();
  if (name == "builtin:capsule") return Capsule();
  if (name == "builtin:plane") return Plane();
  if (name == "builtin:quad") return Quad();
  Log::Error("Resources.Load: no built-in mesh \"" + name +
             "\" (builtin:box, builtin:sphere, builtin:cylinder, builtin:capsule, builtin:plane, builtin:quad)");
  return nullptr;
}

}  // namespace engine
