#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Random.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

namespace engine {

class TweenManager;

struct EngineConfig {
  std::string _dataDir;                 // persistent data folder; empty = the platform default
  std::vector<std::string> _assetDirs;  // searched in order; empty = the built-in folders
  uint64_t _seed = 1;                   // seed of the one random generator
  bool _headless = false;               // no window, no sound device
};

// The running engine: scenes, clock, routines, tweens, random numbers and the modules.
// Exactly one is current at a time; the game reaches it through the static accessors of
// Time, Random, Resources and friends.
class Engine {
public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  static Engine* Current();

  const EngineConfig& Config() const { return _config; }
  Scene& ActiveScene() { return *_scene; }
  Scene& TemplateScene() { return *_templates; }
  RoutineScheduler& Routines() { return _routines; }
  TweenManager& Tweens() { return *_tweens; }
  RandomGenerator& Rng() { return _rng; }
  TimeState& TimeData() { return _time; }

  // Modules are stepped in the order they were added; the engine owns them.
  template <class T> T* AddModule(std::unique_ptr<T> m) {
    T* raw = m.get();
    _modules.push_back(std::move(m));
    return raw;
  }
  template <class T> T* GetModule() const {
    for (const auto& m : _modules)
      if (auto* t = dynamic_cast<T*>(m.get())) return t;
    return nullptr;
  }

  // Advances one frame by `realDelta` seconds of wall-clock time.
  void Tick(float realDelta);
  // Rendering and audio are skipped in Tick while this is false (the harness steps fast).
  void SetPresenting(bool presenting) { _presenting = presenting; }

  // Scene files by build index ("Scenes/Start", "Scenes/Game").
  void SetSceneList(std::vector<std::string> paths) { _sceneList = std::move(paths); }
  const std::vector<std::string>& SceneList() const { return _sceneList; }
  // Replaces the active scene at the end of this frame (or at once when `now`).
  void LoadScene(int buildIndex, bool now = false);

  void RequestQuit() { _quit = true; }
  bool QuitRequested() const { return _quit; }

private:
  void DoLoadScene(int index);

  EngineConfig _config;
  std::unique_ptr<Scene> _scene;
  std::unique_ptr<Scene> _templates;
  RoutineScheduler _routines;
  std::unique_ptr<TweenManager> _tweens;
  RandomGenerator _rng;
  TimeState _time;
  std::vector<std::unique_ptr<EngineModule>> _modules;
  std::vector<std::string> _sceneList;
  int _pendingScene = -1;
  bool _presenting = true;
  bool _quit = false;
  Engine* _previous = nullptr;  // engine that was current before this one
};

}  // namespace engine
