/*
 * Binds component classes to the names scene files use; changing a string here breaks scenes that
 * still hold the old one.
 */
#include "game/core/RegisterCoreTypes.h"

#include "engine/assets/TypeInfo.h"
#include "game/core/GameController.h"
#include "game/core/GameEntry.h"
#include "game/core/PoolManager.h"

void RegisterCoreTypes() {
  engine::ComponentRegistry::Register<GameController>("GameController");
  engine::ComponentRegistry::Register<GameEntry>("GameEntry");
  engine::ComponentRegistry::Register<PoolManager>("PoolManager");
}
