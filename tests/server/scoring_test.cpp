/*
 * Checks how a finished game is turned into coins. One test feeds Settle hand-written outcomes and
 * compares every seat's result with numbers worked out beforehand. The other has four bots play
 * 400 whole games through Game, settles each, and checks what must hold whatever the cards: the
 * shares add up to zero, the losers pay what the winners gain, and the coins that leave the table
 * equal its cut. The games are dealt and played from a fixed seed, so a failure can be repeated by
 * its game number.
 */
#include "scoring.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "bot.h"
#include "deck.h"
#include "game.h"

namespace jj::server {
namespace {

Outcome Shares(std::array<int, 4> shares, int multiplier) {
  Outcome o;
  o.shares = shares;
  o.multiplier = multiplier;
  return o;
}

// More than the largest loss in the cases below that use it, so no balance limits the result
// there.
constexpr std::array<std::int64_t, 4> kRich = {1000000, 1000000, 1000000, 1000000};

TEST(ServerScoring, Settlements) {
  struct Case {
    const char* name;
    Outcome outcome;
    ScoreRules rules;
    std::array<std::int64_t, 4> coins;
    std::array<std::int64_t, 4> totals;  // signed totals before the cut
    std::array<std::int64_t, 4> deltas;
    bool capped;
  };
  // The rules' numbers are the stake, the cut in percent, the cap and the wealth setting, with 0
  // switching off each of the last three. With the cap, 3 x 10 x 100 = 3000 is held to 1500 and
  // the three losers pay 500 each. When a loser is short, 400 is due from each but the seats hold
  // 150 and 400, so the 550 collected is split 275 to each winner.
  const std::vector<Case> cases = {
      {"two against two",
       Shares({1, -1, 1, -1}, 4),
       {100, 0, 0, 0},
       kRich,
       {400, -400, 400, -400},
       {400, -400, 400, -400},
       false},
      {"draw", Shares({0, 0, 0, 0}, 2), {100, 0, 0, 0}, kRich, {0, 0, 0, 0}, {0, 0, 0, 0}, false},
      {"one against three wins",
       Shares({-1, 3, -1, -1}, 3),
       {100, 0, 0, 0},
       kRich,
       {-300, 900, -300, -300},
       {-300, 900, -300, -300},
       false},
      {"the table's cut comes off the gains",
       Shares({1, -1, 1, -1}, 2),
       {100, 5, 0, 0},
       kRich,
       {200, -200, 200, -200},
       {190, -200, 190, -200},
       false},
      {"wealth doubling",
       Shares({1, -1, 1, -1}, 2),
       {100, 0, 0, 3},
       kRich,
       {600, -600, 600, -600},
       {600, -600, 600, -600},
       false},
      {"cap on the largest share",
       Shares({-1, 3, -1, -1}, 10),
       {100, 0, 1500, 0},
       kRich,
       {-500, 1500, -500, -500},
       {-500, 1500, -500, -500},
       true},
      {"a loser pays what he has",
       Shares({1, -1, 1, -1}, 4),
       {100, 0, 0, 0},
       {0, 150, 0, 400},
       {275, -150, 275, -400},
       {275, -150, 275, -400},
       true},
      {"odd coin goes to the first winner",
       Shares({1, -1, 1, -1}, 1),
       {100, 0, 0, 0},
       {0, 1, 0, 0},
       {1, -1, 0, 0},
       {1, -1, 0, 0},
       true},
      {"a negative balance pays nothing",
       Shares({-3, 1, 1, 1}, 1),
       {100, 0, 0, 0},
       {-50, 0, 0, 0},
       {0, 0, 0, 0},
       {0, 0, 0, 0},
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Settle(c.outcome, c.rules, c.coins);
    for (std::size_t i = 0; i < 4; ++i) {
      // The total carries no sign of its own; a sign of 2 marks a loser, so the test negates it to
      // compare with the signed table.
      const std::int64_t total = static_cast<std::int64_t>(r[i].total);
      EXPECT_EQ(r[i].sign == 2 ? -total : total, c.totals[i]) << i;
      EXPECT_EQ(r[i].delta, c.deltas[i]) << i;
      // The mark goes to the whole table and not just the seat that ran short: in the case where a
      // loser pays what he has, seat 3 pays his full 400 and is still expected to be marked.
      EXPECT_EQ(r[i].capped, c.capped && c.outcome.shares[i] != 0) << i;
      // The subtotal stands before the wealth setting, the cap and the balances. In the wealth
      // case it is 1 x 100 x 2 = 200 while the total is 600.
      EXPECT_EQ(r[i].subtotal, static_cast<std::uint64_t>(std::abs(c.outcome.shares[i])) * c.rules.stake *
                                   static_cast<std::uint64_t>(c.outcome.multiplier));
    }
  }
}

struct Played {
  Outcome outcome;
  std::array<SeatResult, 4> results;
};

// A whole game between bots, driven through Game alone.
Played PlayOut(std::uint64_t seed, std::uint32_t number, const ScoreRules& rules,
               const std::array<std::int64_t, 4>& coins) {
  Game game(number, DealHands(ShuffledDeck(seed, number)));
  // Each seat draws from its own generator, so the number of random choices one bot makes does not
  // shift those of the others.
  std::array<Rng, 4> rngs{Rng(MixSeed(seed, number, 1)), Rng(MixSeed(seed, number, 2)), Rng(MixSeed(seed, number, 3)),
                          Rng(MixSeed(seed, number, 4))};
  std::vector<GameEvent> events = game.Begin();
  // The limit of 1000 steps turns a game that never ends into a failed check on the phase below
  // instead of a hanging test.
  for (int guard = 0; game.phase() != Phase::kOver && guard < 1000; ++guard) {
    const int seat = game.actor();
    Rng& rng = rngs[static_cast<std::size_t>(seat)];
    events.clear();
    if (game.phase() == Phase::kDeclaring) {
      const auto mask = game.declarations().prompt()->mask;
      EXPECT_TRUE(game.Declare(seat, BotDeclaration(game.hand(seat), mask, rng), &events));
    } else {
      const Play play = BotPlay(game.hand(seat), game.tablePlay(), game.firstLead(), rng);
      // An empty play is the bot's way of passing.
      if (play.empty()) {
        EXPECT_TRUE(game.Pass(seat, &events));
      } else {
        std::vector<std::uint8_t> ids;
        for (const auto& c : play.cards) ids.push_back(c.id);
        EXPECT_EQ(game.PlayCards(seat, ids, &events), PlayError::kNone);
      }
    }
  }
  EXPECT_EQ(game.phase(), Phase::kOver);
  return {game.outcome(), Settle(game.outcome(), rules, coins)};
}

TEST(ServerScoring, GainsEqualLossesOverManyGames) {
  const ScoreRules plain{100, 0, 0, 0};
  const ScoreRules full{50, 7, 20000, 2};
  int draws = 0;
  int capped = 0;
  for (std::uint32_t number = 1; number <= 400; ++number) {
    SCOPED_TRACE(number);
    // Every third game is played with small balances, and the rules alternate between odd and even
    // numbers. As 2 and 3 share no factor, all four pairings occur: games 1, 2, 3 and 6 show one
    // of each.
    const bool rich = number % 3 != 0;
    const std::array<std::int64_t, 4> coins =
        rich ? kRich : std::array<std::int64_t, 4>{300, 0, 2500, static_cast<std::int64_t>(number)};
    const auto [outcome, results] = PlayOut(77, number, number % 2 == 0 ? plain : full, coins);
    const ScoreRules& rules = number % 2 == 0 ? plain : full;

    EXPECT_EQ(std::accumulate(outcome.shares.begin(), outcome.shares.end(), 0), 0);
    EXPECT_EQ(outcome.multiplier, outcome.declarationFactor * outcome.captureFactor * outcome.doubleFactor);
    std::uint64_t gains = 0;
    std::uint64_t losses = 0;
    std::int64_t coinsMoved = 0;
    std::uint64_t fees = 0;
    for (std::size_t i = 0; i < 4; ++i) {
      const auto& r = results[i];
      if (r.sign == 1) gains += r.total;
      if (r.sign == 2) losses += r.total;
      EXPECT_EQ(r.sign, outcome.shares[i] > 0 ? 1 : outcome.shares[i] < 0 ? 2 : 0);
      // The amount after the cut may equal the total, as it does for rules without a cut, but may
      // not exceed it.
      EXPECT_LE(r.after, r.total);
      if (r.sign == 2) {
        EXPECT_LE(static_cast<std::int64_t>(r.total), std::max<std::int64_t>(coins[i], 0)) << "pays what it has";
      }
      if (rules.cap > 0) {
        EXPECT_LE(r.total, rules.cap);
      }
      coinsMoved += r.delta;
      fees += r.fee();
      capped += r.capped ? 1 : 0;
    }
    EXPECT_EQ(gains, losses) << "before the table's cut";
    // The fees are what the deltas lack. With a cut of 5 percent, gains of 190 twice and losses of
    // 200 twice sum to -20, and the two fees of 10 bring that to zero.
    EXPECT_EQ(coinsMoved + static_cast<std::int64_t>(fees), 0);
    int firsts = 0;
    for (const int place : outcome.places) firsts += place == 1 ? 1 : 0;
    // Exactly one first place is demanded only of games played to the end; after a surrender the
    // places are left unchecked.
    if (outcome.surrendered == Side::kNone) {
      EXPECT_EQ(firsts, 1);
    }
    draws += outcome.shares == std::array<int, 4>{} ? 1 : 0;
  }
  // Without these two checks the test could pass although none of its games reached a draw or a
  // limited payment.
  EXPECT_GT(draws, 0);
  EXPECT_GT(capped, 0);
}

}  // namespace
}  // namespace jj::server
