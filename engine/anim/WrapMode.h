#pragma once

namespace engine {

// What a clip does when its time runs past its length (values as common engines number them).
enum class WrapMode {
  Default = 0,       // use the animation component's mode (Once when that is Default too)
  Once = 1,          // stop at the end and rewind
  Loop = 2,          // start over
  PingPong = 4,      // run back and forth
  ClampForever = 8,  // hold the last pose and keep playing
};

}  // namespace engine
