#pragma once
#include "engine/core/Component.h"

namespace engine {

template <class T> class TypeBuilder;

// Fades and gates a whole subtree: alpha multiplies every graphic below; a group that is not
// interactable disables the selectables below; one that does not block raycasts lets
// pointers through to whatever lies beneath.
class CanvasGroup : public Component {
public:
  static void Reflect(TypeBuilder<CanvasGroup>& t);
  float alpha() const { return _alpha; }
  void SetAlpha(float a) { _alpha = a; }
  bool interactable() const { return _interactable; }
  void SetInteractable(bool on) { _interactable = on; }
  bool blocksRaycasts() const { return _blocksRaycasts; }
  void SetBlocksRaycasts(bool on) { _blocksRaycasts = on; }

private:
  float _alpha = 1;            // 0..1
  bool _interactable = true;    // selectables below react
  bool _blocksRaycasts = true;  // graphics below catch pointers
};

}  // namespace engine
