#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class Object;

// Shared between an object and every weak reference to it; cleared when the object dies.
struct ObjectControl {
  Object* _target = nullptr;  // null once the object is destroyed
};

// Base of everything a weak reference can point at: game objects and components.
class Object {
public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t GetInstanceID() const { return _instanceId; }
  const std::shared_ptr<ObjectControl>& Control() const { return _control; }
  // True once Destroy was asked for (the object still lives until the end of the frame).
  bool IsDestroying() const { return _destroying; }

protected:
  void MarkDestroying() { _destroying = true; }
  friend class Scene;
  friend class Engine;

private:
  std::shared_ptr<ObjectControl> _control;  // weak references hold this
  uint32_t _instanceId = 0;                 // unique for the run
  bool _destroying = false;                 // Destroy was called; gone at end of frame
};

}  // namespace engine
