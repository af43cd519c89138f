#pragma once
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"

namespace engine {

// Children left to right.
class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
public:
  HorizontalLayoutGroup() : HorizontalOrVerticalLayoutGroup(false) {}
  static void Reflect(TypeBuilder<HorizontalLayoutGroup>& t) { t.template Base<HorizontalOrVerticalLayoutGroup>(); }
};

}  // namespace engine
