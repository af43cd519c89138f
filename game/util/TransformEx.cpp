/*
 * Passes on to SetActive only when the state would change and the object is not already being
 * destroyed.
 */
#include "game/util/TransformEx.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

void TransformEx::SetActiveEx(engine::GameObject* go, bool active) {
  if (go && !go->IsDestroying() && go->activeSelf() != active) go->SetActive(active);
}

void TransformEx::SetActiveEx(engine::Transform* t, bool active) {
  if (t) SetActiveEx(t->gameObject(), active);
}
