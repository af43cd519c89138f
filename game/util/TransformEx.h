#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Shows or hides without redundant work: re-activating an active object would restart its
// enable-time behaviour, and an absent object is ignored.
class TransformEx {
public:
  static void SetActiveEx(engine::GameObject* go, bool active);
  static void SetActiveEx(engine::Transform* t, bool active);
};
