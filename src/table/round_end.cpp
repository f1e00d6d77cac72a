#include "table/round_end.h"

#include "client.h"
#include "session/handlers.h"

namespace jj {

void OnRoundEnd(Client& client, const Packet&) { client.table.PlayerCount = 0; }
void ReadyCountdownStep(Client&) {}

}  // namespace jj
