#pragma once
#include <memory>

#include "game/core/BaseEventArgs.h"
#include "game/core/UIMenuPanelTopLayout.h"

// Shows or hides the groups of the top bar. Clear keeps the values: Create writes them all.
class UIMenuPanelShowOrHideTopElementArg : public BaseEventArgs {
public:
  static inline const int EventID = EventIdOf<UIMenuPanelShowOrHideTopElementArg>();

  static std::unique_ptr<UIMenuPanelShowOrHideTopElementArg> Create(UIMenuPanelTopLayout topLayout) {
    std::unique_ptr<UIMenuPanelShowOrHideTopElementArg> a = Acquire<UIMenuPanelShowOrHideTopElementArg>();
    a->TopLayout = topLayout;
    return a;
  }
  int Id() const override { return EventID; }
  void Clear() override {}

  UIMenuPanelTopLayout TopLayout = UIMenuPanelTopLayout::Left;
};
