// Where every command from the server goes: decoded into its message, then applied by its handler.
#pragma once

#include "protocol/packet.h"

namespace jj {

class Client;

// Runs the handler of the packet's command. A command without one belongs to the plug-in.
void RoutePacket(Client& client, const Packet& packet);

}  // namespace jj
