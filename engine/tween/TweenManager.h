#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

struct TweenData;
class TweenBody;
struct SequenceItem;

// Owns and steps every running tween of one engine (made through Tween and Sequence).
class TweenManager {
public:
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Advances every tween: scaled time for most, unscaled for those marked so.
  void Update(float delta, float unscaledDelta);
  void KillAll();
  // Tweens alive on their own (those inside a sequence count as part of it).
  size_t Count() const;

private:
  friend class TweenHandle;
  friend class Sequence;
  friend class Tween;

  TweenHandle Create(std::unique_ptr<TweenBody> body, float duration, const Object* target);
  TweenHandle CreateSequence();
  TweenData* Find(TweenHandle h) const;
  int KillTarget(const Object* target, bool complete);

  void Step(TweenData& d, float dt);
  void Begin(TweenData& d);
  void ApplyAt(TweenData& d, float t);
  void GotoSequence(TweenData& d, float t);
  void PlaySpan(TweenData& d, float from, float to);
  void Rewind(TweenData& d);
  void Finish(TweenData& d);
  void Complete(TweenData& d);
  void Restart(TweenData& d);
  void MarkDead(TweenData& d);
  void Collect();
  static float TotalTime(const TweenData& d);
  // The live child tween of a sequence entry, or null.
  TweenData* Child(const SequenceItem& it) const;

  std::vector<std::unique_ptr<TweenData>> _slots;  // every tween, by handle slot
  std::vector<uint32_t> _free;                     // slots ready for reuse
  std::vector<uint32_t> _active;                   // top-level tweens in creation order
  std::vector<uint32_t> _dead;                     // killed slots awaiting Collect
  int _updating = 0;                               // >0 while Update runs
};

}  // namespace engine
