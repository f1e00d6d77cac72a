// Props and the treasure-box round on the server's side: what each account holds, the props it
// uses, and the prizes of a box round, paid out of the game's table charge.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "deck.h"
#include "protocol/props.h"

namespace jj::server {

struct PropRules {
  bool on = false;   // player information says "use the plug-in"; props and command 46 are sent
  int boxEvery = 0;  // every N-th game ends with a box round; 0 never
};

using PropCounts = std::array<std::uint16_t, props::kPropKinds>;

// What an account holds the first time it is dealt a game; each kind below it comes back by one
// at every later deal, so a player who uses props keeps having some.
inline constexpr PropCounts kStartProps = {5, 5, 3, 1};

class PropBook {
 public:
  // The account's props as its game is dealt.
  const PropCounts& Deal(const std::string& account);
  // One prop of the kind taken away: the count left, or nothing when the account holds none.
  std::optional<std::uint16_t> Use(const std::string& account, int prop);
  const PropCounts* Held(const std::string& account) const;

 private:
  std::map<std::string, PropCounts> held_;
};

bool IsBoxGame(const PropRules& rules, std::uint32_t gameNumber);

// The score information of a game (command 46). In a box round the seats that won take part and
// each gets a prize of 1 .. pot / winners coins, so the prizes never add up to more than the pot
// (the game's table charge). Other seats, and every seat outside a box round, get nothing.
props::Score BoxRound(bool boxGame, const std::array<std::uint8_t, 4>& signs, std::int64_t pot, Rng& rng);

}  // namespace jj::server
