/*
 * Looks a component up by type name first, adding one only when none is found.
 */
#include "game/util/Extensions.h"

engine::Component* Extensions::GetOrAddComponent(engine::GameObject* go, std::string_view componentType) {
  if (!go) return nullptr;
  if (engine::Component* c = go->GetComponent(componentType)) return c;
  return go->AddComponent(componentType);
}
