#pragma once

namespace engine {

// Registers the audio component and record types by name.
void RegisterAudioTypes();

}  // namespace engine
