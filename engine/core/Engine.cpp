/*
 * Runs the frame loop and the switch between scenes. Tick advances the clock, catches up on fixed
 * steps, then runs updates, routines, tweens and late updates before it removes destroyed objects
 * and loads a pending scene. Modules are called between these stages, and the order matters
 * because later stages see what earlier ones changed.
 */
#include "engine/core/Engine.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/assets/SceneLoader.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {
Engine* g_current = nullptr;  // the engine the static accessors read
}

Engine::Engine(EngineConfig config)
    : _config(std::move(config)),
      _scene(std::make_unique<Scene>("Untitled")),
      _templates(std::make_unique<Scene>("Templates", false)),
      _tweens(std::make_unique<TweenManager>()),
      _rng(_config._seed) {
  // This runs after the members are built, so their constructors still see the earlier engine.
  // Engines have to be destroyed newest first, as each destructor restores _previous.
  _previous = g_current;
  g_current = this;
  Resources::Reset(_config._assetDirs);
}

Engine::~Engine() {
  // Scene objects first (their hooks may still reach modules), then templates and modules.
  _scene->DestroyAll(true);
  _tweens->KillAll();
  _templates->DestroyAll(true);
  Resources::Reset({});
  _scene.reset();
  _templates.reset();
  _modules.clear();
  g_current = _previous;
}

Engine* Engine::Current() { return g_current; }

void Engine::Tick(float realDelta) {
  TimeState& t = _time;
  realDelta = std::max(realDelta, 0.0f);
  ++t._frame;
  t._unscaledDelta = realDelta;
  t._unscaledTime += realDelta;
  // The cap applies before the scale: with a cap of 0.1 and a scale of 0.5, a 3 s stall advances
  // 0.05 s, which also bounds the fixed steps below.
  float delta = std::min(realDelta, t._maxDelta) * t._timeScale;
  t._delta = delta;

  // Index loops: a hook may add a module (services made on first use are modules).
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->Poll();
  _scene->RunStarts();

  double target = t._time + delta;
  // Runs whole steps and leaves the rest for later frames: 0.05 s with a 0.02 s step runs two and
  // leaves 0.01 s. The 1e-7 keeps rounding from delaying a step that is just due.
  while (t._fixedTime + t._fixedDelta <= target + 1e-7) {
    t._fixedTime += t._fixedDelta;
    t._inFixed = true;
    _scene->RunFixedUpdate();
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->AfterFixedUpdate(t._fixedDelta);
    t._inFixed = false;
  }
  t._time = target;

  for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->BeforeUpdate();
  _scene->RunStarts();
  _scene->RunUpdate();
  _routines.Step(t._time, t._unscaledTime, t._frame);
  Resources::CompletePending();
  _tweens->Update(delta, realDelta);
  _scene->RunLateUpdate();
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->Animate(delta);
  _scene->FlushDestroyed();
  _templates->FlushDestroyed();
  if (_pendingScene >= 0) {
    int index = _pendingScene;
    // Cleared before loading, so a LoadScene call made during the load stays pending for the next
    // frame.
    _pendingScene = -1;
    DoLoadScene(index);
  }
  if (_presenting)
    for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->Render();
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->AudioStep();
}

void Engine::LoadScene(int buildIndex, bool now) {
  if (buildIndex < 0 || buildIndex >= int(_sceneList.size())) {
    Log::Error("LoadScene: no scene with build index " + std::to_string(buildIndex) + " (" +
               std::to_string(_sceneList.size()) + " in the list)");
    return;
  }
  if (now)
    DoLoadScene(buildIndex);
  else
    _pendingScene = buildIndex;
}

void Engine::DoLoadScene(int index) {
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnSceneUnload(*_scene);
  _scene->DestroyAll(false);
  _scene->SetBuildIndex(index);
  SceneLoader::Load(_sceneList[size_t(index)], *_scene);
  for (size_t i = 0; i < _modules.size(); ++i) _modules[i]->OnSceneLoaded(*_scene);
}

}  // namespace engine
