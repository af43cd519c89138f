#pragma once
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerHandlers.h"

namespace engine {

template <class T> class TypeBuilder;

// Base of widgets that react to pointers: an interactable flag, and colour tints of the target
// graphic for the normal, pressed and disabled states.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
public:
  static void Reflect(TypeBuilder<Selectable>& t);

  bool interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  // Interactable here and in every enclosing canvas group.
  bool IsInteractable() const;
  bool pressed() const { return _pressed; }
  Graphic* targetGraphic() const;
  void SetTargetGraphic(Graphic* g) { _targetGraphic = g; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

protected:
  bool _interactable = true;                   // reacts to pointers
  Ref<Graphic> _targetGraphic;                 // tinted; defaults to the own graphic
  Color _normalColor{1, 1, 1, 1};              // tint at rest
  Color _pressedColor{0.78f, 0.78f, 0.78f, 1};  // tint while held
  Color _disabledColor{0.78f, 0.78f, 0.78f, 0.5f};  // tint while not interactable
  bool _pressed = false;                       // a pointer went down here and is still down
};

}  // namespace engine
