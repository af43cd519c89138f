/*
 * Owns the coroutine frames and drives them. Start takes the frame out of a Routine and runs it to
 * its first suspension, Step resumes those whose recorded wait is over, and Finish destroys the
 * frame. A finished slot stays in place with id 0 until the end of Step, so indices hold while
 * routines start and stop others.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Component.h"
#include "engine/core/Log.h"

namespace engine {

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : _entries)
    if (e._id && e._handle) e._handle.destroy();
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  Entry e;
  e._id = _nextId++;
  e._handle = h;
  e._owner = owner;
  _entries.push_back(e);
  if (owner) owner->_routineCount++;
  RoutineHandle handle{e._id};
  Resume(_entries.size() - 1);  // runs to its first suspension now
  // A routine that ended without suspending is already finished, so the caller gets the empty
  // handle.
  return IsRunning(handle) ? handle : RoutineHandle{};
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
  if (!handle._id) return false;
  for (const auto& e : _entries)
    if (e._id == handle._id) return !e._stopAfterResume;
  return false;
}

void RoutineScheduler::Finish(Entry& e) {
  if (e._owner) e._owner->_routineCount--;
  if (e._handle) e._handle.destroy();
  e._handle = {};
  e._id = 0;
  e._owner = nullptr;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
  if (!handle._id) return;
  for (auto& e : _entries) {
    if (e._id != handle._id) continue;
    if (_resuming == e._id)
      e._stopAfterResume = true;  // a routine stopping itself: its frame is still running
    else
      Finish(e);
    return;
  }
}

void RoutineScheduler::StopAll(Component* owner) {
  for (auto& e : _entries) {
    if (!e._id || e._owner != owner) continue;
    // The owner may be freed right after this; forget it now.
    owner->_routineCount--;
    // Cleared before Finish, which would otherwise lower the owner's count a second time.
    e._owner = nullptr;
    if (_resuming == e._id)
      e._stopAfterResume = true;
    else
      Finish(e);
  }
}

void RoutineScheduler::Resume(size_t index) {
  uint64_t id = _entries[index]._id;
  Routine::Handle h = _entries[index]._handle;
  uint64_t outer = _resuming;
  _resuming = id;
  // Drops the previous wait, including any predicate and what it captured.
  h.promise()._wait = {};
  h.resume();  // may start routines: _entries may reallocate
  _resuming = outer;
  for (auto& e : _entries) {
    if (e._id != id) continue;
    if (e._stopAfterResume || e._handle.done()) Finish(e);
    break;
  }
}

void RoutineScheduler::Step(double time, double unscaledTime, int64_t frame) {
  _time = time;
  _unscaled = unscaledTime;
  _frame = frame;
  // Routines started during this pass have already run to their first suspension in Start, so they
  // are left for the next step.
  size_t n = _entries.size();
  for (size_t i = 0; i < n; ++i) {
    Entry& e = _entries[i];
    if (!e._id || e._stopAfterResume) continue;
    // The routine is only paused. Its deadline is absolute, so it may be ready on the first step
    // after the owner is active again.
    if (e._owner && !e._owner->isActiveAndEnabled()) continue;
    const RoutineWait& w = e._handle.promise()._wait;
    // A wait begun in frame 10 is first tested in frame 11, even for zero seconds.
    if (w._frame >= frame) continue;  // never resumes in the frame it suspended
    bool ready = false;
    switch (w._kind) {
      case RoutineWait::Kind::None:
      case RoutineWait::Kind::Frames: ready = true; break;
      case RoutineWait::Kind::Seconds: ready = time >= w._until; break;
      case RoutineWait::Kind::Realtime: ready = unscaledTime >= w._until; break;
      case RoutineWait::Kind::Until: ready = !w._predicate || w._predicate(); break;
    }
    if (ready) Resume(i);
  }
  // Drop finished slots, keeping start order.
  size_t out = 0;
  for (size_t i = 0; i < _entries.size(); ++i)
    if (_entries[i]._id) _entries[out++] = _entries[i];
  // Entry has no destructor that frees a handle, so cutting off the stale copies leaves the moved
  // frames alive.
  _entries.resize(out);
}

size_t RoutineScheduler::Count() const {
  size_t n = 0;
  for (const auto& e : _entries) n += e._id != 0;
  return n;
}

}  // namespace engine
