/*
 * Tells the world map which world to show, by passing its id along with the event.
 */
#pragma once
#include <memory>

#include "game/core/BaseEventArgs.h"

// The world map shows the world that was pressed.
class UIWorldMapPanelUpdateWorldInfo : public BaseEventArgs {
public:
  static inline const int EventID = EventIdOf<UIWorldMapPanelUpdateWorldInfo>();

  static std::unique_ptr<UIWorldMapPanelUpdateWorldInfo> Create(int worldId) {
    std::unique_ptr<UIWorldMapPanelUpdateWorldInfo> a = Acquire<UIWorldMapPanelUpdateWorldInfo>();
    a->_worldId = worldId;
    return a;
  }
  int Id() const override { return EventID; }
  // The id stays in place after a clear, as Create always writes it.
  void Clear() override {}

  int _worldId = 0;
};
