#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Routine.h"

namespace engine {

class Component;

// Steps every running routine once per frame; stops those whose owner goes away.
class RoutineScheduler {
public:
  ~RoutineScheduler();

  RoutineHandle Start(Component* owner, Routine routine);
  void Stop(RoutineHandle handle);
  void StopAll(Component* owner);
  bool IsRunning(RoutineHandle handle) const;
  // Resumes every routine whose wait is over.
  void Step(double time, double unscaledTime, int64_t frame);
  size_t Count() const;

private:
  struct Entry {
    uint64_t _id = 0;             // 0 marks a finished slot
    Routine::Handle _handle;      // the coroutine frame, owned here
    Component* _owner = nullptr;  // stops with it
    bool _stopAfterResume = false;
  };
  void Resume(size_t index);
  void Finish(Entry& e);

  std::vector<Entry> _entries;
  uint64_t _nextId = 1;
  uint64_t _resuming = 0;  // id of the routine now running, 0 when none
  double _time = 0, _unscaled = 0;
  int64_t _frame = 0;
};

}  // namespace engine
