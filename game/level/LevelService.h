#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "game/core/SingletonBase.h"
#include "game/data/LevelConfig_DefaultConfig.h"
#include "game/data/WorldConfig_DefaultConfig.h"
#include "game/level/LevelCallouts.h"
#include "game/level/MulticastAction.h"
#include "game/level/SpecialMulType.h"

namespace engine {
class Collider;
class Component;
class GameObject;
class Transform;
}  // namespace engine
class LevelController;

// The level authority: level and world tables, the building window, the building and world
// scenery under "EnvRoot", the bomb stock, the status flags and the destruction progress.
class LevelService : public SingletonBase<LevelService> {
public:
  LevelService();

  // Set-up and loading.
  void Init() override;
  void LoadConfig();
  void LoadLevel();
  void LoadLevel(const LevelConfig_DefaultConfig& config);
  void NextBuilding();
  void LoadWorld(std::function<void()> callBack = {});
  void ReLoadWorld(std::function<void()> callBack = {});
  const WorldConfig_DefaultConfig& GetWorldConfig(int id) const;
  void Clean();
  void ShowOrHideHand(bool isShow);
  void SetAsLevelChild(engine::Transform* trans);
  void CreateSpecialMul();
  void StartLevel();

  // Building window (the queue and the window of three live in the player record).
  void UpdateBuildingList();
  void UpdateThreeBuildingList();
  void RemoveFromThreeBuildingList();

  // Bomb stock.
  int BombNum() const;
  int ShowABomb();
  void UpdateSelectBombId();
  int RemoveBomb();
  engine::GameObject* CreateBomb(int id, engine::Transform* parent);
  engine::GameObject* CreateBomb(engine::Transform* parent);
  // The extra bombs of an add gate: `bombParent` is the gate-passing bomb, `correctDir` its
  // correction direction.
  void CreateBombSpecial(int id, engine::Transform* bombParent, const glm::vec3& correctDir, int num);
  void CleanHandBomb();
  void CreateBombWhenChangeSelect();
  const std::vector<int>& GetBombIdList() const { return _CurBombIdList; }

  // Destruction progress.
  void CheckChunkOriginal(engine::Collider* collider);
  void UpdateFinishProgress();
  int BeAffectChunkOriginalNum() const { return _beAffectChunkOriginalNum; }
  void SetBeAffectChunkOriginalNum(int value);
  float GetFinishPregress() const { return _finishProgress; }

  bool IsGameOver() const { return _isSuccess || _isFail; }
  bool IsStart() const { return _isStart; }
  const LevelConfig_DefaultConfig& CurLevelConfig() const { return _curLevelConfig; }
  const WorldConfig_DefaultConfig& CurWorldConfig() const { return _curWorldConfig; }
  LevelController* levelController() const;
  engine::GameObject* levelGo() const { return _levelGo.Get(); }
  engine::GameObject* worldGo() const { return _worldGo.Get(); }
  engine::GameObject* envRoot() const { return _EnvRoot.Get(); }

  std::vector<LevelConfig_DefaultConfig> _levelConfigList;  // table order
  std::vector<WorldConfig_DefaultConfig> _worldConfigList;  // table order
  std::map<int, LevelConfig_DefaultConfig> _levelConfigDict;  // first row of an id wins
  std::map<int, WorldConfig_DefaultConfig> _worldConfigDict;
  engine::Ref<engine::GameObject> _EnvRoot;     // "EnvRoot": world scenery and building
  engine::Ref<engine::GameObject> _levelGo;     // the current building
  engine::Ref<engine::GameObject> _worldGo;     // the current world scenery
  engine::Ref<LevelController> _levelController;  // empty while a building loads
  engine::Ref<engine::GameObject> _handController;  // the first-person hands' object
  std::vector<int> _curWorldList;               // worlds of the unlocked areas
  std::vector<int> _CurBombIdList;              // bomb ids in configuration order
  std::map<int, int> _CurBombNumDict;           // bomb id -> bombs left
  std::vector<engine::Ref<engine::GameObject>> _tempBombList;  // made for the hand, not thrown
  int _selectBombID = 0;
  bool _isSpecial = false;
  bool _isInfiniteBomb = false;
  bool _isHaveSpecialMul = false;  // not used
  SpecialMulType _specialType = SpecialMulType::None;
  MulticastAction<float> ProgressAction;   // progress 0..1
  MulticastAction<int> BombNumChange;      // bomb id whose stock changed
  MulticastAction<int> SelectBombChange;   // 1-based position of the new selection
  bool _isStart = false;
  bool _isSuccess = false;
  bool _isFail = false;
  bool _isCanRevive = true;
  int _beAffectChunkOriginalNum = 0;  // counted pieces brought down
  int _tempTotalCount = 0;            // pieces needed to win
  float _finishProgress = 0;          // 0..1

  LevelCallouts _callouts;  // calls into parts wired later

private:
  void InitLevelData(const LevelConfig_DefaultConfig& config);
  void GetWorldIdByArea();
  void UpdateLevelCam(const LevelConfig_DefaultConfig& config);
  void OnBuildingLoaded(engine::GameObject* prefab);
  // Routines run on the scene controller, or on "EnvRoot" until one is wired.
  engine::Component* RoutineOwner();
  engine::Routine LoadAsync(std::string path, std::function<void(engine::GameObject*)> callBack);
  engine::Routine ShrinkThenLoad(LevelConfig_DefaultConfig config);
  void EnsureEnvRoot();

  LevelConfig_DefaultConfig _curLevelConfig;  // CurLevelConfig
  WorldConfig_DefaultConfig _curWorldConfig;  // CurWorldConfig
  int _loadSerial = 0;  // a newer LoadLevel(config) supersedes a load still on its way
};
