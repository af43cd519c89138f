#include "engine/render/Light.h"

namespace engine {

namespace {
std::vector<Light*>& Registry() {
  static std::vector<Light*> all;
  return all;
}
}  // namespace

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Enum<&Light::_type>("lightType", {{"Directional", 0}, {"Point", 1}, {"Spot", 2}});
  t.Field<&Light::_color>("color");
  t.Field<&Light::_intensity>("intensity");
  t.Field<&Light::_shadows>("shadows");
}

Light::~Light() { OnDisable(); }

const std::vector<Light*>& Light::All() { return Registry(); }

Light* Light::Sun() {
  Light* best = nullptr;
  for (Light* l : Registry())
    if (l->_type == LightType::Directional && (!best || l->_intensity > best->_intensity)) best = l;
  return best;
}

void Light::OnEnable() {
  if (_registryIndex >= 0) return;
  _registryIndex = int(Registry().size());
  Registry().push_back(this);
}

void Light::OnDisable() {
  if (_registryIndex < 0) return;
  auto& r = Registry();
  r[size_t(_registryIndex)] = r.back();
  r[size_t(_registryIndex)]->_registryIndex = _registryIndex;
  r.pop_back();
  _registryIndex = -1;
}

}  // namespace engine
