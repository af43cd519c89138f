/*
 * Collects the building, people and barrels below the level root once, then releases those above a
 * given height to physics. Init has to run first, since the height methods work only on what it
 * stored.
 */
#include "game/level/LevelController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Barrel.h"
#include "game/level/BuildingController.h"
#include "game/level/HumanController.h"

void LevelController::Init() {
  _buildingController = gameObject()->GetComponentInChildren<BuildingController>(true);
  std::vector<HumanController*> humans;
  gameObject()->GetComponentsInChildren<HumanController>(humans, true);
  _humanList.assign(humans.begin(), humans.end());
  std::vector<Barrel*> barrels;
  gameObject()->GetComponentsInChildren<Barrel>(barrels, true);
  _barrelList.assign(barrels.begin(), barrels.end());
}

void LevelController::AddRigidHigherThanYPos(float y) {
  if (_buildingController) _buildingController->AddRigidHigherThanYPos(y);
  ChangeHumanRigid(y);
  AddBarrelRigid(y);
}

void LevelController::ChangeHumanRigid(float y) {
  for (auto& human : _humanList) {
    // The comparison is strict: at y = 3 a person standing at exactly 3 stays put. Entries whose
    // object is gone are skipped.
    if (!human || !(human->transform()->position().y > y)) continue;
    auto* body = human->GetComponent<engine::Rigidbody>();
    if (!body) continue;
    body->SetUseGravity(true);
    body->SetKinematic(false);
    human->SetEnableAnimator(false);
  }
}

void LevelController::AddBarrelRigid(float y) {
  for (auto& barrel : _barrelList) {
    if (!barrel || !(barrel->transform()->position().y > y)) continue;
    // Unlike a person, who is skipped without a Rigidbody, a barrel is given one here.
    auto* body = barrel->gameObject()->GetOrAddComponent<engine::Rigidbody>();
    body->SetUseGravity(true);
    body->SetKinematic(false);
  }
}
