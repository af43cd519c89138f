#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/EngineModule.h"
#include "engine/physics/RaycastHit.h"

class btCollisionObject;
class btCollisionShape;
class btCollisionDispatcher;
struct btBroadphasePair;
struct btDispatcherInfo;
class btConvexShape;
class btTransform;
class btVector3;

namespace engine {

class Engine;
class Collider;
class Rigidbody;
class Joint;
class Scene;
struct PhysicsState;
struct PhysicsProxy;

// Timings of the last step (s), for benchmarks and diagnostics.
struct PhysicsStepStats {
  double _sync = 0;       // Transform -> Bullet
  double _simulate = 0;   // Bullet's own step
  double _writeBack = 0;  // Bullet -> Transform
  double _contacts = 0;   // manifold reading and event dispatch
  int _activeBodies = 0;  // bodies written back
  int _contactPairs = 0;  // touching collider pairs
};

// The Bullet world behind the physics components; one engine module. Found with
// Engine::Current()->GetModule<PhysicsWorld>() or Current(); Physics offers the static facade.
class PhysicsWorld : public EngineModule {
public:
  static constexpr uint32_t kAllLayers = 0xffffffffu;
  static constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);  // all but "Ignore Raycast"

  PhysicsWorld();
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // Adds the module to `engine` unless it has one; returns it.
  static PhysicsWorld* Install(Engine& engine);
  // The module of the current engine, or null.
  static PhysicsWorld* Current();

  void AfterFixedUpdate(float fixedDelta) override;
  // One step of `dt` seconds: sync moved transforms, simulate, write back, dispatch contacts.
  void Step(float dt);

  glm::vec3 gravity() const { return _gravity; }
  void SetGravity(const glm::vec3& gravity);
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;

  bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
               float maxDistance = std::numeric_limits<float>::infinity(), uint32_t layerMask = kDefaultRaycastLayers,
               bool hitTriggers = true);
  // The nearest `size` hits, nearest first; returns how many.
  int RaycastNonAlloc(const glm::vec3& origin, const glm::vec3& direction, RaycastHit* hits, int size,
                      float maxDistance = std::numeric_limits<float>::infinity(),
                      uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  // Every hit into `hits` (cleared first), nearest first; returns how many.
  int RaycastAll(const glm::vec3& origin, const glm::vec3& direction, std::vector<RaycastHit>& hits,
                 float maxDistance = std::numeric_limits<float>::infinity(),
                 uint32_t layerMask = kDefaultRaycastLayers, bool hitTriggers = true);
  // Colliders touching the sphere, at most `size`; returns how many were written.
  int OverlapSphereNonAlloc(const glm::vec3& center, float radius, Collider** results, int size,
                            uint32_t layerMask = kAllLayers, bool hitTriggers = true);
  // Colliders touching the oriented box, at most `size`; returns how many were written.
  int OverlapBoxNonAlloc(const glm::vec3& center, const glm::vec3& halfExtents, const glm::quat& rotation,
                         Collider** results, int size, uint32_t layerMask = kAllLayers, bool hitTriggers = true);

  // Brings Bullet up to date with transforms, layers and meshes changed by game code.
  void SyncTransforms();

  const PhysicsStepStats& LastStepStats() const { return _stats; }
  int ColliderCount() const { return int(_colliders.size()); }
  int BodyCount() const { return int(_bodies.size()); }

private:
  friend class Collider;
  friend class Rigidbody;
  friend class Joint;
  friend class MeshCollider;

  // Collider lifecycle.
  void AddCollider(Collider* c);
  void RemoveCollider(Collider* c);
  void RebuildCollider(Collider* c);
  void MakeStandalone(Collider* c);
  void DropStandalone(Collider* c);
  void UpdateStandalonePose(Collider* c);
  void WakeBodiesIn(const btVector3& lo, const btVector3& hi);
  // Body lifecycle.
  void AddBody(Rigidbody* rb);
  void RemoveBody(Rigidbody* rb);
  void AttachCollider(Rigidbody* rb, Collider* c);
  void DetachCollider(Collider* c);
  void RebuildBodyShape(Rigidbody* rb);
  void RefreshBodyFlags(Rigidbody* rb);
  void ReAddBody(Rigidbody* rb);
  void TeleportBody(Rigidbody* rb);
  void WriteBack(Rigidbody* rb);
  Rigidbody* OwnerBodyOf(const Collider* c) const;
  // Joints.
  void AddJoint(Joint* j);
  void RemoveJoint(Joint* j);
  void BuildJoint(Joint* j);
  void DropJoint(Joint* j);
  void DropJointsOf(Rigidbody* rb);
  void BuildPendingJoints();
  // Steps.
  void PreStep();
  // Transforms -> Bullet; `full` also re-checks meshes, layers and trigger listeners.
  void Sync(bool full);
  void ReadContacts();
  void DispatchContacts();
  void SyncForQuery();
  // What the pair filter reads from a broadphase proxy: layer and flags, and the layers it meets.
  int FilterGroup(const PhysicsProxy& p) const;
  int FilterMask(const PhysicsProxy& p) const;
  // Bullet's per-pair narrowphase hook: trigger pairs nobody listens to are not computed.
  static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void NoteDead(const void* p);
  bool IsDead(const void* p) const;
  Scene* SceneOf() const;
  // Queries.
  Collider* ColliderOf(const btCollisionObject* obj, int childIndex) const;
  bool QueryAccepts(const Collider* c, uint32_t layerMask, bool hitTriggers) const;
  // `fillsBox`: the query shape is exactly its box (an unrotated box), so what lies in the box touches it.
  int Overlap(const btConvexShape& shape, const btTransform& pose, const glm::vec3& aabbMin, const glm::vec3& aabbMax,
              const glm::vec3* sphereCenter, float sphereRadius, Collider** results, int size, uint32_t layerMask,
              bool hitTriggers, bool fillsBox = false);
  int CastRay(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
              bool hitTriggers, RaycastHit* hits, int size, std::vector<RaycastHit>* all);

  std::unique_ptr<PhysicsState> _state;  // the Bullet world and its helpers
  glm::vec3 _gravity{0.0f, -9.81f, 0.0f};  // m/s²
  uint32_t _ignore[32] = {};            // per layer: bit b set = does not collide with layer b
  std::vector<Collider*> _colliders;    // registered colliders
  std::vector<Rigidbody*> _bodies;      // registered bodies, shallow objects first
  std::vector<Joint*> _joints;          // registered joints
  bool _jointsPending = false;          // some joint waits for its bodies
  uint64_t _syncedChanges = ~0ull;      // scene transform-change count Bullet last matched
  float _lastDt = 0.02f;                // s, length of the last step
  int _staticsAdded = 0;                // static colliders added since the broadphase was rebuilt
  int _rebalanceIn = 0;                 // steps until the broadphase is rebuilt; 0 = not planned
  bool _dispatching = false;            // contact handlers are running
  std::vector<const void*> _dead;       // components unregistered during dispatch
  PhysicsStepStats _stats;
};

}  // namespace engine
