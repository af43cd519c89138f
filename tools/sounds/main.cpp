// Synthesises the game's sound effects (blasts of concrete, glass, metal and wood, the throw
// whoosh, coin, click, win, fail, upgrade) and a seamless music loop, writes them under
// Audio/Clips/ and lists them in the audio bank Audio/AudioBank.json.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Synth.h"

namespace {

struct Item {
  std::string _id;
  std::string _category;
  bool _loop;
};

// Note 69 is 440 Hz and 12 notes double it, so note 60 gives 261.6 Hz.
float Midi(int note) { return 440.0f * std::pow(2.0f, float(note - 69) / 12.0f); }

// A larger v gives a deeper, longer blast: at v = 5, k is 1.4, so the body is filtered at 643 Hz
// and the thump drops to 34 Hz.
Synth Concrete(int v) {
  Synth s(1.6f, 100 + uint32_t(v));
  float k = 1 + 0.08f * float(v);
  s.NoiseBurst(1.0f, 0, 0.35f * k, 900 / k, 0);      // the blast body
  s.NoiseBurst(0.8f, 0, 0.08f, 4000, 600);           // the crack on top
  s.Partial(48 / k, 0.6f, 0, 0.45f);                 // the thump
  // The spacing stretches with k. At v = 5 the last burst would start at 1.606 s, past the 1.6 s
  // buffer, and NoiseBurst then adds nothing.
  for (int i = 0; i < 14; ++i) s.NoiseBurst(0.12f, 0.15f + 0.08f * float(i) * k, 0.05f, 2500, 300);  // falling debris
  s.Normalize(0.9f);
  s.Fades(0.002f, 0.1f);
  return s;
}

Synth Glass(int v) {
  Synth s(1.3f, 200 + uint32_t(v));
  s.NoiseBurst(0.7f, 0, 0.05f, 9000, 2500);
  for (int i = 0; i < 26; ++i) {
    // The jitter of up to 0.02 s can put the first shard before 0, hence the max below. The Noise
    // calls here also advance the generator, so their order is part of the sound.
    float t = 0.01f + float(i) * 0.03f * (1 + 0.1f * float(v)) + 0.02f * s.Noise();
    float f = 2500 + 3000 * (0.5f + 0.5f * s.Noise()) + 150 * float(v);
    s.Partial(f, 0.25f, std::max(0.0f, t), 0.06f + 0.04f * (0.5f + 0.5f * s.Noise()));
    // The highest case, 6250 Hz at v = 5, gives 9500 Hz here, still under half the sample rate
    // (11025 Hz).
    s.Partial(f * 1.52f, 0.1f, std::max(0.0f, t), 0.04f);
  }
  s.Normalize(0.8f);
  s.Fades(0.001f, 0.1f);
  return s;
}

Synth Metal(int v) {
  Synth s(1.8f, 300 + uint32_t(v));
  float f = 180 + 45 * float(v);
  // The ratios are not whole numbers, so the partials ring like a struck bar and do not fuse into
  // one musical note.
  const float ratios[] = {1.0f, 2.76f, 5.40f, 8.93f, 13.3f};
  // Higher partials are quieter and die sooner: the fifth has amplitude 0.1 and a decay of 0.23 s
  // against 0.6 s for the first.
  for (int i = 0; i < 5; ++i) s.Partial(f * ratios[i], 0.5f / float(i + 1), 0, 0.6f / (1 + 0.4f * float(i)));
  s.NoiseBurst(0.6f, 0, 0.03f, 6000, 800);
  s.NoiseBurst(0.5f, 0, 0.25f, 500, 0);
  s.Normalize(0.85f);
  s.Fades(0.001f, 0.15f);
  return s;
}

Synth Wood(int v) {
  Synth s(1.0f, 400 + uint32_t(v));
  s.NoiseBurst(0.9f, 0, 0.04f, 3000, 400);           // the crack
  s.Partial(160 + 25 * float(v), 0.7f, 0, 0.09f);    // the knock
  s.Partial(420 + 30 * float(v), 0.3f, 0, 0.05f);
  s.NoiseBurst(0.35f, 0.06f, 0.2f, 1200, 150);       // splinters
  // Five late knocks, 0.1 s apart and rising by 60 Hz. Adding v shifts the whole run up one step
  // per variant.
  for (int i = 0; i < 5; ++i) s.Partial(220 + 60 * float(i + v), 0.15f, 0.12f + 0.1f * float(i), 0.04f);
  s.Normalize(0.85f);
  s.Fades(0.001f, 0.08f);
  return s;
}

Synth Whoosh() {
  Synth s(0.5f, 7);
  s.Sweep(1.0f, 0, 0.48f, 300, 2400, 2.5f);
  s.Normalize(0.7f);
  s.Fades(0.01f, 0.05f);
  return s;
}

Synth Coin() {
  Synth s(0.45f, 8);
  // The tones' own attack and release bring the ends to zero, so Fades is not called. The release
  // of this note overlaps the start of the next.
  s.Tone(Midi(83), 0.4f, 0, 0.07f, "square", 0.002f, 0.01f);
  s.Tone(Midi(88), 0.4f, 0.07f, 0.25f, "square", 0.002f, 0.1f);
  s.Normalize(0.6f);
  return s;
}

Synth Click() {
  Synth s(0.08f, 9);
  s.NoiseBurst(0.6f, 0, 0.004f, 8000, 1500);
  s.Partial(1800, 0.5f, 0, 0.012f);
  s.Normalize(0.6f);
  s.Fades(0.0005f, 0.01f);
  return s;
}

Synth Win() {
  Synth s(1.6f, 10);
  const int notes[] = {60, 64, 67, 72};
  for (int i = 0; i < 4; ++i) s.Tone(Midi(notes[i]), 0.35f, 0.12f * float(i), i == 3 ? 0.8f : 0.14f, "triangle", 0.005f, 0.3f);
  // These two start with the last arpeggio note at 0.36 s, so the run ends on a held C major
  // chord.
  s.Tone(Midi(76), 0.2f, 0.36f, 0.8f, "triangle", 0.01f, 0.3f);
  s.Tone(Midi(79), 0.2f, 0.36f, 0.8f, "triangle", 0.01f, 0.3f);
  s.Normalize(0.7f);
  return s;
}

Synth Fail() {
  Synth s(1.5f, 11);
  const int notes[] = {67, 63, 60, 55};
  for (int i = 0; i < 4; ++i) s.Tone(Midi(notes[i]), 0.35f, 0.22f * float(i), i == 3 ? 0.6f : 0.2f, "triangle", 0.01f, 0.25f);
  s.Normalize(0.65f);
  return s;
}

Synth Upgrade() {
  Synth s(1.0f, 12);
  for (int i = 0; i < 8; ++i) s.Tone(Midi(72 + i * 2), 0.25f, 0.06f * float(i), 0.08f, "square", 0.002f, 0.05f);
  // High partials start at 0.5 s, as the last note of the run is fading, and carry the sound on.
  for (int i = 0; i < 10; ++i) s.Partial(3000 + 250 * float(i), 0.06f, 0.5f + 0.03f * float(i), 0.08f);
  s.Normalize(0.6f);
  return s;
}

// Eight bars at 120 beats a minute, exactly 16 s, so the loop joins without a gap.
Synth Music() {
  // Fades is not used here because it takes both ends to zero, which would put a dip at the loop
  // join.
  Synth s(16.0f, 13);
  const float beat = 0.5f;
  const int chords[4][3] = {{57, 60, 64}, {53, 57, 60}, {48, 52, 55}, {55, 59, 62}};  // Am F C G
  // One entry per beat, 32 beats for the eight bars; 0 is a rest. A repeated number strikes the
  // note again.
  const int melody[32] = {76, 74, 72, 74, 76, 76, 76, 0, 74, 74, 74, 0, 76, 79, 79, 0,
                          76, 74, 72, 74, 76, 76, 76, 76, 74, 74, 76, 74, 72, 0, 0, 0};
  for (int bar = 0; bar < 8; ++bar) {
    // The four chords go round twice in eight bars.
    const int* c = chords[bar % 4];
    float t0 = float(bar) * 4 * beat;
    for (int b = 0; b < 4; ++b) {
      // Two octaves below the chord's first note: 57 becomes 33, which is 55 Hz.
      s.Tone(Midi(c[0] - 24), 0.22f, t0 + float(b) * beat, beat * 0.8f, "triangle", 0.01f, 0.08f);  // bass
      for (int k = 0; k < 3; ++k) s.Tone(Midi(c[k]), 0.05f, t0 + float(b) * beat + beat * 0.5f, beat * 0.35f, "sine", 0.01f, 0.1f);
      // Even beats get a low thud under 200 Hz, odd beats a shorter hiss between about 4000 and
      // 9000 Hz.
      s.NoiseBurst(b % 2 ? 0.05f : 0.08f, t0 + float(b) * beat, b % 2 ? 0.03f : 0.06f, b % 2 ? 9000 : 200, b % 2 ? 4000 : 0);  // drums
    }
  }
  for (int i = 0; i < 32; ++i)
    if (melody[i]) s.Tone(Midi(melody[i]), 0.12f, float(i) * beat, beat * 0.9f, "square", 0.01f, 0.05f);
  s.Normalize(0.6f);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: sounds_gen <generated dir>\n");
    return 2;
  }
  namespace fs = std::filesystem;
  fs::path root(argv[1]);
  fs::path clips = root / "Audio" / "Clips";
  fs::create_directories(clips);
  std::vector<Item> items;
  bool ok = true;
  auto write = [&](const std::string& id, const Synth& s, const char* category = "Sound", bool loop = false) {
    // WriteWav stands before ok, so the remaining clips are still written after one has failed.
    ok = s.WriteWav((clips / (id + ".wav")).string()) && ok;
    items.push_back({id, category, loop});
  };
  // The variant number goes into both the file name and the seed, and the four materials use
  // separate seed ranges, so no two of these clips share a noise sequence.
  for (int v = 1; v <= 5; ++v) {
    write("Concrete" + std::to_string(v), Concrete(v));
    write("Glass" + std::to_string(v), Glass(v));
    write("Metal" + std::to_string(v), Metal(v));
    write("Wood" + std::to_string(v), Wood(v));
  }
  write("Whoosh", Whoosh());
  write("Win", Win());
  write("Fail", Fail());
  write("Upgrade", Upgrade());
  write("Coin", Coin());
  write("Click", Click());
  write("BGM", Music(), "Music", true);
  if (!ok) {
    std::fprintf(stderr, "sounds_gen: cannot write the clips under %s\n", clips.string().c_str());
    return 1;
  }
  // Reached only when the clips were written, so a failed run does not replace the bank. The ids
  // go in unescaped and must hold no quotes or backslashes.
  std::ofstream bank(root / "Audio" / "AudioBank.json");
  bank << "{\"items\": [\n";
  for (size_t i = 0; i < items.size(); ++i)
    bank << "  {\"id\": \"" << items[i]._id << "\", \"clips\": [\"Audio/Clips/" << items[i]._id << "\"], \"category\": \""
         << items[i]._category << "\", \"loop\": " << (items[i]._loop ? "true" : "false") << "}" << (i + 1 < items.size() ? "," : "")
         << "\n";
  bank << "]}\n";
  // After a failed open the insertions above do nothing, so this check covers that case too.
  if (!bank) return 1;
  std::printf("sounds_gen: %zu clips into %s\n", items.size(), clips.string().c_str());
  return 0;
}
