// What one seat can know of a game: its own hand and everything the table was told. The bots
// above the first level decide from this alone, so they never use a card they could not know.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "cards.h"
#include "declarations.h"
#include "game.h"
#include "rules.h"

namespace jj::server {

// Cards counted by order value: index 0 is the eight, 11 the big joker.
inline constexpr int kValueCount = 12;
using ValueCounts = std::array<std::uint8_t, kValueCount>;
constexpr int ValueIndex(std::uint8_t value) { return value - kEight; }
constexpr std::uint8_t IndexValue(int index) { return static_cast<std::uint8_t>(index + kEight); }
ValueCounts CountValues(std::span<const Card> cards);
// Four of each value but two fives and one of each joker.
const ValueCounts& DeckCounts();
int CardCount(const ValueCounts& counts);

// Which seats the table has been shown to be on which side.
struct PublicSides {
  std::array<int, 2> fiveHolder{-1, -1};  // the seats shown to hold 5♦ and 5♥
  std::array<int, 4> side{};              // +1 the key side, -1 the other side, 0 not shown
  int lone = -1;                          // a seat shown to play alone
  int committer = -1;                     // the seat whose declaration the kicks answer
  int committerSide = 0;

  void Declared(const Announcement& a);
  void Played(int seat, std::span<const Card> cards);
  // A five of the suit (kDiamonds or kHearts) was seen in the seat's hand.
  void ShowFive(int seat, std::uint8_t suit);

 private:
  void Settle();
};

// For each seat, +1 a partner, -1 an opponent, 0 not known yet; the own seat 0.
std::array<int, 4> Relations(int seat, bool diamondFive, bool heartFive, const PublicSides& sides);

struct SeenTurn {
  int seat = 0;
  Play play;  // empty for a pass; card identifiers cleared
};

struct BotView {
  int seat = 0;
  std::vector<Card> hand;
  Phase phase = Phase::kDeclaring;
  std::uint16_t mask = 0;  // the offered choices while declaring
  int opener = -1;         // known once the play has begun
  std::array<int, 4> counts{};
  std::array<int, 4> places{};  // 1..3 once out, 0 while holding cards
  Play table;                   // identifiers cleared
  int lastPlayer = -1;
  int passes = 0;  // passes since the play on the table
  bool firstLead = true;
  int multiplier = 1;  // the declarations' product so far
  std::vector<Announcement> said;
  std::vector<SeenTurn> turns;
};

BotView ViewFor(const Game& game, int seat);

// What a view adds up to.
struct Reading {
  ValueCounts mine{};
  ValueCounts gone{};    // played by anybody
  ValueCounts unseen{};  // in the other hands
  PublicSides sides;
  std::array<int, 4> relation{};
  bool diamondFive = false;
  bool heartFive = false;
};
Reading Read(const BotView& view);

}  // namespace jj::server
