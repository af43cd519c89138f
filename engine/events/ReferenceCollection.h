#pragma once
#include <memory>
#include <mutex>
#include <vector>

#include "engine/events/IReference.h"

namespace engine {

// The spare records of one class.
class ReferenceCollection {
public:
  std::mutex _mutex;                               // Acquire and Release may come from any thread
  std::vector<std::unique_ptr<IReference>> _free;  // released records, ready for reuse
  size_t _made = 0;                                // records ever made for this class
};

}  // namespace engine
