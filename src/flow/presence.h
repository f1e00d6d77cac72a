// Presence: players leaving and getting ready, and the own coins changing.
#pragma once

#include "protocol/messages.h"

namespace jj {

class Client;

void OnPlayerLeft(Client& client, const msg::PlayerLeft& left);     // command 21
void OnPlayerReady(Client& client, const msg::PlayerReady& ready);  // command 23
void OnOwnCoins(Client& client, const msg::CoinChange& change);     // command 91

}  // namespace jj
