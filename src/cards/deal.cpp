/*
 * A deal marks the game as running, which the sort and last-round buttons require.
 */
#include "client.h"
#include "session/handlers.h"

namespace jj {

void OnDeal(Client& client, const Packet&) { client.table.GameRunning = true; }

}  // namespace jj
