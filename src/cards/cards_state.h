// Per-game state of the cards and the turn clocks.
#pragma once

namespace jj {

struct CardsState {
  // The deal.
  int DealtSoFar = 0;
  bool dealtSinceReset = false;  // a deal arrived since start-up or the last session reset
  // Choosing and playing.
  bool SortToggle = false;
  bool LastRoundAllowed = false;
  bool FreeLead = false;
  bool MyTurn = false;
  // The clocks.
  bool bidClockRunning = false;
  int turnCountdownStart = 8;
  int ConsecutiveTimeouts = 0;
  bool HidByUser = false;
};

}  // namespace jj
