#pragma once
#include <functional>
#include <vector>

#include "engine/core/EngineModule.h"

// Ties the game's single-instance services to the engine they were made under: when that
// engine shuts down the services are released in reverse order of creation, so a later engine
// (the next test, a restarted run) never sees records read from another data folder.
class ServiceLifetime : public engine::EngineModule {
public:
  ~ServiceLifetime() override;
  // Adds the module to the current engine if it has none yet (call outside module hooks).
  static ServiceLifetime* Ensure();
  // Runs `release` when the current engine shuts down; without an engine it is never run.
  static void OnShutdown(std::function<void()> release);

private:
  std::vector<std::function<void()>> _releases;  // in creation order
};
