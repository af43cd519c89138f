/*
 * Plays sounds through the audio toolkit on a backend that records requests, and checks how they
 * are counted, paused, faded, pooled and stopped. A fixture writes short WAV files and a JSON bank
 * to a temporary folder, points the resources there, adds the audio module and then loads the
 * bank. The tests call the toolkit, move time on by stepping the harness, and read back the
 * recorded requests and the volume of each voice. The last test leaves the toolkit out and drives
 * the SDL mixer backend directly with a real file.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/assets/Resources.h"
#include "engine/audio/AudioModule.h"
#include "engine/audio/AudioPlayer.h"
#include "engine/audio/AudioTypes.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/SdlMixerBackend.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "harness/Harness.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// Writes a mono 16-bit WAV of `seconds` of a quiet tone.
void WriteWav(const fs::path& file, float seconds, int rate = 8000) {
  fs::create_directories(file.parent_path());
  // One sample per tick of the rate: 0.5 s at 8000 gives 4000 samples, which take 8000 bytes.
  uint32_t n = uint32_t(seconds * float(rate));
  std::ofstream o(file, std::ios::binary);
  auto u32 = [&](uint32_t v) { o.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { o.write(reinterpret_cast<const char*>(&v), 2); };
  o.write("RIFF", 4);
  // The RIFF size leaves out the first 8 bytes of the file: 36 bytes of remaining header plus the
  // samples, so 8036 for 4000 samples.
  u32(36 + n * 2);
  o.write("WAVEfmt ", 8);
  // Length of the format block for plain PCM. The two values after it are the format, 1 for PCM,
  // and one channel.
  u32(16);
  u16(1);
  u16(1);
  u32(uint32_t(rate));
  // Bytes per second: rate times one channel times 2 bytes, so 16000 at 8000 Hz. The next two
  // values are the bytes per frame and the bits per sample, and all three must agree.
  u32(uint32_t(rate) * 2);
  u16(2);
  u16(16);
  o.write("data", 4);
  u32(n * 2);
  // A sawtooth that climbs from 0 to 3900 and restarts every 40 samples, which is 200 Hz at the
  // default rate and well below the 16-bit limit of 32767.
  for (uint32_t i = 0; i < n; ++i) u16(uint16_t(int16_t((i % 40) * 100)));
}

// Members are initialised in the order written, so _h has to stay above _dir, which asks it for
// the data folder.
struct AudioScene {
  harness::Harness _h;
  std::string _dir = _h.DataDir() + "/assets";
  AudioModule* _audio = nullptr;
  NullAudioBackend* _null = nullptr;
  GameObject* _pool = nullptr;

  AudioScene() {
    RegisterAudioTypes();
    WriteWav(_dir + "/Audio/Clips/Boom1.wav", 0.5f);
    WriteWav(_dir + "/Audio/Clips/Boom2.wav", 0.5f);
    WriteWav(_dir + "/Audio/Clips/Boom3.wav", 0.5f);
    WriteWav(_dir + "/Audio/Clips/Tick.wav", 0.25f);
    WriteWav(_dir + "/Audio/Clips/Song.wav", 2.0f);
    WriteWav(_dir + "/Audio/Clips/Song2.wav", 2.0f);
    // The Audio folder already exists because WriteWav created Audio/Clips; a stream does not
    // create folders. It is a temporary, so the bank is closed on disk before it is loaded.
    std::ofstream(_dir + "/Audio/TestBank.json") << R"({"items": [
      {"id": "Boom", "clips": ["Audio/Clips/Boom1", "Audio/Clips/Boom2", "Audio/Clips/Boom3"], "volume": 0.8},
      {"id": "Tick", "clips": ["Audio/Clips/Tick"]},
      {"id": "Broken", "clips": ["Audio/Clips/Nowhere"]},
      {"id": "BGM", "clips": ["Audio/Clips/Song"], "category": "Music", "loop": true},
      {"id": "BGM2", "clips": ["Audio/Clips/Song2"], "category": "Music", "loop": true}
    ]})";
    Resources::Reset({_dir});
    _audio = _h.Engine().AddModule(std::make_unique<AudioModule>(true));
    _null = _audio->NullBackend();
    // EXPECT, because the ASSERT macros return from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(_audio->Toolkit().LoadBank("Audio/TestBank"));
    _pool = GameObject::Create("AudioManager");
  }
  AudioToolkit& Kit() { return _audio->Toolkit(); }
  // Counts over everything recorded since the scene was made, so a test compares running totals,
  // not what happened since its last check.
  int Count(const std::string& op) const {
    int n = 0;
    for (const auto& r : _null->Requests()) n += r._op == op;
    return n;
  }
};

TEST(AudioToolkit, PlaysVariationsUnderTheParentAndCountsPlaying) {
  AudioScene s;
  ASSERT_NE(s._null, nullptr);
  std::set<std::string> clips;
  for (int i = 0; i < 12; ++i) {
    AudioPlayer* p = s.Kit().Play("Boom", s._pool->transform(), 0.5f);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->transform()->parent(), s._pool->transform());
    // The newest request belongs to the Play just made, so this collects which clip was picked.
    clips.insert(s._null->Requests().back()._clip);
    EXPECT_FLOAT_EQ(s._null->Requests().back()._volume, 0.4f);  // item 0.8 times request 0.5
  }
  // Twelve plays have three clips to choose from. Asking for two proves that the clip varies
  // without demanding that every one turns up.
  EXPECT_GE(clips.size(), 2u);
  EXPECT_EQ(s.Kit().PlayingCount("Boom"), 12);
  EXPECT_EQ(s.Kit().PlayingCount("Tick"), 0);
  s.Kit().Stop("Boom");
  EXPECT_EQ(s.Kit().PlayingCount("Boom"), 0);
  EXPECT_EQ(s.Count("stop"), 12);
  // Stopped objects go back to the pool and are reused.
  s._h.Step();
  EXPECT_EQ(s.Kit().PooledCount(), 12u);
  s.Kit().Play("Tick", s._pool->transform());
  // The Tick takes one of the twelve objects left by the Booms, so the pool is shared between
  // items.
  EXPECT_EQ(s.Kit().PooledCount(), 11u);
}

TEST(AudioToolkit, ClipsEndOnTheirOwnAndDelaysWait) {
  AudioScene s;
  // Full volume and a delay of 0.3 s. The two steps of 0.2 s below land on either side of it, at
  // 0.2 and 0.4 s.
  s.Kit().Play("Tick", s._pool->transform(), 1, 0.3f);
  EXPECT_EQ(s.Count("play"), 0);
  EXPECT_EQ(s.Kit().PlayingCount("Tick"), 1);  // waiting counts as playing
  s._h.StepSeconds(0.2f);
  EXPECT_EQ(s.Count("play"), 0);
  s._h.StepSeconds(0.2f);
  EXPECT_EQ(s.Count("play"), 1);
  s._h.StepSeconds(0.3f);  // the 0.25 s clip has ended
  EXPECT_EQ(s.Kit().PlayingCount("Tick"), 0);
  // A start time skips into the clip.
  s.Kit().Play("Tick", nullptr, 1, 0, 0.2f);
  EXPECT_FLOAT_EQ(s._null->Requests().back()._start, 0.2f);
  s._h.StepSeconds(0.1f);
  EXPECT_EQ(s.Kit().PlayingCount("Tick"), 0);
}

TEST(AudioToolkit, CategoryVolumeAppliesToWhatPlays) {
  AudioScene s;
  s.Kit().Play("Boom", s._pool->transform());  // voice 0
  s.Kit().PlayMusic("BGM", s._pool->transform());
  ASSERT_NE(s.Kit().GetCategory("Sound"), nullptr);
  EXPECT_EQ(s.Kit().GetCategory("Nope"), nullptr);
  s.Kit().SetCategoryVolume("Sound", 0);
  EXPECT_FLOAT_EQ(s._null->VoiceVolume(0), 0.0f);
  EXPECT_FLOAT_EQ(s._null->VoiceVolume(1), 1.0f);  // music (voice 1) untouched
  s.Kit().SetCategoryVolume("Music", 0.25f);
  EXPECT_FLOAT_EQ(s._null->VoiceVolume(1), 0.25f);
  // Later plays use the category volume too.
  s.Kit().SetCategoryVolume("Sound", 0.5f);
  s.Kit().Play("Tick", nullptr);
  // Tick has no volume in the bank and none is passed, so the category's 0.5 is all that is left.
  EXPECT_FLOAT_EQ(s._null->Requests().back()._volume, 0.5f);
  // Item volume 0.8 times category 0.5. The voice had been at 0, so the result must be worked out
  // from the item again and not by scaling the current volume.
  EXPECT_FLOAT_EQ(s._null->VoiceVolume(0), 0.4f);
}

TEST(AudioToolkit, PauseAndResumeCategoriesAndEverything) {
  AudioScene s;
  s.Kit().Play("Boom", s._pool->transform());
  s.Kit().Play("Boom", s._pool->transform());
  s.Kit().PlayMusic("BGM", s._pool->transform());
  s.Kit().PauseCategory("Sound");
  EXPECT_EQ(s.Kit().PlayingCount("Boom"), 0);  // paused ones are not counted
  EXPECT_EQ(s.Kit().PlayingCount("BGM"), 1);
  // Twice the length of a Boom clip. If paused time counted, the two would be gone and the count
  // after resuming would be 0 instead of 2.
  s._h.StepSeconds(1.0f);  // paused clips do not run out
  s.Kit().ResumeCategory("Sound");
  EXPECT_EQ(s.Kit().PlayingCount("Boom"), 2);
  s.Kit().PauseAll();
  EXPECT_EQ(s.Kit().PlayingCount("BGM"), 0);
  EXPECT_EQ(s.Kit().PlayingCount("Boom"), 0);
  // A sound played while its category is paused starts paused.
  s.Kit().Play("Tick", nullptr);
  EXPECT_EQ(s.Kit().PlayingCount("Tick"), 0);
  s.Kit().ResumeAll();
  EXPECT_EQ(s.Kit().PlayingCount("Tick"), 1);
  EXPECT_EQ(s.Kit().PlayingCount("BGM"), 1);
  s.Kit().StopAll();
  EXPECT_EQ(s.Kit().PlayingCount("Boom") + s.Kit().PlayingCount("BGM") + s.Kit().PlayingCount("Tick"), 0);
}

TEST(AudioToolkit, FadedPauseRampsDownThenPauses) {
  AudioScene s;
  AudioPlayer* m = s.Kit().PlayMusic("BGM", nullptr);
  // The first sound played in a fresh scene gets voice 0.
  int voice = 0;
  s.Kit().PauseCategory("Music", 1.0f);
  // Halfway through a fade of 1 s the volume is near 0.5; the tolerance allows for the fade moving
  // in whole frames. The voice must still be running, or the fade could not be heard.
  s._h.StepSeconds(0.5f);
  EXPECT_NEAR(s._null->VoiceVolume(voice), 0.5f, 0.05f);
  EXPECT_FALSE(s._null->VoicePaused(voice));
  // 1.1 s in total, just past the end of the fade.
  s._h.StepSeconds(0.6f);
  EXPECT_TRUE(s._null->VoicePaused(voice));
  EXPECT_TRUE(m->paused());
  // Resuming lifts the pause at once and then ramps up, so the voice is running before any time
  // has passed.
  s.Kit().ResumeCategory("Music", 1.0f);
  EXPECT_FALSE(s._null->VoicePaused(voice));
  s._h.StepSeconds(1.1f);
  EXPECT_FLOAT_EQ(s._null->VoiceVolume(voice), 1.0f);
}

TEST(AudioToolkit, OneMusicAtATime) {
  AudioScene s;
  s.Kit().PlayMusic("BGM", s._pool->transform());
  s.Kit().PlayMusic("BGM2", s._pool->transform());
  EXPECT_EQ(s.Kit().PlayingCount("BGM"), 0);
  EXPECT_EQ(s.Kit().PlayingCount("BGM2"), 1);
  s.Kit().PauseMusic();
  EXPECT_EQ(s.Kit().PlayingCount("BGM2"), 0);
  s.Kit().ResumeMusic();
  EXPECT_EQ(s.Kit().PlayingCount("BGM2"), 1);
  // Longer than the 2 s clip, so only looping can keep it counted.
  s._h.StepSeconds(3.0f);  // looped music outlives its clip
  EXPECT_EQ(s.Kit().PlayingCount("BGM2"), 1);
  s.Kit().StopMusic();
  EXPECT_EQ(s.Kit().PlayingCount("BGM2"), 0);
  EXPECT_EQ(s.Kit().CurrentMusic(), nullptr);
}

TEST(AudioToolkit, BadRequestsAreLoggedAndIgnored) {
  AudioScene s;
  LogCapture log;
  EXPECT_EQ(s.Kit().Play("Missing", nullptr), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "no audio item \"Missing\""));
  // The bank loaded in the fixture although this clip has no file, so the missing clip shows up
  // only when the item is played.
  EXPECT_EQ(s.Kit().Play("Broken", nullptr), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Audio/Clips/Nowhere"));
  // "clips" holds a string where a list is expected, so the whole bank is refused and the error
  // names its file.
  std::ofstream(s._dir + "/Audio/BadBank.json") << R"({"items": [{"id": "X", "clips": "oops"}]})";
  EXPECT_FALSE(s.Kit().LoadBank("Audio/BadBank"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "BadBank.json"));
  EXPECT_EQ(s.Count("play"), 0);
}

TEST(AudioToolkit, DestroyingTheParentStopsItsSounds) {
  AudioScene s;
  GameObject* owner = GameObject::Create("Owner");
  s.Kit().Play("Boom", owner->transform());
  DestroyImmediate(owner);
  // Checked before any step: destroying the owner at once must also stop the voice at once.
  EXPECT_EQ(s.Count("stop"), 1);
  s._h.Step();
  EXPECT_EQ(s.Kit().PlayingCount("Boom"), 0);
}

TEST(AudioModule, SdlMixerPlaysOnTheDummyDriver) {
  // CI machines have no sound card; SDL's dummy driver still runs the mixer.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string error;
  auto backend = SdlMixerBackend::Open(error);
  ASSERT_NE(backend, nullptr) << error;
  harness::Harness h;
  fs::path wav = fs::path(h.DataDir()) / "t.wav";
  WriteWav(wav, 0.5f, 22050);
  int clip = backend->LoadClip(wav.string());
  ASSERT_GE(clip, 0);
  EXPECT_NEAR(backend->ClipLength(clip), 0.5f, 0.02f);
  int voice = backend->Play(clip, 1.0f, false, 0.1f);
  ASSERT_GE(voice, 0);
  EXPECT_FALSE(backend->IsFinished(voice));
  backend->Stop(voice);
  EXPECT_TRUE(backend->IsFinished(voice));
  LogCapture log;
  // Valid clips are numbered from 0, so -1 cannot be mistaken for one.
  EXPECT_EQ(backend->LoadClip((fs::path(h.DataDir()) / "none.wav").string()), -1);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "none.wav"));
}

}  // namespace
