/*
 * Keeps a pressed flag from pointer events and turns it, with the interactable state, into a tint
 * in each LateUpdate.
 */
#include "engine/ui/Selectable.h"

#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Selectable::Reflect(TypeBuilder<Selectable>& t) {
  t.Field<&Selectable::_interactable>("interactable");
  t.Field<&Selectable::_targetGraphic>("targetGraphic");
  t.Field<&Selectable::_normalColor>("normalColor");
  t.Field<&Selectable::_pressedColor>("pressedColor");
  t.Field<&Selectable::_disabledColor>("disabledColor");
}

bool Selectable::IsInteractable() const {
  if (!_interactable || !isActiveAndEnabled()) return false;
  auto* rt = GetComponent<RectTransform>();
  // The canvas groups' verdict comes from the last layout; without a RectTransform only the own
  // state counts.
  return !rt || rt->computed()._interactable;
}

Graphic* Selectable::targetGraphic() const {
  if (Graphic* g = _targetGraphic.Get()) return g;
  return GetComponent<Graphic>();
}

void Selectable::OnPointerDown(PointerEventData& e) {
  if (IsInteractable()) _pressed = true;
}

// Clears without asking IsInteractable, so a widget made non-interactable while held does not stay
// pressed.
void Selectable::OnPointerUp(PointerEventData& e) { _pressed = false; }

void Selectable::LateUpdate() {
  // Disabled wins over pressed.
  if (Graphic* g = targetGraphic()) g->SetTint(!IsInteractable() ? _disabledColor : _pressed ? _pressedColor : _normalColor);
}

void Selectable::OnDisable() { _pressed = false; }

}  // namespace engine
