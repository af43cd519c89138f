#pragma once
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class IEventManager;
class Text;
}  // namespace engine

class EffectManager;

// The spine of the game scene: on creation it brings up the event bus and the pools and starts
// the services in a fixed order; on the first frame it opens the game; each frame it pumps the
// bus and counts play time; focus changes and quitting save the player record.
// Shares its object with PoolManager and EffectManager.
class GameController : public engine::Component {
public:
  static GameController* Instance() { return s_instance.Get(); }
  // The event bus every subscriber and sender goes through.
  static engine::IEventManager* EventManager() { return s_eventManager; }
  // The explosion effect player on the controller's object.
  static ::EffectManager* EffectManager();

  void Awake() override;   // start-up sequence
  void Start() override;   // opening sequence, on the first frame
  void Update() override;  // frame step

  // The platform calls these (window focus, app pause on a phone, quit).
  void OnApplicationFocus(bool hasFocus);
  void OnApplicationQuit();

  // Add to the player's balance (negative subtracts); no screen is refreshed.
  void AddCoin(int num);
  void AddDiamond(int num);
  void AddHonor(int num);
  // Counts `label` from startVal to endVal over `time` seconds, then runs callBack. A label
  // destroyed meanwhile is no longer written, but callBack still runs (it may credit coins).
  void DoNumAinm(int startVal, int endVal, engine::Text* label, float time, std::function<void()> callBack = {});

  float _timer = 0;  // s gathered towards the next play-time tick

private:
  void InitPool();
  // Stands in for PlatformSetting.Instance.ExitGame() until the platform switches exist.
  static void ExitGame();

  static inline engine::Ref<GameController> s_instance;
  static inline engine::IEventManager* s_eventManager = nullptr;  // owned by the engine's module registry
  static inline engine::Ref<::EffectManager> s_effectManager;
};
