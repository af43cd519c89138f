/*
 * Cuts a game object into pieces by planes and replaces it with a copy of itself per piece.
 * Shatter draws random planes through a point and gives them to Split, which brings them into
 * local space and applies them in turn, the halves from one plane being the input of the next.
 * MakeFragments then turns the remaining hulls into objects with their own mesh, mass and motion,
 * and the source object is destroyed last because the copies are made from it. The hull is built
 * in Start, or by Split if that comes first.
 */
#include "game/bombs/ShatterTool.h"

#include <any>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_access.hpp>

#include "engine/assets/Instantiate.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshFilter.h"
#include "game/bombs/FastHull.h"
#include "game/bombs/LegacyHull.h"
#include "game/bombs/UvMapper.h"
#include "game/level/ChunkOriginal.h"
#include "game/level/Fragment.h"

void ShatterTool::Reflect(engine::TypeBuilder<ShatterTool>& t) {
  t.Field<&ShatterTool::generation>("generation")
      .Field<&ShatterTool::generationLimit>("generationLimit")
      .Field<&ShatterTool::cuts>("cuts")
      .Field<&ShatterTool::fillCut>("fillCut")
      .Field<&ShatterTool::sendPreSplitMessage>("sendPreSplitMessage")
      .Field<&ShatterTool::sendPostSplitMessage>("sendPostSplitMessage")
      .Enum<&ShatterTool::internalHullType>("internalHullType", {{"FastHull", 0}, {"LegacyHull", 1}})
      .Field<&ShatterTool::center>("center")
      .Field<&ShatterTool::FragRoot>("FragRoot");
}

glm::vec3 ShatterTool::Center() const { return transform()->TransformPoint(center); }

void ShatterTool::Start() {
  // A fragment that was handed a cut hull keeps it; building anew is for a missing or empty one.
  if (!_hull || _hull->IsEmpty()) BuildHull();
  CalculateCenter();
}

void ShatterTool::BuildHull() {
  // Set before the mesh lookup, so a failed attempt counts too and Split does not repeat it, with
  // its warning, on later hits.
  _hullTried = true;
  auto* filter = GetComponent<engine::MeshFilter>();
  const engine::Mesh* mesh = filter ? filter->sharedMesh().get() : nullptr;
  if (!mesh) {
    engine::Log::Warning(gameObject()->name() + ": ShatterTool finds no mesh to shatter (no MeshFilter or no mesh)");
    return;
  }
  if (internalHullType == HullType::LegacyHull) _hull = std::make_unique<LegacyHull>(*mesh);
  else _hull = std::make_unique<FastHull>(*mesh);
}

void ShatterTool::CalculateCenter() {
  auto* filter = GetComponent<engine::MeshFilter>();
  if (filter && filter->sharedMesh()) center = filter->sharedMesh()->_bounds._center;
}

void ShatterTool::Shatter(const glm::vec3& point) {
  if (generation >= generationLimit) return;
  // Counted before the copies are made, and even if Split then gives up. With a limit of 3, a
  // piece at 1 can pass this check twice more.
  ++generation;
  std::vector<Plane> planes;
  planes.reserve(size_t(cuts));
  for (int i = 0; i < cuts; ++i) planes.emplace_back(engine::Random::OnUnitSphere(), point);
  Split(planes);
}

void ShatterTool::Split(const std::vector<Plane>& planes) {
  // A piece hit before its first frame has not built its hull yet.
  if (!_hull && !_hullTried) BuildHull();
  if (planes.empty() || !_hull || _hull->IsEmpty()) return;
  const UvMapper* mapper = GetComponent<UvMapper>();
  if (!mapper) {
    engine::Log::Warning(gameObject()->name() +
                         " has no UvMapper attached! Please attach a UvMapper to use the ShatterTool.");
    return;
  }
  // The message carries its own copy of the planes, so a receiver that changes them does not alter
  // the cut.
  if (sendPreSplitMessage) gameObject()->SendMessage("PreSplit", std::any(planes));

  // Planes into local space: the point by the inverse placement, the normal by the transpose
  // of the placement's linear part (exact for any scale in the hierarchy).
  engine::Transform* t = transform();
  const glm::mat3 linear(t->localToWorldMatrix());
  std::vector<std::unique_ptr<IHull>> hulls, next;
  // Each plane can at most double the pieces: 3 planes reserve 8 places. The exponent stops at 6,
  // and beyond 64 the vectors grow as needed.
  hulls.reserve(size_t(1) << std::min<size_t>(planes.size(), 6));
  next.reserve(hulls.capacity());
  std::unique_ptr<IHull> whole = std::move(_hull);
  IHull* first = whole.get();
  // Tells "no plane was usable" from "the cuts left nothing", as hulls is empty in both cases.
  bool firstPass = true;
  for (const Plane& plane : planes) {
    if (!plane.IsFinite()) {
      engine::Log::Error(gameObject()->name() + ": a cutting plane is not finite; it is skipped");
      continue;
    }
    glm::vec3 point = t->InverseTransformPoint(plane.Point());
    // With x scaled by 2, a world normal (0.6, 0.8, 0) becomes (1.2, 0.8, 0) and is brought back
    // to unit length below, since the sliver limits are measured along a unit normal.
    glm::vec3 normal = glm::transpose(linear) * plane.normal;
    float length = glm::length(normal);
    normal = length > 0.0f ? normal / length : glm::vec3(0, 1, 0);
    next.clear();
    auto cut = [&](IHull& hull) {
      std::unique_ptr<IHull> a, b;
      hull.Split(point, normal, fillCut, mapper, a, b);
      // The hull just cut is spent, so what is not pushed here is gone, slivers included.
      if (a && !a->IsEmpty()) next.push_back(std::move(a));
      if (b && !b->IsEmpty()) next.push_back(std::move(b));
    };
    if (firstPass) cut(*first);
    else
      for (auto& h : hulls) cut(*h);
    firstPass = false;
    hulls.swap(next);
  }
  if (firstPass) {  // every plane was refused: the piece stays whole
    _hull = std::move(whole);
    return;
  }

  std::vector<engine::GameObject*> fragments;
  MakeFragments(hulls, fragments);
  if (sendPostSplitMessage) gameObject()->SendMessage("PostSplit", std::any(fragments));
  // Reached even when no hull survived; the piece then disappears without fragments.
  engine::Destroy(gameObject());
}

void ShatterTool::MakeFragments(std::vector<std::unique_ptr<IHull>>& hulls, std::vector<engine::GameObject*>& out) {
  size_t n = hulls.size();
  std::vector<std::shared_ptr<engine::Mesh>> meshes(n);
  std::vector<float> volumes(n);
  float total = 0.0f;
  for (size_t i = 0; i < n; ++i) {
    meshes[i] = hulls[i]->GetMesh();
    volumes[i] = meshes[i] ? meshes[i]->_bounds.Volume() : 0.0f;
    total += volumes[i];
  }

  engine::GameObject* piece = gameObject();
  // Detach the piece's mesh so that the copies do not carry it (the mesh itself may be shared
  // by many pieces and is left as it is).
  auto* filter = GetComponent<engine::MeshFilter>();
  if (filter) filter->SetSharedMesh(nullptr);
  auto* collider = GetComponent<engine::MeshCollider>();
  if (collider) collider->SetMesh(nullptr);

  auto* body = GetComponent<engine::Rigidbody>();
  const float mass = body ? body->mass() : 0.0f;
  engine::Transform* root = FragRoot.Get();
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    // Taken off the source before it is copied, so that copies start without them; a Fragment is
    // added to each copy below.
    if (auto* c = piece->GetComponent<ChunkOriginal>()) engine::DestroyImmediate(c);
    if (auto* f = piece->GetComponent<Fragment>()) engine::DestroyImmediate(f);
    engine::GameObject* copy = engine::Instantiate(piece, root, true);
    if (!copy) continue;
    // Moved only after the meshes were taken from the hulls above; the copy can then be shattered
    // again without rebuilding its hull.
    if (auto* tool = copy->GetComponent<ShatterTool>()) tool->SetHull(std::move(hulls[i]));
    if (auto* f = copy->GetComponent<engine::MeshFilter>()) f->SetSharedMesh(meshes[i]);
    if (auto* c = copy->GetComponent<engine::MeshCollider>()) c->SetMesh(meshes[i]);
    if (auto* copyBody = copy->GetComponent<engine::Rigidbody>(); copyBody && body) {
      // Shares by bounds volume; flat hulls without volume share alike.
      copyBody->SetMass(total > 0.0f ? mass * volumes[i] / total : mass / float(n));
      if (!copyBody->isKinematic()) {
        // The engine's bodies keep their centre of mass at the origin, which all fragments share;
        // the fragment's own centre is where its part of the piece moves.
        glm::vec3 fragmentCenter = copy->transform()->TransformPoint(meshes[i]->_bounds._center);
        copyBody->SetVelocity(body->GetPointVelocity(fragmentCenter));
        copyBody->SetAngularVelocity(body->angularVelocity());
      }
    }
    copy->GetOrAddComponent<Fragment>();
    // Has to follow the mesh change above, as the centre is read from the bounds of the copy's
    // current mesh.
    if (auto* tool = copy->GetComponent<ShatterTool>()) tool->CalculateCenter();
    out.push_back(copy);
  }
}
