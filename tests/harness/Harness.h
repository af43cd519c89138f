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

private:
  std::string _dataDir;
  std::unique_ptr<engine::Engine> _engine;
};

}  // namespace harness
