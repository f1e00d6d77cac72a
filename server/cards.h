// The 40-card deck and the card code the client reads.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace jj::server {

inline constexpr int kDeckSize = 40;
inline constexpr int kHandSize = 10;

inline constexpr std::uint8_t kDiamonds = 1;
inline constexpr std::uint8_t kClubs = 2;
inline constexpr std::uint8_t kHearts = 4;
inline constexpr std::uint8_t kSpades = 8;

// Order values. Threes and fives always travel with their raised values: threes rank above the
// twos and the two key fives above the threes.
inline constexpr std::uint8_t kEight = 8;
inline constexpr std::uint8_t kTwo = 15;
inline constexpr std::uint8_t kThree = 16;
inline constexpr std::uint8_t kFive = 17;
inline constexpr std::uint8_t kSmallJoker = 18;
inline constexpr std::uint8_t kBigJoker = 19;

struct Card {
  std::uint8_t value = 0;  // order value 8..19
  std::uint8_t suit = 0;   // one suit bit; both jokers carry 1
  std::uint8_t id = 0;     // identifier the client sends back, 1..40, unique within a game

  // Bits 0-3 suit, 8-15 value, 24-31 identifier.
  std::uint32_t Code() const {
    return static_cast<std::uint32_t>(suit) | static_cast<std::uint32_t>(value) << 8 |
           static_cast<std::uint32_t>(id) << 24;
  }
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
