/*
 * Ties the two component classes to the string names under which the registry knows them.
 */
#include "game/bombs/ShatterTypes.h"

#include "engine/assets/TypeInfo.h"
#include "game/bombs/ShatterTool.h"
#include "game/bombs/TargetUvMapper.h"

void RegisterShatterTypes() {
  engine::ComponentRegistry::Register<ShatterTool>("ShatterTool");
  engine::ComponentRegistry::Register<TargetUvMapper>("TargetUvMapper");
}
