#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/bombs/HullType.h"

class RayCheck;

// On the root of a building: on creation prepares every mesh piece for destruction (convex
// collider, shatter component, cut-face mapper, markers, layer "Chunk") and counts them.
class BuildingController : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<BuildingController>& t);

  void Awake() override;

  int TotalCount() const { return _totalCount; }
  // Loosens every piece still in the building whose height is above `y`.
  void AddRigidHigherThanYPos(float y);
  void StartRayPanelCheck();

  int _GenerationLimit = 2;  // shatter generations; the pieces are generation 1
  int _Cuts = 2;             // cutting planes per split
  bool _FillCut = true;      // close the cut faces
  HullType _HullType = HullType::FastHull;
  glm::vec2 _uv{1.0f, 1.0f};  // not used
  engine::Ref<RayCheck> _rayCheck;  // the collapse checker added on creation
  int _totalCount = 0;       // pieces found on creation

private:
  void SetUpPiece(engine::GameObject* piece, engine::Transform* fragRoot, int chunkLayer);
};
