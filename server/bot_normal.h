// The second level's play: it knows its side, counts the cards, plans its hand as the fewest
// plays that take it out and plays for its partner. It works on cards counted by value, so the
// third level's look-ahead can call it thousands of times a decision.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "bot_view.h"
#include "rules.h"

namespace jj::server {

// A play by values: `type` cards of `value`, or the two jokers. Type 0 is a pass.
struct Move {
  std::uint8_t type = 0;
  std::uint8_t value = 0;
  bool jokers = false;

  bool pass() const { return type == 0; }
  int cards() const { return type; }
  bool operator==(const Move&) const = default;
};

Move ToMove(const Play& play);
// The cards of the hand that make the move: the lowest suits, the eight of hearts first when the
// lead needs it. Empty for a pass.
Play ToPlay(std::span<const Card> hand, const Move& move, bool firstLead);
void Take(ValueCounts& hand, const Move& move);
bool Beats(const Move& a, const Move& b);
// Every legal move but the pass, lowest value first.
std::vector<Move> LegalMoves(const ValueCounts& hand, const Move& table, bool firstLead);

// Everything the play needs to know, as one seat sees it.
struct Situation {
  int seat = 0;
  ValueCounts hand{};
  int size = 0;
  ValueCounts unseen{};  // in the other hands
  std::array<int, 4> counts{};
  Move table;  // pass: the seat leads
  int lastPlayer = -1;
  bool firstLead = false;
  std::array<int, 4> relation{};  // +1 partner, -1 opponent, 0 not known
};

Situation SituationOf(const BotView& view, const Reading& reading);

Move NormalMove(const Situation& s);

// What a hand is worth before the play, measured in self-play: the expected result of its side in
// units of the stake (capture factors counted, declarations not), for a holder of no, one or both
// key fives.
double ExpectedResult(const ValueCounts& hand);

// One bit of the offered mask.
std::uint16_t NormalDeclare(const ValueCounts& hand, std::uint16_t mask);

// The hand's features the measured evaluation weighs; the first is a constant 1.
inline constexpr int kHandFeatures = 8;
std::array<double, kHandFeatures> HandFeatures(const ValueCounts& hand);

}  // namespace jj::server
