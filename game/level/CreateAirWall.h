#pragma once
#include <vector>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// Authoring aid for level templates: gathers the wall points under the child "Pos".
class CreateAirWall : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<CreateAirWall>& t);

  void FindPos();

  std::vector<engine::Ref<engine::Transform>> m_TransList;  // the wall points
  float m_WallHeight = 15;    // m
  float m_WallWidth = 0.4f;   // m
  engine::Ref<engine::Transform> m_PosRoot;   // the child "Pos"
  engine::Ref<engine::Transform> m_WallRoot;  // the child "Wall"
  std::vector<engine::Ref<engine::GameObject>> m_WallList;  // the walls made
};
