#pragma once

namespace engine {

// Registers the "FreeLookRig" component. Safe to call more than once.
void RegisterRigTypes();

}  // namespace engine
