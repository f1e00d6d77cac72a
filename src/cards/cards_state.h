// Per-game state of the cards and the turn clocks.
#pragma once

namespace jj {

struct CardsState {
  bool bidClockRunning = false;
  int turnCountdownStart = 8;
  int ConsecutiveTimeouts = 0;
  bool HidByUser = false;
};

}  // namespace jj
