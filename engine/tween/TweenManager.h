#pragma once
#include <cstddef>

namespace engine {

// Owns and steps every running tween (see Tween.h).
class TweenManager {
public:
  TweenManager();
  ~TweenManager();
  // Advances every tween: scaled time for most, unscaled for those marked so.
  void Update(float delta, float unscaledDelta);
  void KillAll();
  size_t Count() const;
};

}  // namespace engine
