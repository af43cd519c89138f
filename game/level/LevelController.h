#pragma once
#include <vector>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class BuildingController;
class HumanController;
class Barrel;

// On the root of the level copy: knows the building, the people and the barrels in it.
class LevelController : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<LevelController>&) {}

  void Init();
  // Loosens the building's pieces, then throws the people and frees the barrels above `y`.
  void AddRigidHigherThanYPos(float y);
  void ChangeHumanRigid(float y);
  void AddBarrelRigid(float y);

  BuildingController* _buildingController = nullptr;  // valid while this level lives (a child)
  std::vector<engine::Ref<HumanController>> _humanList;
  std::vector<engine::Ref<Barrel>> _barrelList;
};
