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

// Where each part of a code sits: shifted down by its shift, it is the bits of its mask. Scripts
// read them from the server's protocol description instead of writing them again.
struct CardCodePart {
  int shift;
  CardCode mask;
  constexpr int Of(CardCode code) const { return static_cast<int>((code >> shift) & mask); }
};
namespace card_code {
inline constexpr CardCodePart kSuit{0, 0x0F};
inline constexpr CardCodePart kValue{8, 0xFF};
inline constexpr CardCodePart kId{24, 0xFF};
}  // namespace card_code

constexpr int CardValue(CardCode code) { return card_code::kValue.Of(code); }
constexpr int CardSuitMask(CardCode code) { return card_code::kSuit.Of(code); }
constexpr std::uint8_t CardId(CardCode code) { return static_cast<std::uint8_t>(card_code::kId.Of(code)); }
// The code without its identifier: what tells one face from another.
constexpr CardCode CardFace(CardCode code) { return code & ~(card_code::kId.mask << card_code::kId.shift); }
constexpr CardCode MakeCard(int value, int suitMask, int id = 0) {
  return static_cast<CardCode>(id) << card_code::kId.shift | static_cast<CardCode>(value) << card_code::kValue.shift |
         static_cast<CardCode>(suitMask) << card_code::kSuit.shift;
}

// A card nobody may see, as a watcher is dealt it: order value 2 in the clubs row is the picture
// of the card back.
inline constexpr CardCode kHiddenCard = MakeCard(2, suit::kClubs);

}  // namespace jj
