/*
 * Carries no data: the event id is the whole message, so Create fills nothing in and Clear has
 * nothing to reset.
 */
#pragma once
#include <memory>

#include "game/core/BaseEventArgs.h"

// Sets off the thrown detonator bombs.
class ExplodeAllArg : public BaseEventArgs {
public:
  static inline const int EventID = EventIdOf<ExplodeAllArg>();

  static std::unique_ptr<ExplodeAllArg> Create() {
    std::unique_ptr<ExplodeAllArg> a = Acquire<ExplodeAllArg>();
    return a;
  }
  int Id() const override { return EventID; }
  void Clear() override {}
};
