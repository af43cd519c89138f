/*
 * Registers the mask's single stored setting under its serialized field name.
 */
#include "engine/ui/Mask.h"

#include "engine/assets/TypeInfo.h"

namespace engine {

void Mask::Reflect(TypeBuilder<Mask>& t) { t.Field<&Mask::_showMaskGraphic>("showMaskGraphic"); }

}  // namespace engine
