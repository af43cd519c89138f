#include "harness/Harness.h"

#include <cstdlib>
#include <filesystem>

#include "engine/core/Transform.h"

namespace harness {

namespace fs = std::filesystem;

Harness::Harness(uint64_t seed) {
  std::string tmpl = (fs::temp_directory_path() / "rubble-test-XXXXXX").string();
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
  double end = engine::Time::Now() + seconds - 1e-6;
  while (engine::Time::Now() < end) _engine->Tick(delta);
}

engine::GameObject* Harness::Find(const std::string& path) const {
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  for (engine::Transform* root : _engine->ActiveScene().Roots()) {
    if (root->gameObject()->name() != head) continue;
    if (slash == std::string::npos) return root->gameObject();
    if (engine::Transform* t = root->Find(path.substr(slash + 1))) return t->gameObject();
  }
  return nullptr;
}

}  // namespace harness
