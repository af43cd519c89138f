#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

// The 32 named physics layers. Built-in names occupy 0..7; the game defines the rest.
class Layers {
public:
  static int NameToLayer(std::string_view name);  // -1 when unknown
  static const std::string& LayerToName(int layer);
  // Names a layer; false (logged) when the index is out of range.
  static bool Define(int layer, std::string name);
  // Bit mask of the named layers; unknown names are logged and ignored.
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace engine
