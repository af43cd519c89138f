/*
 * Runs the type registration of six engine modules, render first and UI last, and then the game's
 * own core, shatter and level types, so that a single call covers them.
 */
#include "game/GameTypes.h"

#include "engine/anim/RegisterAnimTypes.h"
#include "engine/audio/AudioTypes.h"
#include "engine/physics/Physics.h"
#include "engine/render/RenderTypes.h"
#include "engine/rig/RegisterRigTypes.h"
#include "engine/ui/UiTypes.h"
#include "game/bombs/ShatterTypes.h"
#include "game/core/RegisterCoreTypes.h"
#include "game/level/LevelTypes.h"

void RegisterGameTypes() {
  engine::RegisterRenderTypes();
  engine::RegisterPhysicsTypes();
  engine::RegisterAnimTypes();
  engine::RegisterRigTypes();
  engine::RegisterAudioTypes();
  engine::RegisterUiTypes();
  RegisterCoreTypes();
  RegisterShatterTypes();
  RegisterLevelTypes();
}
