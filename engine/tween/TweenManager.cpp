/*
 * Steps the engine's tweens, keeping their records in a slot table that handles address by index
 * and generation. Update calls Step on the top-level tweens; Step deals with a lost target and the
 * delay, then ApplyAt turns time into an eased value, or GotoSequence and PlaySpan drive a
 * sequence's children. Killing has two stages: MarkDead makes handles stale at once, while Collect
 * later releases bodies and callbacks and recycles the slots. Collect has to wait until _updating
 * is back at zero, because Update is still walking _active by index.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/tween/TweenData.h"

namespace engine {

TweenManager::TweenManager() = default;
TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Create(std::unique_ptr<TweenBody> body, float duration, const Object* target) {
  uint32_t slot;
  if (!_free.empty()) {
    slot = _free.back();
    _free.pop_back();
  } else {
    slot = uint32_t(_slots.size());
    _slots.push_back(std::make_unique<TweenData>());
  }
  TweenData& d = *_slots[slot];
  // The generation survives the wipe below; starting again from its default could let an old
  // handle match the new tween.
  uint32_t generation = d._generation;
  d = TweenData();
  d._generation = generation;
  d._slot = slot;
  d._alive = true;
  d._body = std::move(body);
  d._duration = std::max(duration, 0.0f);
  if (target) {
    d._target.Reset(target);
    d._hasTarget = true;
  }
  _active.push_back(slot);
  return TweenHandle(slot, generation);
}

TweenHandle TweenManager::CreateSequence() {
  TweenHandle h = Create(nullptr, 0, nullptr);
  TweenData& d = *_slots[h._slot];
  d._isSequence = true;
  d._ease = Ease::Linear;  // a sequence's children carry their own eases
  return h;
}

TweenData* TweenManager::Find(TweenHandle h) const {
  // A default handle has slot UINT32_MAX and fails this bounds test.
  if (h._slot >= _slots.size()) return nullptr;
  TweenData* d = _slots[h._slot].get();
  return d->_alive && d->_generation == h._generation ? d : nullptr;
}

TweenData* TweenManager::Child(const SequenceItem& it) const {
  if (it._slot == UINT32_MAX) return nullptr;
  TweenData* c = _slots[it._slot].get();
  return c->_alive && c->_generation == it._generation ? c : nullptr;
}

// Seconds over all loops, without the delay: 0.5 s with 3 loops gives 1.5. Zero loops counts as
// one, and a negative count gives infinity, so Step does not finish such a tween.
float TweenManager::TotalTime(const TweenData& d) {
  if (d._loops < 0) return std::numeric_limits<float>::infinity();
  return d._duration * float(std::max(d._loops, 1));
}

void TweenManager::Update(float delta, float unscaledDelta) {
  ++_updating;
  // Tweens made by callbacks during this pass start on the next frame.
  size_t n = _active.size();
  // Entries are looked up by index because a callback may append to _active and move its storage.
  for (size_t i = 0; i < n; ++i) {
    TweenData& d = *_slots[_active[i]];
    if (!d._alive || d._inSequence || d._paused || d._complete) continue;
    Step(d, d._unscaled ? unscaledDelta : delta);
  }
  --_updating;
  if (_updating == 0) Collect();
}

void TweenManager::Step(TweenData& d, float dt) {
  if (d._hasTarget && !d._target.GetObject()) {
    MarkDead(d);  // the target is gone: die quietly
    return;
  }
  d._elapsed += dt;
  if (d._elapsed < d._delay) return;
  if (!d._started) Begin(d);
  // Time beyond the delay carries into the tween: with a 0.2 s delay and 0.25 s elapsed, t is
  // 0.05.
  float t = d._elapsed - d._delay;
  if (t >= TotalTime(d)) {
    Complete(d);
    return;
  }
  ApplyAt(d, t);
  // ApplyAt can run sequence callbacks that kill this tween, so _alive is tested again.
  if (d._alive && d._onUpdate) d._onUpdate();
}

void TweenManager::Begin(TweenData& d) {
  d._started = true;
  if (d._body) d._body->Begin(d._relative);
}

void TweenManager::ApplyAt(TweenData& d, float t) {
  if (d._isSequence) {
    GotoSequence(d, t);
    return;
  }
  if (!d._body) return;
  float dur = d._duration;
  float p = 1;
  if (dur > 0) {
    // With dur 2 and t 3, loop is 1 and pos is 1, so p becomes 0.5.
    double loop = std::floor(double(t) / dur);
    double pos = double(t) - loop * dur;
    // The final boundary belongs to the end of the last loop, not to a new one: dur 2, 2 loops and
    // t 4 give loop 1 and p 1, which Yoyo then mirrors to 0.
    if (d._loops >= 0 && loop >= double(std::max(d._loops, 1))) {
      loop = double(std::max(d._loops, 1) - 1);
      pos = dur;
    }
    p = std::clamp(float(pos / dur), 0.0f, 1.0f);
    if (d._loopType == LoopType::Yoyo && std::fmod(loop, 2.0) == 1.0) p = 1.0f - p;
  }
  d._body->Apply(EaseValue(d._ease, p));
}

void TweenManager::GotoSequence(TweenData& d, float t) {
  float dur = d._duration;
  if (dur <= 0) {
    // Only callbacks and empty tweens, all at time 0.
    if (d._seqPrev < 0) PlaySpan(d, -1, 0);
    // Moving off -1 marks the items as played, so later calls skip them until a rewind.
    d._seqPrev = 0;
    return;
  }
  int loops = d._loops < 0 ? std::numeric_limits<int>::max() : std::max(d._loops, 1);
  double fl = std::floor(double(t) / dur);
  int loop = fl >= double(loops) ? loops - 1 : int(fl);
  float pos = fl >= double(loops) ? dur : float(double(t) - double(loop) * dur);
  // A very long step over many short loops: skip whole pairs of loops (parity kept).
  if (loop - d._seqLoop > 3) d._seqLoop += (loop - d._seqLoop - 1) & ~1;
  bool yoyo = d._loopType == LoopType::Yoyo;
  // Finishes the passes before the current one so that their remaining items run. If loop is 10
  // and _seqLoop was 0, the skip above made it 8, leaving passes 8 and 9 to play here.
  while (d._seqLoop < loop && d._alive) {
    bool back = yoyo && d._seqLoop % 2 == 1;
    PlaySpan(d, d._seqPrev, back ? 0.0f : dur);
    ++d._seqLoop;
    if (yoyo) {
      d._seqPrev = back ? 0.0f : dur;  // turns round where it is
    } else {
      Rewind(d);
      // A position of 0 would miss callbacks placed at time 0, since PlaySpan leaves out its start
      // point.
      d._seqPrev = -1;
    }
  }
  if (!d._alive) return;
  bool back = yoyo && loop % 2 == 1;
  // A backward pass counts down: dur 2 and pos 0.5 give a local time of 1.5.
  float local = back ? dur - pos : pos;
  PlaySpan(d, d._seqPrev, local);
  d._seqPrev = local;
}

// Moves the items from one local time to another, walking them in reverse when time runs backward.
// Callbacks fire only going forward, after `from` and up to and including `to`, so steps 0 to 1
// and 1 to 2 fire a callback at 1 once.
void TweenManager::PlaySpan(TweenData& d, float from, float to) {
  if (from == to) return;
  bool forward = to > from;
  size_t n = d._items.size();
  for (size_t k = 0; k < n && d._alive; ++k) {
    size_t i = forward ? k : n - 1 - k;
    SequenceItem& it = d._items[i];
    if (it._slot == UINT32_MAX) {
      if (forward && from < it._start && it._start <= to && it._callback) it._callback();
      continue;
    }
    TweenData* child = Child(it);
    if (!child) continue;  // killed on its own
    TweenData& c = *child;
    float end = it._start + it._length;
    if (forward ? (to < it._start || from >= end) : (from <= it._start || to > end)) continue;
    if (c._hasTarget && !c._target.GetObject()) continue;  // its target is gone
    float local = std::clamp(to - it._start, 0.0f, it._length);
    if (local < c._delay) {
      if (it._begun) ApplyAt(c, 0);  // back inside its delay: show the start value
      continue;
    }
    if (!it._begun) {
      // A tween first reached while going backward has not begun, so it has no start values to
      // return to.
      if (!forward) continue;
      it._begun = true;
      Begin(c);
    }
    ApplyAt(c, std::min(local - c._delay, TotalTime(c)));
    if (c._onUpdate) c._onUpdate();
    // Only the forward step that crosses the end runs OnComplete; later steps beyond it do not
    // repeat it.
    if (forward && from < end && to >= end && c._onComplete) c._onComplete();
  }
}

// Goes from last item to first, so where several tweens drive one property the earliest writes
// last and its start value remains. _begun stays set, so a replay does not call Begin again.
void TweenManager::Rewind(TweenData& d) {
  for (size_t k = d._items.size(); k-- > 0;) {
    SequenceItem& it = d._items[k];
    TweenData* child = it._begun ? Child(it) : nullptr;
    if (!child) continue;
    TweenData& c = *child;
    if (c._isSequence) {
      Rewind(c);
      c._seqLoop = 0;
    } else {
      ApplyAt(c, 0);
    }
  }
  d._seqPrev = -1;
}

void TweenManager::Complete(TweenData& d) {
  // A tween inside a sequence is driven by its parent and cannot be completed separately.
  if (!d._alive || d._complete || d._inSequence) return;
  if (!d._started) Begin(d);
  float total = TotalTime(d);
  if (std::isinf(total)) total = d._duration;  // endless: the end of the current pass
  d._elapsed = d._delay + total;
  ApplyAt(d, total);
  d._complete = true;
  if (d._alive && d._onUpdate) d._onUpdate();
  if (d._alive && d._onComplete) d._onComplete();
  // OnComplete may have restarted it.
  if (d._alive && d._complete && d._autoKill) MarkDead(d);
}

void TweenManager::Restart(TweenData& d) {
  if (!d._alive || d._inSequence) return;
  d._elapsed = 0;
  d._complete = false;
  d._paused = false;
  // Before Begin nothing has been applied, so resetting the clock is enough. A begun tween keeps
  // _started and therefore its start values.
  if (!d._started) return;
  if (d._isSequence) {
    Rewind(d);
    d._seqLoop = 0;
  } else {
    ApplyAt(d, 0);
  }
}

void TweenManager::MarkDead(TweenData& d) {
  if (!d._alive) return;
  d._alive = false;
  // Existing handles stop matching from here on, even though the slot is cleaned up later.
  ++d._generation;
  _dead.push_back(d._slot);
  for (const SequenceItem& it : d._items)
    if (TweenData* c = Child(it)) MarkDead(*c);
}

void TweenManager::Collect() {
  auto gone = [this](uint32_t s) { return !_slots[s]->_alive || _slots[s]->_inSequence; };
  // Dead entries leave _active before their slots reach _free; otherwise a reused slot could be
  // listed twice. Tweens taken into a sequence leave the list too, but keep their slots.
  _active.erase(std::remove_if(_active.begin(), _active.end(), gone), _active.end());
  // Callbacks are freed only here, never while one of them may be running.
  for (uint32_t s : _dead) {
    TweenData& d = *_slots[s];
    d._body.reset();
    d._onComplete = nullptr;
    d._onUpdate = nullptr;
    d._items.clear();
    d._target.Reset();
    _free.push_back(s);
  }
  _dead.clear();
}

int TweenManager::KillTarget(const Object* target, bool complete) {
  if (!target) return 0;
  int n = 0;
  for (size_t i = 0; i < _active.size(); ++i) {
    TweenData& d = *_slots[_active[i]];
    if (!d._alive || d._inSequence || !d._hasTarget || d._target.GetObject() != target) continue;
    if (complete) Complete(d);
    // Also ends tweens that outlive Complete, either because auto-kill is off or because
    // OnComplete restarted them.
    MarkDead(d);
    ++n;
  }
  if (_updating == 0) Collect();
  return n;
}

void TweenManager::KillAll() {
  for (auto& d : _slots) MarkDead(*d);
  if (_updating == 0) Collect();
}

size_t TweenManager::Count() const {
  size_t n = 0;
  for (uint32_t s : _active) n += _slots[s]->_alive && !_slots[s]->_inSequence;
  return n;
}

}  // namespace engine
