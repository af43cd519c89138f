#pragma once
#include <functional>

#include "game/core/SingletonBase.h"
#include "game/util/DateTime.h"

// "Now" for every calendar rule of the game (daily sign-in, weeks). Tests move days by
// giving it another source.
class GameClock : public SingletonBase<GameClock> {
public:
  DateTime Now() const { return _source ? _source() : DateTime::NowLocal(); }
  // An empty source goes back to the device clock.
  void SetSource(std::function<DateTime()> source) { _source = std::move(source); }

private:
  std::function<DateTime()> _source;  // empty: the device's local clock
};
