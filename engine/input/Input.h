#pragma once
#include <string_view>

#include <glm/vec3.hpp>

#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

namespace engine {

class InputModule;

// The frame's input, read through the current engine's InputModule. Without one every query
// answers "nothing pressed". Positions are pixels with the origin at the bottom left.
class Input {
public:
  static int touchCount();
  // Touch `index` of this frame (0 .. touchCount()-1); out of range logs and gives a cancelled touch.
  static Touch GetTouch(int index);
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static glm::vec3 mousePosition();  // z is 0
  // "Mouse X" / "Mouse Y": pointer movement this frame, pixels x 0.1.
  static float GetAxis(std::string_view axisName);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKey();
  static bool anyKeyDown();

private:
  static InputModule* Module();
};

}  // namespace engine
