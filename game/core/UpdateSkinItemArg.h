#pragma once
#include <memory>

#include "game/core/BaseEventArgs.h"

// A skin was bought or selected: the skin list refreshes its other items.
class UpdateSkinItemArg : public BaseEventArgs {
public:
  static inline const int EventID = EventIdOf<UpdateSkinItemArg>();

  static std::unique_ptr<UpdateSkinItemArg> Create(int bombId, int skinId) {
    std::unique_ptr<UpdateSkinItemArg> a = Acquire<UpdateSkinItemArg>();
    a->_bombId = bombId;
    a->_skinId = skinId;
    return a;
  }
  int Id() const override { return EventID; }
  void Clear() override {}

  int _bombId = -1;  // -1 for a hand skin
  int _skinId = -1;
};
