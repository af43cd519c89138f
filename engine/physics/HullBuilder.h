#pragma once
// Private to engine/physics.
#include <vector>

#include <LinearMath/btVector3.h>
#include <glm/glm.hpp>

namespace engine {

class Mesh;

// The convex shape Bullet gets for a mesh. Bullet rounds a hull by its collision margin on top
// of the points it is given; a thin margin keeps the shape true but lets the cores of pieces
// pressed together overlap, and every overlap costs a penetration solve (most of a collapsing
// heap's step). A closed convex mesh therefore has its faces moved in by a fuller margin, so the
// rounded shape matches the mesh and the cores stay apart.
class HullBuilder {
public:
  static constexpr btScalar kMargin = 0.04f;      // m, for shrunk hulls (Bullet's default)
  static constexpr btScalar kThinMargin = 0.01f;  // m, for hulls taken as they are
  static constexpr btScalar kMaxTipLoss = 0.03f;  // m a sharp corner may lose to the rounding

  struct Hull {
    std::vector<btVector3> _corners;  // m, the mesh's corners (scaled object space)
    std::vector<btVector3> _points;   // m, what Bullet gets: the corners, moved in by the margin
    btScalar _margin = kThinMargin;   // m
  };

  // Corners are the points where triangles facing three independent ways meet; points inside
  // faces and along straight edges cannot be corners and would only slow every support query.
  static Hull Build(const Mesh& mesh, const glm::vec3& scale);
};

}  // namespace engine
