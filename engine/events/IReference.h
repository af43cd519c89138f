#pragma once

namespace engine {

class ReferenceCollection;

// A record that the ReferencePool recycles: Clear() resets it before it is handed out again.
class IReference {
public:
  virtual ~IReference() = default;
  virtual void Clear() = 0;

private:
  friend class ReferencePool;
  ReferenceCollection* _collection = nullptr;  // free list of its class, set when acquired
};

}  // namespace engine
