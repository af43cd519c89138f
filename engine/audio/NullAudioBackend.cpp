/*
 * Simulates playback without sound: voices advance by the time given to Step, and requests are
 * recorded in order with the clip's file. Clip handles are indexes into _clips, while voices live
 * in a map until Stop removes them. Clip lengths come from WAV headers and decide when a voice
 * that does not loop ends.
 */
#include "engine/audio/NullAudioBackend.h"

#include <cstdint>
#include <cstring>
#include <fstream>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Duration from a RIFF/WAVE header: the data chunk's size over the byte rate.
float WavLength(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  char riff[12];
  // Anything without a WAVE header, such as an OGG file, counts as one second long.
  if (!in.read(riff, 12) || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0) return 1;
  uint32_t byteRate = 0;
  while (in) {
    char id[4];
    uint32_t size = 0;
    if (!in.read(id, 4) || !in.read(reinterpret_cast<char*>(&size), 4)) break;
    if (std::memcmp(id, "fmt ", 4) == 0) {
      char fmt[16];
      if (size < 16 || !in.read(fmt, 16)) break;
      std::memcpy(&byteRate, fmt + 8, 4);
      // Chunks are padded to an even size. With 16 bytes already read, a size of 18 skips 2 more,
      // and 17 skips 1 plus the pad byte.
      in.seekg(size - 16 + (size & 1), std::ios::cur);
    } else if (std::memcmp(id, "data", 4) == 0) {
      // 88200 bytes at 176400 bytes per second give 0.5 s. A data chunk met before the format
      // chunk has no rate yet and gives 1.
      return byteRate ? float(size) / float(byteRate) : 1.0f;
    } else {
      in.seekg(size + (size & 1), std::ios::cur);
    }
  }
  return 1;
}

}  // namespace

int NullAudioBackend::LoadClip(const std::string& file) {
  std::ifstream probe(file, std::ios::binary);
  if (!probe) {
    Log::Error("Audio: cannot open clip \"" + file + "\"");
    return -1;
  }
  _clips.push_back({file, WavLength(file)});
  return int(_clips.size()) - 1;
}

float NullAudioBackend::ClipLength(int clip) const {
  return clip >= 0 && clip < int(_clips.size()) ? _clips[size_t(clip)]._length : 0;
}

int NullAudioBackend::Play(int clip, float volume, bool loop, float startTime) {
  if (clip < 0 || clip >= int(_clips.size())) return -1;
  // Numbers count up and are not reused, so the handle of a stopped voice finds nothing instead of
  // hitting a newer one.
  int id = _nextVoice++;
  _voices[id] = Voice{clip, startTime, volume, loop, false, false};
  _requests.push_back({"play", _clips[size_t(clip)]._file, id, volume, loop, startTime});
  return id;
}

void NullAudioBackend::SetVolume(int voice, float volume) {
  auto it = _voices.find(voice);
  if (it == _voices.end()) return;
  // Unchanged volumes are not recorded, which keeps repeated updates out of the request list.
  if (it->second._volume != volume) _requests.push_back({"volume", _clips[size_t(it->second._clip)]._file, voice, volume});
  it->second._volume = volume;
}

void NullAudioBackend::Pause(int voice) {
  if (auto it = _voices.find(voice); it != _voices.end() && !it->second._paused) {
    it->second._paused = true;
    _requests.push_back({"pause", _clips[size_t(it->second._clip)]._file, voice});
  }
}

void NullAudioBackend::Resume(int voice) {
  if (auto it = _voices.find(voice); it != _voices.end() && it->second._paused) {
    it->second._paused = false;
    _requests.push_back({"resume", _clips[size_t(it->second._clip)]._file, voice});
  }
}

void NullAudioBackend::Stop(int voice) {
  if (auto it = _voices.find(voice); it != _voices.end()) {
    // Recorded before the erase, which invalidates the iterator.
    _requests.push_back({"stop", _clips[size_t(it->second._clip)]._file, voice});
    _voices.erase(it);
  }
}

bool NullAudioBackend::IsFinished(int voice) const {
  auto it = _voices.find(voice);
  // A stopped voice is gone from the map and so counts as finished.
  return it == _voices.end() || it->second._finished;
}

void NullAudioBackend::Step(float dt) {
  for (auto& [id, v] : _voices) {
    if (v._paused || v._finished) continue;
    v._time += dt;
    // _time began at the start offset, so a 2 s clip started at 1.5 finishes after 0.5 s.
    if (!v._loop && v._time >= _clips[size_t(v._clip)]._length) v._finished = true;
  }
}

float NullAudioBackend::VoiceVolume(int voice) const {
  auto it = _voices.find(voice);
  return it == _voices.end() ? 0 : it->second._volume;
}

bool NullAudioBackend::VoicePaused(int voice) const {
  auto it = _voices.find(voice);
  return it != _voices.end() && it->second._paused;
}

}  // namespace engine
