/*
 * Answers the static lighting getters and setters from the settings component enabled last, or
 * from file-level fallback colours while none is. OnEnable points g_active at the component,
 * OnDisable and the destructor clear it, and the statics pick the source anew on each call.
 */
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
RenderSettings* g_active = nullptr;  // the enabled settings component, if any
// Values used while no settings component is enabled.
Color g_ambient{0.42f, 0.45f, 0.52f, 1}, g_top{0.30f, 0.52f, 0.86f, 1}, g_horizon{0.78f, 0.86f, 0.95f, 1};
}  // namespace

void RenderSettings::Reflect(TypeBuilder<RenderSettings>& t) {
  t.Field<&RenderSettings::_ambientColor>("ambientColor");
  t.Field<&RenderSettings::_skyTopColor>("skyTopColor");
  t.Field<&RenderSettings::_skyHorizonColor>("skyHorizonColor");
}

// Destruction without a prior disable must still drop g_active, or the statics would read a dead
// object.
RenderSettings::~RenderSettings() { OnDisable(); }

Color RenderSettings::ambientLight() { return g_active ? g_active->_ambientColor : g_ambient; }
Color RenderSettings::skyTopColor() { return g_active ? g_active->_skyTopColor : g_top; }
Color RenderSettings::skyHorizonColor() { return g_active ? g_active->_skyHorizonColor : g_horizon; }
void RenderSettings::SetAmbientLight(const Color& c) { (g_active ? g_active->_ambientColor : g_ambient) = c; }
void RenderSettings::SetSkyColors(const Color& top, const Color& horizon) {
  (g_active ? g_active->_skyTopColor : g_top) = top;
  (g_active ? g_active->_skyHorizonColor : g_horizon) = horizon;
}

void RenderSettings::OnEnable() { g_active = this; }
void RenderSettings::OnDisable() {
  // A component already replaced by a later OnEnable must not clear its successor.
  if (g_active == this) g_active = nullptr;
}

}  // namespace engine
