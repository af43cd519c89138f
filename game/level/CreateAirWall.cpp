/*
 * Gathers the children of "Pos" as wall points and makes sure a "Wall" child exists. Only direct
 * children are searched, and the first match wins. FindPos can be repeated: it empties the point
 * list first and reuses an existing "Wall".
 */
#include "game/level/CreateAirWall.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"

void CreateAirWall::Reflect(engine::TypeBuilder<CreateAirWall>& t) {
  t.Field<&CreateAirWall::m_TransList>("m_TransList")
      .Field<&CreateAirWall::m_WallHeight>("m_WallHeight")
      .Field<&CreateAirWall::m_WallWidth>("m_WallWidth")
      .Field<&CreateAirWall::m_PosRoot>("m_PosRoot")
      .Field<&CreateAirWall::m_WallRoot>("m_WallRoot")
      .Field<&CreateAirWall::m_WallList>("m_WallList");
}

void CreateAirWall::FindPos() {
  m_TransList.clear();
  engine::Transform* pos = nullptr;
  for (engine::Transform* child : transform()->Children())
    if (child->gameObject()->name() == "Pos") {
      pos = child;
      break;
    }
  // Stored before the check, so a missing "Pos" leaves this reference null and the list empty,
  // while m_WallRoot keeps its earlier value.
  m_PosRoot = pos;
  if (!pos) {
    engine::Log::Error("没找到 Pos,生成点应以Pos为父节点");
    return;
  }
  engine::Transform* wall = nullptr;
  for (engine::Transform* child : transform()->Children())
    if (child->gameObject()->name() == "Wall") {
      wall = child;
      break;
    }
  if (!wall) {
    wall = engine::GameObject::Create("Wall", transform())->transform();
    wall->SetLocalPosition(glm::vec3(0.0f));
  }
  m_WallRoot = wall;
  for (engine::Transform* child : pos->Children()) m_TransList.emplace_back(child);
}
