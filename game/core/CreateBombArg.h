#pragma once
#include <memory>

#include "game/core/BaseEventArgs.h"

// Puts the next bomb in the hand (after a revive).
class CreateBombArg : public BaseEventArgs {
public:
  static inline const int EventID = EventIdOf<CreateBombArg>();

  static std::unique_ptr<CreateBombArg> Create() {
    std::unique_ptr<CreateBombArg> a = Acquire<CreateBombArg>();
    return a;
  }
  int Id() const override { return EventID; }
  void Clear() override {}
};
