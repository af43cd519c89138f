/*
 * Finds the height up to which a building still stands and has the part above it loosened. Update
 * calls StartRayPanelCheck once per configured span; that copies the config into the fields and
 * starts CheckRoutine, which casts slice after slice and hands the first empty height to the
 * LevelController. _isChecking keeps two checks from sharing _rays and the copied settings.
 */
#include "game/level/RayCheck.h"

#include "engine/core/Layers.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/data/RayCheckConfig.h"
#include "game/level/LevelController.h"
#include "game/level/LevelService.h"

void RayCheck::Reflect(engine::TypeBuilder<RayCheck>& t) {
  t.Field<&RayCheck::_rayPanelScale>("_rayPanelScale")
      .Field<&RayCheck::_rayNumFactor>("_rayNumFactor")
      .Field<&RayCheck::_rayDensityFactor>("_rayDensityFactor")
      .Field<&RayCheck::_rayYFacotr>("_rayYFacotr")
      .Field<&RayCheck::_isChecking>("_isChecking")
      .Field<&RayCheck::_timer>("_timer");
}

void RayCheck::Update() {
  _timer += engine::Time::DeltaTime();
  if (_timer > RayCheckConfig::Instance()._spanTime) {
    // The timer restarts even when a running check makes StartRayPanelCheck return early, so the
    // next try comes a full span later.
    _timer = 0;
    StartRayPanelCheck();
  }
}

void RayCheck::StartRayPanelCheck() {
  if (_isChecking) return;
  const RayCheckConfig& c = RayCheckConfig::Instance();
  _rayPanelScale = c._rayPanelScale;
  _rayNumFactor = c._rayNumFactor;
  _rayDensityFactor = c._rayDensityFactor;
  _rayYFacotr = c._rayYFacotr;
  StartRoutine(CheckRoutine());
}

// The two centre rays come first, then rays at growing offsets: with n = 3 and d = 20 the offsets
// are 0, ±20 and ±40, ten rays in all.
void RayCheck::BuildRays(float y, float s, int n, float d, std::vector<engine::Ray>& out) {
  out.clear();
  if (n < 1) return;
  const glm::vec3 z(0, 0, 1), x(1, 0, 0);
  out.push_back({{0, y, -s}, z});
  out.push_back({{-s, y, 0}, x});
  for (int i = 1; i < n; ++i) {
    float o = float(i) * d;
    out.push_back({{o, y, -s}, z});
    out.push_back({{-o, y, -s}, z});
    out.push_back({{-s, y, o}, x});
    out.push_back({{-s, y, -o}, x});
  }
}

bool RayCheck::RayCast(const engine::Ray& ray) const {
  static const uint32_t mask = engine::Layers::GetMask({"Chunk"});
  return engine::Physics::Raycast(ray._origin, ray._direction, 2 * _rayPanelScale, mask);
}

void RayCheck::AddRigidHigherThanYPos(float y) {
  if (LevelController* level = LevelService::Instance().levelController()) level->AddRigidHigherThanYPos(y);
}

engine::Routine RayCheck::CheckRoutine() {
  _isChecking = true;
  float y = kStartHeight;
  for (;;) {
    BuildRays(y, _rayPanelScale, _rayNumFactor, _rayDensityFactor, _rays);
    bool hit = false;
    for (const engine::Ray& r : _rays)
      if (RayCast(r)) {
        hit = true;
        break;
      }
    if (!hit) break;
    y += _rayYFacotr;
    co_await engine::NextFrame();
  }
  // With a step of 1, hits at 0.2 and 1.2 and none at 2.2 pass 2.2 on.
  AddRigidHigherThanYPos(y);
  co_await engine::NextFrame();
  _isChecking = false;
}
