// A card's picture: which of the table's card pictures shows it.
#pragma once

#include <cstdint>

#include "protocol/card_code.h"

namespace jj {

// 16 × suit row + face; the jokers are 16 and 17, the card back 18.
int CardPictureIndex(CardCode code);
inline constexpr int kCardBackPicture = 18;

// Whether the picture index names a card the table can show.
bool IsValidCardPicture(int pictureIndex);

}  // namespace jj
