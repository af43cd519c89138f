#pragma once
#include <memory>

#include "engine/assets/Resources.h"
#include "game/core/ServiceLifetime.h"

// A single-instance data asset loaded from T::kPath on first use and kept for the run.
// When the resource is missing or malformed (the loader logs why) the construction defaults
// serve, so the game can go on.
template <class T>
class TuningAsset {
public:
  static T& Instance() {
    if (!s_instance) {
      s_instance = engine::Resources::Load<T>(T::kPath);
      if (!s_instance) s_instance = std::make_shared<T>();
      ServiceLifetime::OnShutdown([] { s_instance.reset(); });
    }
    return *s_instance;
  }

private:
  static inline std::shared_ptr<T> s_instance;  // the loaded asset
};
