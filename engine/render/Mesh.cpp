/*
 * Derives normals, bounds and tangents from the vertex and index arrays. Tangents read the normals
 * and uvs, so after a shape edit the normals must be recalculated first. Triangles that index past
 * the vertex array are skipped.
 */
#include "engine/render/Mesh.h"

#include <cmath>

namespace engine {

void Mesh::Clear() {
  _vertices.clear();
  _normals.clear();
  _tangents.clear();
  _uv.clear();
  _triangles.clear();
  _bounds = {};
  MarkChanged();
}

void Mesh::RecalculateNormals() {
  _normals.assign(_vertices.size(), glm::vec3(0.0f));
  // Leftover indices are ignored: with 7, the loop visits 0 and 3 and stops.
  for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
    uint32_t a = _triangles[t], b = _triangles[t + 1], c = _triangles[t + 2];
    if (a >= _vertices.size() || b >= _vertices.size() || c >= _vertices.size()) continue;
    // Area-weighted face normal; clockwise winding seen from outside faces outwards.
    glm::vec3 n = glm::cross(_vertices[b] - _vertices[a], _vertices[c] - _vertices[a]);
    _normals[a] += n;
    _normals[b] += n;
    _normals[c] += n;
  }
  for (auto& n : _normals) {
    float l = glm::length(n);
    // Vertices without a usable face sum point up, which avoids dividing by zero.
    n = l > 1e-12f ? n / l : glm::vec3(0, 1, 0);
  }
  MarkChanged();
}

void Mesh::RecalculateBounds() {
  if (_vertices.empty()) {
    _bounds = {};
    return;
  }
  glm::vec3 lo = _vertices[0], hi = _vertices[0];
  for (const auto& v : _vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateTangents() {
  size_t n = _vertices.size();
  _tangents.assign(n, glm::vec4(1, 0, 0, 1));
  // Without matching uvs and normals, the placeholder tangents stay.
  if (_uv.size() != n || _normals.size() != n) return;
  std::vector<glm::vec3> tan(n, glm::vec3(0.0f)), bit(n, glm::vec3(0.0f));
  for (size_t t = 0; t + 2 < _triangles.size(); t += 3) {
    uint32_t i0 = _triangles[t], i1 = _triangles[t + 1], i2 = _triangles[t + 2];
    if (i0 >= n || i1 >= n || i2 >= n) continue;
    glm::vec3 e1 = _vertices[i1] - _vertices[i0], e2 = _vertices[i2] - _vertices[i0];
    glm::vec2 d1 = _uv[i1] - _uv[i0], d2 = _uv[i2] - _uv[i0];
    float det = d1.x * d2.y - d2.x * d1.y;
    // Triangles with no uv area would make the reciprocal below blow up.
    if (std::abs(det) < 1e-12f) continue;
    float r = 1.0f / det;
    glm::vec3 s = (e1 * d2.y - e2 * d1.y) * r, u = (e2 * d1.x - e1 * d2.x) * r;
    for (uint32_t i : {i0, i1, i2}) {
      tan[i] += s;
      bit[i] += u;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    glm::vec3 nn = _normals[i];
    // Removes the part along the normal: normal (0,1,0) and sum (3,4,0) leave (3,0,0).
    glm::vec3 t = tan[i] - nn * glm::dot(nn, tan[i]);
    float l = glm::length(t);
    if (l < 1e-12f) continue;
    t /= l;
    // The sign records mirrored uvs, so cross(normal, tangent) * w follows the bitangent.
    float w = glm::dot(glm::cross(nn, t), bit[i]) < 0 ? -1.0f : 1.0f;
    _tangents[i] = glm::vec4(t, w);
  }
  MarkChanged();
}

}  // namespace engine
