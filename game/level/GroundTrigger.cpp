/*
 * Counts and removes loosened pieces lying inside the trigger, sharing its flags and delay with
 * GroundCollider.
 */
#include "game/level/GroundTrigger.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "game/level/Chunk.h"
#include "game/level/GroundCollider.h"
#include "game/level/LevelService.h"

void GroundTrigger::OnTriggerStay(engine::Collider* other) {
  if (!other) return;
  engine::GameObject* go = other->gameObject();
  static const int chunkLayer = engine::Layers::NameToLayer("Chunk");
  if (go->layer() != chunkLayer || go->CompareTag("DoNotDestroy")) return;
  auto* chunk = go->GetComponent<Chunk>();
  // This call repeats while the piece stays inside, so _willBeDestroyed keeps it from starting a
  // second removal.
  if (!chunk || chunk->_willBeDestroyed || !chunk->_beAffected) return;
  LevelService::Instance().CheckChunkOriginal(other);
  chunk->_willBeDestroyed = true;
  chunk->DestroyAfter(GroundCollider::kRemoveDelay);
}
