#pragma once

namespace engine {

// How AddForce/AddTorque interpret their vector.
enum class ForceMode {
  Force,           // N, applied over the next step, scaled by mass
  Acceleration,    // m/s², applied over the next step, mass ignored
  Impulse,         // N·s, an instant change of momentum
  VelocityChange,  // m/s, an instant change of velocity, mass ignored
};

}  // namespace engine
