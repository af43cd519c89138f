/*
 * Prepares the meshes under a building root for destruction and later loosens them by height.
 * Awake adds the collapse checker, then passes each renderer's object through SetUpPiece, which
 * copies the reflected shatter settings onto it. AddRigidHigherThanYPos searches the hierarchy
 * afresh, so it acts on the pieces present at that moment and relies on the Chunk marker added
 * during set-up.
 */
#include "game/level/BuildingController.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "game/bombs/ShatterTool.h"
#include "game/bombs/TargetUvMapper.h"
#include "game/level/Chunk.h"
#include "game/level/ChunkOriginal.h"
#include "game/level/FinishSplit.h"
#include "game/level/RayCheck.h"

void BuildingController::Reflect(engine::TypeBuilder<BuildingController>& t) {
  t.Field<&BuildingController::_GenerationLimit>("_GenerationLimit")
      .Field<&BuildingController::_Cuts>("_Cuts")
      .Field<&BuildingController::_FillCut>("_FillCut")
      .Enum<&BuildingController::_HullType>("_HullType", {{"FastHull", 0}, {"LegacyHull", 1}})
      .Field<&BuildingController::_uv>("_uv");
}

void BuildingController::Awake() {
  _rayCheck = gameObject()->AddComponent<RayCheck>();
  std::vector<engine::MeshRenderer*> renderers;
  gameObject()->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
  // The shatter tools receive the building's parent as FragRoot. Objects placed directly there lie
  // outside the child search in AddRigidHigherThanYPos.
  engine::Transform* fragRoot = transform()->parent();
  int chunkLayer = engine::Layers::NameToLayer("Chunk");
  for (engine::MeshRenderer* r : renderers) {
    SetUpPiece(r->gameObject(), fragRoot, chunkLayer);
    if (auto m = r->sharedMaterial()) m->SetShader("Mobile/Diffuse");
  }
  // Taken once, so pieces lost later do not lower the total.
  _totalCount = int(renderers.size());
}

void BuildingController::SetUpPiece(engine::GameObject* piece, engine::Transform* fragRoot, int chunkLayer) {
  auto* collider = piece->AddComponent<engine::MeshCollider>();
  // A mesh the collider already has is kept; otherwise it takes the one the piece is drawn with.
  if (auto* filter = piece->GetComponent<engine::MeshFilter>(); filter && !collider->mesh())
    collider->SetMesh(filter->sharedMesh());
  collider->SetConvex(true);
  auto* shatter = piece->AddComponent<ShatterTool>();
  shatter->FragRoot = fragRoot;
  shatter->SetGenerationLimit(_GenerationLimit);
  shatter->SetCuts(_Cuts);
  shatter->SetFillCut(_FillCut);
  // FinishSplit, added below, depends on this message to give new fragments their layer and body.
  shatter->SetSendPostSplitMessage(true);
  shatter->SetInternalHullType(_HullType);
  auto* mapper = piece->AddComponent<TargetUvMapper>();
  mapper->square = true;
  mapper->centerMeshOrigo = true;
  piece->AddComponent<FinishSplit>();
  piece->AddComponent<Chunk>();
  piece->AddComponent<ChunkOriginal>();
  piece->SetLayer(chunkLayer);
}

// Compares the object's position, not the top of its mesh, and the limit itself is excluded: with
// y = 3, a piece at 3.0 stays and one at 3.1 is loosened.
void BuildingController::AddRigidHigherThanYPos(float y) {
  std::vector<engine::MeshRenderer*> renderers;
  gameObject()->GetComponentsInChildren<engine::MeshRenderer>(renderers, true);
  for (engine::MeshRenderer* r : renderers) {
    engine::GameObject* go = r->gameObject();
    // Pieces that must never come down stay where they are.
    if (go->CompareTag("DoNotDestroy") || !(y < go->transform()->position().y)) continue;
    // A piece that already has a body reuses it, so repeated calls with overlapping heights only
    // set the same values again.
    auto* body = go->GetOrAddComponent<engine::Rigidbody>();
    body->SetUseGravity(true);
    body->SetKinematic(false);
    if (auto* chunk = go->GetComponent<Chunk>()) chunk->_beAffected = true;
  }
}

void BuildingController::StartRayPanelCheck() {
  // Before Awake there is no checker and the request is dropped.
  if (_rayCheck) _rayCheck->StartRayPanelCheck();
}
