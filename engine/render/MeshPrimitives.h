#pragma once
#include <memory>
#include <string>

namespace engine {

class Mesh;

// The built-in meshes, by resource name:
//   "builtin:box"      unit cube centred at the origin
//   "builtin:sphere"   diameter 1
//   "builtin:cylinder" diameter 1, height 2 along Y
//   "builtin:capsule"  diameter 1, height 2 along Y
//   "builtin:plane"    10 x 10 in XZ facing +Y
//   "builtin:quad"     1 x 1 in XY facing -Z (towards a camera looking along +Z)
// All faces are wound so that cross(v1 - v0, v2 - v0) points outwards.
class MeshPrimitives {
public:
  // A new mesh; null (logged) for an unknown name.
  static std::shared_ptr<Mesh> Create(const std::string& name);
  static std::shared_ptr<Mesh> Box();
  static std::shared_ptr<Mesh> Sphere(int segments = 24, int rings = 16);
  static std::shared_ptr<Mesh> Cylinder(int segments = 24);
  static std::shared_ptr<Mesh> Capsule(int segments = 24, int rings = 8);
  static std::shared_ptr<Mesh> Plane(int cells = 10);
  static std::shared_ptr<Mesh> Quad();
};

}  // namespace engine
