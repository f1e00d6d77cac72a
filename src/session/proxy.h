// The SOCKS 5 handshake that opens the tunnel to the game server when the lobby asks for a proxy.
#pragma once

namespace jj {

class Client;

void StartProxyHandshake(Client& client);
// Called after every arrival of proxy reply bytes.
void ProxyReplyArrived(Client& client);

}  // namespace jj
