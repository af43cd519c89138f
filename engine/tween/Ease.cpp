/*
 * Maps linear tween progress to eased progress, one closed formula per curve; apart from float
 * rounding each gives 0 at t = 0 and 1 at t = 1.
 */
#include "engine/tween/Ease.h"

#include <cmath>

namespace engine {

float EaseValue(Ease ease, float t) {
  constexpr float kPi = 3.14159265358979f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return t * (2.0f - t);
    case Ease::InOutQuad: return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic: return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
    case Ease::InSine: return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine: return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine: return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::OutBack: {
      constexpr float s = 1.70158f;  // the usual overshoot (about 10%)
      float u = t - 1.0f;
      // Halfway, u = -0.5 gives 0.25 * (-1.35079 + 1.70158) + 1, about 1.088, so the value is
      // already past its end and comes back.
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
  }
  // Reached only by a value outside the enumerators, which then runs linearly.
  return t;
}

}  // namespace engine
