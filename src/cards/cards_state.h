// Per-game state of the cards, the turn and the clocks.
#pragma once

#include <array>
#include <cstdint>

namespace jj {

inline constexpr int kTableCardsMax = 27;

// The cards shown in front of each seat (image indexes of that seat's card array).
struct SeatCards {
  std::array<std::int16_t, kTableCardsMax> images{};
  int count = 0;
};

struct CardsState {
  // The deal.
  int DealtSoFar = 0;
  bool dealtSinceReset = false;  // a deal arrived since start-up or the last session reset

  // Choosing and playing.
  bool SortToggle = false;
  bool LastRoundAllowed = false;

  // The turn.
  bool MyTurn = false;
  bool MayAct = false;
  bool TimeoutActs = false;
  bool FreeLead = false;
  bool MustPlayHeartEight = false;
  int GameMessageCount = 0;
  int HintCursor = 0;

  // The play to beat: order value × 256 + suit mask per card.
  std::array<int, kTableCardsMax> TablePlay{};
  int TablePlayCount = 0;
  int TablePlayType = 0;
  std::array<SeatCards, 4> TableCards{};
  std::array<SeatCards, 4> LastRoundCards{};
  std::array<int, 4> UsedImages{};
  int FinishedCount = 0;

  // The clocks.
  int Countdown = 8;
  bool BidClockOn = false;
  int BidDefaultButton = 0;
  // The code each declaration button sends.
  std::array<int, 11> ButtonCodes{0, 1, 2, 3, 0, 0, 0, 0, 0, 0, 0};
  int ConsecutiveTimeouts = 0;
  bool HidByUser = false;
};

}  // namespace jj
