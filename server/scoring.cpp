/*
 * Turns shares into coin changes in three passes: the losers' payments are fixed first, from the
 * stake, the cap and their purses, then divided among the winners, and last the fee comes off each
 * gain. The order matters, since winners get only what was really paid.
 */
#include "scoring.h"

#include <algorithm>
#include <cstdlib>

namespace jj::server {

std::array<SeatResult, 4> Settle(const Outcome& outcome, const ScoreRules& rules,
                                 const std::array<std::int64_t, 4>& coins) {
  std::array<SeatResult, 4> out{};
  const std::uint64_t unit = static_cast<std::uint64_t>(rules.stake) * static_cast<std::uint64_t>(outcome.multiplier);
  const std::uint64_t wealth = rules.wealth > 0 ? static_cast<std::uint64_t>(rules.wealth) : 1;
  std::uint64_t maxShare = 0;
  std::uint64_t winShares = 0;
  for (const int share : outcome.shares) {
    maxShare = std::max<std::uint64_t>(maxShare, static_cast<std::uint64_t>(std::abs(share)));
    if (share > 0) winShares += static_cast<std::uint64_t>(share);
  }
  std::uint64_t unitTotal = unit * wealth;
  bool limited = false;
  if (rules.cap > 0 && maxShare > 0 && maxShare * unitTotal > rules.cap) {
    // The cap becomes a rate per share, rounded down: cap 500 with a largest share of 3 gives 166,
    // so that seat moves at most 498.
    unitTotal = rules.cap / maxShare;
    limited = true;
  }

  std::uint64_t paid = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int share = outcome.shares[i];
    auto& r = out[i];
    const auto magnitude = static_cast<std::uint64_t>(std::abs(share));
    r.subtotal = magnitude * unit;
    r.sign = r.subtotalSign = share > 0 ? 1 : share < 0 ? 2 : 0;
    if (share < 0) {
      const std::uint64_t owed = magnitude * unitTotal;
      const std::uint64_t can = static_cast<std::uint64_t>(std::max<std::int64_t>(coins[i], 0));
      r.total = std::min(owed, can);
      if (r.total < owed) limited = true;
      paid += r.total;
    }
  }
  // The winners share what was paid by their shares; the remainder goes one coin at a time in
  // seat order, so nothing is made or lost.
  std::uint64_t shared = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    if (outcome.shares[i] > 0) {
      out[i].total = paid * static_cast<std::uint64_t>(outcome.shares[i]) / winShares;
      shared += out[i].total;
    }
  }
  // With shares 2, 1, -3, 0 and 100 coins paid, the division gives 66 and 33; the odd coin raises
  // the first seat to 67.
  for (std::size_t i = 0; shared < paid; i = (i + 1) % 4) {
    if (outcome.shares[i] > 0) {
      ++out[i].total;
      ++shared;
    }
  }
  for (std::size_t i = 0; i < 4; ++i) {
    auto& r = out[i];
    // One cap or one short purse marks all seats with a nonzero share, winners and losers alike.
    r.capped = limited && outcome.shares[i] != 0;
    if (r.sign == 1) {
      r.after = r.total - r.total * static_cast<std::uint64_t>(std::clamp(rules.feePercent, 0, 100)) / 100;
      r.delta = static_cast<std::int64_t>(r.after);
    } else {
      r.after = r.total;
      r.delta = -static_cast<std::int64_t>(r.total);
    }
  }
  return out;
}

}  // namespace jj::server
