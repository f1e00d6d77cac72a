// Which sets of cards form a play and which play beats which: the judge and the bots share it.
// The classification is the client's own check, so a play the client accepts is accepted here.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "cards.h"

namespace jj::server {

inline constexpr int kMaxPlayCards = 4;

struct Play {
  std::vector<Card> cards;  // highest first
  int type = 0;             // 1..4 cards of one value; the joker pair is type 2
  std::uint8_t value = 0;   // the first (highest) card's value: what a follower must exceed

  bool empty() const { return cards.empty(); }
  bool IsJokerPair() const { return type == 2 && cards.size() == 2 && cards[0].value != cards[1].value; }
};

// 0 when the cards are no play: a single card is type 1, the two jokers type 2, otherwise 1 to 4
// cards of one value give their count.
int ClassifyPlay(std::span<const Card> cards);

// True when a follows b: the same type and a higher first value (a tie does not beat).
bool PlayBeats(const Play& a, const Play& b);

enum class PlayError {
  kNone,
  kEmpty,
  kTooManyCards,
  kNotOneValue,
  kNotHeld,
  kRepeated,
  kNeedsHeartEight,
  kCountDiffers,
  kNotHigher,
};

const char* Describe(PlayError error);

// Judges the given cards as a lead (toBeat empty) or a follow. firstLead: the game's first play,
// which must contain the eight of hearts. On success *play holds the play.
PlayError CheckCards(std::vector<Card> cards, const Play& toBeat, bool firstLead, Play* play);

// Resolves identifiers against the hand first: each must be held, none repeated.
PlayError CheckIds(std::span<const Card> hand, std::span<const std::uint8_t> ids, const Play& toBeat, bool firstLead,
                   Play* play);

// Every distinct legal play (one per value and size; for each the lowest suits, the eight of
// hearts included when required), lowest value first.
std::vector<Play> LegalPlays(std::span<const Card> hand, const Play& toBeat, bool firstLead);

// What a lead that timed out plays, as the client does: the eight of hearts alone on the first
// lead, else the lowest card (among equal values the lowest suit).
Play TimeoutLead(std::span<const Card> hand, bool firstLead);

// The hand without the played cards.
void RemoveCards(std::vector<Card>& hand, std::span<const Card> played);

}  // namespace jj::server
