// The third level and the oracle: each candidate move is played out to the end of the game by the
// second level in every seat, over deals of the hidden cards sampled to fit all that the table has
// seen (the oracle plays the real deal), and the move with the best average result is taken.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "bot_normal.h"
#include "bot_view.h"
#include "deck.h"

namespace jj::server {

// A game in progress by values, fast to copy and to play out.
struct SimTable {
  std::array<ValueCounts, 4> hands{};
  std::array<int, 4> sizes{};
  std::array<int, 4> places{};
  int out = 0;
  Move table;
  int lastPlayer = -1;
  int passes = 0;
  int actor = 0;
  bool firstLead = false;
  ValueCounts gone{};
  PublicSides sides;
  std::array<int, 2> fiveSeat{-1, -1};  // dealt holders of 5♦ and 5♥
  std::array<bool, 2> fivePlayed{};
  int declaredLone = -1;
  int declarationFactor = 1;

  bool over() const { return out >= 3; }
};

Situation SituationOf(const SimTable& t, int seat);
void Step(SimTable& t, const Move& move);
// Plays on with the second level in every seat until three are out.
void PlayOut(SimTable& t);
// The seat's result in stakes: its share times the game's multiplier.
int ResultFor(const SimTable& t, int seat);

// Hidden hands for the other seats that fit the view: its counts, the cards played, the fives and
// cards the declarations showed and the sides they tell. The own seat's hand is the view's.
std::optional<std::array<std::vector<Card>, 4>> SampleHands(const BotView& view, const Reading& reading, Rng& rng);

// The table of a view with the given hands (the hands as they are now, the played cards gone).
SimTable TableOf(const BotView& view, const Reading& reading, const std::array<std::vector<Card>, 4>& hands);

struct SearchResult {
  Move move;
  std::uint16_t bit = 0;
  int samples = 0;
};

// The third level's choice from a view alone: the sampling draws from rng only.
SearchResult SearchPlay(const BotView& view, Rng& rng, int samples, int thinkMs);
SearchResult SearchDeclare(const BotView& view, Rng& rng, int samples, int thinkMs);
// The oracle's: the real hands instead of samples.
SearchResult OraclePlay(const BotView& view, const std::array<std::vector<Card>, 4>& hands);
SearchResult OracleDeclare(const BotView& view, const std::array<std::vector<Card>, 4>& hands);

}  // namespace jj::server
