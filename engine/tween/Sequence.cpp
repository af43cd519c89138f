/*
 * Lays out child tweens and callbacks on a sequence's timeline. Each call looks up the sequence's
 * state, checks that it can still be changed, and adds an item with its start time; _duration
 * serves as the end of the timeline, where the next append goes. Rejected calls are logged and
 * change nothing, and the sequence is returned either way so that chains go on.
 */
#include "engine/tween/Sequence.h"

#include <algorithm>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/TweenData.h"
#include "engine/tween/TweenManager.h"

namespace engine {

namespace {

// Checks that `seq` can still take items; logs why not.
bool CanAdd(TweenData* seq, const char* what) {
  if (!seq) {
    Log::Error(std::string("Sequence.") + what + ": the sequence is not active");
    return false;
  }
  if (seq->_started) {
    Log::Error(std::string("Sequence.") + what +
               ": the sequence has already started; build it in the frame it is made");
    return false;
  }
  return true;
}

}  // namespace

void Sequence::AddChild(TweenData* seq, TweenHandle tween, const char* what, float start, bool append) {
  if (!CanAdd(seq, what)) return;
  TweenManager& m = Engine::Current()->Tweens();
  TweenData* c = m.Find(tween);
  if (!c) {
    Log::Error(std::string("Sequence.") + what + ": the tween is not active (killed or finished)");
    return;
  }
  // The first test stops a sequence from containing itself; the others keep a tween from being
  // stepped by two owners.
  if (c == seq || c->_inSequence || c->_started) {
    Log::Error(std::string("Sequence.") + what + ": the tween is already running or in a sequence");
    return;
  }
  if (c->_loops < 0) {
    Log::Warning(std::string("Sequence.") + what + ": an endless tween inside a sequence plays one loop");
    c->_loops = 1;
  }
  c->_inSequence = true;
  SequenceItem it;
  // The child is remembered by slot and generation, not by pointer, so a reused slot can be told
  // apart.
  it._slot = c->_slot;
  it._generation = c->_generation;
  it._start = append ? seq->_duration : std::max(start, 0.0f);
  // Fixed now, so set the child's delay and loops before adding it: a delay of 0.5, a duration of
  // 1 and 3 loops take 3.5 s.
  it._length = c->_delay + c->_duration * float(std::max(c->_loops, 1));
  // Insert sets this too, so a Join after it starts together with the inserted tween.
  seq->_lastStart = it._start;
  seq->_duration = std::max(seq->_duration, it._start + it._length);
  seq->_items.push_back(std::move(it));
}

Sequence& Sequence::Append(TweenHandle tween) {
  AddChild(Data(), tween, "Append", 0, true);
  return *this;
}

Sequence& Sequence::Join(TweenHandle tween) {
  TweenData* d = Data();
  AddChild(d, tween, "Join", d ? d->_lastStart : 0, false);
  return *this;
}

Sequence& Sequence::Insert(float atSeconds, TweenHandle tween) {
  AddChild(Data(), tween, "Insert", atSeconds, false);
  return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
  TweenData* d = Data();
  // Only the end moves, with no item added; the next Append starts after the gap.
  if (CanAdd(d, "AppendInterval")) d->_duration += std::max(seconds, 0.0f);
  return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
  TweenData* d = Data();
  return InsertCallback(d ? d->_duration : 0, std::move(callback));
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
  TweenData* d = Data();
  if (!CanAdd(d, "InsertCallback")) return *this;
  SequenceItem it;
  it._start = std::max(atSeconds, 0.0f);
  it._callback = std::move(callback);
  // A callback has no length, but one placed past the end stretches the sequence to reach it.
  d->_duration = std::max(d->_duration, it._start);
  d->_items.push_back(std::move(it));
  return *this;
}

}  // namespace engine
