/*
 * Converts between layer names, indices and bit masks using one shared table of 32 names. Define
 * writes the table that the lookups read, so a rename changes later lookups but not masks already
 * built.
 */
#include "engine/core/Layers.h"

#include <array>
#include <cstdint>

#include "engine/core/Log.h"

namespace engine {

namespace {
std::array<std::string, 32>& Names() {
  static std::array<std::string, 32> names = {
      "Default", "TransparentFX", "Ignore Raycast", "", "Water", "UI", "", "",
      // The game's own layers, fixed so templates and saved data agree.
      "Chunk", "Human", "Barrel", "SpecialMul", "Detonator", "Bomb", "Ground", "Hand"};
  return names;
}
}  // namespace

int Layers::NameToLayer(std::string_view name) {
  // Slots 16 to 31 start as empty strings, so an empty name would otherwise match an unnamed slot.
  if (name.empty()) return -1;
  const auto& n = Names();
  for (int i = 0; i < 32; ++i)
    if (n[i] == name) return i;
  return -1;
}

const std::string& Layers::LayerToName(int layer) {
  static const std::string empty;
  return layer >= 0 && layer < 32 ? Names()[layer] : empty;
}

bool Layers::Define(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    Log::Error("Layers: index " + std::to_string(layer) + " is outside 0..31");
    return false;
  }
  Names()[layer] = std::move(name);
  return true;
}

// For "Bomb" and "Hand", layers 13 and 15, the result is 0xA000.
uint32_t Layers::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t mask = 0;
  for (auto n : names) {
    int l = NameToLayer(n);
    if (l < 0)
      Log::Warning("Layers: unknown layer name '" + std::string(n) + "'");
    else
      mask |= 1u << l;
  }
  return mask;
}

}  // namespace engine
