#pragma once
#include <vector>

#include "engine/input/InputEvent.h"

namespace engine {

// Where a frame's raw input comes from: the SDL event queue or a script.
class InputSource {
public:
  virtual ~InputSource() = default;
  // Appends the events that happened since the last call, in order.
  virtual void Collect(std::vector<InputEvent>& out) = 0;
};

}  // namespace engine
