/*
 * Pieces and bombs that hit the ground end up here. A loosened piece is counted through
 * LevelService and removed after a delay, while a bomb loses half its speed.
 */
#include "game/level/GroundCollider.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Chunk.h"
#include "game/level/LevelService.h"

void GroundCollider::OnCollisionEnter(const engine::Collision& collision) {
  engine::Collider* other = collision.collider();
  if (!other) return;
  engine::GameObject* go = other->gameObject();
  static const int chunkLayer = engine::Layers::NameToLayer("Chunk");
  if (go->layer() == chunkLayer && !go->CompareTag("DoNotDestroy")) {
    auto* chunk = go->GetComponent<Chunk>();
    // GroundTrigger tests and sets the same _willBeDestroyed flag, so whichever sees the piece
    // first handles it and the other passes it by.
    if (chunk && !chunk->_willBeDestroyed && chunk->_beAffected) {
      LevelService::Instance().CheckChunkOriginal(other);
      chunk->_willBeDestroyed = true;
      chunk->DestroyAfter(kRemoveDelay);
    }
  }
  if (go->CompareTag("Bomb"))
    if (engine::Rigidbody* body = other->attachedRigidbody()) body->SetVelocity(body->velocity() * 0.5f);
}
