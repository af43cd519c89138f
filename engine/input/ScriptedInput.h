#pragma once
#include <deque>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/InputSource.h"

namespace engine {

// Input written by a script (tests, the autoplay bot). Calls queue events for the next frame;
// Tap, Drag and KeyTap spread theirs over the following frames as a hand would. Positions are
// pixels with the origin at the bottom left, as Input reports them.
class ScriptedInput : public InputSource {
public:
  // The mouse, which the input module also reports as touch 0.
  void Press(glm::vec2 position, int button = 0);
  void Move(glm::vec2 position);
  void Release(int button = 0);  // at the last pointer position
  // Press at `position` next frame, release the frame after.
  void Tap(glm::vec2 position);
  // Press at `from`, `moveFrames` frames of even steps to `to`, release on the frame after.
  void Drag(glm::vec2 from, glm::vec2 to, int moveFrames);

  // Real fingers (as on a phone); `finger` is any id unique while the finger is down.
  void FingerDown(int finger, glm::vec2 position);
  void FingerMove(int finger, glm::vec2 position);
  void FingerUp(int finger);
  void FingerCancel(int finger);

  void Key(KeyCode key, bool down);
  // Key down next frame, up the frame after.
  void KeyTap(KeyCode key);
  void Quit();

  // Frames of queued events not yet delivered (0 when the script has run out).
  int PendingFrames() const { return int(_frames.size()); }
  glm::vec2 pointer() const { return _pointer; }

  void Collect(std::vector<InputEvent>& out) override;

private:
  std::vector<InputEvent>& Back();
  void NewFrame();
  void Add(InputEvent e) { Back().push_back(e); }
  glm::vec2 FingerPosition(int finger) const;

  std::deque<std::vector<InputEvent>> _frames;  // front = next frame's events
  glm::vec2 _pointer{0.0f};                     // px, last scripted mouse position
  std::vector<std::pair<int, glm::vec2>> _fingers;  // last scripted position of each finger down
};

}  // namespace engine
