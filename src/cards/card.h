// Cards on the table: their pictures, the card controls, the sorted hand.
#pragma once

#include <cstdint>

#include "protocol/card_code.h"

namespace jj {

class Client;
class Control;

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
