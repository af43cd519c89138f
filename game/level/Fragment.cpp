#include "game/level/Fragment.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "game/level/Barrel.h"
#include "game/level/Chunk.h"
#include "game/level/HumanController.h"

void Fragment::Reflect(engine::TypeBuilder<Fragment>& t) {
  t.Field<&Fragment::_timer>("_timer").Field<&Fragment::_timerCheck>("_timerCheck").Field<&Fragment::_noCheck>("_noCheck");
}

void Fragment::Awake() {
  auto* box = gameObject()->AddComponent<engine::BoxCollider>();
  box->SetTrigger(true);
  _boxCollider = box;
  _center = transform()->TransformPoint(box->center());
  _size = box->size() * 2.0f;
  // The box only sizes the search; nothing listens to its overlaps, and as a live trigger it
  // would cost a narrow-phase test against every neighbour on every step.
  box->SetEnabled(false);
}

void Fragment::Update() {
  if (_noCheck) return;
  float dt = engine::Time::DeltaTime();
  _timer += dt;
  _timerCheck += dt;
  if (_timer > kLifetime) {
    _noCheck = true;
    return;
  }
  if (_timerCheck >= kCheckPeriod) {
    _timerCheck = 0;
    Search();
  }
}

void Fragment::Search() {
  if (!_boxCollider) return;
  _center = transform()->TransformPoint(_boxCollider->center());
  static const uint32_t mask = engine::Layers::GetMask({"Chunk", "Human", "Barrel"});
  engine::Collider* found[kMaxFound];
  int n = engine::Physics::OverlapBoxNonAlloc(_center, _size, glm::quat(1, 0, 0, 0), found, kMaxFound, mask);
  static const int chunkLayer = engine::Layers::NameToLayer("Chunk");
  static const int barrelLayer = engine::Layers::NameToLayer("Barrel");
  for (int i = 0; i < n; ++i) {
    engine::GameObject* go = found[i]->gameObject();
    if (go->CompareTag("DoNotDestroy")) continue;
    // Most of what a search finds is already loose: its collider knows the body.
    engine::Rigidbody* body = found[i]->attachedRigidbody();
    if (!body || body->gameObject() != go || body->IsDestroying()) body = go->GetOrAddComponent<engine::Rigidbody>();
    // The mask finds only the three layers: pieces carry Chunk, barrels Barrel, people the rest.
    if (go->layer() == chunkLayer) {
      if (auto* chunk = go->GetComponent<Chunk>()) chunk->_beAffected = true;
      continue;
    }
    if (go->layer() == barrelLayer && go->GetComponent<Barrel>()) {
      body->SetUseGravity(true);
      body->SetKinematic(false);
    }
    if (auto* human = go->GetComponentInParent<HumanController>()) {
      human->SetEnableAnimator(false);
      body->SetKinematic(false);
    }
  }
}
