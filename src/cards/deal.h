// The deal: cards out of command 1 into the hand, sliding into the row, the others' fans.
#pragma once

#include "protocol/packet.h"

namespace jj {

class Client;

void DealCards(Client& client, const Packet& packet);
// Moves a card picture in eleven steps, 20 ms apart, events processed between them.
void SlideCard(Client& client, int seat, int imageIndex, double fromX, double fromY, double toX, double toY);
// Places the cards left in hand after a play.
void LayoutHand(Client& client);

}  // namespace jj
