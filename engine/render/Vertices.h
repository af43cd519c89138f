#pragma once
#include <cstdint>

#include <glm/glm.hpp>

#include "engine/core/Color.h"

namespace engine {

// A coloured, textured vertex in world space (particle billboards).
struct ColorVertex {
  glm::vec3 _position;  // m, world space
  glm::vec2 _uv;        // texture coordinates
  uint32_t _color;      // RGBA8, R in the low byte
};

// A vertex of a screen-space quad (UI): same layout as the UI's own vertex type.
struct QuadVertex {
  glm::vec2 _position;  // px, origin bottom-left, y up
  glm::vec2 _uv;        // texture coordinates as the texture's rows run
  uint32_t _color;      // RGBA8, R in the low byte
};

// Scissor rectangle in pixels of the screen, origin bottom-left.
struct ClipRect {
  int _x = 0, _y = 0;          // px, bottom-left corner
  int _width = 0, _height = 0; // px; 0 or less = no clipping
  bool Enabled() const { return _width > 0 && _height > 0; }
};

// RGBA8 with R in the low byte, from a colour (clamped to 0..1).
inline uint32_t PackColor(const Color& c) {
  auto b = [](float v) { return uint32_t(glm::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return b(c.r) | b(c.g) << 8 | b(c.b) << 16 | b(c.a) << 24;
}

}  // namespace engine
