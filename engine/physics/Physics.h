/*
 * Declares a stateless front to the physics world, so game code can query and configure it without
 * holding a pointer. Single-hit queries return a bool, and multi-hit and overlap queries return an
 * int count, with results written to storage the caller provides.
 */
#pragma once
#include <limits>
#include <vector>

#include "engine/physics/PhysicsWorld.h"

namespace engine {

// Static access to the current engine's physics world, for game code. Without a world the
// queries find nothing (one logged error).
class Physics {
public:
  static constexpr uint32_t kAllLayers = PhysicsWorld::kAllLayers;
  static constexpr uint32_t kDefaultRaycastLayers = PhysicsWorld::kDefaultRaycastLayers;
  // Default ray length, meaning no limit set by the caller.
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  static glm::vec3 gravity();
  static void SetGravity(const glm::vec3& gravity);
  // Pass false to let the two layers collide again.
  static void IgnoreLayerCollision(int a, int b, bool ignore = true);
  static bool GetIgnoreLayerCollision(int a, int b);
  static void SyncTransforms();

  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  // `size` is the capacity of `hits`, which the caller owns.
  static int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hits, int size,
                             float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                             bool hitTriggers = true);
  // Replaces the contents of `hits`; reusing one vector keeps its capacity between calls.
  static int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        bool hitTriggers = true);
  // Overlap queries default to kAllLayers, while rays default to kDefaultRaycastLayers, so pass
  // the mask explicitly when both must see the same objects.
  static int OverlapSphereNonAlloc(const glm::vec3& center, float radius, Collider** results, int size,
                                   uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  // Takes half sizes: a box 2 m wide on each side is (1, 1, 1).
  static int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                                Collider** results, int size, uint32_t layerMask = kAllLayers,
                                bool hitTriggers = true);

private:
  // May return null; test the result before use.
  static PhysicsWorld* World();
};

// Registers the physics component types by name and names their fields for templates.
void RegisterPhysicsTypes();

}  // namespace engine
