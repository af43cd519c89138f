/*
 * Builds closed test meshes in code and measures whether a mesh is closed and how much volume it
 * encloses. The box and the tube are put together from flat quads with vertices of their own
 * through AddQuad, while the sphere shares its vertices between triangles. The builders compare a
 * triangle's cross product with the outward direction and reverse it when needed, and both
 * ClosedSurfaceProblems and SignedVolume depend on that winding.
 */
#include "harness/MeshShapes.h"

#include <map>
#include <sstream>
#include <tuple>

namespace harness {

namespace {

// Adds the quad p0..p3 so that it faces `outward` (the order is flipped when needed).
void AddQuad(engine::Mesh& m, glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, const glm::vec3& outward) {
  // Swapping p1 and p3 reverses the loop but keeps the diagonal p0 to p2. It has to come before
  // the tangent is taken, so that the tangent follows the new first edge, along which u grows.
  if (glm::dot(glm::cross(p1 - p0, p2 - p0), outward) < 0.0f) std::swap(p1, p3);
  glm::vec3 n = glm::normalize(outward);
  glm::vec3 t = glm::normalize(p1 - p0);
  uint32_t base = uint32_t(m._vertices.size());
  const glm::vec3 p[4] = {p0, p1, p2, p3};
  const glm::vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    m._vertices.push_back(p[i]);
    m._normals.push_back(n);
    m._tangents.push_back(glm::vec4(t, 1.0f));
    m._uv.push_back(uv[i]);
  }
  // Two triangles share the diagonal: with base 4 they are 4, 5, 6 and 4, 6, 7.
  m._triangles.insert(m._triangles.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

}  // namespace

std::shared_ptr<engine::Mesh> MakeBox(const glm::vec3& size) {
  auto m = std::make_shared<engine::Mesh>();
  glm::vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    // The two other axes in cyclic order: for axis 1 (y), a is 2 (z) and b is 0 (x).
    int a = (axis + 1) % 3, b = (axis + 2) % 3;
    for (float sign : {1.0f, -1.0f}) {
      glm::vec3 n(0.0f);
      n[axis] = sign;
      auto corner = [&](float sa, float sb) {
        glm::vec3 p(0.0f);
        p[axis] = sign * h[axis];
        p[a] = sa * h[a];
        p[b] = sb * h[b];
        return p;
      };
      AddQuad(*m, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n);
    }
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<engine::Mesh> MakeSquareTube(float outer, float inner, float height) {
  auto m = std::make_shared<engine::Mesh>();
  float o = outer * 0.5f, i = inner * 0.5f, y = height * 0.5f;
  // Walls: outer ones face away from the axis, inner ones towards it.
  const glm::vec3 dirs[4] = {{1, 0, 0}, {0, 0, 1}, {-1, 0, 0}, {0, 0, -1}};
  for (int k = 0; k < 4; ++k) {
    // side runs along the wall: for d = (1, 0, 0) it is (0, 0, -1).
    glm::vec3 d = dirs[k], side = glm::cross(glm::vec3(0, 1, 0), d);
    // The facing is chosen by comparing r with o, so the outer and inner lengths must differ.
    for (float r : {o, i}) {
      glm::vec3 c = d * r;
      glm::vec3 s = side * r;
      AddQuad(*m, c - s + glm::vec3(0, -y, 0), c + s + glm::vec3(0, -y, 0), c + s + glm::vec3(0, y, 0),
              c - s + glm::vec3(0, y, 0), r == o ? d : -d);
    }
    // Top and bottom rings, one trapezoid per side.
    for (float sy : {1.0f, -1.0f}) {
      glm::vec3 up(0, sy * y, 0);
      AddQuad(*m, d * i - side * i + up, d * i + side * i + up, d * o + side * o + up, d * o - side * o + up,
              glm::vec3(0, sy, 0));
    }
  }
  m->RecalculateBounds();
  return m;
}

std::shared_ptr<engine::Mesh> MakeSmoothSphere(float radius, int segments, int rings) {
  auto m = std::make_shared<engine::Mesh>();
  auto add = [&](const glm::vec3& n, const glm::vec2& uv) {
    m->_vertices.push_back(n * radius);
    m->_normals.push_back(n);
    glm::vec3 t = glm::cross(glm::vec3(0, 1, 0), n);
    // The tangent follows the circle of latitude. At the poles the cross product is zero and
    // cannot be normalised, so the x axis stands in.
    m->_tangents.push_back(glm::vec4(glm::dot(t, t) > 1e-12f ? glm::normalize(t) : glm::vec3(1, 0, 0), 1.0f));
    m->_uv.push_back(uv);
    return uint32_t(m->_vertices.size() - 1);
  };
  // Vertex order: the top is 0, then rings - 1 circles of segments vertices each, then the bottom.
  // With 8 segments and 4 rings the bottom is 25. ring() relies on this order.
  uint32_t top = add({0, 1, 0}, {0.5f, 1});
  for (int r = 1; r < rings; ++r) {
    float phi = 3.14159265f * float(r) / float(rings);
    for (int k = 0; k < segments; ++k) {
      float theta = 6.2831853f * float(k) / float(segments);
      add({std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)},
          {float(k) / float(segments), 1.0f - float(r) / float(rings)});
    }
  }
  uint32_t bottom = add({0, -1, 0}, {0.5f, 0});
  // The modulo closes the circle: k = segments returns the vertex of k = 0, so there is no doubled
  // seam vertex.
  auto ring = [&](int r, int k) { return 1 + uint32_t((r - 1) * segments + (k % segments)); };
  // Wound so that cross(v1 - v0, v2 - v0) points outwards.
  auto tri = [&](uint32_t a, uint32_t b, uint32_t c) {
    glm::vec3 n = glm::cross(m->_vertices[b] - m->_vertices[a], m->_vertices[c] - m->_vertices[a]);
    // The sum of the corners points from the centre to the triangle, which is the outward
    // direction because the sphere is centred on the origin.
    if (glm::dot(n, m->_vertices[a] + m->_vertices[b] + m->_vertices[c]) < 0.0f) std::swap(b, c);
    m->_triangles.insert(m->_triangles.end(), {a, b, c});
  };
  for (int k = 0; k < segments; ++k) {
    tri(top, ring(1, k), ring(1, k + 1));
    tri(bottom, ring(rings - 1, k + 1), ring(rings - 1, k));
    for (int r = 1; r + 1 < rings; ++r) {
      tri(ring(r, k), ring(r + 1, k), ring(r + 1, k + 1));
      tri(ring(r, k), ring(r + 1, k + 1), ring(r, k + 1));
    }
  }
  m->RecalculateBounds();
  return m;
}

std::string ClosedSurfaceProblems(const engine::Mesh& mesh) {
  using Key = std::tuple<float, float, float>;
  std::map<Key, int> ids;
  std::vector<int> id(mesh._vertices.size());
  for (size_t v = 0; v < mesh._vertices.size(); ++v) {
    const glm::vec3& p = mesh._vertices[v];
    // emplace leaves an existing entry alone, so vertices at the same position get the id of the
    // first one, and new positions are numbered in order.
    id[v] = ids.emplace(Key{p.x, p.y, p.z}, int(ids.size())).first->second;
  }
  std::map<std::pair<int, int>, int> directed;
  for (size_t t = 0; t + 2 < mesh._triangles.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      int a = id[mesh._triangles[t + k]], b = id[mesh._triangles[t + (k + 1) % 3]];
      // An edge whose ends weld to the same point has no direction and is left out.
      if (a != b) ++directed[{a, b}];
    }
  std::ostringstream out;
  int problems = 0;
  for (const auto& [edge, count] : directed) {
    auto back = directed.find({edge.second, edge.first});
    int reverse = back == directed.end() ? 0 : back->second;
    // On a closed surface each directed edge occurs once and so does its reverse. A reverse of 0
    // is an open border, and a count of 2 means two triangles run the same way. The text lists
    // five at most, but the total counts them all.
    if (count != 1 || reverse != 1) {
      if (problems++ < 5) out << "edge " << edge.first << "->" << edge.second << " used " << count << "x, reverse " << reverse << "x; ";
    }
  }
  if (problems) out << problems << " bad directed edges";
  return out.str();
}

double SignedVolume(const engine::Mesh& mesh) {
  double v = 0.0;
  for (size_t t = 0; t + 2 < mesh._triangles.size(); t += 3) {
    glm::dvec3 a = mesh._vertices[mesh._triangles[t]], b = mesh._vertices[mesh._triangles[t + 1]],
               c = mesh._vertices[mesh._triangles[t + 2]];
    // This is six times the signed volume of the tetrahedron between the origin and the triangle.
    // Over a closed surface the parts outside cancel, so the origin need not lie inside; a unit
    // box sums to 6 and gives 1.
    v += glm::dot(a, glm::cross(b, c));
  }
  return v / 6.0;
}

}  // namespace harness
