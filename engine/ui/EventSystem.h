#pragma once
#include <functional>
#include <map>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"

namespace engine {

class Canvas;
class Component;
class GameObject;

// Routes pointers to the UI and to the 3D scene. A press goes to the top-most graphic under
// the pointer that blocks raycasts (through the pointer handlers of it and its ancestors);
// when the UI misses, to the object the world ray hits. The release goes to the pressed
// object wherever the pointer is; a click needs the release over the pressed object.
// Positions are screen pixels with the origin bottom-left, y up.
class EventSystem {
public:
  enum class Phase { Down, Move, Up };

  // The event system of the running engine's UI module (null without one).
  static EventSystem* Current();

  // Pointer input, handled at the next Process (the UI module runs it before Update).
  void QueuePointer(int pointerId, glm::vec2 px, Phase phase);
  // The canvases pointers are tested against, top-most first (the UI module sets them after layout).
  void SetCanvases(const std::vector<Canvas*>& canvasesTopFirst);
  // Handles the queued pointer samples.
  void Process();

  // True when the pointer's last position is over a UI graphic that blocks raycasts.
  bool IsPointerOverGameObject(int pointerId) const;
  // Any pointer that is down over the UI.
  bool IsPointerOverGameObject() const;
  // The top-most UI object under a screen point that blocks raycasts, or null.
  GameObject* RaycastUI(glm::vec2 px) const;
  // Replaces how the world object under a screen point is found (default: the main camera's
  // ray through the physics scene).
  void SetWorldRaycaster(std::function<GameObject*(glm::vec2 px)> raycaster) { _worldRaycaster = std::move(raycaster); }
  void SetDragThreshold(float px) { _dragThreshold = px; }
  const PointerEventData* Pointer(int pointerId) const;

  // The nearest component implementing handler interface I on `go` or its ancestors.
  template <class I> static I* FindHandler(GameObject* go, Component** owner = nullptr);

private:
  struct Sample {
    int _id;         // pointer (finger) id
    glm::vec2 _px;   // px, origin bottom-left
    Phase _phase;    // down, move or up
  };
  GameObject* Target(glm::vec2 px, bool& overUi) const;
  void Down(PointerEventData& e);
  void Move(PointerEventData& e);
  void Up(PointerEventData& e);

  std::vector<Sample> _queue;                               // samples since the last Process
  std::map<int, PointerEventData> _pointers;                // by pointer id
  std::vector<Ref<Canvas>> _canvases;                       // top-most first, from the last layout
  std::function<GameObject*(glm::vec2)> _worldRaycaster;    // null: the main camera's ray
  std::map<int, Ref<GameObject>> _clickObjects;             // pointer id -> object whose click handler took the press
  float _dragThreshold = 10;                                // px before a press becomes a drag
};

}  // namespace engine

#include "engine/core/GameObject.h"

namespace engine {
template <class I> I* EventSystem::FindHandler(GameObject* go, Component** owner) {
  for (GameObject* g = go; g;) {
    for (const auto& c : g->Components())
      if (auto* h = dynamic_cast<I*>(c.get()); h && c->isActiveAndEnabled()) {
        if (owner) *owner = c.get();
        return h;
      }
    Transform* p = g->transform()->parent();
    g = p ? p->gameObject() : nullptr;
  }
  return nullptr;
}
}  // namespace engine
