/*
 * Carries an amount, a duration and a target counter from the sender to the top bar in one event.
 */
#pragma once
#include <memory>

#include "game/core/BaseEventArgs.h"
#include "game/core/UIMenuPanelTopElement.h"

// Counts a top-bar element up by _addNum over _time seconds, then credits it.
class UIMenuPanelTopUIAnimArg : public BaseEventArgs {
public:
  static inline const int EventID = EventIdOf<UIMenuPanelTopUIAnimArg>();

  static std::unique_ptr<UIMenuPanelTopUIAnimArg> Create(int addNum, float time, UIMenuPanelTopElement element) {
    std::unique_ptr<UIMenuPanelTopUIAnimArg> a = Acquire<UIMenuPanelTopUIAnimArg>();
    a->_addNum = addNum;
    a->_time = time;
    a->_element = element;
    return a;
  }
  int Id() const override { return EventID; }
  // Nothing is reset because Create overwrites all three fields; a field added without being set
  // there could keep an old value.
  void Clear() override {}

  int _addNum = 0;
  float _time = 0;  // s
  UIMenuPanelTopElement _element = UIMenuPanelTopElement::Coin;
};
