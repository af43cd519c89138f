#pragma once

namespace engine {

// Which clock steps an animation: the scaled frame time, or real time (plays on while paused).
enum class AnimatorUpdateMode { Normal = 0, UnscaledTime = 1 };

}  // namespace engine
