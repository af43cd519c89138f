#pragma once

namespace engine {

// How a looping tween starts its next loop.
enum class LoopType {
  Restart,  // jumps back to the start value
  Yoyo,     // plays backwards, then forwards again
};

}  // namespace engine
