#pragma once
#include <string>

#include "engine/core/Component.h"

namespace engine {

template <class T> class TypeBuilder;
class AudioBackend;

// A pooled sound object: one playing instance of an audio item, placed under the parent it
// was played for. The audio toolkit drives it and returns it to the pool when it ends.
class AudioPlayer : public Component {
public:
  static void Reflect(TypeBuilder<AudioPlayer>& t) {}
  const std::string& itemId() const { return _itemId; }
  const std::string& category() const { return _category; }
  bool paused() const { return _paused; }
  bool isMusic() const { return _isMusic; }
  // Playing or waiting for its delay, and not paused.
  bool IsPlaying() const { return !_paused && !_done; }
  // Destroyed with its parent: the voice stops with it.
  void OnDestroy() override;

private:
  friend class AudioToolkit;
  AudioBackend* _backend = nullptr;  // the module's backend, which outlives scene objects
  std::string _itemId;
  std::string _category;
  std::string _clipFile;   // the variation picked
  int _clip = -1;          // backend clip
  int _voice = -1;         // backend voice; -1 while the delay runs
  float _volume = 1;       // item volume times the request's
  float _delay = 0;        // s left before it starts
  float _startTime = 0;    // s into the clip
  bool _loop = false;
  bool _paused = false;
  bool _done = false;
  bool _isMusic = false;
  float _fade = 1;         // 0..1 factor of the fade
  float _fadeTarget = 1;   // the factor the fade heads to
  float _fadeSpeed = 0;    // factor per second; 0 = no fade running
  bool _pauseAfterFade = false;  // pause when the fade reaches 0
};

}  // namespace engine
