/*
 * Exposes the group's settings by name; Canvas picks up changed values at its next layout.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/assets/TypeInfo.h"

namespace engine {

void CanvasGroup::Reflect(TypeBuilder<CanvasGroup>& t) {
  t.Field<&CanvasGroup::_alpha>("alpha");
  t.Field<&CanvasGroup::_interactable>("interactable");
  t.Field<&CanvasGroup::_blocksRaycasts>("blocksRaycasts");
}

}  // namespace engine
