#pragma once
#include <glm/glm.hpp>

// Development aid: destruction without bombs, for watching and screenshots.
class LevelDebug {
public:
  // Does what a bomb's explosion does to the building at `point`: shatters every piece within
  // `radius` with its shatter component (counting what the shatter leaves whole), pushes what
  // is then within `radius` with `force`, and loosens the pieces within `affectRadius`.
  // Returns the number of pieces shattered.
  static int ShatterAround(const glm::vec3& point, float radius, float force = 10000.0f, float affectRadius = 5.0f);

  static constexpr int kBuffer = 20;  // colliders per query, as a bomb's
};
