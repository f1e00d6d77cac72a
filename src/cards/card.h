// The card code: suit mask in bits 0-3, order value in bits 8-15, identifier in bits 24-31.
#pragma once

#include <cstdint>

namespace jj {

class Client;
class Control;

using CardCode = std::uint32_t;

namespace suit {
inline constexpr int kDiamonds = 1;
inline constexpr int kClubs = 2;
inline constexpr int kHearts = 4;
inline constexpr int kSpades = 8;
}  // namespace suit

// Order values that differ from the face.
namespace order {
inline constexpr int kRaisedThree = 16;
inline constexpr int kKeyFive = 17;
inline constexpr int kSmallJoker = 18;
inline constexpr int kBigJoker = 19;
}  // namespace order

inline int CardValue(CardCode code) { return static_cast<int>((code >> 8) & 0xFF); }
inline int CardSuitMask(CardCode code) { return static_cast<int>(code & 0x0F); }
inline std::uint8_t CardId(CardCode code) { return static_cast<std::uint8_t>(code >> 24); }
inline CardCode MakeCard(int value, int suitMask, int id = 0) {
  return static_cast<CardCode>(id) << 24 | static_cast<CardCode>(value) << 8 | static_cast<CardCode>(suitMask);
}

// 16 × suit row + face; the jokers are 16 and 17, the card back 18.
int CardPictureIndex(CardCode code);
inline constexpr int kCardBackPicture = 18;

// Whether the picture index names a card the table can show.
bool IsValidCardPicture(int pictureIndex);

// A seat's card control by its number (0..9); none for a seat or number out of range.
Control* CardControl(const Client& client, int seat, int imageIndex);

// Shows a card on a seat's card control. A corrupt picture index ends the table session.
void ShowCardPicture(Client& client, int seat, int imageIndex, int pictureIndex);

// Whether a card control of the own hand holds a card in hand.
bool IsOwnCardImage(const Client& client, int imageIndex);

// Sorts the first count slots of a seat's hand, highest first, and redraws them.
void SortHand(Client& client, int seat, int count);

}  // namespace jj
