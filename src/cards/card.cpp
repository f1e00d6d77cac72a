/*
 * Maps card codes to picture numbers laid out in rows of sixteen, and tells which numbers stand
 * for a real picture.
 */
#include "cards/card.h"

#include "table/seats.h"

namespace jj {

int CardPictureIndex(CardCode code) {
  int value = CardValue(code);
  int face = value;
  switch (value) {
    case order::kRaisedThree: face = 3; break;
    case order::kKeyFive: face = 5; break;
    case order::kSmallJoker: face = 16; break;
    case order::kBigJoker: face = 17; break;
    default: break;
  }
  return 16 * MaskToIndex(static_cast<std::uint32_t>(CardSuitMask(code))) + face;
}

bool IsValidCardPicture(int pictureIndex) {
  if (pictureIndex < 0 || pictureIndex >= 64) return false;
  int row = pictureIndex / 16;
  bool lowFace = pictureIndex % 16 < 3;
  // Faces 0 to 2 exist in row 1 only: 16 and 17 are the jokers, 18 the card back.
  return !(lowFace && (row == 0 || row == 2 || row == 3));
}

}  // namespace jj
