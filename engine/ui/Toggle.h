#pragma once
#include "engine/core/Ref.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class Graphic;

// An on/off switch: a click flips it; the check graphic shows while it is on.
class Toggle : public Selectable, public IPointerClickHandler {
public:
  static void Reflect(TypeBuilder<Toggle>& t);
  bool isOn() const { return _isOn; }
  void SetIsOn(bool on);
  UiEvent<bool>& onValueChanged() { return _onValueChanged; }
  void SetGraphic(GameObject* check) { _graphic = check; }
  void OnPointerClick(PointerEventData& e) override;
  void LateUpdate() override;

private:
  bool _isOn = false;                // checked
  Ref<GameObject> _graphic;          // shown while on
  UiEvent<bool> _onValueChanged;     // run with the new state
};

}  // namespace engine
