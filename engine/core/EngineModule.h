#pragma once

namespace engine {

class Scene;

// A subsystem the engine steps each frame (input, physics, animation, rendering, UI, audio).
// Hooks run in the frame order: Poll, fixed steps (components, then AfterFixedUpdate),
// Update, routines, tweens, LateUpdate, Animate, end-of-frame destruction, Render, Audio.
class EngineModule {
public:
  virtual ~EngineModule() = default;
  virtual void Poll() {}
  virtual void AfterFixedUpdate(float fixedDelta) {}
  virtual void BeforeUpdate() {}
  virtual void Animate(float delta) {}
  virtual void Render() {}
  virtual void AudioStep() {}
  // The active scene is about to be replaced (its objects are being destroyed).
  virtual void OnSceneUnload(Scene& scene) {}
  virtual void OnSceneLoaded(Scene& scene) {}
};

}  // namespace engine
