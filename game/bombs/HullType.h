#pragma once

// Which hull implementation holds a piece's geometry.
enum class HullType : int {
  FastHull = 0,
  LegacyHull = 1,
};
