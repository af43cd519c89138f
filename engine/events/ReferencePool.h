#pragma once
#include <memory>
#include <type_traits>
#include <typeindex>
#include <typeinfo>

#include "engine/events/IReference.h"
#include "engine/events/ReferenceCollection.h"

namespace engine {

// Recycles records by class: Acquire<T>() returns a released T when there is one, else a new
// one; Release clears the record and keeps it for the next Acquire of its class.
class ReferencePool {
public:
  template <class T> static std::unique_ptr<T> Acquire() {
    static_assert(std::is_base_of_v<IReference, T>);
    ReferenceCollection& c = CollectionOf(typeid(T));
    std::unique_ptr<IReference> r = Take(c);
    if (!r) r = std::make_unique<T>();
    r->_collection = &c;
    return std::unique_ptr<T>(static_cast<T*>(r.release()));
  }
  static void Release(std::unique_ptr<IReference> record);
  // Spare records of a class (for tests and diagnostics).
  template <class T> static size_t FreeCount() { return FreeCount(typeid(T)); }
  static size_t FreeCount(std::type_index type);
  // Drops every spare record.
  static void ClearAll();

private:
  static ReferenceCollection& CollectionOf(std::type_index type);
  static std::unique_ptr<IReference> Take(ReferenceCollection& c);
};

}  // namespace engine
