#pragma once

namespace engine {

// How a rotation tween gets from its start to its end angles.
enum class RotateMode {
  Fast,           // the shortest way between the two orientations
  FastBeyond360,  // the Euler angles themselves: 720 degrees turns twice
};

}  // namespace engine
