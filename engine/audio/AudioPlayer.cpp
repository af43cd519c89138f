/*
 * Stops the voice of a destroyed sound object and marks it done.
 */
#include "engine/audio/AudioPlayer.h"

#include "engine/audio/AudioBackend.h"

namespace engine {

void AudioPlayer::OnDestroy() {
  if (_backend && _voice >= 0) _backend->Stop(_voice);
  _voice = -1;
  _done = true;
}

}  // namespace engine
