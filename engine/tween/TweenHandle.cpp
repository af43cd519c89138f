/*
 * Reads and changes a tween through its handle. Every call looks the state up again through Data
 * instead of keeping a pointer, so a handle may outlast its tween: queries then return false or 0,
 * and setters do nothing but still return the handle for chaining. Most calls just set fields that
 * the manager works from; killing, completing and restarting are passed to the manager itself.
 */
#include "engine/tween/TweenHandle.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/tween/TweenData.h"
#include "engine/tween/TweenManager.h"

namespace engine {

TweenData* TweenHandle::Data() const {
  Engine* e = Engine::Current();
  return e ? e->Tweens().Find(*this) : nullptr;
}

bool TweenHandle::IsActive() const { return Data() != nullptr; }

// Also true while the tween is still waiting out its delay.
bool TweenHandle::IsPlaying() const {
  TweenData* d = Data();
  return d && !d->_paused && !d->_complete;
}

bool TweenHandle::IsComplete() const {
  TweenData* d = Data();
  return d && d->_complete;
}

// Length of one loop, without the delay; for a sequence, the timeline built so far.
float TweenHandle::Duration() const {
  TweenData* d = Data();
  return d ? d->_duration : 0.0f;
}

float TweenHandle::Elapsed() const {
  TweenData* d = Data();
  return d ? d->_elapsed : 0.0f;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
  if (TweenData* d = Data()) d->_ease = ease;
  return *this;
}

TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
  if (TweenData* d = Data()) {
    // Any negative count becomes -1 for endless, and 0 becomes 1.
    d->_loops = loops < 0 ? -1 : std::max(loops, 1);
    d->_loopType = type;
  }
  return *this;
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  if (TweenData* d = Data()) d->_delay = std::max(seconds, 0.0f);
  return *this;
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
  if (TweenData* d = Data()) d->_unscaled = unscaled;
  return *this;
}

TweenHandle& TweenHandle::SetRelative(bool relative) {
  if (TweenData* d = Data()) d->_relative = relative;
  return *this;
}

TweenHandle& TweenHandle::SetTarget(const Object* target) {
  if (TweenData* d = Data()) {
    d->_target.Reset(target);
    // Tells a tween that never had a target from one whose target is gone, since _target reads
    // empty in both cases.
    d->_hasTarget = target != nullptr;
  }
  return *this;
}

TweenHandle& TweenHandle::SetAutoKill(bool autoKill) {
  if (TweenData* d = Data()) d->_autoKill = autoKill;
  return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
  // Replaces the earlier callback; only one is held.
  if (TweenData* d = Data()) d->_onComplete = std::move(callback);
  return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
  if (TweenData* d = Data()) d->_onUpdate = std::move(callback);
  return *this;
}

void TweenHandle::Kill(bool complete) {
  TweenData* d = Data();
  if (!d) return;
  // Needs no null check, as Data has just found the tween through this engine.
  TweenManager& m = Engine::Current()->Tweens();
  // Completing has to come before MarkDead, while the tween is still alive.
  if (complete) m.Complete(*d);
  m.MarkDead(*d);
}

void TweenHandle::Complete() {
  if (TweenData* d = Data()) Engine::Current()->Tweens().Complete(*d);
}

void TweenHandle::Restart() {
  if (TweenData* d = Data()) Engine::Current()->Tweens().Restart(*d);
}

void TweenHandle::Pause() {
  if (TweenData* d = Data()) d->_paused = true;
}

void TweenHandle::Play() {
  // Lifts the pause only; a completed tween needs Restart to run again.
  if (TweenData* d = Data()) d->_paused = false;
}

}  // namespace engine
