#pragma once
#include <any>
#include <deque>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/events/FrameworkModule.h"
#include "engine/events/IEventManager.h"

namespace engine {

// The event bus module (see IEventManager). Ask the ModuleRegistry for it.
class EventManager : public FrameworkModule, public IEventManager {
public:
  EventManager();
  ~EventManager() override;

  void Subscribe(int id, const EventHandler& handler) override;
  void Unsubscribe(int id, const EventHandler& handler) override;
  void Fire(std::any sender, std::unique_ptr<GameEventArgs> args) override;
  bool Check(int id, const EventHandler& handler) const override;
  size_t Count(int id) const override;
  size_t QueuedCount() const override;

  // The pump: delivers everything queued, including records fired by handlers meanwhile.
  void Update(float elapsed, float realElapsed) override;
  // Drops the queue (recycling its records) and every subscription.
  void Shutdown() override;

private:
  struct Entry {
    EventHandler _handler;
    bool _removed = false;  // unsubscribed during a delivery; erased after it
  };
  struct HandlerList {
    std::deque<Entry> _entries;  // subscription order; a deque keeps entries in place while one runs
    bool _holes = false;         // some entries are _removed
  };
  struct Pending {
    std::any _sender;
    std::unique_ptr<GameEventArgs> _args;
  };
  void Deliver(Pending& e);
  const Entry* FindEntry(int id, const EventHandler& handler) const;

  std::unordered_map<int, HandlerList> _handlers;  // by event id
  mutable std::mutex _queueMutex;                  // guards _queue: Fire may come from any thread
  std::deque<Pending> _queue;                      // fired, not yet delivered
  int _delivering = 0;                             // >0 while handlers run
  bool _pumping = false;                           // Update is running (a nested pump returns)
};

}  // namespace engine
