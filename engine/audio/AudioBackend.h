#pragma once
#include <string>

namespace engine {

// Plays clips on voices. Clip and voice handles are small integers; -1 means none.
class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  // Loads a WAV or OGG file; -1 after logging why.
  virtual int LoadClip(const std::string& file) = 0;
  // Seconds of audio in a clip (0 when unknown).
  virtual float ClipLength(int clip) const = 0;
  // Starts a clip `startTime` seconds in; returns the voice or -1.
  virtual int Play(int clip, float volume, bool loop, float startTime) = 0;
  virtual void SetVolume(int voice, float volume) = 0;
  virtual void Pause(int voice) = 0;
  virtual void Resume(int voice) = 0;
  virtual void Stop(int voice) = 0;
  // The voice has played to its end or was stopped.
  virtual bool IsFinished(int voice) const = 0;
  // Advances by `dt` seconds (backends that keep their own clock).
  virtual void Step(float dt) {}
};

}  // namespace engine
