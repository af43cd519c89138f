/*
 * Tests interactability when the click arrives, so a button disabled during the press runs
 * nothing.
 */
#include "engine/ui/Button.h"

#include "engine/assets/TypeInfo.h"

namespace engine {

void Button::Reflect(TypeBuilder<Button>& t) { t.Base<Selectable>(); }

void Button::OnPointerClick(PointerEventData& e) {
  if (IsInteractable()) _onClick.Invoke();
}

}  // namespace engine
