#pragma once
#include "engine/assets/TypeInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

// Scene-wide lighting: ambient light and the colours of the gradient sky. One per scene;
// while it is enabled its values are the current ones, otherwise the statics' defaults.
// Template fields: "ambientColor", "skyTopColor", "skyHorizonColor".
class RenderSettings : public Component {
public:
  static void Reflect(TypeBuilder<RenderSettings>& t);
  ~RenderSettings() override;

  static Color ambientLight();
  static Color skyTopColor();
  static Color skyHorizonColor();
  // Changes the values of the enabled settings component (or the defaults without one).
  static void SetAmbientLight(const Color& c);
  static void SetSkyColors(const Color& top, const Color& horizon);

  void OnEnable() override;
  void OnDisable() override;

private:
  Color _ambientColor{0.42f, 0.45f, 0.52f, 1};     // added to every lit surface
  Color _skyTopColor{0.30f, 0.52f, 0.86f, 1};      // high in the sky
  Color _skyHorizonColor{0.78f, 0.86f, 0.95f, 1};  // at and below the horizon
};

}  // namespace engine
