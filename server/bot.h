// The bots' choices. Every choice is drawn from an Rng the room seeds from the server's seed, the
// game number and the seat, so a game with bots replays exactly.
#pragma once

#include <cstdint>
#include <span>

#include "cards.h"
#include "deck.h"
#include "rules.h"

namespace jj::server {

// A rough worth of a hand: jokers, fives, threes and twos count.
int HandStrength(std::span<const Card> hand);

// One bit of the offered mask.
std::uint16_t BotDeclaration(std::span<const Card> hand, std::uint16_t mask, Rng& rng);

// A legal play, or an empty play for a pass (never empty when leading).
Play BotPlay(std::span<const Card> hand, const Play& toBeat, bool firstLead, Rng& rng);

// A quick phrase now and then: its index into BotPhrases, or -1.
int BotPhraseFor(bool wentOut, bool bigPlay, Rng& rng, int chatPercent = 2);

struct BotPhrase {
  const char* text;    // UTF-8
  char voiceLetter;    // byte 13 of the chat line
  std::uint8_t voice;  // byte 15
};
std::span<const BotPhrase> BotPhrases();

}  // namespace jj::server
