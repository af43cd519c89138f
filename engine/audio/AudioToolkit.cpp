/*
 * Turns item IDs into playing sound objects and keeps their volumes, fades and pauses in line with
 * the backend. Start takes an object from the pool or creates one, fills in its AudioPlayer and
 * lists it in _active. Step runs delays and fades and hands ended players to Finish, which returns
 * the object to the pool. Finish only marks the player done and leaves _active alone, so loops
 * over that list can finish players as they go; the next Step drops them.
 */
#include "engine/audio/AudioToolkit.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioBank.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"

namespace engine {

AudioToolkit::AudioToolkit(AudioBackend& backend) : _backend(backend) {
  for (const char* c : {"Sound", "Music"}) _categories[c] = std::make_unique<AudioCategory>(c);
}

AudioToolkit::~AudioToolkit() {
  for (auto& r : _active)
    if (AudioPlayer* p = r.Get(); p && p->_voice >= 0) _backend.Stop(p->_voice);
}

bool AudioToolkit::LoadBank(const std::string& path) {
  auto bank = Resources::Load<AudioBank>(path);
  if (!bank) return false;
  for (const AudioItem& item : bank->_items) AddItem(item);
  return true;
}

void AudioToolkit::AddItem(const AudioItem& item) {
  if (item._id.empty()) {
    Log::Error("Audio: an item without an id is ignored");
    return;
  }
  AudioItem copy = item;
  // Every stored item ends up with a category from the map, which the category-wide calls rely on
  // to reach its players.
  if (!_categories.count(copy._category)) {
    Log::Warning("Audio: item \"" + copy._id + "\" names unknown category \"" + copy._category + "\"; using \"Sound\"");
    copy._category = "Sound";
  }
  // A repeated ID overwrites the item in its slot, so a bank loaded later overrides an earlier one
  // and the stored indexes stay valid.
  if (auto it = _itemIndex.find(copy._id); it != _itemIndex.end()) {
    _items[it->second] = copy;
    return;
  }
  _itemIndex[copy._id] = _items.size();
  _items.push_back(copy);
}

// The pointer refers into _items, so don't keep it across AddItem, which may move the vector's
// storage.
const AudioItem* AudioToolkit::FindItem(const std::string& id) const {
  auto it = _itemIndex.find(id);
  return it == _itemIndex.end() ? nullptr : &_items[it->second];
}

AudioCategory* AudioToolkit::GetCategory(const std::string& name) {
  auto it = _categories.find(name);
  return it == _categories.end() ? nullptr : it->second.get();
}

// Failures are cached as -1 too, so a missing clip is searched for and logged once, not on every
// play.
int AudioToolkit::ClipFor(const std::string& path, std::string& file) {
  if (auto it = _clips.find(path); it != _clips.end()) {
    file = _clipFiles[path];
    return it->second;
  }
  file = Resources::FindFile(path, {".wav", ".ogg"});
  int clip = -1;
  if (file.empty()) Log::Error("Audio: no clip at resource path \"" + path + "\"");
  else clip = _backend.LoadClip(file);
  _clips[path] = clip;
  _clipFiles[path] = file;
  return clip;
}

// Created on first need, and again if the earlier root has been destroyed.
GameObject* AudioToolkit::PoolRoot() {
  if (GameObject* r = _poolRoot.Get()) return r;
  GameObject* r = GameObject::Create("AudioPlayers");
  r->SetDontDestroyOnLoad();
  _poolRoot = r;
  return r;
}

float AudioToolkit::VolumeOf(const AudioPlayer& p) const {
  auto it = _categories.find(p._category);
  float cat = it == _categories.end() ? 1.0f : it->second->_volume;
  // For example, volume 0.8 in a category at 0.5, halfway through a fade, gives 0.8 * 0.5 * 0.5 =
  // 0.2. The clamp matters when a request asks for more than 1.
  return std::clamp(p._volume * cat * p._fade, 0.0f, 1.0f);
}

void AudioToolkit::Apply(AudioPlayer& p) {
  if (p._voice >= 0) _backend.SetVolume(p._voice, VolumeOf(p));
}

AudioPlayer* AudioToolkit::Play(const std::string& id, Transform* parent, float volume, float delay, float startTime) {
  const AudioItem* item = FindItem(id);
  if (!item) {
    Log::Error("Audio: no audio item \"" + id + "\"");
    return nullptr;
  }
  return Start(*item, parent, volume, delay, startTime, false);
}

AudioPlayer* AudioToolkit::PlayMusic(const std::string& id, Transform* parent, float volume, float delay, float startTime) {
  const AudioItem* item = FindItem(id);
  if (!item) {
    Log::Error("Audio: no music item \"" + id + "\"");
    return nullptr;
  }
  // An unknown ID has already returned and leaves the old music playing. From here the old music
  // stops even if the new item then fails to start, which leaves _music null.
  StopMusic();
  AudioPlayer* p = Start(*item, parent, volume, delay, startTime, true);
  _music = p;
  return p;
}

AudioPlayer* AudioToolkit::Start(const AudioItem& item, Transform* parent, float volume, float delay, float startTime,
                                 bool music) {
  if (item._clips.empty()) {
    Log::Error("Audio: item \"" + item._id + "\" has no clips");
    return nullptr;
  }
  const std::string& path = item._clips[size_t(Random::Range(0, int(item._clips.size())))];
  std::string file;
  int clip = ClipFor(path, file);
  if (clip < 0) return nullptr;
  GameObject* go = nullptr;
  // Pooled objects can be destroyed while idle, so empty references are discarded until a live one
  // turns up or the pool runs out.
  while (!_pool.empty() && !go) {
    go = _pool.back().Get();
    _pool.pop_back();
  }
  Transform* under = parent ? parent : PoolRoot()->transform();
  if (go) {
    go->transform()->SetParent(under, false);
    go->SetName(item._id);
    go->SetActive(true);
  } else {
    go = GameObject::Create(item._id, under);
  }
  go->transform()->SetLocalPosition(glm::vec3(0));
  AudioPlayer* p = go->GetOrAddComponent<AudioPlayer>();
  // A reused player still holds the state of its last sound, so a field added to AudioPlayer needs
  // a reset here as well.
  p->_backend = &_backend;
  p->_itemId = item._id;
  p->_category = item._category;
  p->_clipFile = file;
  p->_clip = clip;
  p->_voice = -1;
  p->_volume = item._volume * volume;
  p->_delay = std::max(0.0f, delay);
  p->_startTime = std::max(0.0f, startTime);
  p->_loop = item._loop;
  p->_done = false;
  p->_isMusic = music;
  p->_fade = 1;
  p->_fadeTarget = 1;
  p->_fadeSpeed = 0;
  p->_pauseAfterFade = false;
  AudioCategory* cat = GetCategory(item._category);
  // A sound started in a paused category begins paused, and stays so until it is resumed.
  p->_paused = cat && cat->_paused;
  if (p->_delay <= 0) {
    // If the backend refuses, _voice stays -1, and the next Step of an unpaused player tries once
    // more before finishing it.
    p->_voice = _backend.Play(clip, VolumeOf(*p), p->_loop, p->_startTime);
    if (p->_voice >= 0 && p->_paused) _backend.Pause(p->_voice);
  }
  // A sound object taken back from the pool this frame may still be listed.
  if (std::find(_active.begin(), _active.end(), Ref<AudioPlayer>(p)) == _active.end()) _active.emplace_back(p);
  return p;
}

// Callers check _done first, since finishing a player twice would put its object in the pool
// twice. Moving the object under the pool root keeps it from being destroyed along with the parent
// it played for.
void AudioToolkit::Finish(AudioPlayer& p) {
  if (p._voice >= 0) _backend.Stop(p._voice);
  p._voice = -1;
  p._done = true;
  GameObject* go = p.gameObject();
  GameObject* root = PoolRoot();
  go->transform()->SetParent(root->transform(), false);
  go->SetActive(false);
  _pool.emplace_back(go);
}

void AudioToolkit::Stop(const std::string& id) {
  for (auto& r : _active)
    if (AudioPlayer* p = r.Get(); p && !p->_done && p->_itemId == id) Finish(*p);
}

// A player fading towards a pause still counts, because _paused is set only when the fade ends.
int AudioToolkit::PlayingCount(const std::string& id) const {
  int n = 0;
  for (const auto& r : _active)
    if (AudioPlayer* p = r.Get(); p && p->_itemId == id && p->IsPlaying()) ++n;
  return n;
}

// Paused or delayed music still counts as current, so ResumeMusic can find it.
AudioPlayer* AudioToolkit::CurrentMusic() const {
  AudioPlayer* m = _music.Get();
  return m && !m->_done ? m : nullptr;
}

void AudioToolkit::StopMusic() {
  if (AudioPlayer* m = CurrentMusic()) Finish(*m);
  _music = nullptr;
}

void AudioToolkit::Pause(AudioPlayer& p, float fade) {
  if (p._done || p._paused) return;
  // Only a live voice can fade; a player still waiting for its delay is paused at once.
  if (fade > 0 && p._voice >= 0) {
    p._fadeTarget = 0;
    // The speed is set from the current level so the fade takes the requested time: from 0.5 over
    // 2 s it is 0.25 per second.
    p._fadeSpeed = p._fade / fade;
    p._pauseAfterFade = true;
    return;
  }
  p._paused = true;
  p._pauseAfterFade = false;
  p._fadeSpeed = 0;
  if (p._voice >= 0) _backend.Pause(p._voice);
}

void AudioToolkit::Resume(AudioPlayer& p, float fade) {
  if (p._done) return;
  // Cancels a fade-out that has not yet reached its pause.
  p._pauseAfterFade = false;
  if (p._paused) {
    p._paused = false;
    if (fade > 0) p._fade = 0;
    // The volume goes out before the voice resumes, so a faded resume starts silent instead of
    // with a burst at the old level.
    Apply(p);
    if (p._voice >= 0) _backend.Resume(p._voice);
  }
  p._fadeTarget = 1;
  // A resume during a fade-out climbs from where the level stands: from 0.4 over 2 s it is 0.3 per
  // second.
  p._fadeSpeed = fade > 0 ? (1 - p._fade) / fade : 0;
  if (fade <= 0) {
    p._fade = 1;
    Apply(p);
  }
}

void AudioToolkit::PauseMusic(float fade) {
  if (AudioPlayer* m = CurrentMusic()) Pause(*m, fade);
}

void AudioToolkit::ResumeMusic(float fade) {
  if (AudioPlayer* m = CurrentMusic()) Resume(*m, fade);
}

void AudioToolkit::SetCategoryVolume(const std::string& name, float volume) {
  AudioCategory* c = GetCategory(name);
  if (!c) {
    Log::Error("Audio: no category \"" + name + "\"");
    return;
  }
  // Stored for later starts too, since VolumeOf reads it for each new voice.
  c->_volume = std::clamp(volume, 0.0f, 1.0f);
  for (auto& r : _active)
    if (AudioPlayer* p = r.Get(); p && !p->_done && p->_category == name) Apply(*p);
}

void AudioToolkit::PauseCategory(const std::string& name, float fade) {
  AudioCategory* c = GetCategory(name);
  if (!c) {
    Log::Error("Audio: no category \"" + name + "\"");
    return;
  }
  // Set at once even when a fade is requested, so sounds started during the fade begin paused.
  c->_paused = true;
  for (auto& r : _active)
    if (AudioPlayer* p = r.Get(); p && p->_category == name) Pause(*p, fade);
}

void AudioToolkit::ResumeCategory(const std::string& name, float fade) {
  AudioCategory* c = GetCategory(name);
  if (!c) {
    Log::Error("Audio: no category \"" + name + "\"");
    return;
  }
  c->_paused = false;
  // This also resumes players in the category that were paused on their own, such as music paused
  // by PauseMusic.
  for (auto& r : _active)
    if (AudioPlayer* p = r.Get(); p && p->_category == name) Resume(*p, fade);
}

void AudioToolkit::StopAll() {
  for (auto& r : _active)
    if (AudioPlayer* p = r.Get(); p && !p->_done) Finish(*p);
  _music = nullptr;
}

void AudioToolkit::PauseAll(float fade) {
  for (auto& [name, c] : _categories) PauseCategory(name, fade);
}

void AudioToolkit::ResumeAll(float fade) {
  for (auto& [name, c] : _categories) ResumeCategory(name, fade);
}

void AudioToolkit::Step(float dt) {
  // The backend advances first so that IsFinished below already reflects this step.
  _backend.Step(dt);
  for (size_t i = 0; i < _active.size(); ++i) {
    AudioPlayer* p = _active[i].Get();
    if (!p) continue;  // its parent was destroyed; the voice was stopped in OnDestroy below
    if (p->_done) continue;
    if (p->_voice < 0) {
      if (p->_paused) continue;
      // The delay stands still while paused. With 0.25 s left and steps of 0.1 s, the sound starts
      // in the third step.
      p->_delay -= dt;
      if (p->_delay <= 0) {
        p->_voice = _backend.Play(p->_clip, VolumeOf(*p), p->_loop, p->_startTime);
        if (p->_voice < 0) Finish(*p);
      }
      continue;
    }
    if (p->_fadeSpeed > 0) {
      float step = p->_fadeSpeed * dt;
      // Clamping lands exactly on the target, which makes the equality test below dependable: 0.1
      // heading to 0 with a step of 0.25 gives 0, not -0.15.
      p->_fade = p->_fadeTarget > p->_fade ? std::min(p->_fadeTarget, p->_fade + step) : std::max(p->_fadeTarget, p->_fade - step);
      if (p->_fade == p->_fadeTarget) p->_fadeSpeed = 0;
      Apply(*p);
      if (p->_fadeSpeed == 0 && p->_pauseAfterFade) {
        p->_pauseAfterFade = false;
        p->_paused = true;
        _backend.Pause(p->_voice);
        // Not applied here: the paused voice keeps its faded volume until Resume sends the new
        // one.
        p->_fade = 1;  // a resume without fade comes back at full volume
      }
    }
    if (!p->_paused && _backend.IsFinished(p->_voice)) Finish(*p);
  }
  // Forget finished and destroyed instances.
  std::erase_if(_active, [](const Ref<AudioPlayer>& r) { return !r || r->_done; });
  std::erase_if(_pool, [](const Ref<GameObject>& r) { return !r; });
}

}  // namespace engine
