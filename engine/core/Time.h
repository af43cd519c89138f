#pragma once
#include <cstdint>

namespace engine {

// Frame clock of the running engine. Scaled time stops when the time scale is 0.
class Time {
public:
  static float DeltaTime();            // s, scaled; in FixedUpdate the fixed step
  static float UnscaledDeltaTime();    // s
  static float FixedDeltaTime();       // s, 0.02 by default
  static double Now();                 // s of scaled time since start
  static double UnscaledNow();         // s of real time since start
  static float TimeScale();
  static void SetTimeScale(float scale);
  static int64_t FrameCount();
};

// The state behind Time, one per engine.
struct TimeState {
  float _delta = 0;             // s, scaled frame step
  float _unscaledDelta = 0;     // s
  float _fixedDelta = 0.02f;    // s
  double _time = 0;             // s, scaled
  double _unscaledTime = 0;     // s
  double _fixedTime = 0;        // s, scaled time the fixed steps reached
  float _timeScale = 1;
  float _maxDelta = 0.3333f;    // s, a frame never advances more than this
  int64_t _frame = 0;
  bool _inFixed = false;        // DeltaTime reports the fixed step inside FixedUpdate
};

}  // namespace engine
