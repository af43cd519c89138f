/*
 * Runs a headless engine over a temporary folder and moves it forward by explicit ticks. The
 * folder is made before the engine, whose configuration names it, and removed after the engine is
 * gone. Find and LoadScene work on that engine's scenes.
 */
#include "harness/Harness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace harness {

namespace fs = std::filesystem;

Harness::Harness(uint64_t seed) {
  std::string tmpl = (fs::temp_directory_path() / "rubble-test-XXXXXX").string();
  // mkdtemp fills in the X characters in place and returns null on failure; the folder name then
  // stays empty and the destructor removes nothing.
  if (char* d = mkdtemp(tmpl.data())) _dataDir = d;
  engine::EngineConfig config;
  config._dataDir = _dataDir;
  config._seed = seed;
  config._headless = true;
  _engine = std::make_unique<engine::Engine>(config);
}

Harness::~Harness() {
  _engine.reset();
  std::error_code ec;
  if (!_dataDir.empty()) fs::remove_all(_dataDir, ec);
}

void Harness::Step(int frames, float delta) {
  for (int i = 0; i < frames; ++i) _engine->Tick(delta);
}

void Harness::StepSeconds(float seconds, float delta) {
  // A step of zero or less would never reach the end time.
  if (delta <= 0) return;
  if (engine::Time::TimeScale() <= 0) {
    // Game time stands still: step the same span of real time instead of looping forever.
    double end = engine::Time::UnscaledNow() + seconds - 1e-6;
    while (engine::Time::UnscaledNow() < end) _engine->Tick(delta);
    return;
  }
  // The small slack keeps rounding in the summed frame times from costing an extra frame.
  double end = engine::Time::Now() + seconds - 1e-6;
  while (engine::Time::Now() < end) _engine->Tick(delta);
}

engine::GameObject* Harness::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (engine::Transform* root : _engine->ActiveScene().Roots()) {
    if (root->gameObject()->name() != head) continue;
    if (slash == std::string::npos) return root->gameObject();
    // Roots may share a name, so a miss here goes on to the next root.
    if (engine::Transform* t = root->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

bool Harness::LoadScene(const std::string& path) {
  std::vector<std::string> list = _engine->SceneList();
  int index = -1;
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == path) index = int(i);
  // Scenes are loaded by index, so an unlisted path is appended and gets the old list size as its
  // index.
  if (index < 0) {
    index = int(list.size());
    list.push_back(path);
    _engine->SetSceneList(list);
  }
  engine::LogCapture log;
  _engine->LoadScene(index, true);
  return log.Count(engine::LogLevel::Error) == 0;
}

engine::GameObject* Harness::Spawn(const std::string& templatePath) {
  engine::GameObject* t = engine::Resources::Load<engine::GameObject>(templatePath);
  return t ? engine::Instantiate(t) : nullptr;
}

}  // namespace harness
