/*
 * Holds the ownership and suspension side of routines. Each await_suspend records a wait in the
 * coroutine's promise, and the scheduler later reads that record to decide when to resume.
 */
#include "engine/core/Routine.h"

#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RoutineScheduler.h"
#include "engine/core/Time.h"

namespace engine {

// Rethrows the current exception to find its type. Returning normally takes the coroutine to its
// final suspend point, where the scheduler sees it as done and frees its frame.
void Routine::promise_type::unhandled_exception() {
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Error(std::string("Routine stopped by an exception: ") + e.what());
  } catch (...) {
    Log::Error("Routine stopped by an unknown exception");
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (_handle) _handle.destroy();
    _handle = other._handle;
    other._handle = {};
  }
  return *this;
}

Routine::~Routine() {
  if (_handle) _handle.destroy();
}

bool RoutineHandle::IsRunning() const {
  Engine* e = Engine::Current();
  return e && _id && e->Routines().IsRunning(*this);
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
  auto& w = h.promise()._wait;
  w._kind = RoutineWait::Kind::Seconds;
  // An absolute deadline: 2.5 s requested at time 10 gives 12.5.
  w._until = Time::Now() + _seconds;
  w._frame = Time::FrameCount();
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
  auto& w = h.promise()._wait;
  w._kind = RoutineWait::Kind::Realtime;
  w._until = Time::UnscaledNow() + _seconds;
  w._frame = Time::FrameCount();
}

void NextFrame::await_suspend(Routine::Handle h) const {
  auto& w = h.promise()._wait;
  w._kind = RoutineWait::Kind::Frames;
  w._frame = Time::FrameCount();
}

void WaitUntil::await_suspend(Routine::Handle h) {
  auto& w = h.promise()._wait;
  w._kind = RoutineWait::Kind::Until;
  // The promise now owns the predicate, so it outlives this awaiter. Without one, the scheduler
  // treats the wait as over.
  if (_predicate) w._predicate = std::move(*_predicate);
  delete _predicate;
  _predicate = nullptr;
  w._frame = Time::FrameCount();
}

}  // namespace engine
