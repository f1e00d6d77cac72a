// The 40-card deck.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "protocol/card_code.h"

namespace jj::server {

inline constexpr int kDeckSize = 40;
inline constexpr int kHandSize = 10;

inline constexpr std::uint8_t kDiamonds = suit::kDiamonds;
inline constexpr std::uint8_t kClubs = suit::kClubs;
inline constexpr std::uint8_t kHearts = suit::kHearts;
inline constexpr std::uint8_t kSpades = suit::kSpades;

inline constexpr std::uint8_t kEight = order::kEight;
inline constexpr std::uint8_t kTwo = order::kTwo;
inline constexpr std::uint8_t kThree = order::kRaisedThree;
inline constexpr std::uint8_t kFive = order::kKeyFive;
inline constexpr std::uint8_t kSmallJoker = order::kSmallJoker;
inline constexpr std::uint8_t kBigJoker = order::kBigJoker;

struct Card {
  std::uint8_t value = 0;  // order value 8..19
  std::uint8_t suit = 0;   // one suit bit; both jokers carry 1
  std::uint8_t id = 0;     // identifier the client sends back, 1..40, unique within a game

  CardCode Code() const { return MakeCard(value, suit, id); }
  bool SameFace(const Card& o) const { return value == o.value && suit == o.suit; }
  bool operator==(const Card&) const = default;
};

inline bool IsJoker(const Card& c) { return c.value >= kSmallJoker; }
inline bool IsHeartEight(const Card& c) { return c.value == kEight && c.suit == kHearts; }
inline bool IsKeyFive(const Card& c) { return c.value == kFive; }

// The 40 faces in a fixed order, identifiers 0.
std::array<Card, kDeckSize> StandardDeck();

// Picture number the client derives from a code (16 x suit row + face), shown by an opening kick.
std::uint8_t CardPicture(const Card& card);

// "8♥", "10♠", "3♣", "小王", "大王".
std::string CardName(const Card& card);
// Names joined by spaces.
std::string CardNames(std::span<const Card> cards);

// Highest value first; among equal values the larger suit bit first (the client's order).
void SortHighFirst(std::vector<Card>& cards);
bool HighFirst(const Card& a, const Card& b);

}  // namespace jj::server
