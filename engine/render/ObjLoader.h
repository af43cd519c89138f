#pragma once
#include <memory>
#include <string>

namespace engine {

class Mesh;

// Reads Wavefront OBJ text: "v", "vt", "vn" and "f" (v, v/vt, v//vn, v/vt/vn, negative
// indices, polygons as fans); groups, objects, smoothing and materials are ignored.
// OBJ is right-handed: X is mirrored and the winding reversed on import, as common engines
// do, so a model looks as it did in its modelling tool. Missing normals are computed.
class ObjLoader {
public:
  // Null after logging an error that names `file`, the line and what is wrong.
  static std::shared_ptr<Mesh> Parse(const std::string& text, const std::string& file);
  static std::shared_ptr<Mesh> Load(const std::string& file);
};

}  // namespace engine
