#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// An RGBA8 picture on the CPU: a screenshot or pixels read back from a frame.
// Rows run top to bottom, as in image files.
struct PixelBuffer {
  int _width = 0;               // px
  int _height = 0;              // px
  std::vector<uint8_t> _rgba;   // _width * _height * 4 bytes

  bool Empty() const { return _width <= 0 || _height <= 0; }
  // Pixel at (x, y) counted from the top-left; opaque black when out of range.
  Color At(int x, int y) const;
  // Writes a PNG; false after logging why.
  bool SavePng(const std::string& file) const;
};

}  // namespace engine
