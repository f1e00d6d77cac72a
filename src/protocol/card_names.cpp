/*
 * Turns card codes into Chinese names: the card back and jokers are settled first, other codes
 * need both a suit and a rank, and lists join the single names.
 */
#include "protocol/card_names.h"

#include <string_view>

namespace jj {

namespace {

// A mask with no bit or several bits set gives an empty view, which CardName reports as unknown.
std::string_view SuitName(int mask) {
  switch (mask) {
    case suit::kDiamonds:
      return "方块";
    case suit::kClubs:
      return "梅花";
    case suit::kHearts:
      return "红桃";
    case suit::kSpades:
      return "黑桃";
    default:
      return {};
  }
}

// Ranks by order value; threes and key fives travel raised above the twos.
std::string_view RankName(int value) {
  constexpr std::string_view kRanks[] = {"8", "9", "10", "J", "Q", "K", "A", "2", "3", "5"};
  // Keeps the index inside the ten ranks: 16 gives index 8, "3".
  if (value < order::kEight || value > order::kKeyFive) return {};
  return kRanks[value - order::kEight];
}

}  // namespace

std::string CardName(CardCode code) {
  // Compared without the identifier, and before the rank lookup, which would reject order value 2.
  if (CardFace(code) == kHiddenCard) return "暗牌";
  const int value = CardValue(code);
  // Jokers return before the suit is read, so their suit bits don't matter.
  if (value == order::kSmallJoker) return "小王";
  if (value == order::kBigJoker) return "大王";
  const std::string_view suitName = SuitName(CardSuitMask(code));
  const std::string_view rank = RankName(value);
  if (suitName.empty() || rank.empty()) return "未知的牌";
  std::string name(suitName);
  name += ' ';
  name += rank;
  return name;
}

std::string CardNames(std::span<const CardCode> codes) {
  std::string names;
  for (CardCode code : codes) {
    // CardName never returns an empty string, so empty here means the first card.
    if (!names.empty()) names += kCardNameSeparator;
    names += CardName(code);
  }
  return names;
}

}  // namespace jj
