/*
 * Keeps enabled lights in a shared list and picks the strongest directional one from it as the
 * sun.
 */
#include "engine/render/Light.h"

#include "engine/core/EnabledList.h"

namespace engine {

void Light::Reflect(TypeBuilder<Light>& t) {
  t.Enum<&Light::_type>("lightType", {{"Directional", 0}, {"Point", 1}, {"Spot", 2}});
  t.Field<&Light::_color>("color");
  t.Field<&Light::_intensity>("intensity");
  t.Field<&Light::_shadows>("shadows");
}

Light::~Light() { OnDisable(); }

const std::vector<Light*>& Light::All() { return EnabledList<Light>::All(); }

Light* Light::Sun() {
  Light* best = nullptr;
  // The strict comparison lets the earlier light win a tie: intensities 1, 2, 2 give the second.
  for (Light* l : EnabledList<Light>::All())
    if (l->_type == LightType::Directional && (!best || l->_intensity > best->_intensity)) best = l;
  return best;
}

void Light::OnEnable() {
  EnabledList<Light>::Add(this, _registryIndex);
}

void Light::OnDisable() {
  // A light that was never enabled still has index -1 when its destructor calls this.
  if (_registryIndex < 0) return;
  EnabledList<Light>::Remove(_registryIndex);
}

}  // namespace engine
