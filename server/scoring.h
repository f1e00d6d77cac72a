// Turning a game's outcome into coins: stake x multiplier per share, wealth doubling, the cap,
// what the losers can actually pay, and the table's cut of each gain.
#pragma once

#include <array>
#include <cstdint>

#include "game.h"

namespace jj::server {

struct ScoreRules {
  std::uint32_t stake = 100;  // coins per share at multiplier 1
  int feePercent = 0;         // the table's cut of each winner's gain
  std::uint64_t cap = 0;      // the most one player wins or loses in a game; 0: no cap
  int wealth = 0;             // wealth doubling factor; 0: off
};

struct SeatResult {
  std::uint8_t sign = 0;          // 1 won, 2 lost, 0 neither
  std::uint64_t subtotal = 0;     // before wealth doubling
  std::uint8_t subtotalSign = 0;  // 1 positive, 2 negative, 0 zero
  std::uint64_t total = 0;        // after doubling, the cap and what the losers could pay
  std::uint64_t after = 0;        // total less the table's cut (winners only)
  bool capped = false;
  std::int64_t delta = 0;  // the coin change: +after for a winner, -total for a loser
  std::uint64_t fee() const { return sign == 1 ? total - after : 0; }
};

// Losers never pay more than the coins they have; the winners share what was paid. Before the
// cut, the winners' totals add up to the losers' totals.
std::array<SeatResult, 4> Settle(const Outcome& outcome, const ScoreRules& rules,
                                 const std::array<std::int64_t, 4>& coins);

}  // namespace jj::server
