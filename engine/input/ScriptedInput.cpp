/*
 * Plays back input as a queue of frames. The calls add events to the last queued frame, NewFrame
 * opens another one, and Collect hands over the front frame, one per call. A script can therefore
 * be written in full beforehand, and calls made after a Tap or Drag join the frame of its release.
 */
#include "engine/input/ScriptedInput.h"

#include <algorithm>

namespace engine {

using Kind = InputEvent::Kind;

std::vector<InputEvent>& ScriptedInput::Back() {
  if (_frames.empty()) _frames.emplace_back();
  return _frames.back();
}

void ScriptedInput::NewFrame() { _frames.emplace_back(); }

void ScriptedInput::Press(glm::vec2 position, int button) {
  _pointer = position;
  InputEvent e;
  e._kind = Kind::PointerDown;
  e._position = position;
  e._button = button;
  Add(e);
}

void ScriptedInput::Move(glm::vec2 position) {
  _pointer = position;
  InputEvent e;
  e._kind = Kind::PointerMove;
  e._position = position;
  Add(e);
}

void ScriptedInput::Release(int button) {
  InputEvent e;
  e._kind = Kind::PointerUp;
  e._position = _pointer;
  e._button = button;
  Add(e);
}

void ScriptedInput::Tap(glm::vec2 position) {
  Press(position);
  NewFrame();
  Release();
}

void ScriptedInput::Drag(glm::vec2 from, glm::vec2 to, int moveFrames) {
  // At least one move is made, so the release lands at the target. From x 0 to 100 in 4 frames the
  // moves are at 25, 50, 75 and 100, and the whole drag takes 6 frames.
  moveFrames = std::max(moveFrames, 1);
  Press(from);
  for (int i = 1; i <= moveFrames; ++i) {
    NewFrame();
    Move(from + (to - from) * (float(i) / float(moveFrames)));
  }
  NewFrame();
  Release();
}

// A finger with no recorded position falls back to the last mouse position.
glm::vec2 ScriptedInput::FingerPosition(int finger) const {
  for (auto& [id, p] : _fingers)
    if (id == finger) return p;
  return _pointer;
}

void ScriptedInput::FingerDown(int finger, glm::vec2 position) {
  // Drops an older entry first, so each id has one position.
  std::erase_if(_fingers, [&](auto& f) { return f.first == finger; });
  _fingers.emplace_back(finger, position);
  InputEvent e;
  e._kind = Kind::FingerDown;
  e._finger = finger;
  e._position = position;
  Add(e);
}

void ScriptedInput::FingerMove(int finger, glm::vec2 position) {
  for (auto& f : _fingers)
    if (f.first == finger) f.second = position;
  InputEvent e;
  e._kind = Kind::FingerMove;
  e._finger = finger;
  e._position = position;
  Add(e);
}

void ScriptedInput::FingerUp(int finger) {
  InputEvent e;
  e._kind = Kind::FingerUp;
  e._finger = finger;
  // The position must be read before the entry is erased, because the event carries the place
  // where the finger lifted.
  e._position = FingerPosition(finger);
  std::erase_if(_fingers, [&](auto& f) { return f.first == finger; });
  Add(e);
}

void ScriptedInput::FingerCancel(int finger) {
  InputEvent e;
  e._kind = Kind::FingerCancel;
  e._finger = finger;
  e._position = FingerPosition(finger);
  std::erase_if(_fingers, [&](auto& f) { return f.first == finger; });
  Add(e);
}

void ScriptedInput::Key(KeyCode key, bool down) {
  InputEvent e;
  e._kind = down ? Kind::KeyDown : Kind::KeyUp;
  e._key = key;
  Add(e);
}

void ScriptedInput::KeyTap(KeyCode key) {
  Key(key, true);
  NewFrame();
  Key(key, false);
}

void ScriptedInput::Quit() {
  InputEvent e;
  e._kind = Kind::Quit;
  Add(e);
}

// An empty queue adds nothing. A frame without events still uses up one call and so acts as a
// pause.
void ScriptedInput::Collect(std::vector<InputEvent>& out) {
  if (_frames.empty()) return;
  out.insert(out.end(), _frames.front().begin(), _frames.front().end());
  _frames.pop_front();
}

}  // namespace engine
