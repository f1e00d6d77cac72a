// The deal: cards out of command 1 into the hand and onto the screen.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// Command 1: a new hand (after the session's duties of the deal).
void OnDeal(Client& client, const msg::Deal& deal);
void DealCards(Client& client, const msg::Deal& deal);
// Sorts the first count cards of a seat's hand and draws them.
void SortHand(Client& client, int seat, int count);

}  // namespace jj
