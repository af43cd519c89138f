#pragma once
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace harness {

// A headless engine with a manual clock and a temporary data folder, for tests.
class Harness {
public:
  explicit Harness(uint64_t seed = 1);
  ~Harness();

  engine::Engine& Engine() { return *_engine; }
  const std::string& DataDir() const { return _dataDir; }
  // Advances `frames` frames of `delta` seconds each.
  void Step(int frames = 1, float delta = 1.0f / 60.0f);
  // Advances at least `seconds` of game time in frames of `delta`.
  void StepSeconds(float seconds, float delta = 1.0f / 60.0f);
  // An object by path from the scene roots, active or not ("Canvas/TipsParent").
  engine::GameObject* Find(const std::string& path) const;
  // Replaces the active scene with the scene file at a resource path ("Scenes/Game"), through
  // the engine's own scene loading (modules see the unload and load). False when the file is
  // missing or any of it failed to load (the errors are in the log).
  bool LoadScene(const std::string& path);
  // A copy of the template at a resource path in the active scene; null (logged) when missing.
  engine::GameObject* Spawn(const std::string& templatePath);

private:
  std::string _dataDir;
  std::unique_ptr<engine::Engine> _engine;
};

}  // namespace harness
