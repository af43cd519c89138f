#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioCategory.h"
#include "engine/audio/AudioItem.h"
#include "engine/core/Ref.h"

namespace engine {

class AudioBackend;
class AudioPlayer;
class GameObject;
class Transform;

// Audio items by ID with clip variations, the categories "Sound" and "Music" with volumes
// that apply to what already plays, one music at a time, and pooled sound objects.
class AudioToolkit {
public:
  explicit AudioToolkit(AudioBackend& backend);
  ~AudioToolkit();

  // Adds the items of a bank data asset ("Audio/AudioBank"); false (logged) when it fails.
  bool LoadBank(const std::string& path);
  void AddItem(const AudioItem& item);
  const AudioItem* FindItem(const std::string& id) const;

  // Plays an item under `parent` (the pool's root when null) after `delay` seconds, starting
  // `startTime` seconds into the clip; null (logged) for an unknown ID or a missing clip.
  AudioPlayer* Play(const std::string& id, Transform* parent, float volume = 1, float delay = 0, float startTime = 0);
  // Plays an item as the one music, stopping the music before it.
  AudioPlayer* PlayMusic(const std::string& id, Transform* parent, float volume = 1, float delay = 0, float startTime = 0);
  // Stops every instance of an item.
  void Stop(const std::string& id);
  // Instances of an item that play (or wait for their delay) and are not paused.
  int PlayingCount(const std::string& id) const;

  void StopMusic();
  void PauseMusic(float fade = 0);
  void ResumeMusic(float fade = 0);
  AudioPlayer* CurrentMusic() const;

  // A category by name (null when unknown); its volume applies to playing instances at once.
  AudioCategory* GetCategory(const std::string& name);
  void SetCategoryVolume(const std::string& name, float volume);
  void PauseCategory(const std::string& name, float fade = 0);
  void ResumeCategory(const std::string& name, float fade = 0);

  void StopAll();
  void PauseAll(float fade = 0);
  void ResumeAll(float fade = 0);

  // Starts delayed instances, runs fades, returns finished instances to the pool.
  void Step(float dt);
  // Sound objects waiting in the pool.
  size_t PooledCount() const { return _pool.size(); }

private:
  AudioPlayer* Start(const AudioItem& item, Transform* parent, float volume, float delay, float startTime, bool music);
  int ClipFor(const std::string& resourcePath, std::string& file);
  float VolumeOf(const AudioPlayer& p) const;
  void Apply(AudioPlayer& p);
  void Pause(AudioPlayer& p, float fade);
  void Resume(AudioPlayer& p, float fade);
  void Finish(AudioPlayer& p);
  GameObject* PoolRoot();

  AudioBackend& _backend;
  std::vector<AudioItem> _items;
  std::map<std::string, size_t> _itemIndex;          // id -> index in _items
  std::map<std::string, std::unique_ptr<AudioCategory>> _categories;
  std::map<std::string, int> _clips;                 // resource path -> backend clip (-1 failed)
  std::map<std::string, std::string> _clipFiles;     // resource path -> file
  std::vector<Ref<AudioPlayer>> _active;             // playing or paused instances
  std::vector<Ref<GameObject>> _pool;                // idle sound objects
  Ref<GameObject> _poolRoot;
  Ref<AudioPlayer> _music;
};

}  // namespace engine
