/*
 * Handlers with empty bodies: their packets change nothing in the client.
 */
#include "client.h"
#include "session/handlers.h"

namespace jj {

void OnPlayerLeft(Client&, const Packet&) {}
void OnPlayerReady(Client&, const Packet&) {}
void OnOwnCoins(Client&, const Packet&) {}

}  // namespace jj
