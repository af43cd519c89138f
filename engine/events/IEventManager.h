#pragma once
#include <any>
#include <cstddef>
#include <memory>

#include "engine/events/EventHandler.h"
#include "engine/events/GameEventArgs.h"

namespace engine {

// The queued event bus. Fire queues a record and returns at once; the pump (the module's
// Update) delivers every queued record in fire order to the handlers of its id, in the order
// they subscribed, then recycles it. Misuse raises std::invalid_argument.
class IEventManager {
public:
  virtual ~IEventManager() = default;
  // Throws for an empty handler or one already subscribed to `id`.
  virtual void Subscribe(int id, const EventHandler& handler) = 0;
  // Throws for an empty handler or one not subscribed to `id`.
  virtual void Unsubscribe(int id, const EventHandler& handler) = 0;
  // Queues the record; safe from any thread. Throws for empty args.
  virtual void Fire(std::any sender, std::unique_ptr<GameEventArgs> args) = 0;
  virtual bool Check(int id, const EventHandler& handler) const = 0;
  // Handlers subscribed to `id`.
  virtual size_t Count(int id) const = 0;
  // Records waiting for the next pump.
  virtual size_t QueuedCount() const = 0;
};

}  // namespace engine
