#pragma once

// The gate kind of a special level.
enum class SpecialMulType : int {
  None = 0,
  Add = 1,
  Scale = 2,
};
