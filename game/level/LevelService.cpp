/*
 * Runs a level from the tables to the win. LoadConfig fills the tables, LoadLevel takes the first
 * building of the player's window of three, resets the level state and starts an asynchronous
 * load, and OnBuildingLoaded places the building and works out how many pieces must fall. From
 * then on CheckChunkOriginal counts fallen pieces and UpdateFinishProgress reports progress and
 * calls the success callout. The bomb methods share one stock and one selected id, and announce
 * changes through the action members. LoadConfig must come before any load, as the levels are
 * looked up in its dictionaries.
 */
#include "game/level/LevelService.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Resources.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/data/GlobalConfig.h"
#include "game/data/LevelConfig_DataConfig.h"
#include "game/data/PlayerData.h"
#include "game/level/BuildingController.h"
#include "game/level/CameraController.h"
#include "game/level/ChunkOriginal.h"
#include "game/level/LevelController.h"

using engine::GameObject;
using engine::Log;
using engine::Transform;

namespace {

// Splits "1|2|3" into its decimal entries; false when an entry is not a whole number.
bool ParseList(const std::string& text, std::vector<int>& out) {
  // An empty text gives an empty list and counts as valid. "1||2" fails because stoi throws on the
  // empty entry, and "12a" fails because stoi uses only 2 of its 3 characters. After a failure the
  // output may still hold the entries read so far.
  out.clear();
  if (text.empty()) return true;
  std::stringstream ss(text);
  std::string item;
  while (std::getline(ss, item, '|')) {
    size_t used = 0;
    try {
      out.push_back(std::stoi(item, &used));
    } catch (const std::exception&) {
      return false;
    }
    if (used != item.size()) return false;
  }
  return true;
}

}  // namespace

LevelService::LevelService() = default;

void LevelService::Init() {
  LoadConfig();
  if (_callouts._findHandController) _handController = _callouts._findHandController();
  ShowOrHideHand(false);
}

void LevelService::LoadConfig() {
  auto data = engine::Resources::Load<LevelConfig_DataConfig>(LevelConfig_DataConfig::kPath);
  if (!data) {
    Log::Error(std::string("LevelService: the level table \"") + LevelConfig_DataConfig::kPath +
               "\" could not be loaded; no levels");
  } else {
    for (const LevelConfig_DefaultConfig& row : data->LevelConfig_DefaultConfigList) {
      std::vector<int> ids, nums;
      // A rejected row enters neither the list nor the dictionary, so the building queue is never
      // refilled with it.
      if (!ParseList(row.bombIdStr, ids) || !ParseList(row.bombNumStr, nums) || ids.size() != nums.size()) {
        Log::Error(std::string(LevelConfig_DataConfig::kPath) + ": level " + std::to_string(row.id) +
                   " is left out: bombIdStr \"" + row.bombIdStr + "\" and bombNumStr \"" + row.bombNumStr +
                   "\" must list the same number of whole numbers");
        continue;
      }
      _levelConfigList.push_back(row);
    }
    _worldConfigList = data->WorldConfig_DefaultConfigList;
  }
  for (const auto& row : _levelConfigList) _levelConfigDict.emplace(row.id, row);
  for (const auto& row : _worldConfigList) _worldConfigDict.emplace(row.id, row);
  PlayerDataParam& p = PlayerData::Instance().playerData;
  // Area 0 and world 0 are unlocked for every player; emplace leaves an entry that is already
  // there unchanged. This must precede GetWorldIdByArea, which reads the area dictionary.
  p._worldAreaUnlockDict.emplace(0, 0);
  p._worldUnlockDict.emplace(0, 0);
  GetWorldIdByArea();
}

void LevelService::GetWorldIdByArea() {
  for (const auto& [area, value] : PlayerData::Instance().playerData._worldAreaUnlockDict)
    for (const auto& row : _worldConfigList)
      if (row.areaId == area) _curWorldList.push_back(row.id);
}

// Refills the queue only once it is empty, in table order and without the buildings now in the
// window. With levels 1 to 5 and a window of 2 and 3, the queue becomes 1, 4, 5. The second search
// keeps an id that occurs twice in the table from being queued twice.
void LevelService::UpdateBuildingList() {
  PlayerDataParam& p = PlayerData::Instance().playerData;
  if (!p._buildingList.empty()) return;
  for (const auto& row : _levelConfigList) {
    bool inWindow = std::find(p._threeBuildingList.begin(), p._threeBuildingList.end(), row.id) != p._threeBuildingList.end();
    bool listed = std::find(p._buildingList.begin(), p._buildingList.end(), row.id) != p._buildingList.end();
    if (!inWindow && !listed) p._buildingList.push_back(row.id);
  }
}

void LevelService::UpdateThreeBuildingList() {
  PlayerDataParam& p = PlayerData::Instance().playerData;
  while (p._threeBuildingList.size() < 3) {
    if (p._buildingList.empty()) UpdateBuildingList();
    // Still empty after a refill means that every level is already in the window, as with a table
    // of two levels. Returning here ends a loop that could otherwise never reach three.
    if (p._buildingList.empty()) return;
    p._threeBuildingList.push_back(p._buildingList.front());
    p._buildingList.erase(p._buildingList.begin());
  }
}

void LevelService::RemoveFromThreeBuildingList() {
  auto& w = PlayerData::Instance().playerData._threeBuildingList;
  if (w.empty()) return;
  // Taking out the current building moves the next one to the front, where LoadLevel picks it up.
  // An id that is not in the window changes nothing.
  auto it = std::find(w.begin(), w.end(), _curLevelConfig.id);
  if (it != w.end()) w.erase(it);
}

void LevelService::EnsureEnvRoot() {
  if (!_EnvRoot) _EnvRoot = GameObject::Create("EnvRoot");
}

void LevelService::LoadLevel() {
  EnsureEnvRoot();
  Clean();
  int level = PlayerData::Instance().CurLevel();
  // Levels 5, 10, 15 and so on are special. If the type drawn is None, the level gets unlimited
  // bombs, and CreateSpecialMul then makes no gate.
  _isSpecial = level % 5 == 0;
  if (_isSpecial) {
    _specialType = SpecialMulType(engine::Random::Range(0, 3));
    if (_specialType == SpecialMulType::None) _isInfiniteBomb = true;
  }
  UpdateBuildingList();
  UpdateThreeBuildingList();
  const auto& window = PlayerData::Instance().playerData._threeBuildingList;
  if (window.empty()) {
    Log::Error("LevelService.LoadLevel: the level table offers no building");
    return;
  }
  auto it = _levelConfigDict.find(window[0]);
  if (it == _levelConfigDict.end()) {
    Log::Error("LevelService.LoadLevel: level id " + std::to_string(window[0]) +
               " of the building window is not in the level table");
    return;
  }
  LoadLevel(it->second);
}

// Resets all per-level state before the building arrives. The id and count lists are paired by
// position: "0|2" with "5|3" gives five of bomb 0 and three of bomb 2. If an id is repeated, its
// first count stands.
void LevelService::InitLevelData(const LevelConfig_DefaultConfig& config) {
  _tempTotalCount = 0;
  _finishProgress = 0;
  _isStart = _isSuccess = _isFail = false;
  _isCanRevive = true;
  _beAffectChunkOriginalNum = 0;
  _CurBombIdList.clear();
  _CurBombNumDict.clear();
  _tempBombList.clear();
  _levelController = nullptr;
  _curLevelConfig = config;
  std::vector<int> ids, nums;
  if (!ParseList(config.bombIdStr, ids) || !ParseList(config.bombNumStr, nums) || ids.size() != nums.size()) {
    Log::Error("LevelService: level " + std::to_string(config.id) + " has malformed bombIdStr \"" +
               config.bombIdStr + "\" / bombNumStr \"" + config.bombNumStr + "\"; no bombs");
    return;
  }
  _CurBombIdList = ids;
  if (!_CurBombIdList.empty()) _selectBombID = _CurBombIdList.front();
  for (size_t i = 0; i < ids.size(); ++i) _CurBombNumDict.emplace(ids[i], nums[i]);
}

void LevelService::LoadLevel(const LevelConfig_DefaultConfig& config) {
  EnsureEnvRoot();
  if (_callouts._openWaitPanel) _callouts._openWaitPanel();
  InitLevelData(config);
  LoadWorld();
  UpdateLevelCam(config);
  // Each load keeps its own number. If load 2 starts while load 1 is still on its way, the
  // callback of load 1 compares 1 with 2 and drops its result, so an outdated building never
  // replaces the newer one.
  int serial = ++_loadSerial;
  RoutineOwner()->StartRoutine(LoadAsync(config.path, [this, serial](GameObject* prefab) {
    if (serial == _loadSerial) OnBuildingLoaded(prefab);
  }));
}

void LevelService::OnBuildingLoaded(GameObject* prefab) {
  EnsureEnvRoot();
  Clean();  // a building still standing from an earlier load gives way
  _levelGo = engine::Instantiate(prefab, _EnvRoot->transform(), true);
  if (!_levelGo) return;
  auto* controller = _levelGo->AddComponent<LevelController>();
  // Init finds the building controller, so it has to run before the total is read below.
  controller->Init();
  _levelController = controller;
  if (CameraController* cam = CameraController::Instance()) cam->SetCameraFollow(_levelGo.Get());
  int total = controller->_buildingController ? controller->_buildingController->TotalCount() : 0;
  // Rounded up to whole pieces: a finishPercentage of 0.5 with 101 pieces gives 50.5, so 51 are
  // needed.
  _tempTotalCount = int(std::ceil(_curLevelConfig.finishPercentage * float(total)));
  if (_callouts._closeWaitPanel) _callouts._closeWaitPanel();
}

engine::Component* LevelService::RoutineOwner() {
  if (_callouts._routineOwner)
    if (engine::Component* c = _callouts._routineOwner()) return c;
  EnsureEnvRoot();
  return _EnvRoot->transform();
}

// The path and callback are taken by value so that they live in the coroutine's frame; references
// could dangle once the caller has returned. The callback runs only when an asset was loaded.
engine::Routine LevelService::LoadAsync(std::string path, std::function<void(GameObject*)> callBack) {
  std::shared_ptr<engine::ResourceRequest> request = engine::Resources::LoadAsync(path);
  // A named awaiter: GCC 12 may destroy a temporary with a destructor in a co_await twice.
  engine::WaitUntil done([request] { return request->_isDone; });
  co_await done;
  if (!request->_isDone) {
    Log::Error("加载出错    " + path);
  } else if (!request->_asset) {
    Log::Error("加载出错");
  } else {
    callBack(request->_asset);
  }
}

void LevelService::NextBuilding() {
  const auto& window = PlayerData::Instance().playerData._threeBuildingList;
  if (window.empty()) return;
  int p = -1;
  for (size_t i = 0; i < window.size(); ++i)
    if (window[i] == _curLevelConfig.id) {
      p = int(i);
      break;
    }
  // Steps to the next place in the window and wraps round. In a window of 7, 9, 4 the building
  // after 9 is 4, and after 4 it is 7. If the current building is not in the window, the search
  // leaves -1 and the first place is used.
  int q = p + 1;
  if (q >= 3) q = 0;
  if (q < 0) q = 2;
  if (q >= int(window.size())) q = 0;  // a window shorter than three wraps early
  auto it = _levelConfigDict.find(window[size_t(q)]);
  if (it == _levelConfigDict.end()) {
    Log::Error("LevelService.NextBuilding: level id " + std::to_string(window[size_t(q)]) + " is not in the level table");
    return;
  }
  RoutineOwner()->StartRoutine(ShrinkThenLoad(it->second));
}

// The building shrinks to nothing in 0.5 s (easing out), then the next one loads.
engine::Routine LevelService::ShrinkThenLoad(LevelConfig_DefaultConfig config) {
  engine::Ref<GameObject> go = _levelGo;
  glm::vec3 start = go ? go->transform()->localScale() : glm::vec3(1.0f);
  float t = 0;
  while (go && t < 0.5f) {
    co_await engine::NextFrame();
    t += engine::Time::DeltaTime();
    float k = std::min(1.0f, t / 0.5f);
    // Fast at first, then slowing: halfway through, k is 0.5 and eased is 0.75, so a quarter of
    // the starting scale is left.
    float eased = k * (2 - k);
    // Checked again because the building may have been destroyed during the wait for the frame.
    if (go) go->transform()->SetLocalScale(start * (1 - eased));
  }
  Clean();
  LoadLevel(config);
}

void LevelService::LoadWorld(std::function<void()> callBack) {
  // With scenery already standing nothing is loaded and the callback is not called. ReLoadWorld
  // therefore destroys the scenery and clears the reference first.
  if (_worldGo) return;
  EnsureEnvRoot();
  int world = PlayerData::Instance().CurWorld();
  const auto& list = GlobalConfig::Instance().prefab_WorldList;
  if (world < 0 || world >= int(list.size())) {
    Log::Error("LevelService.LoadWorld: Config/GlobalConfig prefab_WorldList has no scenery for world " +
               std::to_string(world));
  } else if (GameObject* prefab = engine::Resources::Load<GameObject>(list[size_t(world)])) {
    _worldGo = engine::Instantiate(prefab, _EnvRoot->transform(), true);
  }
  auto it = _worldConfigDict.find(world);
  if (it != _worldConfigDict.end()) _curWorldConfig = it->second;
  else Log::Error("LevelService.LoadWorld: world " + std::to_string(world) + " is not in the world table");
  if (callBack) callBack();
}

void LevelService::ReLoadWorld(std::function<void()> callBack) {
  if (_worldGo) {
    engine::DestroyImmediate(_worldGo.Get());
    _worldGo = nullptr;
  }
  LoadWorld(std::move(callBack));
}

const WorldConfig_DefaultConfig& LevelService::GetWorldConfig(int id) const {
  // An unknown id yields this shared default row, so the returned reference is valid in either
  // case.
  static const WorldConfig_DefaultConfig missing;
  auto it = _worldConfigDict.find(id);
  if (it != _worldConfigDict.end()) return it->second;
  Log::Error("LevelService.GetWorldConfig: world " + std::to_string(id) + " is not in the world table");
  return missing;
}

void LevelService::Clean() {
  if (_levelGo) engine::DestroyImmediate(_levelGo.Get());
  _levelGo = nullptr;
}

void LevelService::ShowOrHideHand(bool isShow) {
  if (_handController) _handController->SetActive(isShow);
}

void LevelService::SetAsLevelChild(Transform* trans) {
  if (trans && _levelGo) trans->SetParent(_levelGo->transform(), true);
}

void LevelService::CreateSpecialMul() {
  if (!_isSpecial || _specialType == SpecialMulType::None) return;
  RoutineOwner()->StartRoutine(LoadAsync("Env/SpecialMul", [this](GameObject* prefab) {
    // The building may have gone while the gate was loading, and the gate needs it as its parent.
    if (!_levelGo) return;
    GameObject* gate = engine::Instantiate(prefab, _levelGo->transform(), false);
    if (_callouts._specialMulInit) _callouts._specialMulInit(gate, int(_specialType));
  }));
}

void LevelService::StartLevel() {
  // Repeated calls do nothing until InitLevelData clears the flag for the next level.
  if (_isStart) return;
  _isStart = true;
  ShowOrHideHand(true);
  if (_callouts._handUpdateHandSkin) _callouts._handUpdateHandSkin();
  if (_callouts._handCreateBomb) _callouts._handCreateBomb();
  if (_callouts._openGamePanel) _callouts._openGamePanel();
  std::string id = std::to_string(_curLevelConfig.id);
  if (_callouts._sendLevelStart) _callouts._sendLevelStart(id);
  auto& once = PlayerData::Instance().playerData.LevelStartOnceDict;
  if (!once.count(_curLevelConfig.id)) {
    if (_callouts._sendLevelStartOnce) _callouts._sendLevelStartOnce(id);
    once.emplace(_curLevelConfig.id, _curLevelConfig.id);
  }
}

int LevelService::BombNum() const {
  if (_isInfiniteBomb) return 1;
  int sum = 0;
  for (const auto& [id, n] : _CurBombNumDict) sum += n;
  return sum;
}

// Tells which bomb to hand out without taking it from the stock; RemoveBomb does that. The result
// is -1 when the level is over or nothing is available.
int LevelService::ShowABomb() {
  if (_isSuccess || _isFail) return -1;
  if (_isInfiniteBomb) return _CurBombIdList.empty() ? -1 : _CurBombIdList.front();
  UpdateSelectBombId();
  auto it = _CurBombNumDict.find(_selectBombID);
  return it != _CurBombNumDict.end() && it->second > 0 ? _selectBombID : -1;
}

// Keeps the selection while it has stock, or while thrown bombs are still waiting. Otherwise it
// takes the first id with stock: ids 0, 2, 5 with counts 0, 0, 3 select 5 and announce position 3.
void LevelService::UpdateSelectBombId() {
  auto it = _CurBombNumDict.find(_selectBombID);
  if (it != _CurBombNumDict.end() && it->second > 0) return;
  if (_callouts._bomb0ListCount && _callouts._bomb0ListCount() > 0) return;
  for (size_t i = 0; i < _CurBombIdList.size(); ++i) {
    auto c = _CurBombNumDict.find(_CurBombIdList[i]);
    if (c != _CurBombNumDict.end() && c->second > 0) {
      _selectBombID = _CurBombIdList[i];
      SelectBombChange(int(i) + 1);
      return;
    }
  }
}

int LevelService::RemoveBomb() {
  if (_isSuccess || _isFail) return -1;
  auto it = _CurBombNumDict.find(_selectBombID);
  if (it == _CurBombNumDict.end() || it->second <= 0) {
    // Moves the selection on but takes no bomb in this call, hence the -1.
    UpdateSelectBombId();
    return -1;
  }
  --it->second;
  BombNumChange(_selectBombID);
  return _selectBombID;
}

GameObject* LevelService::CreateBomb(int id, Transform* parent) {
  const auto& list = GlobalConfig::Instance().prefab_BombList;
  if (id < 0 || id >= int(list.size())) {
    Log::Error("LevelService.CreateBomb: Config/GlobalConfig prefab_BombList has no template for bomb " +
               std::to_string(id));
    return nullptr;
  }
  GameObject* prefab = engine::Resources::Load<GameObject>(list[size_t(id)]);
  if (!prefab) return nullptr;
  GameObject* bomb = engine::Instantiate(prefab, parent, false);
  auto* body = bomb->GetComponent<engine::Rigidbody>();
  if (!body) return nullptr;
  // The new bomb must not fall while it is held; CreateBombSpecial turns gravity back on for the
  // bombs it launches.
  body->SetUseGravity(false);
  if (_callouts._bombInitAndSkin) _callouts._bombInitAndSkin(bomb, id);
  return bomb;
}

GameObject* LevelService::CreateBomb(Transform* parent) {
  int id = ShowABomb();
  return id == -1 ? nullptr : CreateBomb(id, parent);
}

// These bombs are extras: the stock is neither checked nor reduced. Each starts at the passing
// bomb's position, with a small random offset along its up and right axes so that they spread out.
void LevelService::CreateBombSpecial(int id, Transform* bombParent, const glm::vec3& correctDir, int num) {
  if (!bombParent) return;
  for (int i = 0; i < num; ++i) {
    GameObject* bomb = CreateBomb(id, _levelGo ? _levelGo->transform() : nullptr);
    if (!bomb) continue;
    bomb->transform()->SetPosition(bombParent->position());
    if (id == 0 && _callouts._addToBomb0List) _callouts._addToBomb0List(bomb);
    bomb->SetActive(true);
    if (auto* body = bomb->GetComponent<engine::Rigidbody>()) body->SetUseGravity(true);
    SetAsLevelChild(bomb->transform());
    glm::vec3 dir = correctDir + bombParent->up() * engine::Random::Range(-0.1f, 0.1f) +
                    bombParent->right() * engine::Random::Range(-0.1f, 0.1f);
    glm::vec3 euler(0.0f);
    if (CameraController* cam = CameraController::Instance()) euler = cam->transform()->eulerAngles();
    if (_callouts._bombStartFlyAndExplode) _callouts._bombStartFlyAndExplode(bomb, dir, euler);
  }
}

void LevelService::CleanHandBomb() {
  for (auto& bomb : _tempBombList)
    if (bomb) engine::DestroyImmediate(bomb.Get());
  _tempBombList.clear();
}

void LevelService::CreateBombWhenChangeSelect() {
  CleanHandBomb();
  if (_callouts._handCreateBomb) _callouts._handCreateBomb();
}

void LevelService::CheckChunkOriginal(engine::Collider* collider) {
  if (!collider) return;
  GameObject* go = collider->gameObject();
  // Pieces that must never come down are never counted either.
  if (go->CompareTag("DoNotDestroy")) return;
  auto* original = go->GetComponent<ChunkOriginal>();
  // _isBeAffect lets each piece count once, even when several callers report it.
  if (!original || original->_isBeAffect) return;
  ++_beAffectChunkOriginalNum;
  UpdateFinishProgress();
  original->_isBeAffect = true;
}

void LevelService::UpdateFinishProgress() {
  float p = float(_beAffectChunkOriginalNum) / float(_tempTotalCount);
  _finishProgress = p;
  // Once the need is met the progress stays at 1, also for pieces that land after the win.
  if (double(p) > 0.99) {
    _finishProgress = 1;
    // _isSuccess is only read here. While it stays false, each further update past the threshold
    // calls _success again, so setting it is up to the callback.
    if (!_isSuccess && _callouts._success) _callouts._success();
    p = _finishProgress;
  }
  if (p >= 1) {
    _finishProgress = 1;
    p = 1;
  }
  ProgressAction(p);
}

void LevelService::SetBeAffectChunkOriginalNum(int value) {
  _beAffectChunkOriginalNum = value;
  UpdateFinishProgress();
}

LevelController* LevelService::levelController() const { return _levelController.Get(); }

void LevelService::UpdateLevelCam(const LevelConfig_DefaultConfig& config) {
  CameraController* cam = CameraController::Instance();
  if (!cam) return;
  CamRig rig;
  rig.TopHeight = config.topHeight;
  rig.TopRadius = config.topRadius;
  rig.MiddleHeight = config.middleHeight;
  rig.MiddleRadius = config.middleRadius;
  rig.BottomHeight = config.bottomHeight;
  rig.BottomRadius = config.bottomRadius;
  cam->UpdateCamRig(rig);
}
