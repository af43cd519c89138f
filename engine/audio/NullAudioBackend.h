#pragma once
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// Plays nothing but keeps time and records every request (tests read it). Clip lengths come
// from WAV headers; other files count as one second.
class NullAudioBackend : public AudioBackend {
public:
  struct Request {
    std::string _op;     // "play", "volume", "pause", "resume", "stop"
    std::string _clip;   // file of the clip
    int _voice = -1;
    float _volume = 0;   // play and volume
    bool _loop = false;  // play
    float _start = 0;    // s, play
  };

  int LoadClip(const std::string& file) override;
  float ClipLength(int clip) const override;
  int Play(int clip, float volume, bool loop, float startTime) override;
  void SetVolume(int voice, float volume) override;
  void Pause(int voice) override;
  void Resume(int voice) override;
  void Stop(int voice) override;
  bool IsFinished(int voice) const override;
  void Step(float dt) override;

  const std::vector<Request>& Requests() const { return _requests; }
  void ClearRequests() { _requests.clear(); }
  float VoiceVolume(int voice) const;
  bool VoicePaused(int voice) const;

private:
  struct Clip {
    std::string _file;
    float _length = 1;  // s
  };
  struct Voice {
    int _clip = -1;
    float _time = 0;    // s played
    float _volume = 0;
    bool _loop = false;
    bool _paused = false;
    bool _finished = false;
  };
  std::vector<Clip> _clips;
  std::map<int, Voice> _voices;
  int _nextVoice = 0;
  std::vector<Request> _requests;
};

}  // namespace engine
