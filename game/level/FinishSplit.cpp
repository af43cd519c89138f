/*
 * Readies the fragments of a split for play by giving them the chunk layer and a physics body,
 * skipping null entries.
 */
#include "game/level/FinishSplit.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/Rigidbody.h"

void FinishSplit::Reflect(engine::TypeBuilder<FinishSplit>& t) { t.Message<&FinishSplit::PostSplit>("PostSplit"); }

void FinishSplit::PostSplit(std::vector<engine::GameObject*> objects) {
  int chunk = engine::Layers::NameToLayer("Chunk");
  for (engine::GameObject* go : objects) {
    if (!go) continue;
    go->SetLayer(chunk);
    // A body the fragment already has is kept with its settings.
    if (!go->GetComponent<engine::Rigidbody>()) go->AddComponent<engine::Rigidbody>();
  }
}
