/*
 * Answers the static clock queries from the current engine's TimeState, or from a static default
 * one when no engine is current.
 */
#include "engine/core/Time.h"

#include "engine/core/Engine.h"

namespace engine {

namespace {
TimeState& T() {
  static TimeState fallback;
  Engine* e = Engine::Current();
  return e ? e->TimeData() : fallback;
}
}  // namespace

float Time::DeltaTime() { return T()._inFixed ? T()._fixedDelta : T()._delta; }
float Time::UnscaledDeltaTime() { return T()._unscaledDelta; }
float Time::FixedDeltaTime() { return T()._fixedDelta; }
double Time::Now() { return T()._inFixed ? T()._fixedTime : T()._time; }
double Time::UnscaledNow() { return T()._unscaledTime; }
float Time::TimeScale() { return T()._timeScale; }
// Negative scales are stored as 0: -1 becomes 0, while 0.5 stays 0.5.
void Time::SetTimeScale(float scale) { T()._timeScale = scale < 0 ? 0 : scale; }
int64_t Time::FrameCount() { return T()._frame; }

}  // namespace engine
