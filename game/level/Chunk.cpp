/*
 * Registers the marker flags and removes a piece through a coroutine, so DestroyAfter returns at
 * once and the object lives on during the wait.
 */
#include "game/level/Chunk.h"

#include "engine/core/GameObject.h"

void Chunk::Reflect(engine::TypeBuilder<Chunk>& t) {
  t.Field<&Chunk::_beAffected>("_beAffected").Field<&Chunk::_willBeDestroyed>("_willBeDestroyed");
}

void Chunk::DestroyAfter(float seconds) { StartRoutine(DestroyLater(seconds)); }

engine::Routine Chunk::DestroyLater(float seconds) {
  co_await engine::WaitForSeconds(seconds);
  engine::Destroy(gameObject());
}
