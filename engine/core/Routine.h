#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>

namespace engine {

// What a suspended routine waits for.
struct RoutineWait {
  enum class Kind { None, Seconds, Realtime, Frames, Until };
  Kind _kind = Kind::None;
  double _until = 0;              // s: scaled or unscaled time to reach
  int64_t _frame = 0;             // frame the wait began in
  std::function<bool()> _predicate;  // for Kind::Until
};

// A timed routine: a C++20 coroutine owned by a component and stepped once per frame
// after Update. Write it as a member returning Routine and start it with StartRoutine.
class Routine {
public:
  struct promise_type {
    RoutineWait _wait;
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : _handle(h) {}
  Routine(Routine&& other) noexcept : _handle(other._handle) { other._handle = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  Handle Release() {
    Handle h = _handle;
    _handle = {};
    return h;
  }

private:
  Handle _handle;
};

// Identifies a running routine so a later call can stop it.
struct RoutineHandle {
  uint64_t _id = 0;  // 0 = none
  bool IsValid() const { return _id != 0; }
  bool IsRunning() const;
};

// Base of the awaitables below.
struct RoutineAwait {
  bool await_ready() const noexcept { return false; }
  void await_resume() const noexcept {}
};

// Waits the given seconds of scaled game time (at least one frame).
struct WaitForSeconds : RoutineAwait {
  explicit WaitForSeconds(float seconds) : _seconds(seconds) {}
  void await_suspend(Routine::Handle h) const;
  float _seconds;  // s, scaled
};

// Waits the given seconds of real time, ignoring the time scale.
struct WaitForSecondsRealtime : RoutineAwait {
  explicit WaitForSecondsRealtime(float seconds) : _seconds(seconds) {}
  void await_suspend(Routine::Handle h) const;
  float _seconds;  // s, unscaled
};

// Resumes on the next frame.
struct NextFrame : RoutineAwait {
  void await_suspend(Routine::Handle h) const;
};

// Resumes on the first frame the predicate holds (checked once per frame).
// GCC 12 may destroy a co_await temporary twice, so this awaiter keeps a trivial destructor:
// the predicate lives on the heap until await_suspend moves it into the routine.
struct WaitUntil : RoutineAwait {
  explicit WaitUntil(std::function<bool()> predicate) : _predicate(new std::function<bool()>(std::move(predicate))) {}
  WaitUntil(WaitUntil&& other) noexcept : _predicate(other._predicate) { other._predicate = nullptr; }
  WaitUntil(const WaitUntil&) = delete;
  WaitUntil& operator=(const WaitUntil&) = delete;
  void await_suspend(Routine::Handle h);
  std::function<bool()>* _predicate;  // owned until handed to the routine
};

}  // namespace engine
