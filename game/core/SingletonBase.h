#pragma once
#include <memory>

#include "game/core/ServiceLifetime.h"

// A plain service made on first use of Instance() and kept for the run of the engine.
// T derives from SingletonBase<T> and has a constructor without arguments.
template <class T>
class SingletonBase {
public:
  virtual ~SingletonBase() = default;

  static T& Instance() {
    if (!instance) {
      // Stored before the release is registered so that a constructor that reaches other
      // services is released after them.
      instance.reset(new T());
      ServiceLifetime::OnShutdown([] { instance.reset(); });
    }
    return *instance;
  }
  // True once Instance() made the service (and its engine has not shut down since).
  static bool HasInstance() { return instance != nullptr; }

  virtual void Init() {}

protected:
  SingletonBase() = default;

  static inline std::unique_ptr<T> instance;  // empty until first use
};
