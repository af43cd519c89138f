#pragma once
#include <glm/vec2.hpp>

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen this frame. Positions are pixels with the origin at the bottom left.
struct Touch {
  int fingerId() const { return _fingerId; }
  glm::vec2 position() const { return _position; }
  glm::vec2 deltaPosition() const { return _deltaPosition; }
  TouchPhase phase() const { return _phase; }
  int tapCount() const { return _tapCount; }

  int _fingerId = 0;                 // stable while the finger is down; 0 = the first finger
  glm::vec2 _position{0.0f};         // px
  glm::vec2 _deltaPosition{0.0f};    // px moved since the previous frame
  TouchPhase _phase = TouchPhase::Began;
  int _tapCount = 1;                 // 2 for a second quick tap at the same place, and so on
};

}  // namespace engine
