#include "client.h"
#include "session/handlers.h"

namespace jj {

void OnPlayerInfo(Client&, const Packet&) {}
void OnCoinChange(Client&, const Packet&) {}

// A command the table has no handler for belongs to the plug-in, or to nobody.
void OnOtherCommand(Client& client, const Packet& packet) { client.plugin.RecMsg(packet); }

}  // namespace jj
