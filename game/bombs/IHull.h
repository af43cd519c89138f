#pragma once
#include <memory>

#include <glm/glm.hpp>

namespace engine {
class Mesh;
}
class UvMapper;

// The geometry of a breakable piece in its local space, which a plane cuts into two halves.
class IHull {
public:
  // A cut through a piece thinner than this along the plane normal leaves nothing (m).
  static constexpr float smallestValidLength = 0.01f;
  // A half thinner than this share of the piece's thickness along the normal is a dropped sliver.
  static constexpr float smallestValidRatio = 0.05f;

  virtual ~IHull() = default;

  // True when the hull is not valid or holds fewer than 3 vertices or 3 indices.
  virtual bool IsEmpty() const = 0;
  // A new mesh with the hull's geometry; null for an invalid hull.
  virtual std::shared_ptr<engine::Mesh> GetMesh() const = 0;
  // Cuts the hull by the plane: resultA gets what lies on the normal's side (distance >= 0),
  // resultB the rest; halves that fail validation come back empty. The source hull becomes invalid.
  // A non-finite plane is refused with a logged error, the results stay null and the hull stays whole.
  virtual void Split(const glm::vec3& localPointOnPlane, const glm::vec3& localPlaneNormal, bool fillCut,
                     const UvMapper* uvMapper, std::unique_ptr<IHull>& resultA, std::unique_ptr<IHull>& resultB) = 0;

  // Sliver rules shared by both hull kinds, from the halves' extents along the unit normal.
  static void ValidateHalves(float extentA, float extentB, bool& validA, bool& validB) {
    float s = extentA + extentB;
    if (s < smallestValidLength) {
      validA = validB = false;
    } else if (extentA / s < smallestValidRatio) {
      validA = false;
    } else if (extentB / s < smallestValidRatio) {
      validB = false;
    }
  }
};
