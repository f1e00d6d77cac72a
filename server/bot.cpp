/*
 * Makes the bots' decisions: what to declare, what to play and when to chat. Each decision takes a
 * percentage roll from the caller's Rng and compares it with fixed thresholds, so the same inputs
 * and generator state give the same choice. The number and order of draws are part of the
 * behaviour, and changing them alters replays.
 */
#include "bot.h"

#include <algorithm>
#include <array>
#include <map>

#include "declarations.h"

namespace jj::server {

// Adds up points per card, ignoring suits: a big joker, a five and a three give 6 + 4 + 3 = 13.
// BotDeclaration's thresholds are on this scale.
int HandStrength(std::span<const Card> hand) {
  int score = 0;
  for (const auto& c : hand) {
    switch (c.value) {
      case kBigJoker:
        score += 6;
        break;
      case kSmallJoker:
        score += 5;
        break;
      case kFive:
        score += 4;
        break;
      case kThree:
        score += 3;
        break;
      case kTwo:
        score += 2;
        break;
      case kTwo - 1:
        score += 1;
        break;
      default:
        break;
    }
  }
  return score;
}

std::uint16_t BotDeclaration(std::span<const Card> hand, std::uint16_t mask, Rng& rng) {
  const int strength = HandStrength(hand);
  // One draw per decision keeps the stream aligned whatever is offered.
  const int roll = static_cast<int>(rng.Below(100));
  auto offered = [mask](std::uint16_t bit) { return (mask & bit) != 0; };
  // The first line that fits wins, and all lines share one roll. With strength 16 and roll 55, an
  // offered opening declaration fails (55 is not below 50), but an offered plain one passes (below
  // 60).
  if (offered(decl::kAlone) && strength >= 18 && roll < 70) return decl::kAlone;
  if (offered(decl::kOpeningDeclare) && strength >= 16 && roll < 50) return decl::kOpeningDeclare;
  if (offered(decl::kOpeningSeize) && strength >= 18 && roll < 40) return decl::kOpeningSeize;
  if (offered(decl::kOpeningKick) && strength >= 15 && roll < 50) return decl::kOpeningKick;
  if (offered(decl::kDeclare) && strength >= 14 && roll < 60) return decl::kDeclare;
  if (offered(decl::kSeize) && strength >= 15 && roll < 50) return decl::kSeize;
  if (offered(decl::kKick) && strength >= 14 && roll < 60) return decl::kKick;
  if (offered(decl::kCounterKick) && strength >= 15 && roll < 50) return decl::kCounterKick;
  if (offered(decl::kSurrender) && strength <= 4 && roll < 40) return decl::kSurrender;
  if (offered(decl::kPass)) return decl::kPass;
  // A mask without pass: take its lowest bit.
  return static_cast<std::uint16_t>(mask & -mask);
}

Play BotPlay(std::span<const Card> hand, const Play& toBeat, bool firstLead, Rng& rng) {
  const auto plays = LegalPlays(hand, toBeat, firstLead);
  // Drawn before the empty check, so a bot that cannot play uses up a draw too.
  const int roll = static_cast<int>(rng.Below(100));
  if (plays.empty()) return Play{};
  std::map<std::uint8_t, int> groupSize;
  for (const auto& c : hand) ++groupSize[c.value];
  // True when the play uses up every card of its value: with three sevens in hand, a pair of
  // sevens would break the group. A joker pair does not count as keeping one.
  auto keepsGroups = [&](const Play& p) { return !p.IsJokerPair() && groupSize[p.value] == p.type; };

  if (toBeat.empty()) {
    // Lead the lowest value, the whole group, now and then a single card of it.
    const std::uint8_t low = plays.front().value;
    const Play* best = &plays.front();
    for (const auto& p : plays) {
      if (p.value == low && p.cards.size() > best->cards.size()) best = &p;
    }
    if (roll < 20) return plays.front();
    return *best;
  }
  // Follow with the lowest play that keeps groups whole, else the lowest; hold the top cards
  // back while the hand is long.
  const Play* choice = nullptr;
  for (const auto& p : plays) {
    if (keepsGroups(p)) {
      choice = &p;
      break;
    }
  }
  if (choice == nullptr) choice = &plays.front();
  // Half the time a five or higher is held back while more than four cards remain.
  if (choice->value >= kFive && hand.size() > 4 && roll < 50) return Play{};
  // Rolls 92 to 99 pass for no other reason. With three cards or fewer the bot plays whenever it
  // can.
  if (roll >= 92 && hand.size() > 3) return Play{};
  return *choice;
}

std::span<const BotPhrase> BotPhrases() {
  // Static storage keeps the returned span valid. BotPhraseFor names entries 1 and 3 by index, so
  // the order matters.
  static constexpr std::array<BotPhrase, 6> kPhrases = {{
      {"快点吧，我等到花儿都谢了！", 'a', 1},
      {"好牌！", 'a', 2},
      {"不要走，决战到天亮！", 'a', 3},
      {"我先走一步！", 'a', 4},
      {"你的牌打得太好了！", 'a', 5},
      {"和你合作真是太愉快了！", 'a', 6},
  }};
  return kPhrases;
}

int BotPhraseFor(bool wentOut, bool bigPlay, Rng& rng, int chatPercent) {
  // One roll serves all three tests. With the default of 2 percent, random chat needs a roll of 0
  // or 1, which going out or a big play has already claimed. Only random chat takes a second draw.
  const int roll = static_cast<int>(rng.Below(100));
  if (wentOut && roll < 50) return 3;
  if (bigPlay && roll < 30) return 1;
  if (roll < chatPercent) return static_cast<int>(rng.Below(static_cast<std::uint32_t>(BotPhrases().size())));
  return -1;
}

}  // namespace jj::server
