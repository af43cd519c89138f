#pragma once
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays clips through SDL_mixer channels (one channel per voice; more are allocated as needed).
class SdlMixerBackend : public AudioBackend {
public:
  // Opens the audio device; null (with the reason in `error`) when it cannot.
  static std::unique_ptr<SdlMixerBackend> Open(std::string& error);
  ~SdlMixerBackend() override;

  int LoadClip(const std::string& file) override;
  float ClipLength(int clip) const override;
  int Play(int clip, float volume, bool loop, float startTime) override;
  void SetVolume(int voice, float volume) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void Stop(int voice) override;
  bool IsFinished(int voice) const override;
  void Step(float dt) override;

private:
  SdlMixerBackend();
  struct Impl;
  std::unique_ptr<Impl> _impl;  // chunks, channel owners, the device format
};

}  // namespace engine
