#pragma once
#include "engine/core/Component.h"

namespace engine {
class IEventManager;
}

// A stand-alone entry: gets the shared event bus and pumps the framework each frame. Nothing
// reads its EventManager; the game uses GameController's.
class GameEntry : public engine::Component {
public:
  static engine::IEventManager* EventManager() { return s_eventManager; }

  void Awake() override { Register(); }
  void Update() override;
  void Register();

private:
  static inline engine::IEventManager* s_eventManager = nullptr;  // owned by the module registry
};
