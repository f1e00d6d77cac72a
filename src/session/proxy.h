// The SOCKS 5 handshake that opens the tunnel to the game server when the lobby asks for a proxy.
#pragma once

namespace jj {

struct Session;

void StartProxyHandshake(Session& session);
// Called after every arrival of proxy reply bytes.
void ProxyReplyArrived(Session& session);

}  // namespace jj
