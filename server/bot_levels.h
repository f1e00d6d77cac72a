// The bots' levels behind one interface. The room asks a seat's bot for each choice; every level
// but the oracle decides from what that seat could know.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

#include "deck.h"
#include "game.h"
#include "rules.h"

namespace jj::server {

enum class BotLevel : int {
  kEasy = 1,    // the first bot: lowest groups, random restraint, no sides
  kNormal = 2,  // knows its side, counts cards, plays for its partner, measured declarations
  kStrong = 3,  // samples the hidden hands and plays each move out with the second level
  kOracle = 4,  // sees every hand; only for measuring how much is left
};

const char* BotLevelName(BotLevel level);
// "1".."4" or a level's name.
std::optional<BotLevel> ParseBotLevel(std::string_view text);

class Bot {
 public:
  virtual ~Bot() = default;
  // One bit of the mask the seat is offered now.
  virtual std::uint16_t Declare(const Game& game, int seat, Rng& rng) = 0;
  // A legal play, or an empty play for a pass (never empty when leading).
  virtual Play Choose(const Game& game, int seat, Rng& rng) = 0;
};

struct SearchBudget {
  int samples = 200;  // hidden deals sampled a decision
  int thinkMs = 150;  // a decision stops sampling after this long; 0: never
};

std::unique_ptr<Bot> MakeBot(BotLevel level, const SearchBudget& budget = {});

}  // namespace jj::server
