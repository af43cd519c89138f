#pragma once
#include <cstdint>

#include <glm/glm.hpp>

namespace engine {

// Small, fast, repeatable generator (xoshiro128**), the same sequence on every platform.
class RandomGenerator {
public:
  explicit RandomGenerator(uint64_t seed = 1) { Seed(seed); }
  void Seed(uint64_t seed);
  uint32_t NextU32();
  float NextFloat01();  // [0, 1)

private:
  uint32_t _s[4];
};

// The game's one generator (seeded by --seed).
class Random {
public:
  static int Range(int minInclusive, int maxExclusive);        // max <= min returns min
  static int RangeInclusive(int minInclusive, int maxInclusive);
  static float Range(float minInclusive, float maxInclusive);
  static float Value();                                         // [0, 1]
  static glm::vec3 InsideUnitSphere();
  static glm::vec3 OnUnitSphere();
  static glm::vec2 InsideUnitCircle();
  static void InitState(uint64_t seed);
};

}  // namespace engine
