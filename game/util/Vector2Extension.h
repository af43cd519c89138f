/*
 * Turns a 2D vector with the usual rotation matrix; (1, 0) by 90 degrees gives about (0, 1).
 */
#pragma once
#include <cmath>

#include <glm/glm.hpp>

class Vector2Extension {
public:
  // `v` turned counter-clockwise by `degrees`.
  static glm::vec2 Rotate(glm::vec2 v, float degrees) {
    float r = degrees * (3.14159265358979f / 180.0f);
    float c = std::cos(r), s = std::sin(r);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
  }
};
