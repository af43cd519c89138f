/*
 * Stores released records in one collection per class and hands them out again, last released
 * first. The map lock covers finding or creating a collection, and the collection's own lock
 * covers its spare list and count.
 */
#include "engine/events/ReferencePool.h"

#include <map>

namespace engine {

namespace {
struct PoolState {
  std::mutex _mutex;  // guards the map; each collection has its own lock
  std::map<std::type_index, std::unique_ptr<ReferenceCollection>> _collections;
};
PoolState& State() {
  static PoolState s;
  return s;
}
}  // namespace

ReferenceCollection& ReferencePool::CollectionOf(std::type_index type) {
  PoolState& s = State();
  std::lock_guard lock(s._mutex);
  auto& c = s._collections[type];
  if (!c) c = std::make_unique<ReferenceCollection>();
  return *c;
}

// Null tells Acquire to construct a new record, which is why _made is counted here before that
// record exists.
std::unique_ptr<IReference> ReferencePool::Take(ReferenceCollection& c) {
  std::lock_guard lock(c._mutex);
  if (c._free.empty()) {
    ++c._made;
    return nullptr;
  }
  std::unique_ptr<IReference> r = std::move(c._free.back());
  c._free.pop_back();
  return r;
}

void ReferencePool::Release(std::unique_ptr<IReference> record) {
  if (!record) return;
  // Clearing happens before the record is filed and outside the lock, so Take hands out records
  // that are already reset.
  record->Clear();
  ReferenceCollection* c = record->_collection;
  if (!c) {
    // Made without Acquire: file it under its class now.
    c = &CollectionOf(typeid(*record));
    record->_collection = c;
  }
  std::lock_guard lock(c->_mutex);
  c->_free.push_back(std::move(record));
}

size_t ReferencePool::FreeCount(std::type_index type) {
  ReferenceCollection& c = CollectionOf(type);
  std::lock_guard lock(c._mutex);
  return c._free.size();
}

void ReferencePool::ClearAll() {
  PoolState& s = State();
  std::lock_guard lock(s._mutex);
  // Only the spares are dropped. The collections stay, because records still in use point at them
  // through _collection.
  for (auto& [type, c] : s._collections) {
    std::lock_guard inner(c->_mutex);
    c->_free.clear();
  }
}

}  // namespace engine
