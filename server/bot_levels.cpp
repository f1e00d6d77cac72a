/*
 * Puts four playing strengths behind the Bot interface: MakeBot turns a level into an object, and
 * its owner then asks it for declarations and plays. The adapters keep no game state and read the
 * Game afresh at each call. Above the easy level a seat's view is taken first, a Move is chosen by
 * card values, and ToPlay picks the real cards for it from the view's hand.
 */
#include "bot_levels.h"

#include <string>

#include "bot.h"
#include "bot_normal.h"
#include "bot_search.h"
#include "bot_view.h"

namespace jj::server {
namespace {

class EasyBot final : public Bot {
 public:
  std::uint16_t Declare(const Game& game, int seat, Rng& rng) override {
    // With no prompt open the mask falls back to a bare pass, so BotDeclaration still has one bit
    // to choose.
    const auto prompt = game.declarations().prompt();
    return BotDeclaration(game.hand(seat), prompt ? prompt->mask : decl::kPass, rng);
  }
  Play Choose(const Game& game, int seat, Rng& rng) override {
    return BotPlay(game.hand(seat), game.tablePlay(), game.firstLead(), rng);
  }
};

class NormalBot final : public Bot {
 public:
  // The Rng is left untouched here and in Choose, so this level does not move the seat's random
  // stream.
  std::uint16_t Declare(const Game& game, int seat, Rng&) override {
    const BotView view = ViewFor(game, seat);
    return NormalDeclare(CountValues(view.hand), view.mask);
  }
  Play Choose(const Game& game, int seat, Rng&) override {
    const BotView view = ViewFor(game, seat);
    const Reading reading = Read(view);
    return ToPlay(view.hand, NormalMove(SituationOf(view, reading)), view.firstLead);
  }
};

class StrongBot final : public Bot {
 public:
  explicit StrongBot(const SearchBudget& budget) : budget_(budget) {}
  std::uint16_t Declare(const Game& game, int seat, Rng& rng) override {
    return SearchDeclare(ViewFor(game, seat), rng, budget_.samples, budget_.thinkMs).bit;
  }
  Play Choose(const Game& game, int seat, Rng& rng) override {
    const BotView view = ViewFor(game, seat);
    return ToPlay(view.hand, SearchPlay(view, rng, budget_.samples, budget_.thinkMs).move, view.firstLead);
  }

 private:
  SearchBudget budget_;
};

// Copies the hands as they stand now, indexed by seat. Passing them on is what lets the oracle see
// past its own view.
std::array<std::vector<Card>, 4> Hands(const Game& game) {
  std::array<std::vector<Card>, 4> hands;
  for (int s = 0; s < 4; ++s) hands[static_cast<std::size_t>(s)] = game.hand(s);
  return hands;
}

class OracleBot final : public Bot {
 public:
  std::uint16_t Declare(const Game& game, int seat, Rng&) override {
    return OracleDeclare(ViewFor(game, seat), Hands(game)).bit;
  }
  Play Choose(const Game& game, int seat, Rng&) override {
    const BotView view = ViewFor(game, seat);
    return ToPlay(view.hand, OraclePlay(view, Hands(game)).move, view.firstLead);
  }
};

}  // namespace

const char* BotLevelName(BotLevel level) {
  switch (level) {
    case BotLevel::kEasy:
      return "easy";
    case BotLevel::kNormal:
      return "normal";
    case BotLevel::kStrong:
      return "strong";
    case BotLevel::kOracle:
      return "oracle";
  }
  return "?";
}

std::optional<BotLevel> ParseBotLevel(std::string_view text) {
  // The bounds are the enum's first and last numbers, so a new level needs the upper one raised.
  // Both "3" and "strong" give kStrong; the match is exact, so "Strong" gives nullopt.
  for (int n = 1; n <= 4; ++n) {
    const auto level = static_cast<BotLevel>(n);
    if (text == std::to_string(n) || text == BotLevelName(level)) return level;
  }
  return std::nullopt;
}

std::unique_ptr<Bot> MakeBot(BotLevel level, const SearchBudget& budget) {
  switch (level) {
    case BotLevel::kNormal:
      return std::make_unique<NormalBot>();
    case BotLevel::kStrong:
      return std::make_unique<StrongBot>(budget);
    case BotLevel::kOracle:
      return std::make_unique<OracleBot>();
    case BotLevel::kEasy:
      // Leaves for the shared return below, so a value outside the enum also gets an EasyBot, not
      // a null pointer.
      break;
  }
  return std::make_unique<EasyBot>();
}

}  // namespace jj::server
