#pragma once
// Internal to engine/assets: tree copy shared by Instantiate, template loading and scenes.
#include <memory>

namespace engine {

class GameObject;
class Transform;
class Scene;
class Component;

GameObject* CloneTree(const GameObject* source, Scene& scene, Transform* parent, bool keepWorld, bool activate);

// Building objects without running their hooks until the whole tree is ready.
struct CloneAccess {
  static void SetActiveFlag(GameObject* go, bool active);
  static void Attach(Transform* child, Transform* parent, Scene& scene);
  static Component* AttachInactive(GameObject* go, std::unique_ptr<Component> c);
  static void Activate(GameObject* root);
};

}  // namespace engine
