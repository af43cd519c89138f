#pragma once
#include <any>
#include <cstddef>
#include <memory>
#include <typeinfo>

#include "engine/events/GameEventArgs.h"
#include "engine/events/ReferencePool.h"

// Base of the game's event records. Each record class has a fixed id for the run, made from
// the identity of the class; records come from the reference pool through their class's
// Create(...) and go back to it after delivery (which calls Clear()).
class BaseEventArgs : public engine::GameEventArgs {
public:
  int Id() const override = 0;
  void Clear() override = 0;

  // The sender other than hand events pass: the record's own id, as a boxed number.
  std::any IdAsSender() const { return std::any(Id()); }

protected:
  template <class T> static int EventIdOf() {
    size_t h = typeid(T).hash_code();
    return int(uint32_t(h ^ (h >> 32)));
  }
  template <class T> static std::unique_ptr<T> Acquire() { return engine::ReferencePool::Acquire<T>(); }
};
