#pragma once
#include "engine/events/IReference.h"

namespace engine {

// Base of the records sent over the event bus. Each record class has its own id; records
// are made with ReferencePool::Acquire and go back to the pool after delivery.
class GameEventArgs : public IReference {
public:
  virtual int Id() const = 0;
};

}  // namespace engine
