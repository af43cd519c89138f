/*
 * Imitates an explosion in three passes over the Chunk layer: shatter, push, then loosen a wider
 * ring. Each pass queries again, because shattering changes which pieces exist, and each handles
 * at most kBuffer colliders.
 */
#include "game/level/LevelDebug.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/bombs/ShatterTool.h"
#include "game/level/Chunk.h"
#include "game/level/LevelService.h"

int LevelDebug::ShatterAround(const glm::vec3& point, float radius, float force, float affectRadius) {
  const uint32_t mask = engine::Layers::GetMask({"Chunk"});
  engine::Collider* found[kBuffer];
  int shattered = 0;
  int n = engine::Physics::OverlapSphereNonAlloc(point, radius, found, kBuffer, mask);
  // The hits are held as Refs because shattering one piece may destroy others in the list; the
  // null test in the loop skips those.
  std::vector<engine::Ref<engine::Collider>> hits(found, found + n);
  for (auto& c : hits) {
    if (!c || c->gameObject()->CompareTag("DoNotDestroy")) continue;
    if (auto* tool = c->gameObject()->GetComponent<ShatterTool>()) {
      tool->Shatter(point);
      ++shattered;
      LevelService::Instance().CheckChunkOriginal(c.Get());
    }
  }
  // Brings the physics scene up to date with the moved transforms before the next query reads it.
  engine::Physics::SyncTransforms();
  n = engine::Physics::OverlapSphereNonAlloc(point, radius, found, kBuffer, mask);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = found[i]->gameObject();
    if (go->CompareTag("DoNotDestroy") || go->IsDestroying()) continue;
    if (auto* body = go->GetComponent<engine::Rigidbody>()) {
      body->SetKinematic(false);
      body->AddExplosionForce(force, point, radius);
    } else {
      // A piece without a body only receives one here and gets no push; the force goes to pieces
      // that already had a Rigidbody.
      go->AddComponent<engine::Rigidbody>();
    }
    if (auto* chunk = go->GetComponent<Chunk>()) chunk->_beAffected = true;
  }
  n = engine::Physics::OverlapSphereNonAlloc(point, affectRadius, found, kBuffer, mask);
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = found[i]->gameObject();
    if (go->CompareTag("DoNotDestroy") || go->IsDestroying()) continue;
    auto* body = go->GetOrAddComponent<engine::Rigidbody>();
    body->SetUseGravity(true);
    body->SetKinematic(false);
    if (auto* chunk = go->GetComponent<Chunk>()) chunk->_beAffected = true;
  }
  return shattered;
}
