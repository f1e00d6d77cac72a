/*
 * Judges card plays without holding any state: the hand, the play on the table and the first-lead
 * flag come in with each call. CheckIds turns identifiers into cards of the hand and passes them
 * to CheckCards, which classifies them and compares them with the table. LegalPlays builds
 * candidates and keeps those CheckCards accepts, so whoever picks from its list stays within the
 * judge's rules.
 */
#include "rules.h"

#include <algorithm>
#include <map>

namespace jj::server {

// The joker test stands before the equal-value test because the two jokers differ in value and
// would otherwise give 0. Two nines give 2, a nine and a ten give 0.
int ClassifyPlay(std::span<const Card> cards) {
  if (cards.empty() || cards.size() > kMaxPlayCards) return 0;
  if (cards.size() == 1) return 1;
  if (cards.size() == 2 && IsJoker(cards[0]) && IsJoker(cards[1])) return 2;
  for (const auto& c : cards) {
    if (c.value != cards[0].value) return 0;
  }
  return static_cast<int>(cards.size());
}

bool PlayBeats(const Play& a, const Play& b) { return a.type != 0 && a.type == b.type && a.value > b.value; }

const char* Describe(PlayError error) {
  switch (error) {
    case PlayError::kNone:
      return "legal";
    case PlayError::kEmpty:
      return "no cards";
    case PlayError::kTooManyCards:
      return "more than four cards";
    case PlayError::kNotOneValue:
      return "cards of different values";
    case PlayError::kNotHeld:
      return "a card not held";
    case PlayError::kRepeated:
      return "a card named twice";
    case PlayError::kNeedsHeartEight:
      return "the first lead needs the eight of hearts";
    case PlayError::kCountDiffers:
      return "a different number of cards than the table";
    case PlayError::kNotHigher:
      return "not higher than the table";
  }
  return "?";
}

PlayError CheckCards(std::vector<Card> cards, const Play& toBeat, bool firstLead, Play* play) {
  if (cards.empty()) return PlayError::kEmpty;
  if (cards.size() > kMaxPlayCards) return PlayError::kTooManyCards;
  // Sorting comes before the value is read, since the front card sets it: a joker pair counts by
  // its higher joker.
  SortHighFirst(cards);
  Play p;
  p.type = ClassifyPlay(cards);
  if (p.type == 0) return PlayError::kNotOneValue;
  p.value = cards.front().value;
  if (firstLead && std::none_of(cards.begin(), cards.end(), IsHeartEight)) return PlayError::kNeedsHeartEight;
  if (!toBeat.empty()) {
    if (p.type != toBeat.type) return PlayError::kCountDiffers;
    if (p.value <= toBeat.value) return PlayError::kNotHigher;
  }
  p.cards = std::move(cards);
  // The caller's play is written only on success; null asks for the verdict alone.
  if (play != nullptr) *play = std::move(p);
  return PlayError::kNone;
}

PlayError CheckIds(std::span<const Card> hand, std::span<const std::uint8_t> ids, const Play& toBeat, bool firstLead,
                   Play* play) {
  if (ids.empty()) return PlayError::kEmpty;
  if (ids.size() > kMaxPlayCards) return PlayError::kTooManyCards;
  std::vector<Card> cards;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (std::find(ids.begin(), ids.begin() + static_cast<std::ptrdiff_t>(i), ids[i]) !=
        ids.begin() + static_cast<std::ptrdiff_t>(i)) {
      return PlayError::kRepeated;
    }
    const auto held = std::find_if(hand.begin(), hand.end(), [&](const Card& c) { return c.id == ids[i]; });
    if (held == hand.end()) return PlayError::kNotHeld;
    // The card is copied from the hand, so its value and suit are the hand's and the caller
    // supplies only the identifier.
    cards.push_back(*held);
  }
  return CheckCards(std::move(cards), toBeat, firstLead, play);
}

std::vector<Play> LegalPlays(std::span<const Card> hand, const Play& toBeat, bool firstLead) {
  std::map<std::uint8_t, std::vector<Card>> byValue;
  for (const auto& c : hand) byValue[c.value].push_back(c);
  std::vector<Play> out;
  for (auto& [value, group] : byValue) {
    // Lowest suits first, except that the eight of hearts goes first when the lead needs it.
    std::sort(group.begin(), group.end(), [&](const Card& a, const Card& b) {
      // The plays tried are prefixes of the sorted group, so putting the eight of hearts first
      // puts it in every size.
      if (firstLead && IsHeartEight(a) != IsHeartEight(b)) return IsHeartEight(a);
      return a.suit < b.suit;
    });
    for (std::size_t n = 1; n <= group.size() && n <= kMaxPlayCards; ++n) {
      Play p;
      if (CheckCards(std::vector<Card>(group.begin(), group.begin() + static_cast<std::ptrdiff_t>(n)), toBeat,
                     firstLead, &p) == PlayError::kNone) {
        out.push_back(std::move(p));
      }
    }
  }
  // The jokers fall into separate value groups above, so their pair never arises there and is
  // tried on its own.
  std::vector<Card> jokers;
  for (const auto& c : hand) {
    if (IsJoker(c)) jokers.push_back(c);
  }
  Play pair;
  if (jokers.size() == 2 && CheckCards(jokers, toBeat, firstLead, &pair) == PlayError::kNone) out.push_back(pair);
  return out;
}

// An empty play comes back when the hand is empty, or when the first lead is due and the eight of
// hearts is not in the hand.
Play TimeoutLead(std::span<const Card> hand, bool firstLead) {
  Play p;
  if (hand.empty()) return p;
  Card chosen = hand.front();
  bool found = false;
  for (const auto& c : hand) {
    if (firstLead) {
      if (IsHeartEight(c)) {
        chosen = c;
        found = true;
      }
    } else if (!found || c.value < chosen.value || (c.value == chosen.value && c.suit < chosen.suit)) {
      chosen = c;
      found = true;
    }
  }
  if (!found) return p;
  p.cards = {chosen};
  p.type = 1;
  p.value = chosen.value;
  return p;
}

// Matches by identifier alone; the cards that stay keep their order.
void RemoveCards(std::vector<Card>& hand, std::span<const Card> played) {
  std::erase_if(hand, [&](const Card& c) {
    return std::any_of(played.begin(), played.end(), [&](const Card& p) { return p.id == c.id; });
  });
}

}  // namespace jj::server
