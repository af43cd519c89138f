#pragma once
#include "engine/core/Component.h"

namespace engine {

template <class T> class TypeBuilder;

// Clips the subtree to this object's graphic: to the convex outline of its image's sprite
// (a disc, a rounded frame), else to its rectangle; pointers are clipped the same way.
// Drawing the mask's own graphic is optional.
class Mask : public Component {
public:
  static void Reflect(TypeBuilder<Mask>& t);
  bool showMaskGraphic() const { return _showMaskGraphic; }
  void SetShowMaskGraphic(bool on) { _showMaskGraphic = on; }

private:
  bool _showMaskGraphic = true;  // draw the object's own graphic
};

}  // namespace engine
