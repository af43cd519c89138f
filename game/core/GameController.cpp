#include "game/core/GameController.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/events/IEventManager.h"
#include "engine/events/ModuleRegistry.h"
#include "engine/input/Input.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"
#include "game/core/EffectManager.h"
#include "game/core/PoolManager.h"
#include "game/core/ServiceLifetime.h"
#include "game/data/PlayerData.h"
#include "game/data/PlayerSignInData.h"
#include "game/level/LevelService.h"

namespace {
void Step(const char* what) { engine::Log::Info(std::string("GameController start-up: ") + what); }
}  // namespace

::EffectManager* GameController::EffectManager() { return s_effectManager.Get(); }

void GameController::Awake() {
  // Services made from here on are released with this engine.
  ServiceLifetime::Ensure();
  s_instance = this;
  Step("Instance");

  engine::ModuleRegistry* registry = engine::ModuleRegistry::Current();
  s_eventManager = registry ? registry->GetModule<engine::IEventManager>() : nullptr;
  ServiceLifetime::OnShutdown([] { s_eventManager = nullptr; });  // the bus dies with the engine
  Step("EventManager");

  // UIManager = the panel manager found in the scene (added with the panel manager).

  auto* pools = gameObject()->GetComponent<PoolManager>();
  if (!pools) {
    engine::Log::Error("GameController: its object \"" + gameObject()->name() +
                       "\" has no PoolManager; adding one so the pools can work");
    pools = gameObject()->AddComponent<PoolManager>();
  }
  auto* effects = gameObject()->GetComponent<::EffectManager>();
  if (!effects) {
    engine::Log::Error("GameController: its object \"" + gameObject()->name() +
                       "\" has no EffectManager; adding one so explosions can play");
    effects = gameObject()->AddComponent<::EffectManager>();
  }
  s_effectManager = effects;
  pools->Awake_S();
  Step("PoolManager");

  // In this order, each added with the service it starts:
  //   UIManager.Init()
  LevelService& levels = LevelService::Instance();
  // The asynchronous building loads run as this controller's routines.
  engine::Ref<GameController> self(this);
  levels._callouts._routineOwner = [self]() -> engine::Component* { return self.Get(); };
  levels.Init();  // first use of the player record
  Step("LevelService");
  //   SkinService.Instance.Init()
  //   BombUpService.Instance.Init()
  //   UIRewardService.Instance.Init()
  //   ADInterface.Instance.Init()
  //   AdManager.Instance.Init()
  //   PlatformSetting.Instance.Init()
  InitPool();
}

void GameController::InitPool() {
  // The shared pools, each added with its item type:
  //   InitPool<SkinItem>("SkinItem", 8, 16, "UI/Item/SkinItem")
  //   InitPool<Tips>("Tips", 4, 4, "UI/Tips")
  if (::EffectManager* effects = EffectManager()) effects->InitPool();
  Step("InitPool");
}

void GameController::Start() {
  // The opening sequence, each added with its part:
  LevelService::Instance().LoadLevel();
  Step("LoadLevel");
  //   UIManager.OpenPanel<UIMenuPanel>()
  //   UIManager.OpenPanel<UIHomePanel>()
  //   AudioManager: play MusicName.BGM
}

void GameController::Update() {
  // Queued events first: everything fired since the last frame is delivered before the rest.
  if (engine::ModuleRegistry* registry = engine::ModuleRegistry::Current())
    registry->Update(engine::Time::DeltaTime(), engine::Time::UnscaledDeltaTime());

  _timer += engine::Time::DeltaTime();
  if (_timer > 1.0f) {
    _timer = 0;  // the excess is dropped: a tick comes a little more than a second apart
    PlayerData& data = PlayerData::Instance();
    data.SetTotalTime(data.TotalTime() + 1);
    // SendEventService.Instance.TriggerEvent(EventType.Time, empty data) joins with analytics.
  }

  if (engine::Input::GetKeyDown(engine::KeyCode::Escape)) ExitGame();
}

void GameController::ExitGame() {
  if (engine::Engine* e = engine::Engine::Current()) e->RequestQuit();
}

void GameController::OnApplicationFocus(bool hasFocus) {
  // Both ways: the flag is not looked at.
  PlayerSignInData::Instance().CheckOfflineTime();
  PlayerData::Instance().SavePlayerData();
}

void GameController::OnApplicationQuit() { PlayerData::Instance().SavePlayerData(); }

void GameController::AddCoin(int num) {
  PlayerData& data = PlayerData::Instance();
  data.SetCurCoin(data.CurCoin() + num);
}

void GameController::AddDiamond(int num) {
  PlayerData& data = PlayerData::Instance();
  data.SetCurDiamond(data.CurDiamond() + num);
}

void GameController::AddHonor(int num) {
  PlayerData& data = PlayerData::Instance();
  data.SetCurHonor(data.CurHonor() + num);
}

void GameController::DoNumAinm(int startVal, int endVal, engine::Text* label, float time, std::function<void()> callBack) {
  engine::Ref<engine::Text> target(label);
  engine::TweenHandle tween = engine::Tween::Value<int>(startVal, endVal, time, [target](int v) {
    if (engine::Text* t = target.Get()) t->SetText(std::to_string(v));
  });
  if (callBack) tween.OnComplete(std::move(callBack));
}
