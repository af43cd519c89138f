#pragma once
#include "engine/core/Component.h"

namespace engine {

template <class T> class TypeBuilder;

// Clips the subtree to this object's rectangle, drawing nothing itself.
class RectMask2D : public Component {
public:
  static void Reflect(TypeBuilder<RectMask2D>& t) {}
};

}  // namespace engine
