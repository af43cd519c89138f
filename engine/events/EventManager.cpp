/*
 * Queues event records from any thread and delivers them in Update, on the thread that calls it.
 * Fire only appends under the mutex; Update takes one record at a time, Deliver calls the handlers
 * of its id, and the record then returns to ReferencePool. The handler map has no lock, so
 * subscribing, unsubscribing and pumping must share one thread.
 */
#include "engine/events/EventManager.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/events/ReferencePool.h"

namespace engine {

EventManager::EventManager() = default;
EventManager::~EventManager() { Shutdown(); }

// Skips entries marked removed, so a handler that was unsubscribed during a delivery can subscribe
// again before the old entry is erased.
const EventManager::Entry* EventManager::FindEntry(int id, const EventHandler& handler) const {
  auto it = _handlers.find(id);
  if (it == _handlers.end()) return nullptr;
  for (const Entry& e : it->second._entries)
    if (!e._removed && e._handler == handler) return &e;
  return nullptr;
}

void EventManager::Subscribe(int id, const EventHandler& handler) {
  if (!handler.IsValid())
    throw std::invalid_argument("Event handler is invalid (empty), event id " + std::to_string(id));
  if (FindEntry(id, handler))
    throw std::invalid_argument("Event handler is already subscribed to event id " + std::to_string(id));
  _handlers[id]._entries.push_back({handler, false});
}

void EventManager::Unsubscribe(int id, const EventHandler& handler) {
  if (!handler.IsValid())
    throw std::invalid_argument("Event handler is invalid (empty), event id " + std::to_string(id));
  auto it = _handlers.find(id);
  if (it != _handlers.end()) {
    auto& entries = it->second._entries;
    for (size_t i = 0; i < entries.size(); ++i) {
      if (entries[i]._removed || !(entries[i]._handler == handler)) continue;
      if (_delivering > 0) {
        // The entry may be running right now: erase it once the delivery is over.
        entries[i]._removed = true;
        it->second._holes = true;
      } else {
        entries.erase(entries.begin() + long(i));
      }
      return;
    }
  }
  throw std::invalid_argument("Event handler is not subscribed to event id " + std::to_string(id));
}

bool EventManager::Check(int id, const EventHandler& handler) const { return FindEntry(id, handler) != nullptr; }

size_t EventManager::Count(int id) const {
  auto it = _handlers.find(id);
  if (it == _handlers.end()) return 0;
  size_t n = 0;
  for (const Entry& e : it->second._entries) n += !e._removed;
  return n;
}

size_t EventManager::QueuedCount() const {
  std::lock_guard lock(_queueMutex);
  return _queue.size();
}

void EventManager::Fire(std::any sender, std::unique_ptr<GameEventArgs> args) {
  if (!args) throw std::invalid_argument("Event args is invalid (empty)");
  std::lock_guard lock(_queueMutex);
  _queue.push_back({std::move(sender), std::move(args)});
}

void EventManager::Update(float elapsed, float realElapsed) {
  if (_pumping) return;
  _pumping = true;
  for (;;) {
    Pending e;
    {
      // The lock ends before Deliver runs, because a handler may call Fire, which takes the same
      // non-recursive mutex.
      std::lock_guard lock(_queueMutex);
      if (_queue.empty()) break;
      e = std::move(_queue.front());
      _queue.pop_front();
    }
    try {
      Deliver(e);
    } catch (...) {
      // The record still goes back to its pool; the error reaches the pumping caller.
      ReferencePool::Release(std::move(e._args));
      // Left set, the flag would make later Update calls return at once.
      _pumping = false;
      throw;
    }
    ReferencePool::Release(std::move(e._args));
  }
  _pumping = false;
}

void EventManager::Deliver(Pending& e) {
  auto it = _handlers.find(e._args->Id());
  if (it == _handlers.end()) return;
  // The reference survives new insertions, since unordered_map keeps its elements in place on a
  // rehash, so handlers may subscribe to other ids meanwhile.
  HandlerList& list = it->second;
  // Handlers subscribed while this record is being delivered wait for the next record.
  size_t n = list._entries.size();
  ++_delivering;
  try {
    for (size_t i = 0; i < n; ++i) {
      const Entry& entry = list._entries[i];
      if (!entry._removed) entry._handler(e._sender, *e._args);
    }
  } catch (...) {
    --_delivering;
    throw;
  }
  --_delivering;
  // Erasing shifts entries, so it waits until no handler runs; after a throw the marked entries
  // stay until a later delivery completes.
  if (_delivering == 0 && list._holes) {
    std::erase_if(list._entries, [](const Entry& x) { return x._removed; });
    list._holes = false;
  }
}

void EventManager::Shutdown() {
  std::deque<Pending> queue;
  {
    std::lock_guard lock(_queueMutex);
    // Swapping takes the queue out under the lock, so the records are released without holding it.
    queue.swap(_queue);
  }
  for (Pending& p : queue) ReferencePool::Release(std::move(p._args));
  // A running Deliver still refers to its list, so the map is kept then.
  if (_delivering == 0) _handlers.clear();
}

}  // namespace engine
