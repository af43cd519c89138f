/*
 * Makes the orbit camera rig and its ring record known to the component registry by name.
 */
#include "engine/rig/RegisterRigTypes.h"

#include "engine/rig/FreeLookRig.h"

namespace engine {

void RegisterRigTypes() {
  ComponentRegistry::Register<FreeLookRig>("FreeLookRig");
  ComponentRegistry::RegisterRecord<FreeLookRig::Orbit>("FreeLookOrbit");
}

}  // namespace engine
