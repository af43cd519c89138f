#pragma once
#include <memory>

#include "game/core/BaseEventArgs.h"

// The top bar shows the current coin, diamond and honor numbers.
class UIMenuPanelUpdateTopUIArg : public BaseEventArgs {
public:
  static inline const int EventID = EventIdOf<UIMenuPanelUpdateTopUIArg>();

  static std::unique_ptr<UIMenuPanelUpdateTopUIArg> Create() {
    std::unique_ptr<UIMenuPanelUpdateTopUIArg> a = Acquire<UIMenuPanelUpdateTopUIArg>();
    return a;
  }
  int Id() const override { return EventID; }
  void Clear() override {}
};
