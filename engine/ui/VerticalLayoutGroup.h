#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

// Children top to bottom.
class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
  VerticalLayoutGroup() : HorizontalOrVerticalLayoutGroup(true) {}
  static void Reflect(TypeBuilder<VerticalLayoutGroup>& t) { t.template Base<HorizontalOrVerticalLayoutGroup>(); }
};

}  // namespace engine
