/*
 * Fetches the event bus from the current module registry and updates that registry every frame;
 * with no registry the bus pointer is null and the frame step does nothing.
 */
#include "game/core/GameEntry.h"

#include "engine/core/Time.h"
#include "engine/events/IEventManager.h"
#include "engine/events/ModuleRegistry.h"
#include "game/core/ServiceLifetime.h"

void GameEntry::Register() {
  engine::ModuleRegistry* registry = engine::ModuleRegistry::Current();
  s_eventManager = registry ? registry->GetModule<engine::IEventManager>() : nullptr;
  ServiceLifetime::OnShutdown([] { s_eventManager = nullptr; });  // the bus dies with the engine
}

void GameEntry::Update() {
  if (engine::ModuleRegistry* registry = engine::ModuleRegistry::Current())
    registry->Update(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());
}
