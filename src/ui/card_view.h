// The cards' controls: a seat's card control, the picture it shows, and the hand drawn sorted.
#pragma once

namespace jj {

class Control;
struct TableFace;

// A seat's card control by its number (0..9); none for a seat or number out of range.
Control* CardControl(const TableFace& client, int seat, int imageIndex);

// Shows a card on a seat's card control. A corrupt picture index ends the table session.
void ShowCardPicture(TableFace& client, int seat, int imageIndex, int pictureIndex);

// Whether a card control of the own hand holds a card in hand.
bool IsOwnCardImage(const TableFace& client, int imageIndex);

// Sorts the first count slots of a seat's hand, highest first, and redraws them.
void SortHand(TableFace& client, int seat, int count);

// The control that shows hand slot k of the own hand, or nullptr.
Control* OwnCardControl(const TableFace& client, int slot);

}  // namespace jj
