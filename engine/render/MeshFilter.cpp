/*
 * Gives a filter a private mesh on demand: the first mesh() call replaces the shared pointer with
 * a copy, or an empty mesh when none is set, and later calls return it until another mesh is set.
 */
#include "engine/render/MeshFilter.h"

namespace engine {

void MeshFilter::Reflect(TypeBuilder<MeshFilter>& t) { t.Field<&MeshFilter::_mesh>("mesh"); }

const std::shared_ptr<Mesh>& MeshFilter::mesh() {
  if (!_ownsCopy) {
    _mesh = _mesh ? CopyMesh(*_mesh) : std::make_shared<Mesh>();
    _ownsCopy = true;
  }
  return _mesh;
}

std::shared_ptr<Mesh> MeshFilter::CopyMesh(const Mesh& source) {
  auto m = std::make_shared<Mesh>();
  m->_vertices = source._vertices;
  m->_normals = source._normals;
  m->_tangents = source._tangents;
  m->_uv = source._uv;
  m->_triangles = source._triangles;
  m->_bounds = source._bounds;
  // An empty path stays empty, so an unnamed source gives an unnamed copy.
  m->_path = source._path.empty() ? std::string() : source._path + " (Instance)";
  return m;
}

}  // namespace engine
