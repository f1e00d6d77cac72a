/*
 * Builds the fixed 40-card deck and turns a card into a picture number, a printable name or a
 * place in the sort order. StandardDeck leaves each identifier at 0, so the cards must be numbered
 * before identifiers can tell them apart. Sorting compares value, then suit, and ignores the
 * identifier.
 */
#include "cards.h"

#include <algorithm>

namespace jj::server {

std::array<Card, kDeckSize> StandardDeck() {
  std::array<Card, kDeckSize> deck{};
  std::size_t n = 0;
  for (const std::uint8_t suit : {kDiamonds, kClubs, kHearts, kSpades}) {
    for (std::uint8_t value = kEight; value <= kTwo; ++value) deck[n++] = Card{value, suit, 0};
    // With this three each suit has 9 cards, 36 in all; the two fives and two jokers below bring n
    // to exactly kDeckSize.
    deck[n++] = Card{kThree, suit, 0};
  }
  deck[n++] = Card{kFive, kDiamonds, 0};
  deck[n++] = Card{kFive, kHearts, 0};
  deck[n++] = Card{kSmallJoker, kDiamonds, 0};
  deck[n++] = Card{kBigJoker, kDiamonds, 0};
  return deck;
}

std::uint8_t CardPicture(const Card& card) {
  std::uint8_t row = 0;
  // Halving counts the position of the suit bit. Hearts, bit 4, takes two halvings, so the five of
  // hearts becomes 16 * 2 + 5 = 37.
  for (std::uint8_t m = card.suit; m > 1; m = static_cast<std::uint8_t>(m / 2)) ++row;
  std::uint8_t face = card.value;
  if (card.value == kThree) face = 3;
  if (card.value == kFive) face = 5;
  if (card.value == kSmallJoker) face = 16;
  if (card.value == kBigJoker) face = 17;
  return static_cast<std::uint8_t>(16 * row + face);
}

std::string CardName(const Card& card) {
  if (card.value == kSmallJoker) return "小王";
  if (card.value == kBigJoker) return "大王";
  static const char* const kFaces[] = {"8", "9", "10", "J", "Q", "K", "A", "2", "3", "5"};
  std::string name = card.value >= kEight && card.value <= kFive ? kFaces[card.value - kEight] : "?";
  switch (card.suit) {
    case kDiamonds:
      return name + "♦";
    case kClubs:
      return name + "♣";
    case kHearts:
      return name + "♥";
    case kSpades:
      return name + "♠";
    default:
      return name + "?";
  }
}

std::string CardNames(std::span<const Card> cards) {
  std::string out;
  for (const auto& c : cards) {
    if (!out.empty()) out += ' ';
    out += CardName(c);
  }
  return out;
}

bool HighFirst(const Card& a, const Card& b) {
  if (a.value != b.value) return a.value > b.value;
  return a.suit > b.suit;
}

void SortHighFirst(std::vector<Card>& cards) { std::sort(cards.begin(), cards.end(), HighFirst); }

}  // namespace jj::server
