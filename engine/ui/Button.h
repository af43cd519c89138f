#pragma once
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

// Runs its onClick callbacks when pressed and released on it while interactable.
class Button : public Selectable, public IPointerClickHandler {
public:
  static void Reflect(TypeBuilder<Button>& t);
  UiEvent<>& onClick() { return _onClick; }
  void OnPointerClick(PointerEventData& e) override;

private:
  UiEvent<> _onClick;  // callbacks in the order added
};

}  // namespace engine
