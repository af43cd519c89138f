#pragma once

namespace engine {

// Shape of a tween's progress over its duration. OutQuad is the default of every tween.
enum class Ease {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InSine,
  OutSine,
  InOutSine,
  OutBack,
};

// Eased progress for a linear progress t in [0, 1] (OutBack overshoots past 1 on the way).
float EaseValue(Ease ease, float t);

}  // namespace engine
