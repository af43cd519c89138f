#pragma once

// What a hand event asks the hands to play.
enum class HandEvent : int {
  None = 0,
  Press = 1,
  Throw = 2,
};
