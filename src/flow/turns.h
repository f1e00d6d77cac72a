// The others' plays and passes, the turn hand-over, and the last-round view.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

// Command 6: a seat's play or pass, and the hand-over to the next player.
void OnTurn(Client& client, const msg::Turn& turn);
void ShowLastRound(Client& client);
void Timerformer_Timer(Client& client);

}  // namespace jj
