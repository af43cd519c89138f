/*
 * Feeds pointer and key events into the engine's scripted input source and ticks the harness after
 * each one, so that a press and its release fall into different frames.
 */
#include "harness/ScriptedPointer.h"

#include <memory>

#include "engine/input/InputModule.h"
#include "engine/input/ScriptedInput.h"
#include "harness/Harness.h"

namespace harness {

ScriptedPointer::ScriptedPointer(Harness& harness) : _harness(harness) {
  engine::Engine& e = harness.Engine();
  engine::InputModule* input = e.GetModule<engine::InputModule>();
  if (!input) input = e.AddModule(std::make_unique<engine::InputModule>());
  _script = input->FindSource<engine::ScriptedInput>();
  if (!_script) {
    auto source = std::make_unique<engine::ScriptedInput>();
    // The raw pointer is taken before the move hands the source over to the input module.
    _script = source.get();
    input->AddSource(std::move(source));
  }
}

void ScriptedPointer::Tap(glm::vec2 point) {
  Press(point);
  Release();
}

void ScriptedPointer::Drag(glm::vec2 from, glm::vec2 to, int moveFrames) {
  Press(from);
  if (moveFrames < 1) moveFrames = 1;
  // The press already covered the start point, so the moves begin one part further on: ten frames
  // go from 0.1 to 1.0 of the way.
  for (int i = 1; i <= moveFrames; ++i) MoveTo(from + (to - from) * (float(i) / float(moveFrames)));
  Release();
}

void ScriptedPointer::Press(glm::vec2 point) {
  _script->Press(point);
  _harness.Step();
}

void ScriptedPointer::MoveTo(glm::vec2 point) {
  _script->Move(point);
  _harness.Step();
}

void ScriptedPointer::Release() {
  _script->Release();
  _harness.Step();
}

void ScriptedPointer::PressKey(engine::KeyCode key) {
  _script->Key(key, true);
  _harness.Step();
  _script->Key(key, false);
  _harness.Step();
}

}  // namespace harness
