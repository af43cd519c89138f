#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A mono sample buffer with the few building blocks the effects are made of. Deterministic:
// noise comes from a seeded generator.
class Synth {
public:
  static constexpr int kRate = 22050;  // Hz

  explicit Synth(float seconds, uint32_t seed);
  size_t size() const { return _s.size(); }
  float& at(size_t i) { return _s[i]; }

  float Noise();  // uniform -1..1
  // Adds a sine partial with exponential decay (time constant `tau` s) starting at `t0` s.
  void Partial(float freq, float amp, float t0, float tau, float phase = 0);
  // Adds a tone of `wave` shape ("sine", "triangle", "square") with attack and release (s).
  void Tone(float freq, float amp, float t0, float len, const char* wave, float attack = 0.005f, float release = 0.05f);
  // Adds filtered noise: a one-pole low pass at `lowHz` minus one at `highHz` (band), with an
  // exponential decay from `t0`.
  void NoiseBurst(float amp, float t0, float tau, float lowHz, float highHz);
  // A noise band whose centre sweeps from `f0` to `f1` under a sine-shaped envelope.
  void Sweep(float amp, float t0, float len, float f0, float f1, float q);
  void Normalize(float peak);
  // Short fades at both ends so clips never click.
  void Fades(float in, float out);
  bool WriteWav(const std::string& file) const;

private:
  std::vector<float> _s;
  uint32_t _rng;
};
