#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

class GameObject;
class Transform;
class Component;

// Deep-copies a template or a live object with all its components into the active scene.
// References that point inside the copied tree are re-pointed to the copy; others stay.
// keepWorld: the copy keeps the source's world placement under `parent`; otherwise the
// source's local placement is applied under `parent`.
GameObject* Instantiate(const GameObject* source, Transform* parent = nullptr, bool keepWorld = false);
GameObject* Instantiate(const GameObject* source, const glm::vec3& position, const glm::quat& rotation,
                        Transform* parent = nullptr);
// The copy's counterpart of a component of the source.
template <class T> T* Instantiate(const T* component, Transform* parent = nullptr, bool keepWorld = false);

Component* CounterpartAfterClone(const Component* sourceComponent, GameObject* copyRoot, const GameObject* sourceRoot);

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class T> T* Instantiate(const T* component, Transform* parent, bool keepWorld) {
  if (!component) return nullptr;
  const GameObject* src = component->gameObject();
  GameObject* copy = Instantiate(src, parent, keepWorld);
  return copy ? static_cast<T*>(CounterpartAfterClone(component, copy, src)) : nullptr;
}
}  // namespace engine
