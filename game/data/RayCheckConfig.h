#pragma once
#include "engine/assets/TypeInfo.h"
#include "game/data/TuningAsset.h"

// Tuning of the destruction probe ("Config/RayCheckConfig").
class RayCheckConfig : public TuningAsset<RayCheckConfig> {
public:
  static constexpr const char* kPath = "Config/RayCheckConfig";

  bool _isShowRay = false;        // debug display of the probe rays
  float _rayPanelScale = 50;      // m from the world origin where the probe rays start
  int _rayNumFactor = 5;          // rays per side of each probe fan
  float _rayDensityFactor = 20;   // m between neighbouring probe rays
  float _rayYFacotr = 1;          // m, height step of the probe line after a hit
  float _spanTime = 5;            // s between two probe passes

  static void Reflect(engine::TypeBuilder<RayCheckConfig>& t) {
    t.Field<&RayCheckConfig::_isShowRay>("_isShowRay")
        .Field<&RayCheckConfig::_rayPanelScale>("_rayPanelScale")
        .Field<&RayCheckConfig::_rayNumFactor>("_rayNumFactor")
        .Field<&RayCheckConfig::_rayDensityFactor>("_rayDensityFactor")
        .Field<&RayCheckConfig::_rayYFacotr>("_rayYFacotr")
        .Field<&RayCheckConfig::_spanTime>("_spanTime");
  }
};
