/*
 * Plays explosion effects out of object pools owned by PoolManager. The pools are made first, one
 * per effect type; after that each play takes a copy, places it, starts its particles and leaves a
 * routine behind that returns it under the same pool name.
 */
#include "game/core/EffectManager.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/PoolManager.h"

const char* EffectManager::PoolName(EffectType type) {
  switch (type) {
    case EffectType::exp_barrel: return "exp_barrel";
    case EffectType::exp_black: return "exp_black";
    case EffectType::exp_gen: return "exp_gen";
    case EffectType::exp_mul: return "exp_mul";
    case EffectType::exp_rocket: return "exp_rocket";
  }
  // Values outside the enum end up here; PlayEffect tests for the empty name and stops.
  return "";
}

void EffectManager::InitPool() {
  PoolManager* pools = PoolManager::Instance();
  if (!pools) {
    engine::Log::Error("EffectManager.InitPool: there is no PoolManager yet (PoolManager.Awake_S has not run)");
    return;
  }
  // Relies on the enum running without gaps from 0 to exp_rocket: a type added after it needs this
  // bound moved.
  for (int i = 0; i <= int(EffectType::exp_rocket); ++i) {
    std::string name = PoolName(EffectType(i));
    pools->InitPool<engine::GameObject>(name, kInitCount, kMaxCount, "Effect/" + name);
  }
}

void EffectManager::PlayEffect(EffectType type, const glm::vec3& position) {
  PoolManager* pools = PoolManager::Instance();
  const char* name = PoolName(type);
  if (!pools || !*name) {
    engine::Log::Error("EffectManager.PlayEffect: no pool for effect " + std::to_string(int(type)));
    return;
  }
  engine::GameObject* effect = pools->Spawn(name);
  if (!effect) return;
  effect->transform()->SetPosition(position);
  PlayEffect(effect);
  StartRoutine(RecycleLater(name, effect));
}

void EffectManager::PlayEffect(engine::GameObject* effect) {
  std::vector<engine::ParticleSystem*> systems;
  effect->GetComponentsInChildren<engine::ParticleSystem>(systems, true);
  for (engine::ParticleSystem* ps : systems) ps->Play(false);
}

// The name is taken by value because the routine outlives its caller; the Ref lets an effect
// destroyed during the wait be skipped.
engine::Routine EffectManager::RecycleLater(std::string poolName, engine::Ref<engine::GameObject> effect) {
  co_await engine::WaitForSeconds(kReturnDelay);
  if (effect)
    if (PoolManager* pools = PoolManager::Instance()) pools->Recycle(poolName, effect.Get());
}
