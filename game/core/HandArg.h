#pragma once
#include <memory>

#include "game/core/BaseEventArgs.h"
#include "game/core/HandEvent.h"

// Asks the hands to play a throw or a press; the firing component is the sender.
class HandArg : public BaseEventArgs {
public:
  static inline const int EventID = EventIdOf<HandArg>();

  static std::unique_ptr<HandArg> Create(HandEvent handEvent) {
    std::unique_ptr<HandArg> a = Acquire<HandArg>();
    a->_handEvent = handEvent;
    return a;
  }
  int Id() const override { return EventID; }
  void Clear() override { _handEvent = HandEvent::None; }

  HandEvent _handEvent = HandEvent::None;
};
