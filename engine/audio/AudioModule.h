#pragma once
#include <memory>

#include "engine/audio/AudioToolkit.h"
#include "engine/core/EngineModule.h"

namespace engine {

class AudioBackend;
class NullAudioBackend;

// The audio of the running engine: the toolkit over SDL_mixer, or over the null backend when
// headless or when no sound device opens (one warning), stepped in AudioStep. The build's
// bank "Audio/AudioBank" is loaded when it exists.
class AudioModule : public EngineModule {
public:
  // `headless` uses the null backend without trying a device.
  explicit AudioModule(bool headless);
  // Runs on the given backend (tests).
  explicit AudioModule(std::unique_ptr<AudioBackend> backend);
  ~AudioModule() override;
  static AudioModule* Current();

  AudioToolkit& Toolkit() { return *_toolkit; }
  AudioBackend& Backend() { return *_backend; }
  // The null backend when it is the one in use, else null.
  NullAudioBackend* NullBackend() const;

  void AudioStep() override;

  static constexpr const char* kDefaultBank = "Audio/AudioBank";

private:
  void LoadDefaultBank();

  std::unique_ptr<AudioBackend> _backend;
  std::unique_ptr<AudioToolkit> _toolkit;
  double _lastStep = -1;  // s of unscaled time at the last step
};

}  // namespace engine
