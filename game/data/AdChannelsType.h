#pragma once

// Ad and store channel of the build. There is no value 0.
enum class AdChannelsType : int {
  VIVO = 1,
  OPPO = 2,
  DOUYIN = 3,
  XIAOMI = 4,
};
