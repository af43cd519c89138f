#pragma once
#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/bombs/HullType.h"
#include "game/bombs/IHull.h"
#include "game/bombs/Plane.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// On every breakable piece: cuts the piece's mesh by random planes through a blast point into
// fragments, each a copy of the piece with its own mesh, collider mesh, mass share and
// inherited velocity; the piece itself is destroyed at the end of the frame.
class ShatterTool : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<ShatterTool>& t);

  int Generation() const { return generation; }
  void SetGeneration(int value) { generation = value > 1 ? value : 1; }
  int GenerationLimit() const { return generationLimit; }
  void SetGenerationLimit(int value) { generationLimit = value > 1 ? value : 1; }
  int Cuts() const { return cuts; }
  void SetCuts(int value) { cuts = value > 1 ? value : 1; }
  bool FillCut() const { return fillCut; }
  void SetFillCut(bool value) { fillCut = value; }
  bool SendPreSplitMessage() const { return sendPreSplitMessage; }
  void SetSendPreSplitMessage(bool value) { sendPreSplitMessage = value; }
  bool SendPostSplitMessage() const { return sendPostSplitMessage; }
  void SetSendPostSplitMessage(bool value) { sendPostSplitMessage = value; }
  HullType InternalHullType() const { return internalHullType; }
  void SetInternalHullType(HullType value) { internalHullType = value; }
  bool IsFirstGeneration() const { return generation == 1; }
  bool IsLastGeneration() const { return generation >= generationLimit; }
  // Centre of the mesh bounds in world space.
  glm::vec3 Center() const;

  // The piece's geometry in local space; null until built from the mesh on the first frame.
  const IHull* hull() const { return _hull.get(); }
  void SetHull(std::unique_ptr<IHull> hull) { _hull = std::move(hull); }

  // Builds the hull from the piece's shared mesh when it has none.
  void Start() override;
  // center = centre of the bounds of the piece's shared mesh.
  void CalculateCenter();
  // Below the generation limit: one more generation, `cuts` planes through the world point
  // with random normals, and Split. At the limit: nothing.
  void Shatter(const glm::vec3& point);
  // Cuts the piece by world-space planes into fragments (none when every half is a sliver)
  // and destroys the piece at the end of the frame. Non-finite planes are skipped (logged).
  void Split(const std::vector<Plane>& planes);

  engine::Ref<engine::Transform> FragRoot;  // parent under which fragments are made; empty: scene root

private:
  void BuildHull();
  void MakeFragments(std::vector<std::unique_ptr<IHull>>& hulls, std::vector<engine::GameObject*>& out);

  int generation = 1;        // shatters of this lineage so far, plus one
  int generationLimit = 3;   // no shattering once generation has reached this
  int cuts = 2;              // random planes per shatter
  bool fillCut = true;       // close the cut faces
  bool sendPreSplitMessage = false;   // "PreSplit" with the planes before a split
  bool sendPostSplitMessage = false;  // "PostSplit" with the new objects after it
  HullType internalHullType = HullType::FastHull;
  glm::vec3 center{0.0f};    // m, centre of the mesh bounds, local space
  std::unique_ptr<IHull> _hull;  // geometry in local space (not a template field: built from the mesh)
  bool _hullTried = false;       // BuildHull ran (a piece without a mesh warns once)
};
