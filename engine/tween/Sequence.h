#pragma once
#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {

// A tween made of tweens on one timeline. Append puts a tween after everything so far;
// Join runs it alongside the one appended last; Insert places it at a time. A tween added
// to a sequence is stepped by it and no longer on its own. Build the sequence in the frame
// it was made: once it has started, nothing more can be added.
class Sequence : public TweenHandle {
public:
  Sequence() = default;

  Sequence& Append(TweenHandle tween);
  Sequence& Join(TweenHandle tween);
  Sequence& Insert(float atSeconds, TweenHandle tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> callback);
  Sequence& InsertCallback(float atSeconds, std::function<void()> callback);

private:
  friend class Tween;
  explicit Sequence(TweenHandle h) : TweenHandle(h) {}
  // Adds `tween` at `start`, or after everything when `append`.
  static void AddChild(TweenData* seq, TweenHandle tween, const char* what, float start, bool append);
};

}  // namespace engine
