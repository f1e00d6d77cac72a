// The cards' controls: a seat's card control, the picture it shows, and the hand drawn sorted.
#pragma once

#include "cards/cards_state.h"
#include "cards/hand.h"

namespace jj {

class Control;
struct TableFace;

// Card sizes at the full table, in pixels: the own hand's, and that of the cards played in front of
// a seat, the own played cards included.
inline constexpr double kHandCardWidth = 90, kHandCardHeight = 120;
inline constexpr double kTableCardWidth = 80, kTableCardHeight = 108;

// A seat's card control by its number (0..9); none for a seat or number out of range.
Control* CardControl(const TableFace& client, int seat, int imageIndex);

// Shows a card on a seat's card control. A corrupt picture index ends the table session.
void ShowCardPicture(TableFace& client, int seat, int imageIndex, int pictureIndex);

// Draws the first count cards of a seat's hand in their order: the own hand in place, another
// seat's in front of it.
void DrawHand(TableFace& client, int seat, int count);

// The hand's list for a screen reader: the cards held and shown, in the hand's order.
void ListHand(TableFace& face);
// The control that shows hand slot k of the own hand, or nullptr.
Control* OwnCardControl(const TableFace& client, int slot);

// Places the cards left in hand after a play.
void LayoutHand(TableFace& client);

// The own play (or the watched player's) laid out in front of the own seat, at the size of the
// other seats' plays.
void ShowOwnPlay(TableFace& client, const CardsOnTable& play);
// Another seat's play of count cards, laid out in front of it.
void ShowOthersPlay(TableFace& client, int seat, int count, const CardsOnTable& play);
// A seat's finishing place (1..3) beside it.
void ShowFinishingPlace(TableFace& client, int seat, int place);
// Takes away every card control of a seat's row.
void HideSeatCards(TableFace& client, int seat);
// Takes away the own hand's card controls from slot from to the end of the hand.
void HideOwnSlots(TableFace& client, int from);
// Shows or hides a seat's cards on the table.
void ShowCards(TableFace& client, int seat, const SeatCards& cards, bool show);

}  // namespace jj
