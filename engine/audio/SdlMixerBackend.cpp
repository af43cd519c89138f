/*
 * Plays clips on SDL_mixer channels and hands out voice numbers in place of channel numbers. Open
 * prepares the device and reads its real format, LoadClip stores samples, and Play ties a new
 * voice to an idle channel. Two tables, voice to channel and channel to voice, must change
 * together, because channels are reused. A voice missing from the first table counts as finished,
 * and calls on it do nothing.
 */
#include "engine/audio/SdlMixerBackend.h"

#include <algorithm>
#include <map>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/core/Log.h"

namespace engine {

struct SdlMixerBackend::Impl {
  std::vector<Mix_Chunk*> _chunks;       // by clip
  std::map<int, int> _voiceChannel;      // voice -> channel
  std::vector<int> _channelVoice;        // channel -> voice now on it, -1 free
  std::vector<Mix_Chunk*> _offsetChunks; // per channel: a chunk made for a start offset, freed after
  // Grows with each voice started and is not reset, so an old number cannot reach a later sound.
  int _nextVoice = 0;
  int _frequency = 44100;                // Hz of the device
  int _bytesPerSecond = 44100 * 4;       // device format
  int _frameBytes = 4;                   // bytes per sample frame
};

SdlMixerBackend::SdlMixerBackend() : _impl(std::make_unique<Impl>()) {}

std::unique_ptr<SdlMixerBackend> SdlMixerBackend::Open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  if (Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024) != 0) {
    error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<SdlMixerBackend> b(new SdlMixerBackend());
  Uint16 format = 0;
  int channels = 2;
  // The device may differ from the request, so sizes come from the opened format: 16-bit stereo
  // gives 16 / 8 * 2 = 4 bytes per frame, and 44100 Hz then gives 176400 bytes per second.
  Mix_QuerySpec(&b->_impl->_frequency, &format, &channels);
  b->_impl->_frameBytes = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
  b->_impl->_bytesPerSecond = b->_impl->_frequency * b->_impl->_frameBytes;
  int n = Mix_AllocateChannels(32);
  b->_impl->_channelVoice.assign(size_t(n), -1);
  b->_impl->_offsetChunks.assign(size_t(n), nullptr);
  return b;
}

SdlMixerBackend::~SdlMixerBackend() {
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : _impl->_offsetChunks)
    if (c) Mix_FreeChunk(c);
  for (Mix_Chunk* c : _impl->_chunks)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int SdlMixerBackend::LoadClip(const std::string& file) {
  Mix_Chunk* c = Mix_LoadWAV(file.c_str());
  if (!c) {
    Log::Error("Audio: cannot load clip \"" + file + "\" (" + Mix_GetError() + ")");
    return -1;
  }
  _impl->_chunks.push_back(c);
  return int(_impl->_chunks.size()) - 1;
}

float SdlMixerBackend::ClipLength(int clip) const {
  if (clip < 0 || clip >= int(_impl->_chunks.size())) return 0;
  // Loaded chunks are already in the device format, so bytes convert straight to seconds: 352800 /
  // 176400 = 2.
  return float(_impl->_chunks[size_t(clip)]->alen) / float(_impl->_bytesPerSecond);
}

int SdlMixerBackend::Play(int clip, float volume, bool loop, float startTime) {
  Impl& m = *_impl;
  if (clip < 0 || clip >= int(m._chunks.size())) return -1;
  Mix_Chunk* chunk = m._chunks[size_t(clip)];
  Mix_Chunk* offset = nullptr;
  if (startTime > 0 && !loop) {
    // A start offset plays a view of the same samples from that point on.
    Uint32 skip = Uint32(startTime * float(m._bytesPerSecond)) / Uint32(m._frameBytes) * Uint32(m._frameBytes);
    // The skip is rounded down to whole frames to keep samples and channels aligned: 0.0125 s at
    // 176400 bytes per second is 2205, which becomes 2204 with 4-byte frames. A start at or past
    // the end gives no voice.
    if (skip >= chunk->alen) return -1;
    offset = Mix_QuickLoad_RAW(chunk->abuf + skip, chunk->alen - skip);
    chunk = offset;
  }
  int ch = -1;
  for (size_t i = 0; i < m._channelVoice.size(); ++i)
    if (!Mix_Playing(int(i)) && !Mix_Paused(int(i))) {
      ch = int(i);
      break;
    }
  if (ch < 0) {
    int n = int(m._channelVoice.size()) * 2;
    n = Mix_AllocateChannels(n);
    // The first added channel has the old count as its index: with 32 busy channels the request is
    // for 64 and channel 32 is used.
    ch = int(m._channelVoice.size());
    m._channelVoice.resize(size_t(n), -1);
    m._offsetChunks.resize(size_t(n), nullptr);
  }
  // A voice that ended by itself, without Stop, still has its entry here; left in place, that old
  // voice would control the new sound.
  if (int old = m._channelVoice[size_t(ch)]; old >= 0) m._voiceChannel.erase(old);
  if (m._offsetChunks[size_t(ch)]) {
    Mix_FreeChunk(m._offsetChunks[size_t(ch)]);
    m._offsetChunks[size_t(ch)] = nullptr;
  }
  // Adding 0.5 rounds to the nearest step: 0.7 * 128 = 89.6 becomes 90.
  Mix_Volume(ch, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    if (offset) Mix_FreeChunk(offset);
    Log::Warning(std::string("Audio: cannot play a clip (") + Mix_GetError() + ")");
    return -1;
  }
  m._offsetChunks[size_t(ch)] = offset;
  int voice = m._nextVoice++;
  m._voiceChannel[voice] = ch;
  m._channelVoice[size_t(ch)] = voice;
  return voice;
}

void SdlMixerBackend::SetVolume(int voice, float volume) {
  if (auto it = _impl->_voiceChannel.find(voice); it != _impl->_voiceChannel.end())
    Mix_Volume(it->second, int(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

void SdlMixerBackend::Pause(int voice) {
  if (auto it = _impl->_voiceChannel.find(voice); it != _impl->_voiceChannel.end()) Mix_Pause(it->second);
}

void SdlMixerBackend::Resume(int voice) {
  if (auto it = _impl->_voiceChannel.find(voice); it != _impl->_voiceChannel.end()) Mix_Resume(it->second);
}

void SdlMixerBackend::Stop(int voice) {
  auto it = _impl->_voiceChannel.find(voice);
  if (it == _impl->_voiceChannel.end()) return;
  Mix_HaltChannel(it->second);
  _impl->_channelVoice[size_t(it->second)] = -1;
  _impl->_voiceChannel.erase(it);
}

bool SdlMixerBackend::IsFinished(int voice) const {
  auto it = _impl->_voiceChannel.find(voice);
  if (it == _impl->_voiceChannel.end()) return true;
  // A paused voice is not finished, so its channel is not reused either.
  return !Mix_Playing(it->second) && !Mix_Paused(it->second);
}

void SdlMixerBackend::Step(float dt) {}

}  // namespace engine
