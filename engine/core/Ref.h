#pragma once
#include <memory>
#include <type_traits>

#include "engine/core/Object.h"

namespace engine {

// Untyped weak reference: the part every Ref<T> shares, so field tables can handle any of them.
class RefBase {
public:
  RefBase() = default;
  explicit RefBase(const Object* o) { Reset(o); }
  Object* GetObject() const { return _control ? _control->_target : nullptr; }
  void Reset(const Object* o = nullptr) { _control = o ? o->Control() : nullptr; }
  bool operator==(const RefBase& other) const { return GetObject() == other.GetObject(); }

protected:
  std::shared_ptr<ObjectControl> _control;
};

// Weak reference to an object or component: reads empty once the target is destroyed.
template <class T>
class Ref : public RefBase {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(const T* target) : RefBase(target) {}
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Ref(const Ref<U>& other) : RefBase(other.Get()) {}

  T* Get() const { return static_cast<T*>(GetObject()); }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const T* p) const { return Get() == p; }
  bool operator==(const Ref& other) const { return Get() == other.Get(); }
};

}  // namespace engine
