// The deal: cards out of command 1 into the hand, sliding into the row, the others' fans.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// Command 1: a new hand (after the session's duties of the deal).
void OnDeal(Client& client, const msg::Deal& deal);
void DealCards(Client& client, const msg::Deal& deal);
// Sorts the first count cards of a seat's hand and draws them.
void SortHand(Client& client, int seat, int count);
// Moves a card picture in eleven steps, 20 ms apart, events processed between them.
void SlideCard(Client& client, int seat, int imageIndex, double fromX, double fromY, double toX, double toY);

}  // namespace jj
