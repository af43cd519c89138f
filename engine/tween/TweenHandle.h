#pragma once
#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class Object;
struct TweenData;

// A small value naming one tween of the running engine's TweenManager. It never dangles:
// once the tween is killed or has completed (and auto-kill is on) every call is a no-op and
// IsActive() reads false. Setters return the handle for chaining:
//   Tween::Move(t, {0, 1, 0}, 0.5f).SetEase(Ease::OutBack).SetDelay(0.2f).OnComplete([] { ... });
// Options take effect best before the tween starts; set them before adding it to a Sequence.
class TweenHandle {
public:
  TweenHandle() = default;

  bool IsActive() const;    // alive: not killed, not auto-killed after completing
  bool IsPlaying() const;   // active, not paused and not at its end
  bool IsComplete() const;  // reached its end (only observable with SetAutoKill(false))
  float Duration() const;   // s, one loop without the delay
  float Elapsed() const;    // s since it began or restarted, delay included

  TweenHandle& SetEase(Ease ease);
  // Number of loops (1 = play once, -1 = endless) and how each next loop starts.
  TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);
  TweenHandle& SetDelay(float seconds);
  // True: runs on unscaled (real) time, unaffected by the time scale.
  TweenHandle& SetUpdate(bool unscaled);
  // The end value is an offset from the start value taken when the tween starts.
  TweenHandle& SetRelative(bool relative = true);
  // The tween dies quietly (no OnComplete) once this object or component is destroyed.
  TweenHandle& SetTarget(const Object* target);
  // False keeps a finished tween alive at its end so that Restart can replay it.
  TweenHandle& SetAutoKill(bool autoKill);
  TweenHandle& OnComplete(std::function<void()> callback);
  TweenHandle& OnUpdate(std::function<void()> callback);

  // Stops the tween; with `complete` it first jumps to its end and runs OnComplete.
  void Kill(bool complete = false);
  // Jumps to the end, runs OnComplete, and dies unless auto-kill is off.
  void Complete();
  // Rewinds to the start values and plays again (delay included).
  void Restart();
  void Pause();
  void Play();

  bool operator==(const TweenHandle& other) const = default;

private:
  friend class TweenManager;
  friend class Tween;
  friend class Sequence;
  TweenHandle(uint32_t slot, uint32_t generation) : _slot(slot), _generation(generation) {}
  // The live tween this handle names, or null.
  TweenData* Data() const;

  uint32_t _slot = UINT32_MAX;  // index in the manager's table; UINT32_MAX = none
  uint32_t _generation = 0;     // must match the slot's generation to be live
};

}  // namespace engine
