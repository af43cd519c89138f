#pragma once
#include <vector>

#include "engine/assets/TypeInfo.h"
#include "engine/core/Color.h"
#include "engine/core/Component.h"

namespace engine {

enum class LightType { Directional = 0, Point = 1, Spot = 2 };

// A light source. The renderer uses the brightest enabled directional light as the sun:
// it shines along the object's forward axis. Other types are accepted and not drawn.
// Template fields: "lightType" ("Directional", the default; "type" names the component),
// "color", "intensity", "shadows" (bool).
class Light : public Component {
public:
  static void Reflect(TypeBuilder<Light>& t);
  ~Light() override;

  LightType type() const { return _type; }
  const Color& color() const { return _color; }
  float intensity() const { return _intensity; }
  bool shadows() const { return _shadows; }
  void SetType(LightType t) { _type = t; }
  void SetColor(const Color& c) { _color = c; }
  void SetIntensity(float i) { _intensity = i; }
  void SetShadows(bool on) { _shadows = on; }

  static const std::vector<Light*>& All();
  // The light the renderer uses as the sun, or null.
  static Light* Sun();

  void OnEnable() override;
  void OnDisable() override;

private:
  LightType _type = LightType::Directional;
  Color _color{1, 0.956f, 0.839f, 1};  // warm white
  float _intensity = 1.0f;             // multiplies the colour
  bool _shadows = false;               // the sun casts shadows (a shadow map per frame)
  template <class> friend class EnabledList;
  int _registryIndex = -1;             // slot in All()
};

}  // namespace engine
