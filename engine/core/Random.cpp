/*
 * Implements the seeded generator and the Random helpers that draw from it. Gen looks up the
 * current engine's generator on each draw, so the helpers share one stream while that engine runs.
 * Each draw advances the state, so adding or reordering calls changes the later results for a
 * given seed.
 */
#include "engine/core/Random.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace engine {

namespace {
uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}
RandomGenerator& Gen() {
  static RandomGenerator fallback;  // used only when no engine is running
  Engine* e = Engine::Current();
  return e ? e->Rng() : fallback;
}
}  // namespace

void RandomGenerator::Seed(uint64_t seed) {
  uint64_t x = seed;
  // Each call advances x, and SplitMix maps distinct states to distinct outputs, so a and b cannot
  // both be zero. An all-zero state would yield zeros forever.
  uint64_t a = SplitMix(x), b = SplitMix(x);
  _s[0] = uint32_t(a);
  _s[1] = uint32_t(a >> 32);
  _s[2] = uint32_t(b);
  _s[3] = uint32_t(b >> 32);
}

uint32_t RandomGenerator::NextU32() {
  uint32_t result = Rotl(_s[1] * 5, 7) * 9;
  uint32_t t = _s[1] << 9;
  _s[2] ^= _s[0];
  _s[3] ^= _s[1];
  _s[1] ^= _s[2];
  _s[0] ^= _s[3];
  _s[2] ^= t;
  _s[3] = Rotl(_s[3], 11);
  return result;
}

float RandomGenerator::NextFloat01() { return float(NextU32() >> 8) * (1.0f / 16777216.0f); }

int Random::Range(int minInclusive, int maxExclusive) {
  // Returns before drawing, so an empty range does not advance the stream.
  if (maxExclusive <= minInclusive) return minInclusive;
  // Subtracted in 64 bits because the width of a wide range overflows int. For Range(2, 5) the
  // span is 3, and a draw of 7 gives 2 + 7 % 3 = 3.
  uint32_t span = uint32_t(int64_t(maxExclusive) - minInclusive);
  return int(int64_t(minInclusive) + Gen().NextU32() % span);
}

int Random::RangeInclusive(int minInclusive, int maxInclusive) {
  if (maxInclusive <= minInclusive) return minInclusive;
  // The full int range has 2^32 values, one more than uint32_t can hold, hence the 64-bit span.
  uint64_t span = uint64_t(int64_t(maxInclusive) - minInclusive) + 1;
  return int(int64_t(minInclusive) + int64_t(Gen().NextU32() % span));
}

float Random::Range(float minInclusive, float maxInclusive) {
  uint32_t r = Gen().NextU32() >> 8;  // 24 bits, [0, 2^24 - 1]
  float t = float(r) / 16777215.0f;   // [0, 1] both ends included
  return minInclusive + (maxInclusive - minInclusive) * t;
}

float Random::Value() { return Range(0.0f, 1.0f); }

glm::vec3 Random::InsideUnitSphere() {
  for (;;) {
    glm::vec3 p(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

glm::vec3 Random::OnUnitSphere() {
  for (;;) {
    glm::vec3 p = InsideUnitSphere();
    float l = glm::length(p);
    // Points very near the centre are redrawn, which keeps the division away from zero.
    if (l > 1e-4f) return p / l;
  }
}

glm::vec2 Random::InsideUnitCircle() {
  for (;;) {
    glm::vec2 p(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(p, p) <= 1.0f) return p;
  }
}

void Random::InitState(uint64_t seed) { Gen().Seed(seed); }

}  // namespace engine
