/*
 * Chooses a backend, builds the toolkit on it, loads the default bank if present, and then feeds
 * the toolkit real elapsed time. The toolkit keeps a reference to the backend, so the backend is
 * created first and destroyed last.
 */
#include "engine/audio/AudioModule.h"

#include "engine/assets/Resources.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

AudioModule::AudioModule(bool headless) {
  if (!headless) {
    std::string error;
    _backend = SdlMixerBackend::Open(error);
    if (!_backend) Log::Warning("Audio: no sound device (" + error + "); sounds are not played");
  }
  // Covers both the headless case and a failed device, so the toolkit has a backend to refer to.
  if (!_backend) _backend = std::make_unique<NullAudioBackend>();
  _toolkit = std::make_unique<AudioToolkit>(*_backend);
  LoadDefaultBank();
}

void AudioModule::LoadDefaultBank() {
  if (!Resources::FindFile(kDefaultBank, {".json"}).empty()) _toolkit->LoadBank(kDefaultBank);
}

AudioModule::AudioModule(std::unique_ptr<AudioBackend> backend) : _backend(std::move(backend)) {
  _toolkit = std::make_unique<AudioToolkit>(*_backend);
  LoadDefaultBank();
}

AudioModule::~AudioModule() {
  // The toolkit's destructor still stops voices through the backend, so it must go first.
  _toolkit.reset();
  _backend.reset();
}

AudioModule* AudioModule::Current() {
  Engine* e = Engine::Current();
  return e ? e->GetModule<AudioModule>() : nullptr;
}

NullAudioBackend* AudioModule::NullBackend() const { return dynamic_cast<NullAudioBackend*>(_backend.get()); }

void AudioModule::AudioStep() {
  // Audio runs on real time: pausing the game clock does not stretch sounds.
  double now = Time::UnscaledNow();
  // The first step passes 0; steps at 10.0 and 10.25 s then give 0.25.
  float dt = _lastStep < 0 ? 0.0f : float(now - _lastStep);
  _lastStep = now;
  _toolkit->Step(dt);
}

}  // namespace engine
