/*
 * Fills the engine's component registry with the level components and EffectManager, binding each
 * C++ class to a text name equal to its class name. The function holds no state and its lines do
 * not depend on one another; a new type needs its include above and a line here.
 */
#include "game/level/LevelTypes.h"

#include "engine/assets/TypeInfo.h"
#include "game/core/EffectManager.h"
#include "game/level/Barrel.h"
#include "game/level/BuildingController.h"
#include "game/level/CameraController.h"
#include "game/level/Chunk.h"
#include "game/level/ChunkOriginal.h"
#include "game/level/CreateAirWall.h"
#include "game/level/FinishSplit.h"
#include "game/level/Fragment.h"
#include "game/level/GroundCollider.h"
#include "game/level/GroundTrigger.h"
#include "game/level/HumanController.h"
#include "game/level/LevelController.h"
#include "game/level/RayCheck.h"

void RegisterLevelTypes() {
  using engine::ComponentRegistry;
  // The quoted names are what templates refer to: a renamed class may change the template
  // argument, but the string has to stay as the templates have it.
  ComponentRegistry::Register<BuildingController>("BuildingController");
  ComponentRegistry::Register<Chunk>("Chunk");
  ComponentRegistry::Register<ChunkOriginal>("ChunkOriginal");
  ComponentRegistry::Register<Fragment>("Fragment");
  ComponentRegistry::Register<FinishSplit>("FinishSplit");
  ComponentRegistry::Register<LevelController>("LevelController");
  ComponentRegistry::Register<HumanController>("HumanController");
  ComponentRegistry::Register<Barrel>("Barrel");
  ComponentRegistry::Register<GroundCollider>("GroundCollider");
  ComponentRegistry::Register<GroundTrigger>("GroundTrigger");
  ComponentRegistry::Register<CreateAirWall>("CreateAirWall");
  ComponentRegistry::Register<RayCheck>("RayCheck");
  ComponentRegistry::Register<CameraController>("CameraController");
  ComponentRegistry::Register<EffectManager>("EffectManager");
}
