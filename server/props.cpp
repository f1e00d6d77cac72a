/*
 * Counts the props of each account in memory and works out box rounds. An account enters the book
 * at its first Deal; before that Use and Held find nothing. BoxRound only computes who takes part
 * and the prizes, and leaves the paying to its caller.
 */
#include "props.h"

#include <algorithm>

namespace jj::server {

const PropCounts& PropBook::Deal(const std::string& account) {
  const auto [it, fresh] = held_.try_emplace(account, kStartProps);
  if (!fresh) {
    for (int i = 0; i < props::kPropKinds; ++i) {
      auto& n = it->second[static_cast<std::size_t>(i)];
      // Held counts of {3, 5, 0, 1} become {4, 5, 1, 1}: a kind already at its starting count is
      // not raised.
      if (n < kStartProps[static_cast<std::size_t>(i)]) ++n;
    }
  }
  return it->second;
}

std::optional<std::uint16_t> PropBook::Use(const std::string& account, int prop) {
  if (prop < 0 || prop >= props::kPropKinds) return std::nullopt;
  const auto it = held_.find(account);
  if (it == held_.end()) return std::nullopt;
  auto& n = it->second[static_cast<std::size_t>(prop)];
  if (n == 0) return std::nullopt;
  return --n;
}

const PropCounts* PropBook::Held(const std::string& account) const {
  const auto it = held_.find(account);
  return it == held_.end() ? nullptr : &it->second;
}

bool IsBoxGame(const PropRules& rules, std::uint32_t gameNumber) {
  return rules.on && rules.boxEvery > 0 && gameNumber % static_cast<std::uint32_t>(rules.boxEvery) == 0;
}

props::Score BoxRound(bool boxGame, const std::array<std::uint8_t, 4>& signs, std::int64_t pot, Rng& rng) {
  props::Score score;
  score.boxRound = boxGame;
  if (!boxGame) return score;
  const auto winners = std::count(signs.begin(), signs.end(), std::uint8_t{1});
  if (winners == 0) return score;
  // The upper bound makes the share fit the 32-bit cast below. A pot of 1 with two winners gives a
  // share of 0, so both take part without a prize.
  const std::int64_t share = std::clamp<std::int64_t>(pot, 0, 0xFFFFFFFFll) / winners;
  for (std::size_t i = 0; i < 4; ++i) {
    if (signs[i] != 1) continue;
    score.takesPart[i] = true;
    if (share > 0) score.prizes[i] = 1 + rng.Below(static_cast<std::uint32_t>(share));
  }
  return score;
}

}  // namespace jj::server
