#pragma once
#include <vector>

#include <glm/glm.hpp>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Component.h"
#include "engine/render/Ray.h"

// The collapse check on every building: every few seconds a fan of horizontal rays climbs
// through the building around the world origin, one height slice per frame; everything above
// the first empty slice is loosened.
class RayCheck : public engine::Component {
public:
  static void Reflect(engine::TypeBuilder<RayCheck>& t);

  void Update() override;
  void StartRayPanelCheck();
  bool RayCast(const engine::Ray& ray) const;
  void AddRigidHigherThanYPos(float y);
  // The rays of one slice at height y, in casting order (4·N − 2 of them).
  static void BuildRays(float y, float s, int n, float d, std::vector<engine::Ray>& out);

  float _rayPanelScale = 50;     // S, m: rays start this far from the origin and are 2·S long
  int _rayNumFactor = 5;         // N: ray lines per direction on each side, centre included
  float _rayDensityFactor = 20;  // D, m between neighbouring ray lines
  float _rayYFacotr = 1;         // m, height step between passes
  bool _isChecking = false;      // a check is running
  float _timer = 0;              // s since the last check started
  std::vector<engine::Ray> tempRayList;     // not used
  std::vector<engine::Ray> nothingHitList;  // not used

  static constexpr float kStartHeight = 0.2f;  // m, the first slice

private:
  engine::Routine CheckRoutine();
  std::vector<engine::Ray> _rays;  // the current slice's rays (reused)
};
