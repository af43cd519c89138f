/*
 * Flips a checked state on click, switches its graphic to match and notifies listeners when the
 * state really changes.
 */
#include "engine/ui/Toggle.h"

#include "engine/assets/TypeInfo.h"
#include "engine/core/GameObject.h"

namespace engine {

void Toggle::Reflect(TypeBuilder<Toggle>& t) {
  t.Base<Selectable>();
  t.Field<&Toggle::_isOn>("isOn");
  t.Field<&Toggle::_graphic>("graphic");
}

void Toggle::SetIsOn(bool on) {
  if (_isOn == on) return;
  _isOn = on;
  if (GameObject* g = _graphic.Get()) g->SetActive(_isOn);
  _onValueChanged.Invoke(_isOn);
}

void Toggle::OnPointerClick(PointerEventData& e) {
  if (IsInteractable()) SetIsOn(!_isOn);
}

void Toggle::LateUpdate() {
  Selectable::LateUpdate();
  // Catches a graphic assigned through SetGraphic, which doesn't apply the state itself; no event
  // runs.
  if (GameObject* g = _graphic.Get(); g && g->activeSelf() != _isOn) g->SetActive(_isOn);
}

}  // namespace engine
