#pragma once

namespace engine {

// A module the ModuleRegistry makes on first request and updates each frame.
class FrameworkModule {
public:
  virtual ~FrameworkModule() = default;
  // Called by ModuleRegistry::Update with the scaled and unscaled frame time, s.
  virtual void Update(float elapsed, float realElapsed) = 0;
  // Called once before the registry drops the module.
  virtual void Shutdown() {}
};

}  // namespace engine
