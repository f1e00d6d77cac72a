#include "session/proxy.h"

#include "client.h"

namespace jj {

// The handshake itself comes with proxy support; until then a proxy launch stays unconnected.
void StartProxyHandshake(Client& client) { client.session.DirectToServer = false; }

void ProxyReplyArrived(Client&) {}

}  // namespace jj
