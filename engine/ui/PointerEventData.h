#pragma once
#include <glm/glm.hpp>

#include "engine/core/Ref.h"

namespace engine {

class GameObject;

// What a pointer handler is told: which pointer, where (screen pixels, origin bottom-left,
// y up), how far it moved, and which objects it pressed and drags.
struct PointerEventData {
  int _pointerId = 0;                // finger id; the mouse is finger 0
  glm::vec2 _position{0.0f};         // px
  glm::vec2 _delta{0.0f};            // px since the last event
  glm::vec2 _pressPosition{0.0f};    // px where it went down
  Ref<GameObject> _pointerEnter;     // object under the pointer now (UI or world)
  Ref<GameObject> _pointerPress;     // object that took the press
  Ref<GameObject> _pointerDrag;      // object that takes the drag
  bool _dragging = false;            // moved past the drag threshold while down
  bool _eligibleForClick = false;    // a release on the pressed object clicks it
  bool _overUi = false;              // the press landed on the UI
  bool _down = false;                // pointer is down
};

}  // namespace engine
