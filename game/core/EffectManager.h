#pragma once
#include <string>

#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The explosion effects; each name is also its pool name and "Effect/<name>" its template.
enum class EffectType : int {
  exp_barrel = 0,
  exp_black = 1,
  exp_gen = 2,
  exp_mul = 3,
  exp_rocket = 4,
};

// Plays an explosion's particle effect from its pool and takes it back 5 s later.
class EffectManager : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<EffectManager>&) {}

  static const char* PoolName(EffectType type);
  // The five plain pools: 8 copies made at once, at most 16 kept.
  void InitPool();
  void PlayEffect(EffectType type, const glm::vec3& position);
  // Starts every particle system on the object and its children.
  static void PlayEffect(engine::GameObject* effect);

  static constexpr int kInitCount = 8;
  static constexpr int kMaxCount = 16;
  static constexpr float kReturnDelay = 5.0f;  // s of scaled time

private:
  engine::Routine RecycleLater(std::string poolName, engine::Ref<engine::GameObject> effect);
};
