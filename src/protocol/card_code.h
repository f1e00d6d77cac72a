// The card code of the deal and the round-end record: suit mask in bits 0-3, order value in
// bits 8-15, the identifier a play sends back in bits 24-31.
#pragma once

#include <cstdint>

namespace jj {

using CardCode = std::uint32_t;

namespace suit {
inline constexpr int kDiamonds = 1;
inline constexpr int kClubs = 2;
inline constexpr int kHearts = 4;
inline constexpr int kSpades = 8;
}  // namespace suit

// Order values. Threes and fives always travel raised: threes rank above the twos and the two
// key fives above the threes.
namespace order {
inline constexpr int kEight = 8;
inline constexpr int kTwo = 15;
inline constexpr int kRaisedThree = 16;
inline constexpr int kKeyFive = 17;
inline constexpr int kSmallJoker = 18;
inline constexpr int kBigJoker = 19;
}  // namespace order

constexpr int CardValue(CardCode code) { return static_cast<int>((code >> 8) & 0xFF); }
constexpr int CardSuitMask(CardCode code) { return static_cast<int>(code & 0x0F); }
constexpr std::uint8_t CardId(CardCode code) { return static_cast<std::uint8_t>(code >> 24); }
constexpr CardCode MakeCard(int value, int suitMask, int id = 0) {
  return static_cast<CardCode>(id) << 24 | static_cast<CardCode>(value) << 8 | static_cast<CardCode>(suitMask);
}

// A card nobody may see, as a watcher is dealt it: order value 2 in the clubs row is the picture
// of the card back.
inline constexpr CardCode kHiddenCard = MakeCard(2, suit::kClubs);

}  // namespace jj
