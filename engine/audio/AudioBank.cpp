/*
 * Binds the bank's item list to the data key "items".
 */
#include "engine/audio/AudioBank.h"

#include "engine/assets/TypeInfo.h"

namespace engine {

void AudioBank::Reflect(TypeBuilder<AudioBank>& t) { t.Field<&AudioBank::_items>("items"); }

}  // namespace engine
