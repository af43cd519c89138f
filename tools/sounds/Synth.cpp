/*
 * Adds decaying sines, shaped tones and filtered noise into one mono float buffer, then scales,
 * fades and writes it as 16-bit PCM. Sounds overlap by summing, so the buffer may pass ±1 until
 * Normalize runs, which belongs after the last sound. Noise, NoiseBurst and Sweep share one
 * generator state, so reordering those calls changes the samples.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace {
constexpr float kTau = 2 * std::numbers::pi_v<float>;
}

Synth::Synth(float seconds, uint32_t seed) : _s(size_t(seconds * kRate), 0.0f), _rng(seed * 2654435761u + 1) {}

float Synth::Noise() {
  _rng = _rng * 1664525u + 1013904223u;
  // Keeps the top 24 bits, since the low bits of such a generator repeat quickly. The result runs
  // from -1 to just under 1.
  return float(_rng >> 8) / float(1 << 23) - 1.0f;
}

void Synth::Partial(float freq, float amp, float t0, float tau, float phase) {
  // Converting a negative float to size_t is undefined, so an early start is moved to 0.
  size_t start = size_t(std::max(0.0f, t0) * kRate);
  for (size_t i = start; i < _s.size(); ++i) {
    float t = float(i - start) / kRate;
    float env = std::exp(-t / tau);
    // The decay reaches this floor after about 9.2 tau, so tau 0.05 stops after 0.46 s.
    if (env < 1e-4f) break;
    _s[i] += amp * env * std::sin(kTau * freq * t + phase);
  }
}

void Synth::Tone(float freq, float amp, float t0, float len, const char* wave, float attack, float release) {
  size_t start = size_t(t0 * kRate), n = size_t((len + release) * kRate);
  std::string w = wave;
  // The release follows len, so the tone lasts len + release unless the buffer ends first.
  for (size_t k = 0; k < n && start + k < _s.size(); ++k) {
    float t = float(k) / kRate;
    float env = std::min(1.0f, t / attack);
    if (t > len) env *= std::max(0.0f, 1 - (t - len) / release);
    float ph = std::fmod(freq * t, 1.0f), v;
    if (w == "square") v = ph < 0.5f ? 0.6f : -0.6f;
    else if (w == "triangle") v = 4 * std::abs(ph - 0.5f) - 1;
    else v = std::sin(kTau * ph);
    _s[start + k] += amp * env * v;
  }
}

void Synth::NoiseBurst(float amp, float t0, float tau, float lowHz, float highHz) {
  size_t start = size_t(t0 * kRate);
  // A highHz of 0 makes a2 zero, which leaves l2 silent.
  float a1 = 1 - std::exp(-kTau * lowHz / kRate), a2 = 1 - std::exp(-kTau * highHz / kRate);
  float l1 = 0, l2 = 0;
  for (size_t i = start; i < _s.size(); ++i) {
    float t = float(i - start) / kRate;
    float env = std::exp(-t / tau);
    if (env < 1e-4f) break;
    float n = Noise();
    l1 += a1 * (n - l1);  // low pass at lowHz
    l2 += a2 * (n - l2);  // low pass at highHz
    float band = highHz > 0 ? l1 - l2 : l1;
    _s[i] += amp * env * band;
  }
}

void Synth::Sweep(float amp, float t0, float len, float f0, float f1, float q) {
  // State-variable band pass over white noise.
  size_t start = size_t(t0 * kRate), n = size_t(len * kRate);
  float low = 0, band = 0;
  for (size_t k = 0; k < n && start + k < _s.size(); ++k) {
    float u = float(k) / float(n);
    // Moves by equal ratios: 300 to 2400 Hz passes 849 Hz halfway. Both ends must be above zero.
    float f = f0 * std::pow(f1 / f0, u);
    float c = 2 * std::sin(std::numbers::pi_v<float> * f / kRate);
    float high = Noise() - low - band / q;
    band += c * high;
    low += c * band;
    _s[start + k] += amp * std::sin(std::numbers::pi_v<float> * u) * band;
  }
}

void Synth::Normalize(float peak) {
  float m = 0;
  for (float v : _s) m = std::max(m, std::abs(v));
  // A silent buffer has no peak to divide by.
  if (m <= 0) return;
  for (float& v : _s) v *= peak / m;
}

void Synth::Fades(float in, float out) {
  size_t ni = size_t(in * kRate), no = size_t(out * kRate);
  for (size_t i = 0; i < ni && i < _s.size(); ++i) _s[i] *= float(i) / float(ni);
  for (size_t i = 0; i < no && i < _s.size(); ++i) _s[_s.size() - 1 - i] *= float(i) / float(no);
}

bool Synth::WriteWav(const std::string& file) const {
  FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
  uint32_t bytes = uint32_t(_s.size() * 2);
  std::fwrite("RIFF", 1, 4, f);
  // The RIFF size leaves out its own first 8 bytes: 4 + 24 + 8 header bytes, then the samples.
  u32(36 + bytes);
  std::fwrite("WAVEfmt ", 1, 8, f);
  u32(16);
  u16(1);
  u16(1);
  u32(kRate);
  u32(kRate * 2);
  u16(2);
  u16(16);
  std::fwrite("data", 1, 4, f);
  u32(bytes);
  for (float v : _s) u16(uint16_t(int16_t(std::clamp(v, -1.0f, 1.0f) * 32767.0f)));
  return std::fclose(f) == 0;
}
