/*
 * Gives the level tests a running engine, the game's services and short ways to load a level and
 * reach its parts. A test normally loads a row or a building path, steps time, and then reads the
 * building, its pieces or the service. The level service and the global configuration are
 * singletons reached through Instance(), while the harness belongs to the single test.
 */
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/AnimationModule.h"
#include "engine/anim/RegisterAnimTypes.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/rig/RegisterRigTypes.h"
#include "game/bombs/ShatterTypes.h"
#include "game/core/ServiceLifetime.h"
#include "game/data/GlobalConfig.h"
#include "game/data/PlayerData.h"
#include "game/level/BuildingController.h"
#include "game/level/Chunk.h"
#include "game/level/ChunkOriginal.h"
#include "game/level/RayCheck.h"
#include "game/level/LevelController.h"
#include "game/level/LevelService.h"
#include "game/level/LevelTypes.h"
#include "game/GameTypes.h"
#include "harness/Harness.h"

// The game's level content on a headless engine with physics: the real level table, building
// templates and world sceneries, stepped at 50 frames per second (one physics step each).
class LevelTest : public ::testing::Test {
protected:
  LevelTest() {
    RegisterGameTypes();
    engine::PhysicsWorld::Install(_h.Engine());
    _h.Engine().AddModule(std::make_unique<engine::AnimationModule>());
    ServiceLifetime::Ensure();
    // The list belongs to a singleton and may already be filled by an earlier test, so the six
    // names are added only when it is empty.
    auto& worlds = GlobalConfig::Instance().prefab_WorldList;
    if (worlds.empty())
      for (int i = 0; i < 6; ++i) worlds.push_back("Env/World_" + std::to_string(i));
  }

  LevelService& L() { return LevelService::Instance(); }
  void Steps(int n) { _h.Step(n, 0.02f); }
  void Seconds(float s) { _h.StepSeconds(s, 0.02f); }

  // Loads the table and the level row `id` (world scenery included) and waits for its building.
  engine::GameObject* LoadLevelRow(int id) {
    LoadTable();
    auto it = L()._levelConfigDict.find(id);
    if (it == L()._levelConfigDict.end()) return nullptr;
    // The wait below ends as soon as a level controller exists, so the former level has to be
    // cleared before the new one is loaded.
    L().Clean();
    L().LoadLevel(it->second);
    // Waits at most 5 frames, 0.1 s. Callers that need the controller should check it, as the
    // return value is the level object.
    for (int i = 0; i < 5 && !L().levelController(); ++i) Steps(1);
    return L().levelGo();
  }
  void LoadTable() {
    if (L()._levelConfigList.empty()) L().LoadConfig();
  }
  // Same, by building path.
  engine::GameObject* LoadBuilding(const std::string& path) {
    LoadTable();
    // Several rows can use the same building; the first one in table order is loaded, with its own
    // finish percentage.
    for (const auto& row : L()._levelConfigList)
      if (row.path == path) return LoadLevelRow(row.id);
    return nullptr;
  }

  BuildingController* Building() {
    LevelController* lc = L().levelController();
    return lc ? lc->_buildingController : nullptr;
  }
  // Collects the objects with a renderer at this moment. The list is empty without a building and
  // does not follow later changes.
  std::vector<engine::GameObject*> Pieces() {
    std::vector<engine::MeshRenderer*> rs;
    std::vector<engine::GameObject*> out;
    if (BuildingController* b = Building()) b->gameObject()->GetComponentsInChildren<engine::MeshRenderer>(rs, true);
    for (auto* r : rs) out.push_back(r->gameObject());
    return out;
  }

  // Runs one collapse check to its end.
  void RunCheck(BuildingController* b, int maxFrames = 200) {
    b->StartRayPanelCheck();
    // Stops after maxFrames even if the check is still going, so a caller can read _isChecking to
    // tell the two endings apart.
    for (int i = 0; i < maxFrames && b->_rayCheck->_isChecking; ++i) Steps(1);
  }

  harness::Harness _h;
};
