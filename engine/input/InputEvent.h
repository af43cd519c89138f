#pragma once
#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

namespace engine {

// One raw input happening, as a source reports it. Positions are pixels, origin bottom left.
struct InputEvent {
  enum class Kind {
    PointerDown,   // mouse button `_button` pressed at `_position`
    PointerMove,   // mouse moved to `_position`
    PointerUp,     // mouse button `_button` released at `_position`
    FingerDown,    // finger `_finger` touched at `_position`
    FingerMove,    // finger `_finger` moved to `_position`
    FingerUp,      // finger `_finger` lifted at `_position`
    FingerCancel,  // the system took finger `_finger` away
    KeyDown,
    KeyUp,
    Quit,          // the window was closed or the system asks the app to end
  };
  Kind _kind = Kind::PointerMove;
  glm::vec2 _position{0.0f};       // px
  int _button = 0;                 // 0 left, 1 right, 2 middle
  long long _finger = 0;           // the source's finger id (any value, unique while down)
  KeyCode _key = KeyCode::None;
};

}  // namespace engine
