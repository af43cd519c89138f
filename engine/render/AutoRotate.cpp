/*
 * Scales a per-axis rate by the time step each Update, so turning speed does not follow frame
 * rate.
 */
#include "engine/render/AutoRotate.h"

#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

void AutoRotate::Reflect(TypeBuilder<AutoRotate>& t) { t.Field<&AutoRotate::_degreesPerSecond>("degreesPerSecond"); }

void AutoRotate::Update() { transform()->Rotate(_degreesPerSecond * Time::DeltaTime()); }

}  // namespace engine
