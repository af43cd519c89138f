#pragma once
#include <glm/vec2.hpp>

#include "engine/input/KeyCode.h"

namespace engine {
class ScriptedInput;
}

namespace harness {

class Harness;

// Plays a player's pointer and keys into a harness engine through the scripted input source
// (added, with an input module, when the engine has none). Each call steps the frames the
// gesture takes, so its effect has been seen by the game when the call returns. Points are
// screen pixels with the origin at the bottom left.
class ScriptedPointer {
public:
  explicit ScriptedPointer(Harness& harness);

  // Press, one frame, release, one frame.
  void Tap(glm::vec2 point);
  // Press at `from`, `moveFrames` frames of even moves to `to`, release; one frame each.
  void Drag(glm::vec2 from, glm::vec2 to, int moveFrames = 10);
  // Single steps, one frame each, for gestures the two above do not cover.
  void Press(glm::vec2 point);
  void MoveTo(glm::vec2 point);
  void Release();
  // Key down for one frame, then up for one frame (Escape is the back key).
  void PressKey(engine::KeyCode key);

  engine::ScriptedInput& Script() { return *_script; }

private:
  Harness& _harness;
  engine::ScriptedInput* _script = nullptr;  // owned by the engine's input module
};

}  // namespace harness
