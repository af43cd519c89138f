/*
 * Enters the audio player in the component table by name; the bank and item records only receive a
 * readable name.
 */
#include "engine/audio/AudioTypes.h"

#include "engine/assets/TypeInfo.h"
#include "engine/audio/AudioBank.h"
#include "engine/audio/AudioItem.h"
#include "engine/audio/AudioPlayer.h"

namespace engine {

void RegisterAudioTypes() {
  ComponentRegistry::Register<AudioPlayer>("AudioPlayer");
  ComponentRegistry::RegisterRecord<AudioBank>("AudioBank");
  ComponentRegistry::RegisterRecord<AudioItem>("AudioItem");
}

}  // namespace engine
