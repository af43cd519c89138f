#include "game/core/ServiceLifetime.h"

#include <memory>

#include "engine/core/Engine.h"

ServiceLifetime::~ServiceLifetime() {
  // Move out first: a release that touches another service must not extend the list under us.
  std::vector<std::function<void()>> releases = std::move(_releases);
  for (auto it = releases.rbegin(); it != releases.rend(); ++it) (*it)();
}

ServiceLifetime* ServiceLifetime::Ensure() {
  engine::Engine* e = engine::Engine::Current();
  if (!e) return nullptr;
  if (auto* m = e->GetModule<ServiceLifetime>()) return m;
  return e->AddModule(std::make_unique<ServiceLifetime>());
}

void ServiceLifetime::OnShutdown(std::function<void()> release) {
  if (ServiceLifetime* m = Ensure()) m->_releases.push_back(std::move(release));
}
